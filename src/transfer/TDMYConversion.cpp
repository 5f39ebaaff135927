// The conversion of the transfer tables into the system's own tables, and the stock computation:
// the second half of the transfer data module TDMY.
#include "TDMY.h"

#include "app/IniFile.h"
#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "data/Catalogue.h"
#include "data/TdmoVaxol.h"
#include "engine/EngineError.h"
#include "engine/Money.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableAppender.h"
#include "engine/TableFile.h"
#include "transfer/StepTimer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <cmath>
#include <optional>

namespace {

// Closes a data set when the scope ends, whatever happened in it.
class Closing
{
public:
    // Keeps only a reference, so the data set must outlive the guard.
    explicit Closing(DataSet& dataSet) : m_dataSet(dataSet) {}
    ~Closing()
    {
        // A pending edit, for example one left by an exception between edit and post, is cancelled
        // rather than carried into the close.
        if (m_dataSet.isEditing())
            m_dataSet.cancel();
        m_dataSet.close();
    }
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;

private:
    DataSet& m_dataSet;
};

// Writes a table's posts in one transaction instead of one each. Committed by commit(), or when
// the scope ends after an error, so that the rows posted before the error stay as they would
// with single posts.
class Batch
{
public:
    // The batch begins at construction; every use here creates the Batch after the table has been
    // opened.
    explicit Batch(Table& table) : m_table(table) { m_table.beginBatch(); }
    ~Batch()
    {
        // The guard commits only while the table is still active. Each Batch here is declared
        // after its table's Closing guard, so it is destroyed first and commits before the close;
        // with the reverse order the table would already be closed and nothing would be committed
        // here.
        if (m_open && m_table.isActive()) {
            try {
                m_table.commitBatch();
            } catch (const std::runtime_error&) {
                // The error being raised is the one to report.
            }
        }
    }
    void commit()
    {
        // The flag is cleared before committing, so a commit that raises is not tried again by the
        // destructor.
        m_open = false;
        m_table.commitBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    Table& m_table;
    bool m_open = true;
};

void openExclusive(Table& table)
{
    // Writable and exclusive, the way every table that the conversion rewrites is opened.
    table.setExclusive(true);
    table.setReadOnly(false);
    table.open();
}

void openReadOnly(Table& table)
{
    // Shared and read-only, used for the source tables that are only read.
    table.setExclusive(false);
    table.setReadOnly(true);
    table.open();
}

// A key number held as text in the transfer tables ("1042"); raises for anything else.
qint64 keyNumber(const QString& text, const char* what)
{
    bool ok = false;
    // Surrounding blanks are ignored, so " 1042 " gives 1042, while "10a" or an empty text raises
    // with the label passed in.
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw EngineError(QStringLiteral("'%1' nie je platné číslo (%2).").arg(text, QLatin1String(what)));
    return n;
}

// The key number of a field of the current record; the error names the table, the record, the
// field and the value.
qint64 keyNumber(Table& source, const QString& field)
{
    const QString text = source.field(field).asString().trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        throw EngineError(QStringLiteral("Tabuľka %1, záznam %2, pole %3: hodnota „%4“ nie je číslo.")
                              .arg(source.tableName(), QString::number(source.recNo() + 1), field, text));
    return n;
}

QString pairKey(const QString& a, const QString& b)
{
    // The two parts are joined with the unit separator character 0x1f, so ("AB", "C") and ("A",
    // "BC") give different keys.
    return a + QChar(0x1f) + b;
}

// ZAUJEM value for a followed item, and the interest given to a new firm.
const QString Yes = QStringLiteral("Y");

// A quoted file reference of the goods-group statements: directory and file name. A double
// quote inside would end the name early, so such a directory is refused.
QString fileRef(const QString& directory, const QString& file)
{
    if (directory.contains(QLatin1Char('"')))
        throw EngineError(QStringLiteral("Adresár %1 obsahuje úvodzovky.").arg(directory));
    // The directory and file are joined as they are, so the directory must already end with its
    // separator.
    return directory + file;
}

void showError(const QString& text)
{
    // A modal question with only an OK button, used as an error box.
    Prompter::current().ask(Prompter::defaultCaption(), text, Prompter::Icon::Error, Prompter::Ok);
}

} // namespace

Table& TDMY::table(const QString& name) const
{
    // Raises when no data set has that name or when the one found is not a Table.
    auto* t = qobject_cast<Table*>(dataSet(name));
    if (!t)
        throw EngineError(QStringLiteral("Tabuľka %1 nie je v module prenosu.").arg(name));
    return *t;
}

Query& TDMY::query(const QString& name) const
{
    auto* q = qobject_cast<Query*>(dataSet(name));
    if (!q)
        throw EngineError(QStringLiteral("Dotaz %1 nie je v module prenosu.").arg(name));
    return *q;
}

bool TDMY::inStore(DataSet& cards) const
{
    // Both store codes are trimmed before comparing and letter case must match exactly.
    return cards.field(QStringLiteral("STORESN")).asString().trimmed() == m_app.getStockCode4().trimmed();
}

// The main unit of every card (its unit with a blank BASEFLAG), by card reference; the first
// one in the query's order where a card has several.
QHash<QString, QString> TDMY::mainUnits()
{
    Query& units = query(QStringLiteral("YMerJedn"));
    // The statement is set again before opening, because transferMovements changes this query's
    // where and order lines.
    units.close();
    units.setSql(QStringLiteral("select UNIREF, CARDREF, BASEFLAG AS UNIMASTER, UNIID\nfrom ymerjedn.dbf\n"
                                "where BASEFLAG = ''\norder by CARDREF"));
    units.open();
    Closing closing(units);
    QHash<QString, QString> result;
    const int card = units.fieldIndex(QStringLiteral("CARDREF"));
    const int unit = units.fieldIndex(QStringLiteral("UNIID"));
    for (units.first(); !units.eof(); units.next()) {
        const QString key = units.fieldValue(card).toString();
        // The query sorts by CARDREF, so for a card with two main units the first one in that
        // order is kept.
        if (!result.contains(key))
            result.insert(key, units.fieldValue(unit).toString());
    }
    return result;
}

double TDMY::roundDecimals(int n, double x)
{
    const double m = std::pow(10.0, n);
    // The rounding works on the absolute value, and the sign is put back at the end, so -2.345
    // rounds like 2.345.
    const double e = std::fabs(x) * m;
    const double whole = std::floor(e);
    // The fraction as "0.0" shows it, read back.
    const double shown = QString::number(e - whole, 'f', 1).toDouble();
    const double result = (shown >= 0.5 ? whole + 1.0 : whole) / m;
    return x < 0 ? -result : result;
}

double TDMY::conversionAmount(const QString& text)
{
    // The warehouse program writes amounts in the Slovak number format (decimal comma).
    static const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    bool ok = false;
    // Slovak format reads "2,5" as 2.5 and "6" as 6, after the blanks around the text are trimmed.
    const double value = slovak.toDouble(text.trimmed(), &ok);
    if (!ok)
        throw EngineError(QStringLiteral("'%1' nie je platné číslo.").arg(text));
    return value;
}

// ---- stock items ----

bool TDMY::updateStockItems()
{
    Progress& progress = Progress::current();
    // The gauge runs from 1 to 4: one step when the tables are open, one after the cards are
    // processed, and the finish.
    progress.start(QStringLiteral("Kontrola nových tovarov"),
                   QStringLiteral("Prebieha aktualizácia číselníka skladových položiek ..."), 1, 4);
    bool decided = true;
    try {
        Table& items = table(QStringLiteral("SkladPol"));
        openExclusive(items);
        Closing closeItems(items);
        // Declared after closeItems, so an error commits the items posted so far before the table
        // closes.
        Batch itemsBatch(items);
        Table& cards = table(QStringLiteral("YTovary"));
        openReadOnly(cards);
        Closing closeCards(cards);
        progress.step();
        // The short names in use, so that a card is looked up without a search of the table.
        QSet<QString> names;
        // Every short name already in the stock items, taken before any card changes the table.
        for (items.first(); !items.eof(); items.next())
            names.insert(items.field(QStringLiteral("SHORTNAME")).asString());

        for (cards.first(); !cards.eof(); cards.next()) {
            // Only the working store's cards with a non-blank REF are considered.
            if (!inStore(cards))
                continue;
            const QString ref = cards.field(QStringLiteral("REF")).asString().trimmed();
            if (ref.isEmpty())
                continue;
            const QString shortName = cards.field(QStringLiteral("SHORTNAME")).asString();
            // A card whose short name is already an item is skipped entirely; its FULLNAME is not
            // copied.
            if (names.contains(shortName))
                continue;
            // A REF that is not a number raises; the catch below closes the gauge and raises
            // again.
            const qint64 id = keyNumber(cards, QStringLiteral("REF"));
            // On success the cursor rests on the item with this number, and that item is edited to
            // take the card's new short name.
            if (items.locate(QStringLiteral("IDCIS"), id)) {
                // The card's number changed in the warehouse program.
                names.remove(items.field(QStringLiteral("SHORTNAME")).asString());
                items.edit();
            } else {
                items.append();
                items.setValue(QStringLiteral("IDCIS"), id);
                // A newly added item starts as followed.
                items.setValue(QStringLiteral("ZAUJEM"), Yes);
            }
            items.setValue(QStringLiteral("SHORTNAME"), shortName);
            items.setValue(QStringLiteral("NAZOV"), cards.field(QStringLiteral("FULLNAME")).asString());
            items.post();
            // Added so that a second card with the same short name in this run is skipped.
            names.insert(shortName);
        }
        // The commit comes before the search for "E", so the search also sees the rows posted
        // here.
        itemsBatch.commit();
        progress.step();
        // True only when no item is marked "E".
        decided = !items.locate(QStringLiteral("ZAUJEM"), QStringLiteral("E"));
    } catch (...) {
        progress.closeUnfinished();
        throw;
    }
    progress.finish();
    return decided;
}

// ---- conversion ----

// Runs one step of the conversion; its failure is shown with the step's own message, the cause
// on the next line, and ends the conversion (false), without ending the command.
bool TDMY::runStep(const char* name, const QString& failure, const std::function<void()>& step)
{
    try {
        // The timer's scope ends before the catch body runs, so the time of the error message is
        // not counted.
        StepTimer timing(name);
        step();
        return true;
    } catch (const std::runtime_error& e) {
        showError(failure + QLatin1Char('\n') + errorMessage(e));
        return false;
    }
}

bool TDMY::checkTransferTables()
{
    // Reads every key as the conversion will, without writing anything.
    const auto checkKeys = [this](const QString& tableName, const QString& field, bool storeOnly) {
        Table& source = table(tableName);
        // A table the caller already opened stays open afterwards.
        const bool wasOpen = source.isActive();
        if (!wasOpen)
            openReadOnly(source);
        for (source.first(); !source.eof(); source.next())
            if ((!storeOnly || inStore(source)) && !source.field(field).asString().trimmed().isEmpty())
                keyNumber(source, field);
        if (!wasOpen)
            source.close();
    };
    // The && stops at the first failing step, so goods keys are checked only when every customer
    // key passed.
    return runStep("CheckCustomerKeys", QStringLiteral("Chyba pri aktualizácii tabuľky zákazníkov!"),
                   [&] { checkKeys(QStringLiteral("YFirmy"), QStringLiteral("INTFIRMA"), false); }) &&
           runStep("CheckGoodsKeys", QStringLiteral("Chyba pri aktualizácii tabuľky tovarov!"),
                   [&] { checkKeys(QStringLiteral("YTovary"), QStringLiteral("REF"), true); });
}

bool TDMY::convertTransferTables()
{
    // Each later step runs only while this is still true; a failed step ends the conversion with
    // false instead of an exception.
    bool transferOk = true;
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Aktualizácia databázových tabuliek"),
                   QStringLiteral("Otváranie a úprava tabuliek ..."), 1, 8);
    try {
        // Kept in an optional so that the preparation's timing ends at reset() once counting is
        // done, not at the end of the function.
        std::optional<StepTimer> preparing(std::in_place, "PrepareTransferTables");
        // The store-and-year folder of an older installation may lack the movements table.
        const QString stockDir = m_app.getStockPath();
        // The movements table is copied from the database directory under the name "Pohyby.db"; a
        // failed copy ends the command.
        if (!QFileInfo(TableFile::resolve(stockDir, QStringLiteral("Pohyby.db"))).isFile()) {
            const QString source = TableFile::resolve(m_app.databasePath(), QStringLiteral("Pohyby.db"));
            if (!QFile::copy(source, stockDir + QStringLiteral("Pohyby.db")))
                throw EngineError(QStringLiteral("Tabuľku %1 sa nepodarilo skopírovať do %2.").arg(source, stockDir));
        }
        progress.step();

        {
            Table& customers = table(QStringLiteral("YFirmy"));
            openExclusive(customers);
            Closing closing(customers);
            // The cursor advances with next() only for a kept record. After remove() the loop
            // reads the current position again, which now holds the following record.
            customers.first();
            while (!customers.eof()) {
                const QString shortName = customers.field(QStringLiteral("SHORTNAME")).asString();
                if (shortName.trimmed().isEmpty()) {
                    customers.remove();
                    continue;
                }
                // Short names are upper-cased, for example "abc" becomes "ABC"; header partners
                // are upper-cased below so that they match in transferMovements.
                if (shortName != shortName.toUpper()) {
                    customers.edit();
                    customers.setValue(QStringLiteral("SHORTNAME"), shortName.toUpper());
                    customers.post();
                }
                customers.next();
            }
        }
        progress.step();

        Table& headers = table(QStringLiteral("YHeadio"));
        {
            // Opened exclusive for the edits, closed when this block ends, then opened again
            // read-only for counting and for the later steps.
            openExclusive(headers);
            Closing closing(headers);
            for (headers.first(); !headers.eof(); headers.next()) {
                // Only the headers of selected move types get their partner upper-cased; the
                // others stay as the warehouse wrote them.
                if (!isMoveTypeSelected(headers.field(QStringLiteral("MOVESN")).asString()))
                    continue;
                const QString partner = headers.field(QStringLiteral("OPONENTSN")).asString();
                if (partner != partner.toUpper()) {
                    headers.edit();
                    headers.setValue(QStringLiteral("OPONENTSN"), partner.toUpper());
                    headers.post();
                }
            }
        }
        openReadOnly(headers);
        Closing closeHeaders(headers);
        progress.step();

        Table& customers = table(QStringLiteral("YFirmy"));
        openReadOnly(customers);
        Closing closeCustomers(customers);
        Table& lines = table(QStringLiteral("YPohyby"));
        openReadOnly(lines);
        Closing closeLines(lines);
        Table& cards = table(QStringLiteral("YTovary"));
        openReadOnly(cards);
        Closing closeCards(cards);
        // One step per customer plus the five preparation and step marks.
        progress.setMaximum(customers.recordCount() + 5);
        // The number of selected headers later sets the gauge for the movements, which step once
        // per selected header.
        int headerCount = 0;
        for (headers.first(); !headers.eof(); headers.next())
            if (isMoveTypeSelected(headers.field(QStringLiteral("MOVESN")).asString()))
                ++headerCount;
        progress.step();
        // Ends the preparation's timing here, before the first conversion step starts.
        preparing.reset();

        progress.setText(QStringLiteral("Prebieha aktualizácia tabuľky zákazníkov ..."));
        transferOk = runStep("UpdateCustomers", QStringLiteral("Chyba pri aktualizácii tabuľky zákazníkov!"),
                             [this] { updateCustomers(); });
        progress.step();

        if (transferOk) {
            // The store's cards are counted to size the gauge, because updateGoods steps once per
            // store card with a REF.
            int storeCards = 0;
            for (cards.first(); !cards.eof(); cards.next())
                if (inStore(cards))
                    ++storeCards;
            progress.setMaximum(storeCards + 1);
            progress.setPosition(0);
            progress.setText(QStringLiteral("Prebieha aktualizácia tabuľky tovarov ..."));
            transferOk = runStep("UpdateGoods", QStringLiteral("Chyba pri aktualizácii tabuľky tovarov!"),
                                 [this] { updateGoods(); });
            progress.step();
        }

        if (transferOk) {
            progress.setText(QStringLiteral("Prebieha tvorba prevodovej tabuľky ..."));
            // buildUnitRatios steps four times, and one more step follows it.
            progress.setMaximum(6);
            progress.setPosition(0);
            transferOk = runStep("BuildUnitRatios", QStringLiteral("Chyba pri vytváraní prevodovej tabuľky!"),
                                 [this] { buildUnitRatios(); });
            progress.step();
        }

        if (transferOk) {
            // Not caught here: an error ends the whole command.
            StepTimer timing("UpdateGoodsGroups");
            updateGoodsGroups();
            progress.step();
        }

        if (transferOk) {
            progress.setText(QStringLiteral("Prebieha aktualizácia tabuľky pohybov ..."));
            progress.setMaximum(headerCount + 1);
            progress.setPosition(0);
            transferOk = runStep("TransferMovements", QStringLiteral("Chyba pri aktualizácii tabuľky pohybov!"),
                                 [this] { transferMovements(); });
            progress.step();
        }
    } catch (...) {
        progress.closeUnfinished();
        throw;
    }
    progress.finish();
    return transferOk;
}

// ---- customers ----

void TDMY::updateCustomers()
{
    Progress& progress = Progress::current();
    Table& source = table(QStringLiteral("YFirmy"));
    // convertTransferTables already holds YFirmy open read-only, so then it is neither reopened
    // nor closed here.
    const bool wasOpen = source.isActive();
    if (!wasOpen)
        openReadOnly(source);
    Table& customers = table(QStringLiteral("Zakazn"));
    openExclusive(customers);
    Closing closeCustomers(customers);
    Table& firms = table(QStringLiteral("Firmy"));
    openExclusive(firms);
    Closing closeFirms(firms);
    // The batches come after the Closing guards, so on an error they commit before the tables
    // close.
    Batch customersBatch(customers);
    Batch firmsBatch(firms);

    // The fifteen customer fields copied from YFirmy under the same name.
    static const char* const sameNamed[] = {"NAME",     "ICO",       "SUBJECT",    "STREET",     "CITY",
                                            "ZIPCODE",  "FAX",       "BOSS_FNAME", "BOSS_LNAME", "BOSS_TITUL",
                                            "REGISTER", "SHORTNAME", "VATPAYER",   "COUNTRY",    "DIC"};
    for (source.first(); !source.eof(); source.next()) {
        const QString number = source.field(QStringLiteral("INTFIRMA")).asString().trimmed();
        // Customers with a blank number are skipped and do not step the gauge.
        if (number.isEmpty())
            continue;
        progress.step();
        // A number that is not numeric raises, which ends the step without committing the current
        // record.
        const qint64 id = keyNumber(source, QStringLiteral("INTFIRMA"));

        QString interest = Yes;
        QString ownFirm = QStringLiteral("N");
        // A known firm keeps its own interest and own-firm flags; a new firm gets "Y" and "N".
        const bool known = firms.locate(QStringLiteral("IDCIS"), id);
        if (known) {
            interest = firms.field(QStringLiteral("ZAUJEM")).asString();
            ownFirm = firms.field(QStringLiteral("AFIRMA")).asString();
            firms.edit();
        } else {
            firms.append();
        }
        // The customer is found by the same number, so the two tables stay paired on IDCIS and
        // INTFIRMA.
        if (customers.locate(QStringLiteral("INTFIRMA"), id))
            customers.edit();
        else
            customers.append();

        customers.setValue(QStringLiteral("INTFIRMA"), id);
        for (const char* name : sameNamed) {
            const QString field = QLatin1String(name);
            customers.setValue(field, source.field(field).asString());
        }
        // The telephone is stored under a different name: TEL goes into TEL1.
        customers.setValue(QStringLiteral("TEL1"), source.field(QStringLiteral("TEL")).asString());

        firms.setValue(QStringLiteral("IDCIS"), id);
        firms.setValue(QStringLiteral("NAME"), source.field(QStringLiteral("NAME")).asString());
        firms.setValue(QStringLiteral("ICO"), source.field(QStringLiteral("ICO")).asString());
        firms.setValue(QStringLiteral("AFIRMA"), ownFirm);
        firms.setValue(QStringLiteral("ZAUJEM"), interest);
        // Both records are posted only after all their fields are set.
        customers.post();
        firms.post();
    }
    customersBatch.commit();
    firmsBatch.commit();
    // Closed only when this method opened it.
    if (!wasOpen)
        source.close();
}

// ---- goods ----

void TDMY::updateGoods()
{
    Progress& progress = Progress::current();
    // Built before the goods table is opened; a card's unit is looked up by the text of its REF.
    const QHash<QString, QString> units = mainUnits();
    Table& goods = table(QStringLiteral("Tovary"));
    openExclusive(goods);
    Closing closeGoods(goods);
    Table& items = table(QStringLiteral("SkladPol"));
    openReadOnly(items);
    Closing closeItems(items);
    Table& memberships = table(QStringLiteral("TovSkup"));
    openExclusive(memberships);
    Closing closeMemberships(memberships);
    Batch goodsBatch(goods);
    Batch membershipsBatch(memberships);
    Table& cards = table(QStringLiteral("YTovary"));
    // Opened only when it is not already open, yet closed at the end whatever its state was
    // before.
    if (!cards.isActive())
        openReadOnly(cards);

    for (cards.first(); !cards.eof(); cards.next()) {
        if (!inStore(cards))
            continue;
        const QString ref = cards.field(QStringLiteral("REF")).asString().trimmed();
        if (ref.isEmpty())
            continue;
        progress.step();
        const qint64 k = keyNumber(cards, QStringLiteral("REF"));
        // Only items marked "Y" count as followed; "N", "E" or a missing item do not.
        const bool followed =
            items.locate(QStringLiteral("IDCIS"), k) && items.field(QStringLiteral("ZAUJEM")).asString() == Yes;
        if (followed) {
            if (goods.locate(QStringLiteral("REF"), k)) {
                goods.edit();
            } else {
                goods.append();
                goods.setValue(QStringLiteral("REF"), k);
            }
            goods.setValue(QStringLiteral("FULLNAME"), cards.field(QStringLiteral("FULLNAME")).asString());
            goods.setValue(QStringLiteral("SHORTNAME"), cards.field(QStringLiteral("SHORTNAME")).asString());
            // A card with no main unit gets an empty UNIT.
            goods.setValue(QStringLiteral("UNIT"), units.value(cards.field(QStringLiteral("REF")).asString()));
            goods.setValue(QStringLiteral("VATPERC"), cards.field(QStringLiteral("VATPERC")).value());
            goods.post();
        } else if (goods.locate(QStringLiteral("REF"), k)) {
            // locate is repeated until no membership of this number is left.
            while (memberships.locate(QStringLiteral("INTTOVAR"), k))
                memberships.remove();
            goods.remove();
        }
    }
    goodsBatch.commit();
    membershipsBatch.commit();
    cards.close();
}

// ---- unit ratios ----

void TDMY::buildUnitRatios()
{
    Progress& progress = Progress::current();
    Table& ratios = table(QStringLiteral("Prevod"));
    // The ratios are rebuilt from nothing: the table is closed, emptied while exclusive, then
    // opened again.
    ratios.close();
    ratios.setExclusive(true);
    ratios.emptyTable();
    openExclusive(ratios);
    Closing closeRatios(ratios);
    Batch ratiosBatch(ratios);
    // The index on the pair lets findKey look up a short name together with a unit.
    ratios.setIndexFieldNames(QStringLiteral("SHORTNAME;UNIT"));
    progress.step();

    // The store's goods: main unit and name by short name.
    struct Item
    {
        QString unit;
        QString fullName;
    };
    QHash<QString, Item> goods;
    {
        Query& storeGoods = query(QStringLiteral("LTovary"));
        storeGoods.open();
        Closing closing(storeGoods);
        for (storeGoods.first(); !storeGoods.eof(); storeGoods.next()) {
            const QString shortName = storeGoods.field(QStringLiteral("SHORTNAME")).asString();
            const QString unit = storeGoods.field(QStringLiteral("UNIT")).asString();
            // The first row of a short name sets its main unit and name.
            if (!goods.contains(shortName))
                goods.insert(shortName, {unit, storeGoods.field(QStringLiteral("FULLNAME")).asString()});
            // Every goods unit gets a ratio of 1, and the pair is written only once.
            if (!ratios.findKey({shortName, unit})) {
                ratios.append();
                ratios.setValue(QStringLiteral("SHORTNAME"), shortName);
                ratios.setValue(QStringLiteral("UNIT"), unit);
                ratios.setValue(QStringLiteral("KOEFICIENT"), 1.0);
                ratios.post();
            }
        }
    }
    progress.step();

    Query& conversions = query(QStringLiteral("YMjPrev"));
    conversions.close();
    // The statement joins each conversion to the unit records of both sides and to the card,
    // keeping only the working store's cards.
    conversions.setSql(QStringLiteral("SELECT a.CIT CIT, a.MEN MEN, b.UNIID UNITCIT, c.SHORTNAME SHORTNAME, d.UNIID "
                                      "UNITMEN\nFROM \"ymjprev.dbf\" a\nINNER JOIN ymerjedn b\nON  (b.uniref = "
                                      "a.unirefcit)\nINNER JOIN ymerjedn d\nON  (d.uniref = a.unirefmen)\nINNER JOIN "
                                      "\"ytovary.dbf\" c\nON  (b.cardref = c.ref)\nWHERE  c.STORESN = :STORESN\n"
                                      "ORDER BY SHORTNAME"));
    conversions.setParam(QStringLiteral("STORESN"), m_app.getStockCode4(), Query::ParamType::String);
    conversions.open();
    Closing closeConversions(conversions);
    Table& items = table(QStringLiteral("SkladPol"));
    openReadOnly(items);
    Closing closeItems(items);
    progress.step();

    for (conversions.first(); !conversions.eof(); conversions.next()) {
        const QString shortName = conversions.field(QStringLiteral("SHORTNAME")).asString();
        const double cit = conversionAmount(conversions.field(QStringLiteral("CIT")).asString());
        const double men = conversionAmount(conversions.field(QStringLiteral("MEN")).asString());
        // A zero on either side would make one of the ratios below infinite, so it raises and ends
        // the step.
        if (cit == 0.0 || men == 0.0)
            throw EngineError(QStringLiteral("Nulový prevod mernej jednotky karty %1.").arg(shortName));
        // A short name that is not in the store's goods gives an empty unit and name.
        const Item item = goods.value(shortName);
        const QString unitCit = conversions.field(QStringLiteral("UNITCIT")).asString();
        const QString unitMen = conversions.field(QStringLiteral("UNITMEN")).asString();

        QList<std::pair<QString, double>> found;
        // Either side can match the main unit. For example, with main unit "ks", CIT 1 "kart" and
        // MEN 12 "ks" give the ratio 12 / 1 = 12 for "kart"; when both sides equal the main unit,
        // two entries are produced.
        if (unitMen == item.unit)
            found.append({unitCit, men / cit});
        if (unitCit == item.unit)
            found.append({unitMen, cit / men});
        for (const auto& [unit, ratio] : found) {
            if (!ratios.findKey({shortName, unit})) {
                ratios.append();
                ratios.setValue(QStringLiteral("SHORTNAME"), shortName);
                ratios.setValue(QStringLiteral("UNIT"), unit);
                ratios.setValue(QStringLiteral("KOEFICIENT"), ratio);
                ratios.post();
                continue;
            }
            // When the pair already exists, findKey has left the cursor on it, and this stored
            // ratio is compared with the new one.
            const double stored = ratios.field(QStringLiteral("KOEFICIENT")).asFloat();
            const bool followed = items.locate(QStringLiteral("SHORTNAME"), shortName) &&
                                  items.field(QStringLiteral("ZAUJEM")).asString() == Yes;
            // No question is asked for an item that is not followed, or when the ratios differ by
            // at most 1e-6.
            if (!followed || std::fabs(stored - ratio) <= 1e-6)
                continue;
            const QString crlf = QStringLiteral("\r\n");
            const QString text = QStringLiteral("Konflikt pri prevode mernej jednotky!") + crlf + crlf +
                                 QStringLiteral("Aktuálny pomer:  1 ") + item.unit + QStringLiteral(" = ") +
                                 ratios.field(QStringLiteral("KOEFICIENT")).asString() + QStringLiteral(" ") + unit +
                                 QStringLiteral("     ") + QStringLiteral("Nový pomer:  1 ") + item.unit +
                                 QStringLiteral(" = ") + QString::number(ratio, 'g', QLocale::FloatingPointShortest) +
                                 QStringLiteral(" ") + unit + crlf + crlf +
                                 QStringLiteral("Prepísať aktuálny pomer novým?");
            // Leading blanks are removed from the short name in the caption.
            const QString caption = QStringLiteral("Karta: ") +
                                    QString(shortName).remove(QRegularExpression(QStringLiteral("^\\s+"))) +
                                    QStringLiteral("  ") + item.fullName;
            // Yes overwrites the stored ratio; No keeps it and moves on.
            if (Prompter::current().ask(caption, text, Prompter::Icon::Warning, Prompter::Yes | Prompter::No) ==
                Prompter::Yes) {
                ratios.edit();
                ratios.setValue(QStringLiteral("KOEFICIENT"), ratio);
                ratios.post();
            }
        }
    }
    // The commit runs only after every conversion row has been handled.
    ratiosBatch.commit();
    progress.step();
}

// ---- goods groups ----

void TDMY::updateGoodsGroups()
{
    const QString stockDir = m_app.getStockPath();
    const QString databaseDir = m_app.databasePath();
    const QString transferDir = m_app.getTransferPath();
    // Only the delete's error is shown here; the later statements raise without a message of their
    // own.
    try {
        // The memberships of the groups the warehouse program knows; user groups keep theirs.
        Query remove(transferDir,
                     QStringLiteral(" delete from \"%1\" where SKUPINA in \n (select CIS.KOD from \"%2\" CIS \n"
                                    "  inner join \"%3\" GRP \n  on upper(CIS.NAZOV) = upper(GRP.FULLNAME)) ")
                         .arg(fileRef(stockDir, QStringLiteral("TOVSKUP.DB")),
                              fileRef(databaseDir, QStringLiteral("CISEL.DB")),
                              fileRef(transferDir, QStringLiteral("YGROUP.DBF"))));
        // Memberships of groups whose name matches a YGROUP full name, ignoring case, are removed;
        // all other memberships stay.
        remove.execSql();
    } catch (const std::runtime_error& e) {
        showError(errorMessage(e));
        throw;
    }

    Query highest(databaseDir, QStringLiteral("select max(KOD) as MAXKOD from cisel.db where DRUH = 0"));
    highest.open();
    // An empty code list or a null maximum starts the numbering at 0.
    qint64 code = highest.isEmpty() || highest.field(0).isNull() ? 0 : highest.field(0).asInteger();
    highest.close();

    // Groups whose full name has no entry in the code list, compared without case.
    Query missing(transferDir,
                  QStringLiteral("SELECT UPPER(grp.Shortname) AS GROUPSN, grp.Fullname\nFROM Ygroup.dbf grp\nWHERE\n"
                                 "  NOT\n  EXISTS\n  (SELECT cis.Nazov FROM \"%1\" cis\n"
                                 "   WHERE UPPER(cis.Nazov) = UPPER(grp.Fullname)\n  )")
                      .arg(fileRef(databaseDir, QStringLiteral("cisel.db"))));
    // The names are read to the end first: the code list cannot be written while it is read.
    QStringList names;
    missing.open();
    for (missing.first(); !missing.eof(); missing.next())
        names << missing.field(QStringLiteral("Fullname")).asString();
    missing.close();
    Query insert(databaseDir, QStringLiteral("INSERT INTO cisel.db (Druh, Kod, Nazov) VALUES (:Druh, :Kod, :Nazov)"));
    for (const QString& name : names) {
        insert.setParam(QStringLiteral("Druh"), 0, Query::ParamType::Short);
        // Codes continue from the highest one: with a maximum of 14 and two missing groups, they
        // get 15 and 16.
        insert.setParam(QStringLiteral("Kod"), ++code, Query::ParamType::Short);
        insert.setParam(QStringLiteral("Nazov"), name, Query::ParamType::String);
        insert.execSql();
    }

    // Adds a membership for each card whose group short name matches a group whose full name is in
    // the code list; the statement does not restrict the cards to the working store.
    Query add(
        transferDir,
        QStringLiteral(" insert into \"%1\" (INTTOVAR, SKUPINA) \n"
                       "    select cast( CRD.REF as integer ), cast(CIS.KOD as integer) \n"
                       "    from \"%2\" CRD \n      inner join \"%3\" GRP \n"
                       "        on (upper(GRP.SHORTNAME) = upper(CRD.GROUPSN)) \n"
                       "      inner join \"%4\" CIS \n        on upper(CIS.NAZOV) = upper(GRP.FULLNAME) ")
            .arg(fileRef(stockDir, QStringLiteral("TOVSKUP.DB")), fileRef(transferDir, QStringLiteral("YTOVARY.DBF")),
                 fileRef(transferDir, QStringLiteral("YGROUP.DBF")), fileRef(databaseDir, QStringLiteral("CISEL.DB"))));
    add.execSql();
}

// ---- movements ----

qint64 TDMY::transferMovements()
{
    Progress& progress = Progress::current();
    qint64 written = 0;
    // Every module table is closed first, so the ones opened or emptied below start from a closed
    // state.
    closeAllTables();
    try {
        // Unit ratios by (short name, unit).
        QHash<QString, double> ratio;
        {
            Table& ratios = table(QStringLiteral("Prevod"));
            openReadOnly(ratios);
            Closing closing(ratios);
            const int s = ratios.fieldIndex(QStringLiteral("SHORTNAME"));
            const int u = ratios.fieldIndex(QStringLiteral("UNIT"));
            const int k = ratios.fieldIndex(QStringLiteral("KOEFICIENT"));
            for (ratios.first(); !ratios.eof(); ratios.next()) {
                // The first ratio of a pair is kept.
                const QString key = pairKey(ratios.fieldValue(s).toString(), ratios.fieldValue(u).toString());
                if (!ratio.contains(key))
                    ratio.insert(key, ratios.fieldValue(k).toDouble());
            }
        }
        // Every unit's name by its reference.
        QHash<QString, QString> unitName;
        {
            Query& units = query(QStringLiteral("YMerJedn"));
            units.close();
            units.setSql(QStringLiteral("select UNIREF, CARDREF, BASEFLAG AS UNIMASTER, UNIID\nfrom ymerjedn.dbf\n"
                                        "where BASEFLAG = ''\norder by CARDREF"));
            // Blanks the statement's third line, the BASEFLAG filter, so that units of every kind
            // are read, not only main units.
            units.sql()[2] = QString();
            // Ordered by UNIREF; the first name of each reference is kept.
            units.setOrderLine(QStringLiteral("order by UNIREF"));
            units.open();
            Closing closing(units);
            const int r = units.fieldIndex(QStringLiteral("UNIREF"));
            const int n = units.fieldIndex(QStringLiteral("UNIID"));
            for (units.first(); !units.eof(); units.next()) {
                const QString key = units.fieldValue(r).toString();
                if (!unitName.contains(key))
                    unitName.insert(key, units.fieldValue(n).toString());
            }
        }
        // The working year's issue lines, by document, in the table's order.
        struct Line
        {
            QString ref;
            QString card;
            QString unit;
            QDate date;
            double amount = 0;
            double price = 0;
            double profit = 0;
            double weight = 0;
        };
        QHash<QString, QVector<Line>> linesOf;
        {
            Table& lines = table(QStringLiteral("YPohyby"));
            openReadOnly(lines);
            Closing closing(lines);
            const int ref = lines.fieldIndex(QStringLiteral("REF"));
            const int head = lines.fieldIndex(QStringLiteral("HEADREF"));
            const int card = lines.fieldIndex(QStringLiteral("CARDSN"));
            const int date = lines.fieldIndex(QStringLiteral("OPERDATE"));
            const int amount = lines.fieldIndex(QStringLiteral("OUTAMNT"));
            const int price = lines.fieldIndex(QStringLiteral("OUTPRICE"));
            const int unit = lines.fieldIndex(QStringLiteral("UNIREF"));
            const int profit = lines.fieldIndex(QStringLiteral("PROFIT"));
            const int weight = lines.fieldIndex(QStringLiteral("VAHA"));
            for (lines.first(); !lines.eof(); lines.next()) {
                const QDate d = lines.field(date).asDate();
                // Lines with no valid date or outside the working year are dropped here.
                if (!d.isValid() || d < m_periodStart || d > m_periodEnd)
                    continue;
                // Lines are grouped by their header reference and keep the table's order; the unit
                // name is looked up by UNIREF and is empty when unknown.
                linesOf[lines.fieldValue(head).toString()].append(
                    {lines.fieldValue(ref).toString(), lines.fieldValue(card).toString(),
                     unitName.value(lines.fieldValue(unit).toString()), d, lines.field(amount).asFloat(),
                     lines.field(price).asFloat(), lines.field(profit).asFloat(), lines.field(weight).asFloat()});
            }
        }
        // Stock items by short name: number and whether followed.
        struct Item
        {
            qint64 id = 0;
            bool followed = false;
        };
        QHash<QString, Item> itemOf;
        {
            Table& items = table(QStringLiteral("SkladPol"));
            openReadOnly(items);
            Closing closing(items);
            for (items.first(); !items.eof(); items.next()) {
                const QString key = items.field(QStringLiteral("SHORTNAME")).asString();
                // The first item of a short name gives its number and whether it is followed.
                if (!itemOf.contains(key))
                    itemOf.insert(key, {items.field(QStringLiteral("IDCIS")).asInteger(),
                                        items.field(QStringLiteral("ZAUJEM")).asString() == Yes});
            }
        }
        // Customer numbers by short name.
        QHash<QString, QString> customerOf;
        {
            Table& customers = table(QStringLiteral("YFirmy"));
            openReadOnly(customers);
            Closing closing(customers);
            for (customers.first(); !customers.eof(); customers.next()) {
                const QString key = customers.field(QStringLiteral("SHORTNAME")).asString();
                // YFirmy short names were upper-cased during the conversion, which lets the
                // upper-cased header partners match them.
                if (!customerOf.contains(key))
                    customerOf.insert(key, customers.field(QStringLiteral("INTFIRMA")).asString());
            }
        }

        // The movements are rebuilt from nothing: written straight into the emptied table in
        // one transaction, without a record buffer.
        Table& movements = table(QStringLiteral("Pohyby"));
        movements.close();
        // The movements table is emptied, so a failed run leaves only the rows committed before
        // the error.
        movements.emptyTable();
        // The appender writes to the same file as the Pohyby table, found by that table's
        // directory and name.
        TableAppender out(movements.directory(), movements.tableName());
        const int fIntcis = out.fieldIndex(QStringLiteral("INTCIS"));
        const int fGoods = out.fieldIndex(QStringLiteral("INTTOVAR"));
        const int fFirm = out.fieldIndex(QStringLiteral("INTFIRMA"));
        const int fDate = out.fieldIndex(QStringLiteral("DATUM"));
        const int fAmount = out.fieldIndex(QStringLiteral("MNOZSTVO"));
        const int fValue = out.fieldIndex(QStringLiteral("CENA"));
        const int fProfit = out.fieldIndex(QStringLiteral("PROFIT"));
        const int fUnitPrice = out.fieldIndex(QStringLiteral("Unitprice"));
        const int fWeight = out.fieldIndex(QStringLiteral("VAHA"));
        // Line references already written, so that a repeated REF is written once.
        QSet<qint64> taken;
        const int year = m_periodStart.year();

        Table& headers = table(QStringLiteral("YHeadio"));
        openReadOnly(headers);
        Closing closeHeaders(headers);
        try {
            for (headers.first(); !headers.eof(); headers.next()) {
                if (!isMoveTypeSelected(headers.field(QStringLiteral("MOVESN")).asString()))
                    continue;
                // The gauge steps for every selected header, also for those without lines.
                progress.step();
                const QString partner = customerOf.value(headers.field(QStringLiteral("OPONENTSN")).asString());
                // A missing partner gives firm -1. A partner number that is not numeric raises
                // outside the per-line handler and ends the whole step.
                const qint64 firm = partner.trimmed().isEmpty() ? -1 : keyNumber(partner, "INTFIRMA");
                const auto found = linesOf.constFind(headers.field(QStringLiteral("REF")).asString());
                if (found == linesOf.constEnd())
                    continue;
                for (const Line& line : *found) {
                    try {
                        if (line.ref.trimmed().isEmpty())
                            continue;
                        const auto item = itemOf.constFind(line.card);
                        if (item == itemOf.constEnd() || !item->followed)
                            continue;
                        const qint64 intcis = keyNumber(line.ref, "REF");
                        // A line is skipped when its REF was already written or when its date
                        // falls in another year.
                        if (taken.contains(intcis) || line.date.year() != year)
                            continue;
                        double amount = 0;
                        Money unitPrice;
                        const auto koef = ratio.constFind(pairKey(line.card, line.unit));
                        // Without a positive ratio for the card and unit, the amount and unit
                        // price stay 0. With a ratio of 5, 10 units at 2.5 become an amount of 2
                        // and a unit price of 12.5.
                        if (koef != ratio.constEnd() && *koef > 0) {
                            amount = line.amount / *koef;
                            unitPrice = Money::fromDouble(line.price) * Money::fromDouble(*koef).toDouble();
                        }
                        out.setInteger(fIntcis, intcis);
                        out.setInteger(fGoods, item->id);
                        out.setInteger(fFirm, firm);
                        out.setDate(fDate, line.date);
                        out.setNumber(fAmount, amount);
                        out.setNumber(fUnitPrice, unitPrice.toDouble());
                        // The value uses the line's own amount and price. For example, 3 × 1.335 =
                        // 4.005 becomes 4.01 through roundDecimals.
                        out.setNumber(fValue, roundDecimals(2, line.amount * line.price));
                        out.setNumber(fProfit, line.profit);
                        out.setNumber(fWeight, line.weight);
                        out.post();
                        taken.insert(intcis);
                        ++written;
                    } catch (const std::runtime_error& e) {
                        // The half-filled record is dropped, the error is shown, and the next line
                        // follows.
                        out.cancel();
                        showError(QStringLiteral("Chyba pri prenose pohybov.") + QLatin1Char('\n') + errorMessage(e));
                    }
                }
            }
        } catch (const std::runtime_error&) {
            // The movements posted so far are kept; the next transfer rebuilds the table.
            out.commit();
            throw;
        }
        out.commit();
    } catch (const std::runtime_error& e) {
        // An error outside the lines leaves the movements unfinished: the step fails, so that
        // no summaries are built from them and no success is reported.
        showError(QStringLiteral("Chyba.") + QLatin1Char('\n') + errorMessage(e));
        // Tables are closed on failure too, before the error goes on to the caller.
        closeAllTables();
        throw;
    }
    closeAllTables();
    return written;
}

// ---- indexes and profit ----

void TDMY::reindexMonitorTables()
{
    Progress& progress = Progress::current();
    // ZAKAZN is rebuilt in the database directory, TOVARY and POHYBY in the store-and-year
    // directory. An error in ZAKAZN or TOVARY skips the rest, while an error in POHYBY alone is
    // ignored.
    progress.start(QStringLiteral("Reindexácia"), QStringLiteral("Reindexujem ..."), 0, 7);
    try {
        TdmoVaxol::reindexTable(Catalogue::table(QStringLiteral("ZAKAZN")), m_app.databasePath(), progress);
        TdmoVaxol::reindexTable(Catalogue::table(QStringLiteral("TOVARY")), m_app.getStockPath(), progress);
        try {
            TdmoVaxol::reindexTable(Catalogue::table(QStringLiteral("POHYBY")), m_app.getStockPath(), progress);
        } catch (const std::runtime_error&) {
            // Ignored: the movements are rebuilt by the next transfer.
        }
    } catch (const std::runtime_error&) {
        // The rebuild is best effort; the table check of the main window follows.
    }
    progress.finish();
}

void TDMY::recalcProfitFromCosts()
{
    // Production costs of each month by goods number.
    QHash<qint64, std::array<Money, 12>> costs;
    {
        // Local tables opened by path, independent of the module's data sets.
        Table goods(m_app.getStockPath(), QStringLiteral("TOVARY.DB"));
        openReadOnly(goods);
        Closing closing(goods);
        std::array<int, 12> price{};
        for (int m = 0; m < 12; ++m)
            price[m] = goods.fieldIndex(QStringLiteral("PRICE%1").arg(m + 1));
        const int ref = goods.fieldIndex(QStringLiteral("REF"));
        for (goods.first(); !goods.eof(); goods.next()) {
            std::array<Money, 12> row;
            for (int m = 0; m < 12; ++m)
                row[m] = goods.field(price[m]).asMoney();
            // Keyed by REF; a later row with the same REF replaces the earlier one.
            costs.insert(goods.fieldValue(ref).toLongLong(), row);
        }
    }
    Table movements(m_app.getStockPath(), QStringLiteral("POHYBY.DB"));
    openExclusive(movements);
    Closing closing(movements);
    const int fGoods = movements.fieldIndex(QStringLiteral("INTTOVAR"));
    const int fDate = movements.fieldIndex(QStringLiteral("DATUM"));
    const int fAmount = movements.fieldIndex(QStringLiteral("MNOZSTVO"));
    const int fValue = movements.fieldIndex(QStringLiteral("CENA"));
    const int fProfit = movements.fieldIndex(QStringLiteral("PROFIT"));
    const bool salesman = m_app.salesman();
    movements.beginBatch();
    for (movements.first(); !movements.eof(); movements.next()) {
        Money profit;
        if (!salesman) {
            const QDate date = movements.field(fDate).asDate();
            const auto cost = costs.constFind(movements.fieldValue(fGoods).toLongLong());
            // The cost is zero when the goods number has no row or the date is not valid.
            const Money unitCost =
                cost == costs.constEnd() || !date.isValid() ? Money() : (*cost)[size_t(date.month() - 1)];
            // For example, CENA 100 for 4 pieces in May with a May cost of 20 gives a profit of
            // 100 - 20 × 4 = 20.
            profit = movements.field(fValue).asMoney() - unitCost * movements.field(fAmount).asFloat();
        }
        movements.edit();
        // Every movement is rewritten, including those whose profit does not change.
        movements.setFieldValue(fProfit, profit.toDouble());
        movements.post();
    }
    movements.commitBatch();
}

// ---- stock ----

bool TDMY::updateStock()
{
    bool done = true;
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Aktualizácia zásob"), QStringLiteral("Prebieha aktualizácia tabuľky zásob ..."), 0,
                   100);
    try {
        // The cards are closed when the block below ends, once the stock rows exist.
        Table& cards = table(QStringLiteral("YTovary"));
        openReadOnly(cards);
        Table& stock = table(QStringLiteral("Zasoby"));
        // Declared before stockBatch, so the batch is destroyed first and commits posted rows
        // before the table closes.
        Closing closeStock(stock);
        std::optional<Batch> stockBatch;
        {
            Closing closeCards(cards);
            // Twice the number of cards: one step per store card and one per stock row.
            progress.setMaximum(2 * cards.recordCount());
            progress.step();
            openExclusive(stock);
            stockBatch.emplace(stock);
            // The converter writes the cards of every store of the warehouse: only the working
            // store's cards are its stock (a table without the store field holds one store).
            const bool storeField = cards.hasField(QStringLiteral("STORESN"));
            for (cards.first(); !cards.eof(); cards.next()) {
                const QString ref = cards.field(QStringLiteral("REF")).asString().trimmed();
                // Blank references and other stores' cards are skipped; without a STORESN field,
                // every card counts.
                if (ref.isEmpty() || (storeField && !inStore(cards)))
                    continue;
                progress.step();
                const qint64 k = keyNumber(cards, QStringLiteral("REF"));
                // The stock row is found by the card's number; a missing one is added with that
                // REF.
                if (stock.locate(QStringLiteral("REF"), k)) {
                    stock.edit();
                } else {
                    stock.append();
                    stock.setValue(QStringLiteral("REF"), k);
                }
                // These three text fields are copied under the same name.
                for (const char* name : {"FULLNAME", "SHORTNAME", "UNIT"})
                    stock.setValue(QLatin1String(name), cards.field(QLatin1String(name)).asString());
                stock.setValue(QStringLiteral("VATPERC"), cards.field(QStringLiteral("VATPERC")).value());
                stock.post();
            }
        }

        // The converter's movements of the working year by card short name.
        struct Move
        {
            int month;
            bool receipt;
            double amount;
            double price;
        };
        QHash<QString, QVector<Move>> movesOf;
        {
            // The second data set over YPOHYBY.DBF.
            Table& lines = table(QStringLiteral("YPohyby2"));
            openReadOnly(lines);
            Closing closing(lines);
            for (lines.first(); !lines.eof(); lines.next()) {
                const QDate date = lines.field(QStringLiteral("OPERDATE")).asDate();
                if (!date.isValid() || date < m_periodStart || date > m_periodEnd)
                    continue;
                const QString direction = lines.field(QStringLiteral("DIRECTION")).asString();
                // Only the exact directions "I" and "O" are used; any other line is left out of
                // the totals.
                if (direction == QLatin1String("I"))
                    movesOf[lines.field(QStringLiteral("CARDSN")).asString()].append(
                        {date.month(), true, lines.field(QStringLiteral("INAMNT")).asFloat(),
                         lines.field(QStringLiteral("INPRICE")).asFloat()});
                else if (direction == QLatin1String("O"))
                    movesOf[lines.field(QStringLiteral("CARDSN")).asString()].append(
                        {date.month(), false, lines.field(QStringLiteral("OUTAMNT")).asFloat(),
                         lines.field(QStringLiteral("OUTPRICE")).asFloat()});
            }
        }

        // Every row of ZASOBY is rewritten, including rows whose card is gone; a row without
        // movements gets zero in all twelve months.
        for (stock.first(); !stock.eof(); stock.next()) {
            progress.step();
            std::array<double, 12> value{};
            std::array<double, 12> quantity{};
            for (const Move& move : movesOf.value(stock.field(QStringLiteral("SHORTNAME")).asString())) {
                const double sign = move.receipt ? 1.0 : -1.0;
                // A move counts from its month through December. A receipt of 10 at 3.0 in March
                // adds 30 to the value and 10 to the quantity of months 3 to 12, and an issue
                // subtracts the same way.
                for (int k = move.month - 1; k < 12; ++k) {
                    value[size_t(k)] += sign * move.amount * move.price;
                    quantity[size_t(k)] += sign * move.amount;
                }
            }
            stock.edit();
            for (int k = 0; k < 12; ++k) {
                // The value goes through Money before it is stored; the quantity is stored as it
                // is.
                stock.setValue(QStringLiteral("PRICE%1").arg(k + 1), Money::fromDouble(value[size_t(k)]).toDouble());
                stock.setValue(QStringLiteral("WEIGHT%1").arg(k + 1), quantity[size_t(k)]);
            }
            stock.post();
        }
        stockBatch->commit();
    } catch (const std::runtime_error& e) {
        showError(QStringLiteral("Chyba pri aktualizácii tabuľky zásob!") + QLatin1Char('\n') + errorMessage(e));
        done = false;
    }
    // These run after an error too, so the window always ends with the text "Koniec".
    progress.step();
    progress.setText(QStringLiteral("Koniec"));
    progress.finish();
    return done;
}
