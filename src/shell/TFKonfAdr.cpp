/*
 * Implements the working-directories dialog. The kFields table drives the whole form: one label,
 * editable combo box, browse button and explanation per field, set in three grid rows. fillField
 * loads each combo from the registry value and the history keys of the current database's
 * configuration section. accept validates the warehouse directory, writes the registry values, the
 * Excel directory and the history, and reloads the warehouse path. A failed write keeps the dialog
 * open.
 */
#include "TFKonfAdr.h"

#include "app/FileChooser.h"
#include "app/Prompter.h"
#include "app/Registry.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The texts of one field. Labels, explanations, buttons and captions are UTF-8. The registry value
// name and the history key are read as Latin-1.
struct FieldText
{
    const char* label;
    const char* explanation;
    const char* registryValue;
    const char* historyKey;
    const char* button;
    const char* browserCaption;
};

// The rows follow the order of the Field enum, which the array index relies on: Warehouse,
// OtherInstallation, Stock, Excel.
const FieldText kFields[TFKonfAdr::FieldCount] = {
    {"Adresár &Peltou", "Adresár, kde sa nachádza sklad z ktorého sa majú natiahnuť údaje do tohoto programu.", "Sklad",
     "DirPelto", "Hľadaj Pelt&o", "Adresár Peltou"},
    {"Adresár inej &inštalácie:",
     "Adresár, kde sa nachádza program z ktorého sa majú natiahnuť údaje do tohoto programu.", "InaInstal",
     "DirOtherInst", "Hľadaj ind&e", "Adresár inej inštalácie"},
    {"Adresár &zásob", "Adresár, kde sa nachádzajú zásoby, z ktorého sa majú natiahnuť údaje do tohoto programu.",
     "Zasoby", "DirSupply", "Hľadaj zásob&y", "Adresár zásob"},
    {"Adresár &Excel tabuliek", "Adresár, kde sa exportujú tabuľky do súborov pre MS Excel", "Excel", "DirExcel",
     "Hľadaj Exce&l", "Adresár Excel tabuliek"},
};

// The keys of the section that belong to one field's history: every key whose name contains the
// history key ("0DirPelto", "1DirPelto", ...).
QStringList historyKeys(const IniFile& ini, const QString& section, const QString& historyKey)
{
    QStringList keys;
    // The match is a substring test that ignores case, so any prefix number qualifies.
    for (const QString& key : ini.keys(section))
        if (key.contains(historyKey, Qt::CaseInsensitive))
            keys << key;
    return keys;
}

} // namespace

TFKonfAdr::TFKonfAdr(TRukApplication& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_app(app)
{
    setWindowTitle(QStringLiteral("Nastavenie pracovných adresárov"));

    auto* grid = new QGridLayout;
    // Field f takes grid rows 3f to 3f + 2. For example, Excel (3) uses rows 9, 10 and 11: the
    // label, then the combo box with its button, then the explanation.
    for (int f = 0; f < FieldCount; ++f) {
        const FieldText& text = kFields[f];
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        // Entries typed by the user are not added to the list. Only saveHistory records them, and
        // only on OK.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(360);
        auto* label = new QLabel(QString::fromUtf8(text.label), this);
        // The buddy lets the label's & mnemonic focus the combo box.
        label->setBuddy(combo);
        auto* button = new QPushButton(QString::fromUtf8(text.button), this);
        auto* explanation = new QLabel(QString::fromUtf8(text.explanation), this);
        explanation->setWordWrap(true);
        grid->addWidget(label, f * 3, 0, 1, 2);
        grid->addWidget(combo, f * 3 + 1, 0);
        grid->addWidget(button, f * 3 + 1, 1);
        grid->addWidget(explanation, f * 3 + 2, 0, 1, 2);
        m_fields[f] = combo;
        m_browse[f] = button;
        // The field index is captured by value, so each button browses its own field.
        connect(button, &QPushButton::clicked, this, [this, f] { browse(Field(f)); });
        fillField(Field(f));
    }

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    // The help button is present but always disabled.
    buttons->addButton(QStringLiteral("Pomoc"), QDialogButtonBox::HelpRole)->setEnabled(false);
    // Routing through the accept override makes OK run the validation and the saving.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFKonfAdr::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFKonfAdr::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // A fixed size constraint, together with the fixed-size hint, keeps the dialog at its layout's
    // size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFKonfAdr::fillField(Field f)
{
    QComboBox* combo = m_fields[f];
    // The list is emptied first, so no entries are left from an earlier fill.
    combo->clear();
    const QString registryValue =
        Registry::readString(m_app.getDirKey(), QString::fromLatin1(kFields[f].registryValue));
    if (!registryValue.isEmpty())
        combo->addItem(registryValue);
    const IniFile& ini = m_app.ini();
    const QString section = m_app.databaseName();
    for (const QString& key : historyKeys(ini, section, QString::fromLatin1(kFields[f].historyKey))) {
        const QString value = ini.readString(section, key);
        // A history value that matches an existing entry exactly, case included, is listed only
        // once. The registry value is always first when present.
        if (combo->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            combo->addItem(value);
    }
    // Only the registry value is the field's text; the history is merely offered.
    combo->setCurrentIndex(registryValue.isEmpty() ? -1 : 0);
    // With no registry value, the field starts empty even though its list holds history entries.
    combo->setEditText(registryValue);
}

void TFKonfAdr::browse(Field f)
{
    FileChooser::Request request;
    request.kind = FileChooser::Kind::Folder;
    request.caption = QString::fromUtf8(kFields[f].browserCaption);
    // The browser opens at whatever the field currently holds, typed text included.
    request.directory = m_fields[f]->currentText();
    const QString chosen = FileChooser::current().choose(request);
    // A cancelled browser returns an empty string and leaves the field unchanged.
    if (!chosen.isEmpty())
        m_fields[f]->setEditText(chosen);
    m_fields[f]->setFocus();
}

void TFKonfAdr::saveHistory(Field f)
{
    IniFile& ini = m_app.ini();
    const QString section = m_app.databaseName();
    const QString historyKey = QString::fromLatin1(kFields[f].historyKey);
    // Every old history key of this field is deleted first, so the keys written below are the
    // whole history.
    for (const QString& key : historyKeys(ini, section, historyKey))
        ini.deleteKey(section, key);
    const QComboBox* combo = m_fields[f];
    const QString text = combo->currentText();
    // The current text is always written as entry "0".
    if (!text.isEmpty())
        ini.writeString(section, QStringLiteral("0") + historyKey, text);
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        // Entries equal to the current text are skipped, as are empty entries from the eleventh
        // on. With a current text the numbers shift up by one. For example, text "C:\A" and items
        // ["C:\A", "D:\B"] give 0DirPelto=C:\A and 2DirPelto=D:\B.
        if (entry == text || (i >= 10 && entry.isEmpty()))
            continue;
        ini.writeString(section, QString::number(text.isEmpty() ? i : i + 1) + historyKey, entry);
    }
}

void TFKonfAdr::accept()
{
    const QString warehouse = m_fields[Warehouse]->currentText();
    // An empty warehouse directory is accepted; only a non-empty one must hold the warehouse's
    // data.
    if (!warehouse.isEmpty() && !TRukApplication::isWarehouseDir(warehouse)) {
        QString quoted = warehouse;
        // Apostrophes in the path are doubled before the path is quoted in the message.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        Prompter::current().error(QStringLiteral("Údaje skladu na zadanej ceste %1 sa nepodarilo identifikovať!")
                                      .arg(QLatin1Char('\'') + quoted + QLatin1Char('\'')),
                                  QStringLiteral("CHYBA!"));
        return;
    }
    try {
        // The registry values of all fields are written before any history, and only after the
        // warehouse check has passed.
        for (int f = 0; f < FieldCount; ++f)
            Registry::setValue(m_app.getDirKey(), QString::fromLatin1(kFields[f].registryValue),
                               m_fields[f]->currentText());
        // The application is given the Excel directory directly, as well as through the registry
        // value written above.
        m_app.setExcelDir(m_fields[Excel]->currentText());
        for (int f = 0; f < FieldCount; ++f)
            saveHistory(Field(f));
    } catch (const TVaxolException& e) {
        // The configuration file could not be written: the dialog stays open.
        Prompter::current().error(e.message(), QStringLiteral("CHYBA!"));
        return;
    }
    try {
        // This runs only after everything has been written, so it reads the new warehouse
        // directory.
        m_app.loadWarehousePath();
    } catch (const TVaxolException&) {
        // An empty warehouse directory is allowed here; the transfer reports it.
    }
    QDialog::accept();
}
