/*
 * Drives the TFKonfAdr folder dialog through its combo fields and its OK and browse buttons, then
 * checks what each confirmation left behind: registry values under the application's directory
 * key, numbered history lines in the configuration section, and the paths the application derives
 * from them. Each call to enter builds a fresh dialog, so every later check sees only what was
 * persisted and nothing kept in a dialog. The warehouse field is checked against a data file in
 * the chosen folder, and the browse button goes through the fixture's chooser.
 */
#include "ShellFixture.h"

#include "app/IniFile.h"
#include "app/Registry.h"
#include "shell/TFKonfAdr.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

class TFKonfAdrTest : public ShellFixture
{
protected:
    // The application is made once per test and shared by every dialog the test opens, so what one
    // enter stores is what the next dialog loads.
    TFKonfAdrTest() : app(makeApp()) {}

    QString registryValue(const char* name) const
    {
        return Registry::readString(app->getDirKey(), QLatin1String(name));
    }
    // The history keys of a field with their values, in the order of the configuration section.
    QStringList history(const QString& historyKey) const
    {
        // The file is read again on every call, so it sees what the last accepted dialog wrote;
        // matching is by substring, so DirExcel selects both 0DirExcel=... and 1DirExcel=...
        // lines.
        const IniFile ini(iniFile());
        QStringList lines;
        for (const QString& line : ini.sectionLines(QStringLiteral("Vaxol")))
            if (line.contains(historyKey))
                lines << line;
        return lines;
    }
    // Opens the dialog, enters a folder in one field and confirms.
    bool enter(TFKonfAdr::Field field, const QString& folder)
    {
        TFKonfAdr dialog(*app);
        dialog.field(field)->setEditText(folder);
        dialog.okButton()->click();
        // Returns false when the dialog refused the folder and stayed unaccepted, which the
        // warehouse test relies on.
        return dialog.result() == QDialog::Accepted;
    }

    std::unique_ptr<TRukApplication> app;
};

TEST_F(TFKonfAdrTest, HistoryKeepsEachFolderOnce)
{
    const QString a = path(QStringLiteral("excel-a"));
    const QString b = path(QStringLiteral("excel-b"));
    ASSERT_TRUE(enter(TFKonfAdr::Excel, a));
    // Entering the same folder twice must not add a second history line.
    ASSERT_TRUE(enter(TFKonfAdr::Excel, a));
    EXPECT_EQ(history(QStringLiteral("DirExcel")), QStringList{QStringLiteral("0DirExcel=") + a});
    ASSERT_TRUE(enter(TFKonfAdr::Excel, b));
    // Re-entering a moves it back to the front: the prefix is the position, so after a, b, a the
    // history is 0 for a and 1 for b, with no duplicate.
    ASSERT_TRUE(enter(TFKonfAdr::Excel, a));
    EXPECT_EQ(history(QStringLiteral("DirExcel")),
              (QStringList{QStringLiteral("0DirExcel=") + a, QStringLiteral("1DirExcel=") + b}));

    TFKonfAdr dialog(*app);
    EXPECT_EQ(comboItems(dialog.field(TFKonfAdr::Excel)), (QStringList{a, b}));
    EXPECT_EQ(dialog.field(TFKonfAdr::Excel)->currentText(), a);
    EXPECT_EQ(registryValue("Excel"), a);
    // The derived path gets a trailing slash, while the registry keeps the folder as typed.
    EXPECT_EQ(app->excelDir(), a + QStringLiteral("/"));
    // The other fields are untouched by the Excel history and show nothing.
    EXPECT_TRUE(history(QStringLiteral("DirPelto")).isEmpty());
    EXPECT_TRUE(dialog.field(TFKonfAdr::Warehouse)->currentText().isEmpty());
}

TEST_F(TFKonfAdrTest, AnEmptiedFieldKeepsItsHistoryOffered)
{
    const QString a = path(QStringLiteral("ina-a"));
    ASSERT_TRUE(enter(TFKonfAdr::OtherInstallation, a));
    // An empty entry clears the registry value but leaves the folder in the history.
    ASSERT_TRUE(enter(TFKonfAdr::OtherInstallation, QString()));
    EXPECT_EQ(registryValue("InaInstal"), QString());
    EXPECT_EQ(history(QStringLiteral("DirOtherInst")), QStringList{QStringLiteral("0DirOtherInst=") + a});
    TFKonfAdr dialog(*app);
    EXPECT_EQ(comboItems(dialog.field(TFKonfAdr::OtherInstallation)), QStringList{a});
    EXPECT_TRUE(dialog.field(TFKonfAdr::OtherInstallation)->currentText().isEmpty());
}

TEST_F(TFKonfAdrTest, OnlyAWarehouseDirectoryIsAcceptedForTheWarehouse)
{
    const QString wrong = path(QStringLiteral("it's-not"));
    QDir().mkpath(wrong);
    const QString right = path(QStringLiteral("sklad"));
    // The folder counts as a warehouse only because this data file exists in it; the wrong folder
    // exists but is empty.
    m_dir.write(QStringLiteral("sklad/S_HEADIO.DBF"), QByteArray("x"));

    EXPECT_FALSE(enter(TFKonfAdr::Warehouse, wrong));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().caption, QStringLiteral("CHYBA!"));
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
    // The expected message doubles each apostrophe of the path, which the folder name it's-not
    // exercises.
    EXPECT_EQ(prompter.shown().first().text,
              QStringLiteral("Údaje skladu na zadanej ceste '%1' sa nepodarilo identifikovať!")
                  .arg(QString(wrong).replace(QLatin1Char('\''), QStringLiteral("''"))));
    // The refused folder is not stored.
    EXPECT_EQ(registryValue("Sklad"), QString());

    EXPECT_TRUE(enter(TFKonfAdr::Warehouse, right));
    EXPECT_EQ(registryValue("Sklad"), right);
    EXPECT_EQ(app->warehousePath(), right + QStringLiteral("/"));

    // An empty warehouse field is accepted and stored empty.
    EXPECT_TRUE(enter(TFKonfAdr::Warehouse, QString()));
    EXPECT_EQ(registryValue("Sklad"), QString());
}

TEST_F(TFKonfAdrTest, BrowseTakesTheChosenFolder)
{
    TFKonfAdr dialog(*app);
    dialog.field(TFKonfAdr::Stock)->setEditText(QStringLiteral("/start"));
    // One answer is queued before the click; the second click has none queued and acts as a
    // cancel, leaving the field as it was.
    chooser.answerNext(path(QStringLiteral("zasoby")));
    dialog.browseButton(TFKonfAdr::Stock)->click();
    EXPECT_EQ(dialog.field(TFKonfAdr::Stock)->currentText(), path(QStringLiteral("zasoby")));
    ASSERT_EQ(chooser.requests().size(), 1);
    EXPECT_EQ(chooser.requests().first().kind, FileChooser::Kind::Folder);
    // The chooser is started from the field's current text.
    EXPECT_EQ(chooser.requests().first().directory, QStringLiteral("/start"));
    EXPECT_EQ(chooser.requests().first().caption, QStringLiteral("Adresár zásob"));

    dialog.browseButton(TFKonfAdr::Stock)->click(); // cancelled
    EXPECT_EQ(dialog.field(TFKonfAdr::Stock)->currentText(), path(QStringLiteral("zasoby")));
    // Rejecting the dialog discards the browsed folder, so nothing reaches the registry.
    dialog.reject();
    EXPECT_EQ(registryValue("Zasoby"), QString());
}
