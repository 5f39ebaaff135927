// The three commands of "Prenos údajov" as the main window and vaxolctl run them: the transfer
// from the warehouse with its question, hooks, failing steps and closing messages; the stock
// transfer and the copy from another installation with their bad inputs, also through vaxolctl.
#include "AppFixture.h"
#include "TransferFixture.h"

#include "app/Registry.h"
#include "engine/Query.h"
#include "engine/SqliteDb.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "tools/demo/DemoWarehouse.h"
#include "transfer/StockConverter.h"
#include "transfer/TDMY.h"
#include "transfer/TdmoImp.h"
#include "transfer/TransferCommands.h"
#include "transfer/TransferTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace transfertest;
using Result = TransferCommands::Result;

namespace {

// Drives TransferCommands' three commands (from the warehouse, from stock, from another
// installation) against a demo warehouse and the year 2024 opened by the fixture. The prompter
// gives scripted answers and a progress recorder collects captions. The tests check results, shown
// texts, the release-then-restore hook order and the stock and customer tables afterwards. Before
// any test runs, the fixture writes the ini, generates the warehouse, opens the year, registers
// and loads the warehouse path and creates the transfer folder. Several tests also start vaxolctl
// with the fixture's ini and registry to see the same outcomes as exit codes and stderr text.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// kClosing is appended after the cause of a failing extraction, kDone is the last text of a
// successful warehouse transfer, and kStockError is the first line of a failed stock conversion.
const QString kClosing = s("Chyba pri prenose údajov zo skladu. Prenos sa nevykonal");
const QString kDone = s("Prenos údajov zo skladu úspešne ukončený");
const QString kStockError = s("Chyba pri aktualizácii tabuľky zásob!");

class TransferCommandsTest : public AppFixture
{
protected:
    // The ini names the database, year 2024 and store 1; the demo gets 400 issue lines so the year
    // holds enough movements for the profit and summary checks.
    TransferCommandsTest()
    {
        writeIni(s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\n"));
        DemoWarehouse::Options options;
        options.issueLines = 400;
        DemoWarehouse::generate(warehouse(), options);
        app = makeApp();
        app->openYear(s("Vaxol"), s("2024"), s("1"));
        Registry::setValue(app->getDirKey(), s("Sklad"), warehouse());
        app->loadWarehousePath();
        QDir().mkpath(app->getTransferPath());
        // Each hook only records its name, so tests compare calls with release then restore, or
        // with an empty list when the command touched nothing.
        hooks.releaseMainData = [this] { calls << s("release"); };
        hooks.restoreMainData = [this] { calls << s("restore"); };
        prompter.clear();
        progress = ScriptedProgress();
    }

    QString warehouse() const { return path(s("wh/")); }
    QString stock() const { return app->getStockPath(); }

    // Opens the query in dir and reads the first column of the current row as a double; the tests
    // use it for both counts and sums.
    double scalar(const QString& dir, const QString& sql) const
    {
        Query q(dir, sql);
        q.open();
        return q.fieldValue(0).toDouble();
    }
    double stockScalar(const char* sql) const { return scalar(stock(), s(sql)); }

    // Used in place of the transfer dialog: it selects the V and VF movement types and returns
    // true, which the command takes as OK.
    static bool salesTypes(TDMY& transfer)
    {
        transfer.setSelectedMoveTypes({s("V"), s("VF")});
        return true;
    }

    // Runs the stock transfer with a converter that writes the given rows (none: no table).
    Result stockTransfer(const QList<QVariantList>& cards, const QList<QVariantList>& lines)
    {
        // For each of the two transfer tables, the old file is deleted first and a new one is
        // written only when rows were given. An empty list therefore leaves the table missing, not
        // empty and not left over from an earlier call.
        const auto convert = [&](TDMY&) {
            for (const auto& [file, rows] : {std::pair{s("YTOVARY.DBF"), cards}, std::pair{s("YPOHYBY.DBF"), lines}}) {
                QFile::remove(TableFile::resolve(app->getTransferPath(), file));
                if (!rows.isEmpty())
                    writeTable(app->getTransferPath(), file, TransferTables::converterFields(file), rows);
            }
            return true;
        };
        prompter.answerNext(Prompter::Yes);
        return TransferCommands::fromStock(*app, hooks, convert);
    }

    std::unique_ptr<TRukApplication> app;
    TransferCommands::Hooks hooks;
    QStringList calls;
};

TEST_F(TransferCommandsTest, WarehouseTransferConvertsSummarisesAndFollowsTheProfitRule)
{
    // Indexes lost to a reindexing that was killed midway are there again after the transfer.
    const QString memberships = TableFile::resolve(stock(), s("Tovskup.db"));
    const QString firms = TableFile::resolve(databaseDir(), s("Firmy.db"));
    // Deleting the two indexes sets up the killed-reindexing case; both are checked again after
    // each of the two transfers.
    TableFile::deleteIndex(memberships, s("primar"));
    TableFile::deleteIndex(firms, s("ICO"));
    const auto indexNames = [](const QString& table) {
        QStringList names;
        for (const IndexDef& index : TableFile::indexes(table))
            names << index.name;
        return names;
    };
    // Both runs share one app, so the RealProfit=N written in the second run stays; prompter and
    // calls are cleared so each run's texts and hooks are checked alone.
    for (const bool fromCosts : {false, true}) {
        SCOPED_TRACE(fromCosts ? "RealProfit=N" : "RealProfit default");
        if (fromCosts)
            app->ini().writeString(s("Vaxol"), s("RealProfit"), s("N"));
        prompter.clear();
        calls.clear();
        prompter.answerNext(Prompter::Yes);
        ASSERT_EQ(TransferCommands::fromWarehouse(*app, salesTypes, hooks), Result::Done)
            << prompter.texts().join(s(" | ")).toStdString();
        EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));
        EXPECT_EQ(prompter.shown().first().text, s("Chcete naozaj vykonať prenos údajov za rok 2024?"));
        EXPECT_EQ(prompter.shown().first().caption, s("POZOR!"));
        EXPECT_EQ(prompter.texts().last(), kDone);

        // The sums are taken from the movements of this run, which the transfer rewrites, so they
        // also serve as the expected totals of the summaries.
        const double value = stockScalar("select sum(CENA) from Pohyby.db");
        const double profit = stockScalar("select sum(PROFIT) from Pohyby.db");
        ASSERT_GT(stockScalar("select count(*) from Pohyby.db"), 0);
        // Without production costs the recomputed profit is the whole sales value.
        if (fromCosts)
            EXPECT_NEAR(profit, value, 0.005);
        else
            EXPECT_LT(profit, value - 1.0);
        // The summaries are built from the movements of this run.
        const double weeksValue = stockScalar("select sum(CENA) from Pohyby.db where DATUM < '2024-12-30'");
        // Yearly tables must total the whole movement value; weekly ones only the movements before
        // 2024-12-30, a Monday that opens ISO week 1 of 2025.
        for (const char* table :
             {"Sumar.db", "SumTovar.db", "SumZakaz.db", "WklSumar.db", "WklTovar.db", "WklZakaz.db"}) {
            const bool weekly = QByteArray(table).startsWith("Wkl");
            EXPECT_NEAR(scalar(stock(), s("select sum(OBRAT) from %1").arg(QLatin1String(table))),
                        weekly ? weeksValue : value, 0.005)
                << table;
        }
        // With RealProfit=N and no production costs, SumTovar's ZISK equals the sales value;
        // otherwise it must match the PROFIT sum of the movements.
        EXPECT_NEAR(stockScalar("select sum(ZISK) from SumTovar.db"), fromCosts ? value : profit, 0.005);
        // The indexes deleted before the loop must be present again after each run, not just after
        // the first.
        EXPECT_TRUE(indexNames(memberships).contains(s("primar")));
        EXPECT_TRUE(indexNames(firms).contains(s("ICO")));
    }
}

TEST_F(TransferCommandsTest, RecomputedProfitIsTheValueLessTheQuantityTimesTheCostOfTheMonth)
{
    // The demo's production costs go into the goods before the transfer, which keeps them.
    app->ini().writeString(s("Vaxol"), s("RealProfit"), s("N"));
    // The call must report more than zero goods given costs; otherwise every profit below would
    // equal its value and the check would prove nothing.
    ASSERT_GT(DemoWarehouse::applyProductionCosts(warehouse(), app->getStockCode4(), stock()), 0);
    prompter.answerNext(Prompter::Yes);
    ASSERT_EQ(TransferCommands::fromWarehouse(*app, salesTypes, hooks), Result::Done)
        << prompter.texts().join(s(" | ")).toStdString();

    // Monthly costs per goods REF, PRICE1 to PRICE12, with index 0 for January, read from the
    // goods table the transfer kept.
    QHash<qint64, QList<double>> costs;
    {
        Table goods(stock(), s("Tovary.db"));
        goods.open();
        for (goods.first(); !goods.eof(); goods.next()) {
            QList<double> monthly;
            for (int m = 1; m <= 12; ++m)
                monthly << goods.field(s("PRICE%1").arg(m)).asFloat();
            costs.insert(goods.field(s("REF")).asInteger(), monthly);
        }
    }
    Table movements(stock(), s("Pohyby.db"));
    movements.open();
    int rows = 0, withCost = 0;
    double profits = 0;
    // rows is counted in the loop's advance step. Each movement needs PROFIT = CENA − MNOZSTVO ×
    // cost of its month; for example, a March line worth 100 for 4 units at a cost of 20 gives 20.
    // Goods without a row get twelve zeros, so their profit is the whole value.
    for (movements.first(); !movements.eof(); movements.next(), ++rows) {
        const qint64 goods = movements.field(s("INTTOVAR")).asInteger();
        const int month = movements.field(s("DATUM")).asDate().month();
        const double value = movements.field(s("CENA")).asFloat();
        const double quantity = movements.field(s("MNOZSTVO")).asFloat();
        const double cost = costs.value(goods, QList<double>(12, 0.0)).at(month - 1);
        const double profit = movements.field(s("PROFIT")).asFloat();
        EXPECT_NEAR(profit, value - quantity * cost, 0.00011)
            << "INTCIS " << movements.field(s("INTCIS")).asInteger() << ", month " << month;
        // Counting lines with both a cost and a positive quantity shows that the costs actually
        // entered most profits.
        if (cost > 0 && quantity > 0)
            ++withCost;
        profits += profit;
    }
    ASSERT_GT(rows, 50);
    // Nearly every movement has a cost (the lines without a unit ratio have no quantity).
    EXPECT_GT(withCost, rows * 3 / 4);
    // The total profit must lie more than 1 below the total value, so the costs did lower it.
    EXPECT_LT(profits, stockScalar("select sum(CENA) from Pohyby.db") - 1.0);
    // The summaries computed the same profit from the same costs.
    EXPECT_NEAR(stockScalar("select sum(ZISK) from Sumar.db"), profits, 0.01);
}

TEST_F(TransferCommandsTest, WarehouseTransferThatStopsConvertsNothingFurther)
{
    // held keeps a table open across cases; replacing or resetting it destroys the table held
    // before.
    std::unique_ptr<Table> held;
    const QString customers = databaseDir();
    // The cases run in order and their breakage adds up. The customer table is no longer held once
    // movements are. The undecided stock item is still there in the last case, so the missing
    // warehouse table must be found before it.
    const struct
    {
        const char* name;
        std::function<void()> breakIt;
        bool chosen; // the transfer dialog's OK
        Result result;
        QString lastText;
    } cases[] = {
        {"dialog cancelled", [] {}, false, Result::Cancelled, s("")},
        {"customers held open elsewhere",
         [&] {
             held = std::make_unique<Table>(customers, s("ZAKAZN.DB"));
             held->open();
         },
         true, Result::ConversionFailed, s("Chyba pri aktualizácii tabuľky zákazníkov!")},
        {"movements held open elsewhere",
         [&] {
             held = std::make_unique<Table>(stock(), s("Pohyby.db"));
             held->open();
         },
         true, Result::ConversionFailed, s("Chyba pri aktualizácii tabuľky pohybov!")},
        {"stock item undecided",
         [&] {
             held.reset();
             Query(stock(), s("insert into Skladpol.db (IDCIS, NAZOV, SHORTNAME, ZAUJEM) values (7, 'X', 'X', 'E')"))
                 .execSql();
         },
         true, Result::UndecidedItems, s("Upravte číselník skladových položiek !")},
        {"warehouse table missing", [&] { QFile::remove(TableFile::resolve(warehouse(), s("s_io.dbf"))); }, true,
         Result::Failed, s("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        prompter.clear();
        calls.clear();
        prompter.answerNext(Prompter::Yes);
        // With chosen false the chooser returns false without selecting any types, which the
        // command reports as Cancelled.
        const auto choose = [&](TDMY& transfer) { return c.chosen && salesTypes(transfer); };
        EXPECT_EQ(TransferCommands::fromWarehouse(*app, choose, hooks), c.result);
        // Every run that got past the question releases and restores the main data exactly once,
        // even when it stops.
        EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));
        const QStringList texts = prompter.texts();
        EXPECT_FALSE(texts.contains(kDone));
        if (c.result == Result::Failed) {
            // The failing extraction's own message, then the command's with the cause before it.
            ASSERT_EQ(texts.size(), 3) << texts.join(s(" | ")).toStdString();
            EXPECT_TRUE(texts[1].contains(s("s_io"), Qt::CaseInsensitive));
            // kClosing is joined to the extraction's message with CR LF, while a failing step's
            // cause follows its own message after a plain LF.
            EXPECT_EQ(texts[2], texts[1] + s("\r\n") + kClosing);
        } else if (!c.lastText.isEmpty()) {
            // The step's own message; a failing step adds its cause on the next line.
            EXPECT_EQ(texts.last().section(QLatin1Char('\n'), 0, 0), c.lastText);
            if (c.result == Result::ConversionFailed) {
                EXPECT_FALSE(texts.last().section(QLatin1Char('\n'), 1).isEmpty());
            }
            if (c.result == Result::UndecidedItems) {
                EXPECT_EQ(prompter.shown().last().caption, s("Nové skladové položky"));
            }
        } else {
            EXPECT_EQ(texts.size(), 1); // the question only
        }
        // No movements and no summaries come out of a run that stopped.
        EXPECT_EQ(stockScalar("select count(*) from Pohyby.db"), 0);
        EXPECT_EQ(stockScalar("select count(*) from Sumar.db"), 0);
    }

    // "No" to the question: nothing is touched, not even the main data.
    prompter.clear();
    calls.clear();
    progress = ScriptedProgress();
    // progress was reset just before, so starts counts only this call: No returns Declined before
    // the hooks or any progress.
    prompter.answerNext(Prompter::No);
    EXPECT_EQ(TransferCommands::fromWarehouse(*app, salesTypes, hooks), Result::Declined);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(progress.starts, 0);
}

// No movement type chosen (the dialog, or "vaxolctl transfer --moves ''"): refused before anything
// is touched; the year's movements and summaries and the remembered types stay.
TEST_F(TransferCommandsTest, WarehouseTransferWithoutMovementTypesIsRefused)
{
    prompter.answerNext(Prompter::Yes);
    // A successful transfer comes first, so there are movements and summaries whose survival the
    // refused runs can be checked against.
    ASSERT_EQ(TransferCommands::fromWarehouse(*app, salesTypes, hooks), Result::Done);
    // The remembered movement types are set to V alone; neither refused run may change them.
    app->ini().writeString(s("Vaxol"), s("0TransferMove"), s("'V'"));
    // state turns the movement count, their value and two summary counts into strings, so the
    // lists taken before and after compare in one step.
    const auto state = [&] {
        return QStringList{s("%1").arg(stockScalar("select count(*) from Pohyby.db")),
                           s("%1").arg(stockScalar("select sum(CENA) from Pohyby.db")),
                           s("%1").arg(stockScalar("select count(*) from Sumar.db")),
                           s("%1").arg(stockScalar("select count(*) from WklZakaz.db"))};
    };
    const QStringList before = state();
    ASSERT_NE(before.first(), s("0"));

    const QString refused = s("Nie je vybraný žiadny druh pohybu. Prenos sa nevykonal.");
    prompter.clear();
    prompter.answerNext(Prompter::Yes);
    // An empty selection with OK pressed must end as Refused, with the refusal as the last text
    // and all tables unchanged.
    const auto none = [](TDMY& transfer) {
        transfer.setSelectedMoveTypes({});
        return true;
    };
    EXPECT_EQ(TransferCommands::fromWarehouse(*app, none, hooks), Result::Refused);
    EXPECT_EQ(prompter.texts().last(), refused);
    EXPECT_EQ(state(), before);

    qputenv("XDG_CONFIG_HOME", path(s("registry")).toUtf8()); // the registry of the fixture
    // An empty --moves must be refused the same way: non-zero exit, the refusal on stderr, no
    // success text, and tables as before.
    const auto r = testsupport::runProcess(testsupport::builtProgram(s("vaxolctl")),
                                           {s("transfer"), s("--ini"), iniFile(), s("--moves"), s("")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(refused)) << r.err.constData();
    EXPECT_FALSE(QString::fromUtf8(r.err).contains(kDone));
    EXPECT_EQ(state(), before);
    // Reloaded so any change the child process made to the ini file is seen before the remembered
    // keys are read.
    app->ini().reload();
    EXPECT_EQ(TdmoImp::readMoveKeys(app->ini(), app->databaseName()), QStringList{s("V")});
}

// The summaries after the conversion fail: the transferred data stay, the failure is shown with
// its cause, no success is said, and vaxolctl ends with an error.
TEST_F(TransferCommandsTest, FailedSummariesAreNoSuccess)
{
    // Removing one weekly summary table makes summarising fail after the conversion has already
    // written the movements, which stay.
    QFile::remove(TableFile::resolve(stock(), s("WklZakaz.db")));
    prompter.answerNext(Prompter::Yes);
    EXPECT_EQ(TransferCommands::fromWarehouse(*app, salesTypes, hooks), Result::SummariesFailed);
    const QStringList texts = prompter.texts();
    EXPECT_FALSE(texts.contains(kDone));
    // The weekly summary error line comes first, and its cause follows after the LF.
    EXPECT_TRUE(texts.last().startsWith(s("Chyba pri týždennom sumarizovaní!\n"))) << texts.last().toStdString();
    EXPECT_GT(stockScalar("select count(*) from Pohyby.db"), 0);
    EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));

    qputenv("XDG_CONFIG_HOME", path(s("registry")).toUtf8()); // the registry of the fixture
    // With V,VF the command-line transfer reaches the same failing summaries; stderr must report
    // them and stdout must not say the transfer succeeded.
    const auto r = testsupport::runProcess(testsupport::builtProgram(s("src/tools/vaxolctl/vaxolctl")),
                                           {s("transfer"), s("--ini"), iniFile(), s("--moves"), s("V,VF")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("sumáre sa nepodarilo vytvoriť"))) << r.err.constData();
    EXPECT_FALSE(QString::fromUtf8(r.out).contains(s("Prenos údajov zo skladu"))) << r.out.constData();
}

// A goods card whose reference is no number stops the transfer before any table of the system
// is rewritten; the goods step's message names the table, record, field and value.
TEST_F(TransferCommandsTest, AGoodsCardThatIsNoNumberStopsTheTransferBeforeAnythingIsRewritten)
{
    const QString cards = TableFile::resolve(warehouse(), s("s_card.dbf"));
    QList<QVariantList> rows = readRows(cards);
    int changed = -1;
    // STORESN is padded to four characters, hence the trim; the first card of store 1 with a
    // non-empty REF gets a REF that is no number.
    for (int i = 0; i < rows.size() && changed < 0; ++i)
        if (rows[i][3].toString().trimmed() == s("1") && !rows[i][0].toString().trimmed().isEmpty()) {
            rows[i][0] = s("ABC");
            changed = i;
        }
    ASSERT_GE(changed, 0);
    // The card table is written again with its seven fields and the bad REF in place.
    writeTable(warehouse(), QFileInfo(cards).fileName(),
               {text("REF", 14), text("FULLNAME", 30), text("SHORTNAME", 14), text("STORESN", 4), text("UNIT", 6),
                number("VATPERC", 6, 2), text("GROUPSN", 4)},
               rows);

    prompter.answerNext(Prompter::Yes);
    EXPECT_EQ(TransferCommands::fromWarehouse(*app, salesTypes, hooks), Result::ConversionFailed);
    // The last text must have two lines: the goods step's message, then a line naming the table,
    // the field and the value in „ “ quotes.
    const QStringList lines = prompter.texts().last().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << prompter.texts().join(s(" | ")).toStdString();
    EXPECT_EQ(lines[0], s("Chyba pri aktualizácii tabuľky tovarov!"));
    for (const QString& part : {s("YTOVARY"), s("REF"), s("„ABC“")})
        EXPECT_TRUE(lines[1].contains(part, Qt::CaseInsensitive)) << lines[1].toStdString();
    EXPECT_FALSE(prompter.texts().contains(kDone));
    // Every stock and customer table still holds no rows, so the transfer stopped before rewriting
    // any of them.
    for (const char* table : {"Skladpol.db", "Tovary.db", "Pohyby.db"})
        EXPECT_EQ(scalar(stock(), s("select count(*) from %1").arg(QLatin1String(table))), 0) << table;
    for (const char* table : {"Zakazn.db", "Firmy.db"})
        EXPECT_EQ(scalar(databaseDir(), s("select count(*) from %1").arg(QLatin1String(table))), 0) << table;
}

// The converter writes the cards of every store: the stock table gets one row per card of the
// working store only.
TEST_F(TransferCommandsTest, StockTransferKeepsTheCardsOfTheWorkingStore)
{
    // The real converter turns the demo warehouse into transfer tables, with the cards of every
    // store.
    const auto convert = [&](TDMY&) {
        StockConverter::convert(warehouse(), app->getTransferPath());
        return true;
    };
    QSet<QString> storeCards;
    int allCards = 0;
    for (const QVariantList& card : readRows(TableFile::resolve(warehouse(), s("s_card.dbf")))) {
        ++allCards;
        if (card[3].toString().trimmed() == s("1") && !card[0].toString().trimmed().isEmpty())
            storeCards.insert(card[0].toString().trimmed());
    }
    // There are more than twice as many cards in all as in store 1, so any foreign card kept would
    // make the sets differ.
    ASSERT_GT(allCards, 2 * storeCards.size());
    prompter.answerNext(Prompter::Yes);
    ASSERT_EQ(TransferCommands::fromStock(*app, hooks, convert), Result::Done)
        << prompter.texts().join(s(" | ")).toStdString();
    QSet<QString> stockRefs;
    Query q(stock(), s("select REF from Zasoby.db"));
    q.open();
    for (; !q.eof(); q.next())
        stockRefs.insert(q.fieldValue(0).toString());
    // Zasoby must hold exactly the REFs of the store 1 cards, no more and no fewer.
    EXPECT_EQ(stockRefs, storeCards);
}

TEST_F(TransferCommandsTest, StockTransferAndItsBadInputs)
{
    const QList<QVariantList> cards{{s("101"), s("Mlieko"), s("A"), s("   1"), s("ks"), 20.0, s("")}};
    const QList<QVariantList> lines{{s("I"), s("1"), s("H"), s("A"), QDate(2024, 3, 10), 0.0, 0.0, 10.0, 5.0},
                                    {s("O"), s("2"), s("H"), s("A"), QDate(2024, 5, 2), 4.0, 6.0, 0.0, 0.0}};
    const auto monthValues = [&] {
        Query q(stock(), s("select FULLNAME, PRICE3, PRICE5, WEIGHT12 from Zasoby.db where REF = 101"));
        q.open();
        return q.isEmpty() ? QVariantList{}
                           : QVariantList{q.fieldValue(0), q.fieldValue(1), q.fieldValue(2), q.fieldValue(3)};
    };

    EXPECT_EQ(stockTransfer(cards, lines), Result::Done);
    EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));
    EXPECT_EQ(prompter.texts(), QStringList{s("Chcete naozaj vykonať prenos zásob za rok 2024?")});
    // Traced month values: March brings in 10 × 5 = 50, so PRICE3 is 50; May takes out 4 × 6 = 24,
    // leaving 26 in PRICE5; 10 − 4 = 6 units remain for WEIGHT12.
    EXPECT_EQ(monthValues(), (QVariantList{s("Mlieko"), 50.0, 26.0, 6.0}));

    // A converter that left a table out: the error is shown and the command reports it; the
    // month values are not touched.
    Query(stock(), s("update Zasoby.db set PRICE5 = 99")).execSql();
    // PRICE5 was set to 99 so that any update from a failed run would show. First both tables are
    // missing, then cards are present without lines; each must fail with kStockError and an error
    // icon, and keep 99.
    for (const bool withCards : {false, true}) {
        prompter.clear();
        calls.clear();
        EXPECT_EQ(stockTransfer(withCards ? cards : QList<QVariantList>{}, {}), Result::ConversionFailed);
        EXPECT_EQ(prompter.texts().last().section(QLatin1Char('\n'), 0, 0), kStockError);
        EXPECT_EQ(prompter.shown().last().icon, Prompter::Icon::Error);
        EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));
        EXPECT_EQ(monthValues(), (QVariantList{s("Mlieko"), 50.0, 99.0, 6.0}));
    }

    // The window's own converter start without the stock data folder: said, and nothing runs.
    prompter.clear();
    calls.clear();
    prompter.answerNext(Prompter::Yes);
    // Without a converter argument the command starts its own, which needs a stock data folder the
    // fixture never set; the hooks still run once each.
    EXPECT_EQ(TransferCommands::fromStock(*app, hooks), Result::Cancelled);
    EXPECT_TRUE(prompter.texts().last().startsWith(s("Adresár údajov zásob nie je zadaný")));
    EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));

    prompter.clear();
    calls.clear();
    // Answering No ends as Declined and calls no hook.
    prompter.answerNext(Prompter::No);
    EXPECT_EQ(TransferCommands::fromStock(*app, hooks), Result::Declined);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TransferCommandsTest, CopyFromOtherInstallation)
{
    // The other installation: this one's tables with a customer that this one then loses.
    const QString other = path(s("other/"));
    // Customer 77 goes into the copied shared files and is then deleted here, so customers() shows
    // whether the shared files were copied.
    Query(databaseDir(), s("insert into Zakazn.db (INTFIRMA, NAME) values (77, 'Iná inštalácia')")).execSql();
    QDir().mkpath(other + s("2024"));
    for (const QString& f : TRukApplication::sharedFiles())
        QFile::copy(TableFile::resolve(databaseDir(), f), other + f);
    for (const QString& f : TRukApplication::stockFiles())
        QFile::copy(TableFile::resolve(stock(), f), other + s("2024/") + f);
    Query(databaseDir(), s("delete from Zakazn.db")).execSql();
    const auto customers = [&] {
        return scalar(databaseDir(), s("select count(*) from Zakazn.db where INTFIRMA = 77"));
    };

    // Each attempt resets prompter, calls and progress and answers Yes, so its texts, hooks and
    // captions are checked on their own.
    const auto copy = [&] {
        prompter.clear();
        calls.clear();
        progress = ScriptedProgress();
        prompter.answerNext(Prompter::Yes);
        return TransferCommands::fromOtherInstallation(*app, hooks);
    };

    // No folder set: said, nothing copied, no reindexing.
    EXPECT_EQ(copy(), Result::Failed);
    EXPECT_TRUE(prompter.texts().last().startsWith(s("Adresár inej inštalácie nie je zadaný")));
    EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));
    EXPECT_EQ(customers(), 0);

    // A year file missing there: the copy stops at it with the shared files already replaced.
    Registry::setValue(app->getDirKey(), s("InaInstal"), other);
    // With Zasoby.db moved out of the year folder, the copy fails there. Customer 77 coming back
    // shows the shared files were already copied before it.
    QFile::rename(other + s("2024/Zasoby.db"), other + s("Zasoby.db.away"));
    EXPECT_EQ(copy(), Result::Failed);
    ASSERT_EQ(prompter.texts().size(), 3) << prompter.texts().join(s(" | ")).toStdString();
    EXPECT_EQ(prompter.texts()[1], s("Chyba pri kopírovaní!"));
    EXPECT_TRUE(prompter.texts()[2].contains(s("Zasoby.db"))) << prompter.texts()[2].toStdString();
    EXPECT_FALSE(progress.captions.contains(s("Reindexácia")));
    EXPECT_EQ(customers(), 1);

    QFile::rename(other + s("Zasoby.db.away"), other + s("2024/Zasoby.db"));
    // The local customers are deleted again so the successful copy must bring 77 back itself.
    Query(databaseDir(), s("delete from Zakazn.db")).execSql();
    EXPECT_EQ(copy(), Result::Done);
    EXPECT_EQ(prompter.texts().size(), 1); // the question only
    // A full copy shows exactly two progress captions: copying the data files, then reindexing.
    EXPECT_EQ(progress.captions, (QStringList{s("Prenos dátových súborov"), s("Reindexácia")}));
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));

    // A table there whose keys repeat cannot be indexed: the copy is no success, and vaxolctl
    // ends with an error.
    const QString otherGoods = TableFile::resolve(other + s("2024/"), s("Tovary.db"));
    // Without its primary index the other installation's Tovary accepts two rows with REF 5, which
    // cannot be indexed once copied.
    TableFile::deleteIndex(otherGoods, s("primar"));
    Query(other + s("2024/"), s("insert into Tovary.db (REF, FULLNAME) values (5, 'A')")).execSql();
    Query(other + s("2024/"), s("insert into Tovary.db (REF, FULLNAME) values (5, 'B')")).execSql();
    EXPECT_EQ(copy(), Result::ReindexFailed);
    EXPECT_TRUE(prompter.texts().last().contains(s("Tovary"), Qt::CaseInsensitive))
        << prompter.texts().join(s(" | ")).toStdString();
    qputenv("XDG_CONFIG_HOME", path(s("registry")).toUtf8()); // the registry of the fixture
    const auto r = testsupport::runProcess(testsupport::builtProgram(s("src/tools/vaxolctl/vaxolctl")),
                                           {s("copy-installation"), s("--ini"), iniFile(), s("--from"), other});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("reindexácia skončila s chybou"))) << r.err.constData();
}

TEST_F(TransferCommandsTest, CopyFromOtherInstallationSettlesTheJournalOfAKilledTransfer)
{
    // The other installation holds 300 movements; here a transfer that was writing 5000 was killed.
    const QString other = path(s("other/"));
    QDir().mkpath(other + s("2024"));
    for (const QString& f : TRukApplication::sharedFiles())
        QFile::copy(TableFile::resolve(databaseDir(), f), other + f);
    for (const QString& f : TRukApplication::stockFiles())
        QFile::copy(TableFile::resolve(stock(), f), other + s("2024/") + f);
    // fill inserts rows 1 to N with a recursive CTE: INTCIS, MNOZSTVO and VAHA equal i, INTTOVAR
    // is i mod 50 and INTFIRMA is i mod 7.
    const auto fill = [](const QString& table, int rows) {
        SqliteDb(table).exec(s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO POHYBY (INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, VAHA) "
                               "SELECT i, i % 50, i % 7, '2024-03-01', i, i FROM n")
                                 .arg(rows));
    };
    fill(TableFile::resolve(other + s("2024"), s("Pohyby.db")), 300);
    const QString local = TableFile::resolve(stock(), s("Pohyby.db"));
    fill(local, 5000);
    // The local writer is killed inside a transaction that zeroes VAHA and deletes all but 100
    // rows, leaving its rollback journal beside the file.
    testsupport::killWriterInTransaction(local, s("UPDATE POHYBY SET VAHA = 0; DELETE FROM POHYBY WHERE INTCIS > 100"));
    Registry::setValue(app->getDirKey(), s("InaInstal"), other);

    prompter.answerNext(Prompter::Yes);
    EXPECT_EQ(TransferCommands::fromOtherInstallation(*app, hooks), Result::Done)
        << prompter.texts().join(s(" | ")).toStdString();

    // SQLite rolls a hot journal back on the next open, so a journal left here would write the
    // killed transaction's old pages into the copied file. The 300 rows with a VAHA sum of 300 ×
    // 301 / 2 = 45150 are the other installation's rows unchanged.
    EXPECT_FALSE(QFile::exists(local + s("-journal")));
    EXPECT_EQ(scalar(stock(), s("select count(*) from Pohyby.db")), 300);
    EXPECT_EQ(scalar(stock(), s("select sum(VAHA) from Pohyby.db")), 300 * 301 / 2);
}

TEST_F(TransferCommandsTest, VaxolctlStockTransferAndCopyReportFailuresByTheirExitCode)
{
    qputenv("XDG_CONFIG_HOME", path(s("registry")).toUtf8()); // the registry of the fixture
    // The subcommand stays first, and --ini with the fixture's ini file is inserted before the
    // remaining arguments.
    const auto vaxolctl = [&](const QStringList& args) {
        return testsupport::runProcess(testsupport::builtProgram(s("vaxolctl")),
                                       QStringList{args.first(), s("--ini"), iniFile()} + args.mid(1));
    };
    const QString converter = testsupport::builtProgram(s("prevod"));
    const QString stockData = path(s("zasoby/"));
    QDir().mkpath(stockData);
    // One card of store 1 and the two movement lines of the stock transfer test give PRICE5 = 50 −
    // 24 = 26 after a good run.
    writeTable(stockData, s("S_CARD.DBF"),
               {text("REF", 14), text("FULLNAME", 30), text("SHORTNAME", 14), text("STORESN", 4), text("UNIT", 6),
                number("VATPERC", 6, 2), text("GROUPSN", 4)},
               {{s("11"), s("Mlieko"), s("M1"), s("   1"), s("ks"), 20.0, s("")}});
    writeTable(stockData, s("s_io.dbf"),
               {text("DIRECTION", 1), text("REF", 14), text("HEADREF", 14), text("CARDSN", 14), date("OPERDATE"),
                number("OUTAMNT", 12, 3), number("OUTPRICE", 12, 4), number("INAMNT", 12, 3), number("INPRICE", 12, 4),
                text("STORESN", 4)},
               {{s("I"), s("R1"), s("H1"), s("M1"), QDate(2024, 3, 1), 0.0, 0.0, 10.0, 5.0, s("   1")},
                {s("O"), s("L1"), s("H2"), s("M1"), QDate(2024, 5, 2), 4.0, 6.0, 0.0, 0.0, s("   1")}});
    const auto price5 = [&] { return stockScalar("select PRICE5 from Zasoby.db where REF = 11"); };

    auto r = vaxolctl({s("stock-transfer"), s("--stock-dir"), stockData, s("--converter"), converter});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(price5(), 26.0);

    // The converter fails: the transfer tables of the earlier run are not taken for new ones.
    Query(stock(), s("update Zasoby.db set PRICE5 = 99")).execSql();
    QFile::remove(stockData + s("S_CARD.DBF"));
    // The second run has no --stock-dir and the card table is gone; the converter's failure must
    // stop it, so the first run's tables are not used and PRICE5 keeps 99.
    r = vaxolctl({s("stock-transfer"), s("--converter"), converter});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("skončil s chybou"))) << r.err.constData();
    EXPECT_EQ(price5(), 99.0);

    // The converter's tables gone (an older installation's transfer folder): not a success.
    QDir(app->getTransferPath()).removeRecursively();
    // With the transfer folder removed and --no-converter, the stock update finds no tables and
    // must fail with kStockError.
    r = vaxolctl({s("stock-transfer"), s("--no-converter")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(kStockError)) << r.err.constData();

    // A source folder that does not exist is reported on stderr and changes nothing in the stock
    // tables.
    r = vaxolctl({s("copy-installation"), s("--from"), path(s("nowhere"))});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("neexistuje"))) << r.err.constData();
    EXPECT_EQ(price5(), 99.0);
}

} // namespace
