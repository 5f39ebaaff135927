/*
 * Converts the warehouse program's transfer tables into the installation's tables for one store
 * and year: stock items, customers and firms, goods and their groups, unit ratios, movements,
 * stock and profits. Each step opens the tables it needs through useTable or useQuery, which close
 * them again on any exit, and it writes inside Batch transactions. Hashes built by lookup let one
 * table be matched against another without searching. convertTransferTables runs the conversion
 * steps in order, each only after the previous one succeeded. runStep shows a failing step's
 * message and turns it into false, while a few steps let their errors through to the caller.
 */
#include "TransferConversion.h"

#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "controls/DisplayFormat.h"
#include "data/Catalogue.h"
#include "data/TdmoVaxol.h"
#include "engine/EngineError.h"
#include "engine/Money.h"
#include "engine/Query.h"
#include "engine/SqliteDb.h"
#include "engine/Table.h"
#include "engine/TableAppender.h"
#include "engine/TableFile.h"
#include "engine/TableLocks.h"
#include "engine/dbase/DbfFile.h"
#include "transfer/StepTimer.h"
#include "transfer/TDMY.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace {

// Writes a table's posts in one transaction instead of one each. Committed by commit(), or when
// the scope ends after an error, so that the rows posted before the error stay as they would
// with single posts.
class Batch
{
public:
    // Every post from construction until commit goes into one transaction.
    explicit Batch(Table& table) : m_table(table) { m_table.beginBatch(); }
    ~Batch()
    {
        // Committing on an error path keeps the rows posted so far. A commit error here is
        // swallowed, so the error already in flight is the one reported. Nothing is committed if
        // the table was closed in the meantime.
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
        // The batch is marked closed before commitBatch, so the destructor does not try again
        // after a failed commit.
        m_open = false;
        m_table.commitBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    Table& m_table;
    bool m_open = true;
};

// A key number held as text in the transfer tables ("1042"); raises for anything else.
qint64 keyNumber(const QString& text, const char* what)
{
    bool ok = false;
    // Blanks around the number are ignored: " 1042 " gives 1042, while "10.5" or an empty text
    // raises.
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
    // recNo is shown plus one, so the first record reads as record 1.
    if (!ok)
        throw EngineError(QStringLiteral("Tabuľka %1, záznam %2, pole %3: hodnota „%4“ nie je číslo.")
                              .arg(source.tableName(), QString::number(source.recNo() + 1), field, text));
    return n;
}

QString pairKey(const QString& a, const QString& b)
{
    // The unit separator U+001F keeps the pair unambiguous: ("AB", "C") and ("A", "BC") give
    // different keys, as long as neither part contains that character.
    return a + QChar(0x1f) + b;
}

const QString Yes = QStringLiteral("Y");

// A quoted file reference of the goods-group statements: directory and file name. A double
// quote inside would end the name early, so such a directory is refused.
QString fileRef(const QString& directory, const QString& file)
{
    // Only the directory is checked; the file names passed here are literals of this code.
    if (directory.contains(QLatin1Char('"')))
        throw EngineError(QStringLiteral("Adresár %1 obsahuje úvodzovky.").arg(directory));
    return directory + file;
}

void showError(const QString& text)
{
    // Errors use the question box with only an Ok button, so each one must be acknowledged before
    // the work goes on.
    Prompter::current().ask(Prompter::defaultCaption(), text, Prompter::Icon::Error, Prompter::Ok);
}

// The profit of one movement from the production cost of its month, in money arithmetic as a
// data set computes it: the value less the cost times the quantity (rounded to four decimals).
// Arguments: CENA, the month's cost (empty counts as 0), MNOZSTVO.
void profitFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    // sqlite3_value_double reads NULL as 0, which is why an empty cost counts as 0. Example: CENA
    // 100, a cost of 8 and MNOZSTVO 10 give 100 − 8 × 10 = 20.
    const Money value = Money::fromDouble(sqlite3_value_double(argv[0]));
    const Money cost = Money::fromDouble(sqlite3_value_double(argv[1]));
    sqlite3_result_double(context, (value - cost * sqlite3_value_double(argv[2])).toDouble());
}

} // namespace

TransferConversion::TransferConversion(TDMY& module, TRukApplication& app) : m_module(module), m_app(app) {}

template <typename Work> auto TransferConversion::useTable(Table& table, Access access, Work&& work) -> decltype(work())
{
    // The table is closed first so that the new access mode applies: Write opens it exclusively,
    // Read opens it read-only.
    table.close();
    table.setExclusive(access == Access::Write);
    table.setReadOnly(access == Access::Read);
    table.open();
    // Closing runs when work returns or throws. It cancels an unfinished edit and closes the
    // table, so no step leaves a table open or half-edited. A Batch made inside work ends before
    // this runs.
    struct Closing
    {
        Table& table;
        ~Closing()
        {
            if (table.isEditing())
                table.cancel();
            table.close();
        }
    } closing{table};
    // The result type follows work, so the same helper returns a count, a flag or a hash.
    return work();
}

template <typename Work> auto TransferConversion::useQuery(Query& query, Work&& work) -> decltype(work())
{
    query.close();
    query.open();
    struct Closing
    {
        Query& query;
        // The same as useTable, for a query, without the edit handling.
        ~Closing() { query.close(); }
    } closing{query};
    return work();
}

template <typename Key, typename Value>
QHash<Key, Value> TransferConversion::lookup(DataSet& rows, const std::function<Key()>& keyOf,
                                             const std::function<Value()>& valueOf)
{
    QHash<Key, Value> result;
    // Walks the whole data set from its first row. The first row of a key wins, and later
    // duplicates are skipped.
    for (rows.first(); !rows.eof(); rows.next()) {
        const Key key = keyOf();
        if (!result.contains(key))
            result.insert(key, valueOf());
    }
    return result;
}

Table& TransferConversion::table(const QString& name) const
{
    // qobject_cast gives null both for a missing name and for a data set of another kind, and both
    // are reported as an engine error.
    auto* t = qobject_cast<Table*>(m_module.dataSet(name));
    if (!t)
        throw EngineError(QStringLiteral("Tabuľka %1 nie je v module prenosu.").arg(name));
    return *t;
}

Query& TransferConversion::query(const QString& name) const
{
    auto* q = qobject_cast<Query*>(m_module.dataSet(name));
    if (!q)
        throw EngineError(QStringLiteral("Dotaz %1 nie je v module prenosu.").arg(name));
    return *q;
}

bool TransferConversion::inStore(DataSet& cards) const
{
    // Both sides are trimmed, so a padded STORESN matches the padded working-store code.
    return cards.field(QStringLiteral("STORESN")).asString().trimmed() == m_app.getStockCode4().trimmed();
}

// The main unit of every card (its unit with a blank BASEFLAG), by card reference; the first
// one in the query's order where a card has several.
QHash<QString, QString> TransferConversion::mainUnits()
{
    Query& units = query(QStringLiteral("YMerJedn"));
    units.close();
    // The statement is set again on each call because transferMovements rewrites the same query
    // with another filter and order.
    units.setSql(QStringLiteral("select UNIREF, CARDREF, BASEFLAG AS UNIMASTER, UNIID\nfrom ymerjedn.dbf\n"
                                "where BASEFLAG = ''\norder by CARDREF"));
    return useQuery(units, [&] {
        const int card = units.fieldIndex(QStringLiteral("CARDREF"));
        const int unit = units.fieldIndex(QStringLiteral("UNIID"));
        // The keys are CARDREF as read, untrimmed; updateGoods looks them up with the card's
        // untrimmed REF.
        return lookup<QString, QString>(
            units, [&] { return units.fieldValue(card).toString(); },
            [&] { return units.fieldValue(unit).toString(); });
    });
}

double TransferConversion::roundDecimals(int n, double x)
{
    // Rounds half away from zero, judged on the fraction's one-decimal text rather than its binary
    // value. Example: n = 2 and x = 1.005 give e of about 100.4999 and whole 100; the fraction
    // prints as "0.5", so the result is 101 / 100 = 1.01. x = −1.005 gives −1.01.
    const double m = std::pow(10.0, n);
    const double e = std::fabs(x) * m;
    const double whole = std::floor(e);
    // The fraction as "0.0" shows it, read back.
    const double shown = QString::number(e - whole, 'f', 1).toDouble();
    const double result = (shown >= 0.5 ? whole + 1.0 : whole) / m;
    return x < 0 ? -result : result;
}

double TransferConversion::conversionAmount(const QString& text)
{
    // The warehouse program writes amounts in the Slovak number format (decimal comma).
    static const QLocale slovak = DisplayFormat::slovak();
    bool ok = false;
    // Example: "1,5" gives 1.5. An empty or unreadable text raises.
    const double value = slovak.toDouble(text.trimmed(), &ok);
    if (!ok)
        throw EngineError(QStringLiteral("'%1' nie je platné číslo.").arg(text));
    return value;
}

// ---- stock items ----

bool TransferConversion::updateStockItems()
{
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Kontrola nových tovarov"),
                   QStringLiteral("Prebieha aktualizácia číselníka skladových položiek ..."), 1, 4);
    bool decided = true;
    try {
        Table& items = table(QStringLiteral("SkladPol"));
        Table& cards = table(QStringLiteral("YTovary"));
        // useTable returns the work's value, so decided is the flag computed after the batch has
        // been committed.
        decided = useTable(items, Access::Write, [&] {
            // The batch sits inside the items' work, so it commits before useTable closes the
            // table. On an error its destructor commits instead.
            Batch itemsBatch(items);
            useTable(cards, Access::Read, [&] {
                progress.step();
                // The short names in use, so that a card is looked up without a search of the table.
                QSet<QString> names;
                for (items.first(); !items.eof(); items.next())
                    names.insert(items.field(QStringLiteral("SHORTNAME")).asString());

                for (cards.first(); !cards.eof(); cards.next()) {
                    // Only cards of the working store that have a REF are considered. Cards whose
                    // short name is already an item are left as they are.
                    if (!inStore(cards))
                        continue;
                    const QString ref = cards.field(QStringLiteral("REF")).asString().trimmed();
                    if (ref.isEmpty())
                        continue;
                    const QString shortName = cards.field(QStringLiteral("SHORTNAME")).asString();
                    if (names.contains(shortName))
                        continue;
                    const qint64 id = keyNumber(cards, QStringLiteral("REF"));
                    // An existing number under another short name means the card was renamed: the
                    // old name leaves the set and the item is edited in place.
                    if (items.locate(QStringLiteral("IDCIS"), id)) {
                        // The card's number changed in the warehouse program.
                        names.remove(items.field(QStringLiteral("SHORTNAME")).asString());
                        items.edit();
                    } else {
                        // New items start with ZAUJEM "Y", so they are followed until the user
                        // changes that.
                        items.append();
                        items.setValue(QStringLiteral("IDCIS"), id);
                        items.setValue(QStringLiteral("ZAUJEM"), Yes);
                    }
                    items.setValue(QStringLiteral("SHORTNAME"), shortName);
                    items.setValue(QStringLiteral("NAZOV"), cards.field(QStringLiteral("FULLNAME")).asString());
                    items.post();
                    // The new name enters the set, so a second card with the same short name in
                    // this run is skipped.
                    names.insert(shortName);
                }
            });
            itemsBatch.commit();
            progress.step();
            // Any item whose ZAUJEM is still "E" makes the result false, which convert turns into
            // UndecidedItems.
            return !items.locate(QStringLiteral("ZAUJEM"), QStringLiteral("E"));
        });
    } catch (...) {
        // On any exception the progress is closed unfinished and the exception is rethrown, so the
        // progress is not left running.
        progress.closeUnfinished();
        throw;
    }
    progress.finish();
    return decided;
}

// ---- conversion ----

// Runs one step of the conversion; its failure is shown with the step's own message, the cause
// on the next line, and ends the conversion (false), without ending the command.
bool TransferConversion::runStep(const char* name, const QString& failure, const std::function<void()>& step)
{
    try {
        // The timer covers the step only while it runs. Exceptions other than runtime_error are
        // not caught here.
        StepTimer timing(name);
        step();
        return true;
    } catch (const std::runtime_error& e) {
        showError(failure + QLatin1Char('\n') + TDMY::errorMessage(e));
        return false;
    }
}

bool TransferConversion::checkTransferTables()
{
    // Reads every key as the conversion will, without writing anything.
    const auto checkKeys = [this](const QString& tableName, const QString& field, bool storeOnly) {
        Table& source = table(tableName);
        useTable(source, Access::Read, [&] {
            for (source.first(); !source.eof(); source.next())
                if ((!storeOnly || inStore(source)) && !source.field(field).asString().trimmed().isEmpty())
                    keyNumber(source, field);
        });
    };
    // && stops after the first failing check, so at most one message is shown.
    return runStep("CheckCustomerKeys", QStringLiteral("Chyba pri aktualizácii tabuľky zákazníkov!"),
                   [&] { checkKeys(QStringLiteral("YFirmy"), QStringLiteral("INTFIRMA"), false); }) &&
           runStep("CheckGoodsKeys", QStringLiteral("Chyba pri aktualizácii tabuľky tovarov!"),
                   [&] { checkKeys(QStringLiteral("YTovary"), QStringLiteral("REF"), true); });
}

bool TransferConversion::convertTransferTables()
{
    bool transferOk = true;
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Aktualizácia databázových tabuliek"),
                   QStringLiteral("Otváranie a úprava tabuliek ..."), 1, 8);
    try {
        // Kept in an optional so that reset can end the timer after the preparation, before the
        // first runStep, which times itself.
        std::optional<StepTimer> preparing(std::in_place, "PrepareTransferTables");
        // The store-and-year folder of an older installation may lack the movements table.
        const QString stockDir = m_app.getStockPath();
        // The missing file is copied from the database directory, resolved the same way. A failed
        // copy raises before anything has been changed.
        if (!QFileInfo(TableFile::resolve(stockDir, QStringLiteral("Pohyby.db"))).isFile()) {
            const QString source = TableFile::resolve(m_app.databasePath(), QStringLiteral("Pohyby.db"));
            if (!QFile::copy(source, stockDir + QStringLiteral("Pohyby.db")))
                throw EngineError(QStringLiteral("Tabuľku %1 sa nepodarilo skopírovať do %2.").arg(source, stockDir));
        }
        progress.step();

        Table& customers = table(QStringLiteral("YFirmy"));
        const int customerCount = useTable(customers, Access::Write, [&] {
            customers.first();
            while (!customers.eof()) {
                const QString shortName = customers.field(QStringLiteral("SHORTNAME")).asString();
                // Customers without a short name are removed; the loop does not call next after a
                // removal.
                if (shortName.trimmed().isEmpty()) {
                    customers.remove();
                    continue;
                }
                // Short names are upper-cased here, and the partner codes of the documents below,
                // so the lookup by short name in transferMovements matches regardless of case.
                if (shortName != shortName.toUpper()) {
                    customers.edit();
                    customers.setValue(QStringLiteral("SHORTNAME"), shortName.toUpper());
                    customers.post();
                }
                customers.next();
            }
            // Counted after the removals; it sizes the progress for updateCustomers.
            return customers.recordCount();
        });
        progress.step();

        // The documents are as many as a fifth of the lines: they are read and written in the
        // file itself, not through a data set that would load them first.
        int headerCount = 0;
        {
            const QString path = table(QStringLiteral("YHeadio")).path();
            // The header file is locked exclusively, then read and written directly through
            // DbfFile.
            TableLocks::Hold hold(path, TableLocks::Mode::Exclusive);
            DbfFile headers(path, DbfFile::Mode::ReadWrite);
            const int moveType = headers.fieldIndex(QStringLiteral("MOVESN"));
            const int partner = headers.fieldIndex(QStringLiteral("OPONENTSN"));
            if (moveType < 0 || partner < 0)
                throw EngineError(QStringLiteral("Tabuľka %1 nemá pole MOVESN alebo OPONENTSN.").arg(path));
            // Changes are collected during the scan and written after it, not from inside the
            // scan.
            QList<std::pair<qint64, QVariantList>> upperCased;
            headers.scan([&](qint64 recno, const QVariantList& values) {
                // Only documents of the selected movement types are counted and upper-cased;
                // headerCount later sizes the movement step's progress.
                if (!m_module.isMoveTypeSelected(values[moveType].toString()))
                    return;
                ++headerCount;
                const QString code = values[partner].toString();
                if (code != code.toUpper()) {
                    QVariantList row = values;
                    row[partner] = code.toUpper();
                    upperCased.append({recno, row});
                }
            });
            for (const auto& [recno, row] : std::as_const(upperCased))
                headers.update(recno, row);
        }
        progress.setMaximum(customerCount + 5);
        progress.step();
        preparing.reset();

        progress.setText(QStringLiteral("Prebieha aktualizácia tabuľky zákazníkov ..."));
        // Each later step runs only if this one and all before it succeeded. A failure has already
        // been shown by runStep, and the remaining steps are skipped.
        transferOk = runStep("UpdateCustomers", QStringLiteral("Chyba pri aktualizácii tabuľky zákazníkov!"),
                             [this] { updateCustomers(); });
        progress.step();

        if (transferOk) {
            Table& cards = table(QStringLiteral("YTovary"));
            // Only the working store's cards are counted, to size the goods step, which steps once
            // per such card with a REF.
            const int storeCards = useTable(cards, Access::Read, [&] {
                int count = 0;
                for (cards.first(); !cards.eof(); cards.next())
                    if (inStore(cards))
                        ++count;
                return count;
            });
            progress.setMaximum(storeCards + 1);
            progress.setPosition(0);
            progress.setText(QStringLiteral("Prebieha aktualizácia tabuľky tovarov ..."));
            transferOk = runStep("UpdateGoods", QStringLiteral("Chyba pri aktualizácii tabuľky tovarov!"),
                                 [this] { updateGoods(); });
            progress.step();
        }

        if (transferOk) {
            progress.setText(QStringLiteral("Prebieha tvorba prevodovej tabuľky ..."));
            progress.setMaximum(6);
            progress.setPosition(0);
            transferOk = runStep("BuildUnitRatios", QStringLiteral("Chyba pri vytváraní prevodovej tabuľky!"),
                                 [this] { buildUnitRatios(); });
            progress.step();
        }

        // Unlike the steps around it, updateGoodsGroups is not wrapped by runStep. Its error
        // reaches the catch below, which closes the progress and leaves convertTransferTables.
        if (transferOk) {
            // Not caught here: an error ends the whole command.
            StepTimer timing("UpdateGoodsGroups");
            updateGoodsGroups();
            progress.step();
        }

        if (transferOk) {
            progress.setText(QStringLiteral("Prebieha aktualizácia tabuľky pohybov ..."));
            // headerCount + 1, because transferMovements steps once per selected document while it
            // reads the headers.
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

void TransferConversion::updateCustomers()
{
    Progress& progress = Progress::current();
    Table& source = table(QStringLiteral("YFirmy"));
    Table& customers = table(QStringLiteral("Zakazn"));
    Table& firms = table(QStringLiteral("Firmy"));
    // These fields are copied under the same name from YFirmy to Zakazn; TEL goes to TEL1
    // separately.
    static const char* const sameNamed[] = {"NAME",     "ICO",       "SUBJECT",    "STREET",     "CITY",
                                            "ZIPCODE",  "FAX",       "BOSS_FNAME", "BOSS_LNAME", "BOSS_TITUL",
                                            "REGISTER", "SHORTNAME", "VATPAYER",   "COUNTRY",    "DIC"};
    useTable(source, Access::Read, [&] {
        useTable(customers, Access::Write, [&] {
            useTable(firms, Access::Write, [&] {
                Batch customersBatch(customers);
                Batch firmsBatch(firms);
                for (source.first(); !source.eof(); source.next()) {
                    const QString number = source.field(QStringLiteral("INTFIRMA")).asString().trimmed();
                    if (number.isEmpty())
                        continue;
                    progress.step();
                    const qint64 id = keyNumber(source, QStringLiteral("INTFIRMA"));

                    QString interest = Yes;
                    QString ownFirm = QStringLiteral("N");
                    // An existing firm keeps its ZAUJEM and AFIRMA values, and a new one gets "Y"
                    // and "N". Its IDCIS, NAME and ICO are overwritten from the source.
                    if (firms.locate(QStringLiteral("IDCIS"), id)) {
                        interest = firms.field(QStringLiteral("ZAUJEM")).asString();
                        ownFirm = firms.field(QStringLiteral("AFIRMA")).asString();
                        firms.edit();
                    } else {
                        firms.append();
                    }
                    // The customer is matched on INTFIRMA independently of the firm, so either
                    // record may be new while the other already exists.
                    if (customers.locate(QStringLiteral("INTFIRMA"), id))
                        customers.edit();
                    else
                        customers.append();

                    customers.setValue(QStringLiteral("INTFIRMA"), id);
                    for (const char* name : sameNamed) {
                        const QString field = QLatin1String(name);
                        customers.setValue(field, source.field(field).asString());
                    }
                    customers.setValue(QStringLiteral("TEL1"), source.field(QStringLiteral("TEL")).asString());

                    firms.setValue(QStringLiteral("IDCIS"), id);
                    firms.setValue(QStringLiteral("NAME"), source.field(QStringLiteral("NAME")).asString());
                    firms.setValue(QStringLiteral("ICO"), source.field(QStringLiteral("ICO")).asString());
                    firms.setValue(QStringLiteral("AFIRMA"), ownFirm);
                    firms.setValue(QStringLiteral("ZAUJEM"), interest);
                    customers.post();
                    firms.post();
                }
                customersBatch.commit();
                firmsBatch.commit();
            });
        });
    });
}

// ---- goods ----

void TransferConversion::updateGoods()
{
    Progress& progress = Progress::current();
    // The units are read before any table is opened; mainUnits opens and closes its own query.
    const QHash<QString, QString> units = mainUnits();
    Table& goods = table(QStringLiteral("Tovary"));
    Table& items = table(QStringLiteral("SkladPol"));
    Table& memberships = table(QStringLiteral("TovSkup"));
    Table& cards = table(QStringLiteral("YTovary"));
    useTable(goods, Access::Write, [&] {
        useTable(items, Access::Read, [&] {
            useTable(memberships, Access::Write, [&] {
                useTable(cards, Access::Read, [&] {
                    Batch goodsBatch(goods);
                    Batch membershipsBatch(memberships);
                    for (cards.first(); !cards.eof(); cards.next()) {
                        if (!inStore(cards))
                            continue;
                        const QString ref = cards.field(QStringLiteral("REF")).asString().trimmed();
                        if (ref.isEmpty())
                            continue;
                        progress.step();
                        const qint64 k = keyNumber(cards, QStringLiteral("REF"));
                        // An item counts as followed only if it exists and its ZAUJEM is "Y". A
                        // card with no item is treated as not followed.
                        const bool followed = items.locate(QStringLiteral("IDCIS"), k) &&
                                              items.field(QStringLiteral("ZAUJEM")).asString() == Yes;
                        if (followed) {
                            if (goods.locate(QStringLiteral("REF"), k)) {
                                goods.edit();
                            } else {
                                goods.append();
                                goods.setValue(QStringLiteral("REF"), k);
                            }
                            goods.setValue(QStringLiteral("FULLNAME"),
                                           cards.field(QStringLiteral("FULLNAME")).asString());
                            goods.setValue(QStringLiteral("SHORTNAME"),
                                           cards.field(QStringLiteral("SHORTNAME")).asString());
                            // Looked up with the untrimmed REF, matching the CARDREF keys of
                            // mainUnits. A card with no main unit gets an empty UNIT.
                            goods.setValue(QStringLiteral("UNIT"),
                                           units.value(cards.field(QStringLiteral("REF")).asString()));
                            goods.setValue(QStringLiteral("VATPERC"), cards.field(QStringLiteral("VATPERC")).value());
                            goods.post();
                        } else if (goods.locate(QStringLiteral("REF"), k)) {
                            // A goods record that is no longer followed is removed together with
                            // all its group memberships. locate finds one membership at a time, so
                            // the loop repeats until none with this INTTOVAR is left.
                            while (memberships.locate(QStringLiteral("INTTOVAR"), k))
                                memberships.remove();
                            goods.remove();
                        }
                    }
                    goodsBatch.commit();
                    membershipsBatch.commit();
                });
            });
        });
    });
}

// ---- unit ratios ----

void TransferConversion::buildUnitRatios()
{
    Progress& progress = Progress::current();
    Table& ratios = table(QStringLiteral("Prevod"));
    // The ratio table is closed, emptied and indexed on both fields before useTable reopens it;
    // findKey below searches this two-field index.
    ratios.close();
    ratios.setExclusive(true);
    ratios.emptyTable();
    ratios.setIndexFieldNames(QStringLiteral("SHORTNAME;UNIT"));
    useTable(ratios, Access::Write, [&] {
        Batch ratiosBatch(ratios);
        progress.step();

        // The store's goods: main unit and name by short name.
        struct Item
        {
            QString unit;
            QString fullName;
        };
        QHash<QString, Item> goods;
        Query& storeGoods = query(QStringLiteral("LTovary"));
        useQuery(storeGoods, [&] {
            for (storeGoods.first(); !storeGoods.eof(); storeGoods.next()) {
                const QString shortName = storeGoods.field(QStringLiteral("SHORTNAME")).asString();
                const QString unit = storeGoods.field(QStringLiteral("UNIT")).asString();
                // The first row of a short name gives its main unit and name. Each distinct (short
                // name, unit) pair gets the ratio 1.0.
                if (!goods.contains(shortName))
                    goods.insert(shortName, {unit, storeGoods.field(QStringLiteral("FULLNAME")).asString()});
                if (!ratios.findKey({shortName, unit})) {
                    ratios.append();
                    ratios.setValue(QStringLiteral("SHORTNAME"), shortName);
                    ratios.setValue(QStringLiteral("UNIT"), unit);
                    ratios.setValue(QStringLiteral("KOEFICIENT"), 1.0);
                    ratios.post();
                }
            }
        });
        progress.step();

        Query& conversions = query(QStringLiteral("YMjPrev"));
        conversions.close();
        // Each row is a conversion between two units of one card of the working store, with the
        // card's short name and both unit names.
        conversions.setSql(
            QStringLiteral("SELECT a.CIT CIT, a.MEN MEN, b.UNIID UNITCIT, c.SHORTNAME SHORTNAME, d.UNIID "
                           "UNITMEN\nFROM \"ymjprev.dbf\" a\nINNER JOIN ymerjedn b\nON  (b.uniref = "
                           "a.unirefcit)\nINNER JOIN ymerjedn d\nON  (d.uniref = a.unirefmen)\nINNER JOIN "
                           "\"ytovary.dbf\" c\nON  (b.cardref = c.ref)\nWHERE  c.STORESN = :STORESN\n"
                           "ORDER BY SHORTNAME"));
        conversions.setParam(QStringLiteral("STORESN"), m_app.getStockCode4(), Query::ParamType::String);
        Table& items = table(QStringLiteral("SkladPol"));
        useQuery(conversions, [&] {
            useTable(items, Access::Read, [&] {
                progress.step();

                for (conversions.first(); !conversions.eof(); conversions.next()) {
                    const QString shortName = conversions.field(QStringLiteral("SHORTNAME")).asString();
                    const double cit = conversionAmount(conversions.field(QStringLiteral("CIT")).asString());
                    const double men = conversionAmount(conversions.field(QStringLiteral("MEN")).asString());
                    // A zero on either side would make one of the two ratios infinite, so it
                    // raises, and the step fails with its message.
                    if (cit == 0.0 || men == 0.0)
                        throw EngineError(QStringLiteral("Nulový prevod mernej jednotky karty %1.").arg(shortName));
                    const Item item = goods.value(shortName);
                    const QString unitCit = conversions.field(QStringLiteral("UNITCIT")).asString();
                    const QString unitMen = conversions.field(QStringLiteral("UNITMEN")).asString();

                    // Example: the main unit is "ks", with CIT 1 in "bal" and MEN 10 in "ks". The
                    // MEN unit is the main one, so "bal" gets 10 / 1 = 10; had the CIT unit been
                    // the main one, the other unit would get 1 / 10 = 0.1. A conversion where
                    // neither unit is the main one adds nothing.
                    QList<std::pair<QString, double>> found;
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
                        // An existing pair keeps its ratio unless the item is followed and the new
                        // ratio differs by more than 1e-6; then the user decides.
                        const double stored = ratios.field(QStringLiteral("KOEFICIENT")).asFloat();
                        const bool followed = items.locate(QStringLiteral("SHORTNAME"), shortName) &&
                                              items.field(QStringLiteral("ZAUJEM")).asString() == Yes;
                        if (!followed || std::fabs(stored - ratio) <= 1e-6)
                            continue;
                        const QString crlf = QStringLiteral("\r\n");
                        const QString text =
                            QStringLiteral("Konflikt pri prevode mernej jednotky!") + crlf + crlf +
                            QStringLiteral("Aktuálny pomer:  1 ") + item.unit + QStringLiteral(" = ") +
                            ratios.field(QStringLiteral("KOEFICIENT")).asString() + QStringLiteral(" ") + unit +
                            QStringLiteral("     ") + QStringLiteral("Nový pomer:  1 ") + item.unit +
                            QStringLiteral(" = ") + QString::number(ratio, 'g', QLocale::FloatingPointShortest) +
                            QStringLiteral(" ") + unit + crlf + crlf + QStringLiteral("Prepísať aktuálny pomer novým?");
                        const QString caption = QStringLiteral("Karta: ") +
                                                QString(shortName).remove(QRegularExpression(QStringLiteral("^\\s+"))) +
                                                QStringLiteral("  ") + item.fullName;
                        // Yes overwrites the stored ratio and No keeps it. The question comes for
                        // each conversion row that differs.
                        if (Prompter::current().ask(caption, text, Prompter::Icon::Warning,
                                                    Prompter::Yes | Prompter::No) == Prompter::Yes) {
                            ratios.edit();
                            ratios.setValue(QStringLiteral("KOEFICIENT"), ratio);
                            ratios.post();
                        }
                    }
                }
                ratiosBatch.commit();
            });
        });
    });
    progress.step();
}

// ---- goods groups ----

void TransferConversion::updateGoodsGroups()
{
    const QString stockDir = m_app.getStockPath();
    const QString databaseDir = m_app.databasePath();
    const QString transferDir = m_app.getTransferPath();
    try {
        // The memberships of the groups the warehouse program knows; user groups keep theirs.
        Query remove(transferDir,
                     QStringLiteral(" delete from \"%1\" where SKUPINA in \n (select CIS.KOD from \"%2\" CIS \n"
                                    "  inner join \"%3\" GRP \n  on upper(CIS.NAZOV) = upper(GRP.FULLNAME)) ")
                         .arg(fileRef(stockDir, QStringLiteral("TOVSKUP.DB")),
                              fileRef(databaseDir, QStringLiteral("CISEL.DB")),
                              fileRef(transferDir, QStringLiteral("YGROUP.DBF"))));
        // Removes every membership in a group whose code-list entry matches a group of the
        // warehouse program by upper-cased name; memberships in other groups stay. A failure is
        // shown and rethrown.
        remove.execSql();
    } catch (const std::runtime_error& e) {
        showError(TDMY::errorMessage(e));
        throw;
    }

    Query highest(databaseDir, QStringLiteral("select max(KOD) as MAXKOD from cisel.db where DRUH = 0"));
    highest.open();
    // With no group yet, an empty result or a NULL maximum, numbering starts from 0, so the first
    // new group gets code 1.
    qint64 code = highest.isEmpty() || highest.field(0).isNull() ? 0 : highest.field(0).asInteger();
    highest.close();

    // Finds the warehouse groups whose full name, ignoring case, is not yet in the code list.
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
        // Codes continue from the highest: with 7 as the highest, three new names get 8, 9 and 10.
        insert.setParam(QStringLiteral("Kod"), ++code, Query::ParamType::Short);
        insert.setParam(QStringLiteral("Nazov"), name, Query::ParamType::String);
        insert.execSql();
    }

    // Memberships are rebuilt from each card's group short name, through the group's full name, to
    // its code. A card whose group matches no code gets none.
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

qint64 TransferConversion::transferMovements()
{
    Progress& progress = Progress::current();
    qint64 written = 0;
    // The module's tables are closed first. This step works through lookups, files and its own
    // TableAppender, and closes the module's tables again on either exit.
    m_module.closeAllTables();
    try {
        // Unit ratios by (short name, unit).
        Table& ratios = table(QStringLiteral("Prevod"));
        // Ratios keyed by pairKey(short name, unit) for the movement lines.
        const QHash<QString, double> ratio = useTable(ratios, Access::Read, [&] {
            const int s = ratios.fieldIndex(QStringLiteral("SHORTNAME"));
            const int u = ratios.fieldIndex(QStringLiteral("UNIT"));
            const int k = ratios.fieldIndex(QStringLiteral("KOEFICIENT"));
            return lookup<QString, double>(
                ratios, [&] { return pairKey(ratios.fieldValue(s).toString(), ratios.fieldValue(u).toString()); },
                [&] { return ratios.fieldValue(k).toDouble(); });
        });
        // Every unit's name by its reference.
        Query& units = query(QStringLiteral("YMerJedn"));
        units.close();
        units.setSql(QStringLiteral("select UNIREF, CARDREF, BASEFLAG AS UNIMASTER, UNIID\nfrom ymerjedn.dbf\n"
                                    "where BASEFLAG = ''\norder by CARDREF"));
        // The third line of the statement, its BASEFLAG filter, is blanked so that every unit is
        // read, not only the main ones, and the order becomes UNIREF.
        units.sql()[2] = QString();
        units.setOrderLine(QStringLiteral("order by UNIREF"));
        const QHash<QString, QString> unitName = useQuery(units, [&] {
            const int r = units.fieldIndex(QStringLiteral("UNIREF"));
            const int n = units.fieldIndex(QStringLiteral("UNIID"));
            return lookup<QString, QString>(
                units, [&] { return units.fieldValue(r).toString(); }, [&] { return units.fieldValue(n).toString(); });
        });
        // Stock items by short name: number and whether followed.
        struct Item
        {
            qint64 id = 0;
            bool followed = false;
        };
        Table& items = table(QStringLiteral("SkladPol"));
        const QHash<QString, Item> itemOf = useTable(items, Access::Read, [&] {
            return lookup<QString, Item>(
                items, [&] { return items.field(QStringLiteral("SHORTNAME")).asString(); },
                [&] {
                    // The first row of each short name wins; followed means ZAUJEM is "Y".
                    return Item{items.field(QStringLiteral("IDCIS")).asInteger(),
                                items.field(QStringLiteral("ZAUJEM")).asString() == Yes};
                });
        });
        // Customer numbers by short name.
        Table& customers = table(QStringLiteral("YFirmy"));
        // The headers' partner codes are matched against these short names; convertTransferTables
        // upper-cased both.
        const QHash<QString, QString> customerOf = useTable(customers, Access::Read, [&] {
            return lookup<QString, QString>(
                customers, [&] { return customers.field(QStringLiteral("SHORTNAME")).asString(); },
                [&] { return customers.field(QStringLiteral("INTFIRMA")).asString(); });
        });
        // The documents of the chosen movement types: their partner's number (-1 for a partner
        // that is not among the transfer customers), read straight from the file.
        QHash<QString, qint64> firmOf;
        {
            const QString path = table(QStringLiteral("YHeadio")).path();
            // A shared lock, because the headers are only read here.
            TableLocks::Hold hold(path, TableLocks::Mode::Shared);
            const DbfFile headers(path);
            const int ref = headers.fieldIndex(QStringLiteral("REF"));
            const int moveType = headers.fieldIndex(QStringLiteral("MOVESN"));
            const int partner = headers.fieldIndex(QStringLiteral("OPONENTSN"));
            if (ref < 0 || moveType < 0 || partner < 0)
                throw EngineError(QStringLiteral("Tabuľka %1 nemá pole REF, MOVESN alebo OPONENTSN.").arg(path));
            headers.scan([&](qint64, const QVariantList& values) {
                if (!m_module.isMoveTypeSelected(values[moveType].toString()))
                    return;
                progress.step();
                // A partner with no customer gives an empty number and the firm -1, so the
                // document's lines are still transferred, with INTFIRMA -1.
                const QString number = customerOf.value(values[partner].toString());
                const QString key = values[ref].toString();
                // The first header with a given REF wins.
                if (!firmOf.contains(key))
                    firmOf.insert(key, number.trimmed().isEmpty() ? -1 : keyNumber(number, "INTFIRMA"));
            });
        }

        // The movements are rebuilt from nothing in one transaction: the old ones stay until the
        // new ones are complete. The issue lines stream from the file in its order.
        const QString linesPath = table(QStringLiteral("YPohyby")).path();
        TableLocks::Hold holdLines(linesPath, TableLocks::Mode::Shared);
        const DbfFile lines(linesPath);
        const auto lineField = [&](const char* name) {
            const int i = lines.fieldIndex(QLatin1String(name));
            if (i < 0)
                throw EngineError(QStringLiteral("Tabuľka %1 nemá pole %2.").arg(linesPath, QLatin1String(name)));
            return i;
        };
        const int lRef = lineField("REF"), lHead = lineField("HEADREF"), lCard = lineField("CARDSN"),
                  lDate = lineField("OPERDATE"), lAmount = lineField("OUTAMNT"), lPrice = lineField("OUTPRICE"),
                  lUnit = lineField("UNIREF"), lProfit = lineField("PROFIT"), lWeight = lineField("VAHA");

        Table& movements = table(QStringLiteral("Pohyby"));
        // Emptied: the appender starts from an empty movements table, and nothing replaces the old
        // rows until commit.
        TableAppender out(movements.directory(), movements.tableName(), TableAppender::Start::Emptied);
        const int fIntcis = out.fieldIndex(QStringLiteral("INTCIS"));
        const int fGoods = out.fieldIndex(QStringLiteral("INTTOVAR"));
        const int fFirm = out.fieldIndex(QStringLiteral("INTFIRMA"));
        const int fDate = out.fieldIndex(QStringLiteral("DATUM"));
        const int fAmount = out.fieldIndex(QStringLiteral("MNOZSTVO"));
        const int fValue = out.fieldIndex(QStringLiteral("CENA"));
        const int fProfit = out.fieldIndex(QStringLiteral("PROFIT"));
        const int fUnitPrice = out.fieldIndex(QStringLiteral("Unitprice"));
        const int fWeight = out.fieldIndex(QStringLiteral("VAHA"));
        QSet<qint64> taken;
        const int year = m_module.periodStart().year();

        lines.scan([&](qint64, const QVariantList& line) {
            const QDate date = line[lDate].toDate();
            // A line counts only with a valid date in the period and a header among the selected
            // documents. Its remaining checks run inside the try, so a bad key is reported for
            // that line alone.
            if (!date.isValid() || date < m_module.periodStart() || date > m_module.periodEnd())
                return;
            const auto document = firmOf.constFind(line[lHead].toString());
            if (document == firmOf.constEnd())
                return;
            try {
                const QString ref = line[lRef].toString();
                if (ref.trimmed().isEmpty())
                    return;
                const QString card = line[lCard].toString();
                const auto item = itemOf.constFind(card);
                if (item == itemOf.constEnd() || !item->followed)
                    return;
                const qint64 intcis = keyNumber(ref, "REF");
                // The first line with a given REF wins, and later ones are dropped without a
                // message. Lines of the period that fall in another calendar year than the
                // period's start are skipped too.
                if (taken.contains(intcis) || date.year() != year)
                    return;
                const double outAmount = line[lAmount].toDouble();
                const double outPrice = line[lPrice].toDouble();
                double amount = 0;
                Money unitPrice;
                // The line's unit name comes from its UNIREF, and the ratio from the card and that
                // unit. Example: OUTAMNT 30 and OUTPRICE 2 with ratio 10 give MNOZSTVO 3 and a
                // unit price of 20. With no ratio, or one not above 0, the amount stays 0 and the
                // unit price keeps its default.
                const auto koef = ratio.constFind(pairKey(card, unitName.value(line[lUnit].toString())));
                if (koef != ratio.constEnd() && *koef > 0) {
                    amount = outAmount / *koef;
                    unitPrice = Money::fromDouble(outPrice) * Money::fromDouble(*koef).toDouble();
                }
                out.setInteger(fIntcis, intcis);
                out.setInteger(fGoods, item->id);
                out.setInteger(fFirm, *document);
                out.setDate(fDate, date);
                out.setNumber(fAmount, amount);
                out.setNumber(fUnitPrice, unitPrice.toDouble());
                // CENA is the line's value at two decimals: 3 × 1.255 = 3.765 gives 3.77 through
                // roundDecimals.
                out.setNumber(fValue, roundDecimals(2, outAmount * outPrice));
                out.setNumber(fProfit, line[lProfit].toDouble());
                out.setNumber(fWeight, line[lWeight].toDouble());
                out.post();
                taken.insert(intcis);
                ++written;
            } catch (const std::runtime_error& e) {
                // A failing line is cancelled, reported and skipped. The scan goes on with the
                // next line, and the failed one is not counted.
                out.cancel();
                showError(QStringLiteral("Chyba pri prenose pohybov.") + QLatin1Char('\n') + TDMY::errorMessage(e));
            }
        });
        // Only commit makes the new movements replace the old ones.
        out.commit();
    } catch (const std::runtime_error& e) {
        // An error outside the lines leaves the movements as they were before the transfer: the
        // step fails, so that no summaries are built and no success is reported.
        showError(QStringLiteral("Chyba.") + QLatin1Char('\n') + TDMY::errorMessage(e));
        m_module.closeAllTables();
        throw;
    }
    m_module.closeAllTables();
    // written counts the posted lines; runStep discards it.
    return written;
}

// ---- indexes and profit ----

void TransferConversion::reindexMonitorTables()
{
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Reindexácia"), QStringLiteral("Reindexujem ..."), 0, 7);
    try {
        // ZAKAZN lives in the database directory, TOVARY and POHYBY in the store's. A failure on
        // ZAKAZN or TOVARY skips the rest through the outer catch, while one on POHYBY is caught
        // on its own.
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

void TransferConversion::recalcProfitFromCosts()
{
    // One statement over the movements, the goods attached for their costs; the movements are
    // held exclusively and the goods shared for the time of it.
    const QString stockDir = m_app.getStockPath();
    const QString movementsPath = TableFile::resolve(stockDir, QStringLiteral("POHYBY.DB"));
    const QString goodsPath = TableFile::resolve(stockDir, QStringLiteral("TOVARY.DB"));
    // Both files must exist before any lock is taken.
    TableFile::requireExists(movementsPath);
    TableFile::requireExists(goodsPath);
    TableLocks::Hold movementsHold(movementsPath, TableLocks::Mode::Exclusive);
    TableLocks::Hold goodsHold(goodsPath, TableLocks::Mode::Shared);
    SqliteDb db(movementsPath);
    // The inner table name is quoted for use in the statement.
    const QString movements = SqliteDb::quoteName(TableFile::innerTableName(db, movementsPath));
    QString profit = QStringLiteral("0");
    // For a salesman every PROFIT is set to 0; otherwise it is computed from the goods' monthly
    // costs.
    if (!m_app.salesman()) {
        QString goodsTable;
        {
            // A separate connection reads the goods file's inner table name and is closed before
            // that file is attached.
            SqliteDb goodsDb(goodsPath, true);
            goodsTable = TableFile::innerTableName(goodsDb, goodsPath);
        }
        db.attach(goodsPath, QStringLiteral("goods"));
        // The month comes from characters 6 and 7 of DATUM, read as year, dash and month text, so
        // month "03" picks PRICE3. A month outside 1 to 12 yields NULL, which counts as 0.
        QString cost = QStringLiteral("CASE CAST(substr(m.DATUM, 6, 2) AS INTEGER)");
        for (int month = 1; month <= 12; ++month)
            cost += QStringLiteral(" WHEN %1 THEN g.PRICE%1").arg(month);
        cost += QStringLiteral(" END");
        // Registered on this connection only, as deterministic, so the UPDATE can call it for each
        // row.
        sqlite3_create_function(db.handle(), "vaxol_profit", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                profitFunction, nullptr, nullptr);
        // A goods item missing from TOVARY, or a month without a cost, counts with 0.
        profit =
            QStringLiteral("vaxol_profit(m.CENA, (SELECT %1 FROM goods.%2 g WHERE g.REF = m.INTTOVAR), m.MNOZSTVO)")
                .arg(cost, SqliteDb::quoteName(goodsTable));
    }
    // The whole update is committed as one transaction.
    SqlTransaction transaction(db);
    db.exec(QStringLiteral("UPDATE %1 AS m SET PROFIT = %2").arg(movements, profit));
    transaction.commit();
}

// ---- stock ----

bool TransferConversion::updateStock()
{
    bool done = true;
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Aktualizácia zásob"), QStringLiteral("Prebieha aktualizácia tabuľky zásob ..."), 0,
                   100);
    try {
        Table& cards = table(QStringLiteral("YTovary"));
        Table& stock = table(QStringLiteral("Zasoby"));
        useTable(stock, Access::Write, [&] {
            Batch stockBatch(stock);
            useTable(cards, Access::Read, [&] {
                // The maximum allows two steps per card: the first loop steps once per card it
                // uses, the last once per stock record.
                progress.setMaximum(2 * cards.recordCount());
                progress.step();
                // The converter writes the cards of every store of the warehouse: only the working
                // store's cards are its stock (a table without the store field holds one store).
                const bool storeField = cards.hasField(QStringLiteral("STORESN"));
                for (cards.first(); !cards.eof(); cards.next()) {
                    const QString ref = cards.field(QStringLiteral("REF")).asString().trimmed();
                    if (ref.isEmpty() || (storeField && !inStore(cards)))
                        continue;
                    progress.step();
                    const qint64 k = keyNumber(cards, QStringLiteral("REF"));
                    // Stock records are matched on REF and updated or appended. None are removed,
                    // so records of cards no longer written stay.
                    if (stock.locate(QStringLiteral("REF"), k)) {
                        stock.edit();
                    } else {
                        stock.append();
                        stock.setValue(QStringLiteral("REF"), k);
                    }
                    for (const char* name : {"FULLNAME", "SHORTNAME", "UNIT"})
                        stock.setValue(QLatin1String(name), cards.field(QLatin1String(name)).asString());
                    stock.setValue(QStringLiteral("VATPERC"), cards.field(QStringLiteral("VATPERC")).value());
                    stock.post();
                }
            });

            // The converter's movements of the working year by card short name.
            struct Move
            {
                int month;
                bool receipt;
                double amount;
                double price;
            };
            QHash<QString, QVector<Move>> movesOf;
            Table& lines = table(QStringLiteral("YPohyby2"));
            useTable(lines, Access::Read, [&] {
                for (lines.first(); !lines.eof(); lines.next()) {
                    // Only lines in the period are kept. DIRECTION "I" is a receipt and "O" an
                    // issue; other values are ignored.
                    const QDate date = lines.field(QStringLiteral("OPERDATE")).asDate();
                    if (!date.isValid() || date < m_module.periodStart() || date > m_module.periodEnd())
                        continue;
                    const QString direction = lines.field(QStringLiteral("DIRECTION")).asString();
                    if (direction == QLatin1String("I"))
                        movesOf[lines.field(QStringLiteral("CARDSN")).asString()].append(
                            {date.month(), true, lines.field(QStringLiteral("INAMNT")).asFloat(),
                             lines.field(QStringLiteral("INPRICE")).asFloat()});
                    else if (direction == QLatin1String("O"))
                        movesOf[lines.field(QStringLiteral("CARDSN")).asString()].append(
                            {date.month(), false, lines.field(QStringLiteral("OUTAMNT")).asFloat(),
                             lines.field(QStringLiteral("OUTPRICE")).asFloat()});
                }
            });

            // Every stock record is rewritten, including those without moves, which get zeros.
            for (stock.first(); !stock.eof(); stock.next()) {
                progress.step();
                std::array<double, 12> value{};
                std::array<double, 12> quantity{};
                for (const Move& move : movesOf.value(stock.field(QStringLiteral("SHORTNAME")).asString())) {
                    const double sign = move.receipt ? 1.0 : -1.0;
                    // Each month holds the running total from the start of the year: a move of
                    // month m adds to months m to 12. Example: a receipt of 10 at 2 in March and
                    // an issue of 4 at 2 in May give PRICE3 and PRICE4 = 20 with WEIGHT 10, and
                    // PRICE5 to PRICE12 = 12 with WEIGHT 6.
                    for (int k = move.month - 1; k < 12; ++k) {
                        value[size_t(k)] += sign * move.amount * move.price;
                        quantity[size_t(k)] += sign * move.amount;
                    }
                }
                stock.edit();
                for (int k = 0; k < 12; ++k) {
                    // Each month's value passes through Money before it is stored.
                    stock.setValue(QStringLiteral("PRICE%1").arg(k + 1),
                                   Money::fromDouble(value[size_t(k)]).toDouble());
                    stock.setValue(QStringLiteral("WEIGHT%1").arg(k + 1), quantity[size_t(k)]);
                }
                stock.post();
            }
            stockBatch.commit();
        });
    } catch (const std::runtime_error& e) {
        // A failure is shown and the result becomes false. The rows already posted remain,
        // committed by the batch's destructor.
        showError(QStringLiteral("Chyba pri aktualizácii tabuľky zásob!") + QLatin1Char('\n') + TDMY::errorMessage(e));
        done = false;
    }
    progress.step();
    progress.setText(QStringLiteral("Koniec"));
    progress.finish();
    return done;
}
