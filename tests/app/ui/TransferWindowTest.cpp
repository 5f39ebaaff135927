// "Zo skladu" run from the main window (offscreen) against "vaxolctl transfer" on a fresh
// installation of its own over the same warehouse: the same movements, ratios, goods, customers,
// groups and summaries.
#include "ShellFixture.h"

#include "app/Registry.h"
#include "engine/Query.h"
#include "shell/TFMain.h"
#include "tools/demo/DemoWarehouse.h"
#include "transfer/TfrmImpStockDlg.h"

#include <QAction>
#include <QPushButton>

namespace {

// Converts UTF-8 literals, since the texts carry non-ASCII characters.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The demo store 12 of 2024, with the sales movement types remembered from an earlier transfer.
const QString kIni = s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=12\nObchodnik=0\n"
                       "0TransferMove='V'\n1TransferMove='VF'\n");

// What a transfer wrote into an installation, one line per table.
QStringList totals(const QString& databaseDir)
{
    // Store tables sit under the database folder by year and store; the two rows marked shared are
    // read from the database folder itself.
    const QString stock = TRukApplication::buildStockPath(databaseDir, s("2024"), s("12"));
    const struct
    {
        bool shared;
        const char* sql;
    } queries[] = {
        {false, "select count(*), sum(CENA), sum(PROFIT), sum(MNOZSTVO), sum(VAHA), sum(Unitprice), sum(INTFIRMA), "
                "sum(INTTOVAR) from Pohyby.db"},
        {false, "select count(*), sum(KOEFICIENT) from Prevod.db"},
        {false, "select count(*), sum(REF) from Tovary.db"},
        {false, "select count(*), sum(IDCIS) from Skladpol.db where ZAUJEM = 'Y'"},
        {false, "select count(*), sum(SKUPINA) from Tovskup.db"},
        {true, "select count(*), sum(INTFIRMA) from Zakazn.db"},
        {true, "select count(*), sum(KOD) from Cisel.db"},
        {false, "select count(*), sum(OBRAT), sum(ZISK), sum(MNOZSTVO), sum(HMOTNOST) from Sumar.db"},
        {false, "select count(*), sum(OBRAT), sum(ZISK), sum(MNOZSTVO), sum(HMOTNOST) from SumTovar.db"},
        {false, "select count(*), sum(OBRAT), sum(ZISK), sum(HMOTNOST) from SumZakaz.db"},
        {false, "select count(*), sum(OBRAT), sum(ZISK), sum(MNOZSTVO), sum(HMOTNOST) from WklSumar.db"},
        {false, "select count(*), sum(OBRAT), sum(ZISK), sum(MNOZSTVO), sum(HMOTNOST) from WklTovar.db"},
        {false, "select count(*), sum(OBRAT), sum(ZISK), sum(HMOTNOST) from WklZakaz.db"},
    };
    QStringList lines;
    for (const auto& q : queries) {
        // Each query yields a count and sums; every value is printed with four decimals so the two
        // installations compare as text.
        Query query(q.shared ? databaseDir : stock, s(q.sql));
        query.open();
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values << QString::number(query.fieldValue(i).toDouble(), 'f', 4);
        // Each line is labelled by the text after " from ", giving for instance "Prevod.db:
        // 120.0000; 35.5000".
        lines << s(q.sql).section(s(" from "), 1) + s(": ") + values.join(s("; "));
    }
    return lines;
}

} // namespace

class TransferWindowTest : public ShellFixture
{
protected:
    TransferWindowTest()
    {
        DemoWarehouse::Options options;
        // The demo warehouse is generated again for every test, with 3000 issue lines.
        options.issueLines = 3000;
        DemoWarehouse::generate(warehouse(), options);
        writeIni(kIni);
        prepareStore(s("2024"), s("12"));
        // The warehouse folder is stored under the application's directory key, the value the
        // folder dialog edits as Sklad.
        Registry::setValue(makeApp()->getDirKey(), s("Sklad"), warehouse());
        // Set-up messages are cleared so the test sees only the transfer's.
        prompter.clear();
    }

    QString warehouse() const { return path(s("wh/")); }
};

TEST_F(TransferWindowTest, ZoSkladuGivesWhatTheCommandLineTransferGives)
{
    TFMain main(options());
    main.createDataModules();
    // Yes answers the transfer confirmation, and the import dialog is accepted with what it shows.
    prompter.answerNext(Prompter::Yes);
    onNextDialog<TfrmImpStockDlg>([](TfrmImpStockDlg& dialog) { dialog.okButton()->click(); });
    auto* command = main.findChild<QAction*>(s("MM_ZoSkladu"));
    ASSERT_NE(command, nullptr);
    command->trigger();

    const QStringList texts = prompter.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), s("Chcete naozaj vykonať prenos údajov za rok 2024?"));
    EXPECT_EQ(texts.last(), s("Prenos údajov zo skladu úspešne ukončený")) << texts.join(s(" | ")).toStdString();
    // The main data module is back and both modes are offered.
    EXPECT_NE(main.dataModule(), nullptr);
    EXPECT_TRUE(main.findChild<QAction*>(s("MM_Podrobne"))->isEnabled());
    EXPECT_TRUE(main.findChild<QAction*>(s("MM_Sumarne"))->isEnabled());

    // The same transfer through vaxolctl, in an installation of its own (configuration,
    // aliases, registry and database).
    const QString other = path(s("ctl/"));
    QDir().mkpath(other);
    m_dir.write(s("ctl/Vaxol.ini"), kIni.toUtf8());
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // The tool runs with its own configuration home so its registry and aliases stay apart from
    // the window's; the old value is restored before any assertion can return early.
    qputenv("XDG_CONFIG_HOME", (other + s("config")).toUtf8());
    const QString ini = other + s("Vaxol.ini");
    const auto vaxolctl = [&](const QStringList& args) {
        return testsupport::runProcess(testsupport::builtProgram(s("vaxolctl")), args);
    };
    const auto init = vaxolctl({s("init"), other + s("db"), s("--ini"), ini, s("--force")});
    const auto transfer = vaxolctl({s("transfer"), s("--ini"), ini, s("--year"), s("2024"), s("--store"), s("12"),
                                    s("--warehouse"), warehouse(), s("--moves"), s("V,VF")});
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    ASSERT_EQ(init.exitCode, 0) << init.err.constData();
    ASSERT_EQ(transfer.exitCode, 0) << transfer.err.constData();

    const QStringList window = totals(databaseDir());
    // The first line counts the movements; a zero count would let the comparison pass with both
    // installations empty.
    EXPECT_FALSE(window.first().contains(s(": 0.0000;"))) << window.first().toStdString();
    EXPECT_EQ(window, totals(other + s("db/")));
}
