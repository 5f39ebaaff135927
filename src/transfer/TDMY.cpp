/*
 * Runs the first half of a transfer from the warehouse program. The constructor registers each
 * named table and query together with the kind of directory it belongs to, and setTablePaths later
 * binds them to the directories the application object reports. extractWarehouseData takes the
 * statement list from WarehouseStatements; for each statement it copies a template table into the
 * transfer directory, fills it from the open warehouse connection and records the rows and time in
 * m_runs. reindexTransferTables and checkWarehouseVersion inspect the tables written this way, and
 * runStockConverter starts the external converter as a child process. The conversion calls are
 * passed on to the TransferConversion object built in the constructor, while the working year and
 * the selected move types are the state all steps share.
 */
#include "TDMY.h"

#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/Registry.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/TableLocks.h"
#include "transfer/TransferConversion.h"
#include "transfer/TransferTableWriter.h"
#include "transfer/WarehouseQuery.h"
#include "transfer/WarehouseStatements.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The transfer tables that carry indexes, with the progress text of each.
struct IndexedTable
{
    // The table's file name in the transfer directory; it is matched under any letter case through
    // existingFile and TableFile::resolve.
    const char* file;
    // Progress text as UTF-8 bytes, decoded with QString::fromUtf8 when shown.
    const char* label;
    // Fields that must all be present in the table; the check compares names without regard to
    // letter case.
    QStringList tags;
};

// The list is a function-local static built on the first call, and its order is the order in which
// reindexTransferTables visits the tables.
const QList<IndexedTable>& indexedTables()
{
    static const QList<IndexedTable> tables{
        {"YFIRMY.DBF", "Reindexujem tabuľku zákazníkov ...", {QStringLiteral("INTFIRMA"), QStringLiteral("SHORTNAME")}},
        {"YTOVARY.DBF", "Reindexujem tabuľku tovarov ...", {QStringLiteral("REF"), QStringLiteral("SHORTNAME")}},
        {"YHEADIO.DBF", "Reindexujem tabuľku záhlaví pohybov ...", {QStringLiteral("REF")}},
        {"YPOHYBY.DBF",
         "Reindexujem tabuľku pohybov ...",
         {QStringLiteral("REF"), QStringLiteral("HEADREF"), QStringLiteral("CARDSN")}},
        {"YMERJEDN.DBF", "Reindexujem tabuľku mernych jednotiek ...", {QStringLiteral("UNIREF")}},
        {"YMJPREV.DBF",
         "Reindexujem tabuľku prevodov mj ...",
         {QStringLiteral("UNIREFCIT"), QStringLiteral("UNIREFMEN")}},
    };
    return tables;
}

// A file of the directory under any letter case; empty when there is none.
QString existingFile(const QString& directory, const QString& name)
{
    const QString path = TableFile::resolve(directory, name);
    // Only a regular file counts, so a directory of that name or a path that does not exist gives
    // an empty string.
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

// The period covers the whole working year; for example, year 2023 gives 1 January 2023 to 31
// December 2023.
TDMY::TDMY(TRukApplication& app, QObject* parent)
    : QObject(parent), m_app(app), m_conversion(std::make_unique<TransferConversion>(*this, app))
{
    const int year = app.getYearNumber();
    m_periodStart = QDate(year, 1, 1);
    m_periodEnd = QDate(year, 12, 31);

    // Every data set is only named and given a file here; the directory comes later from
    // setTablePaths, which uses the Place recorded alongside it.
    addTable(QStringLiteral("YFirmy"), QStringLiteral("YFIRMY.DBF"), Place::Transfer);
    addTable(QStringLiteral("YTovary"), QStringLiteral("YTOVARY.DBF"), Place::Transfer);
    addTable(QStringLiteral("YHeadio"), QStringLiteral("YHEADIO.DBF"), Place::Transfer);
    addTable(QStringLiteral("YPohyby"), QStringLiteral("YPOHYBY.DBF"), Place::Transfer);
    // YPohyby and YPohyby2 both name YPOHYBY.DBF. The movements read the first one and the stock
    // update reads the second, each with its own cursor.
    addTable(QStringLiteral("YPohyby2"), QStringLiteral("YPOHYBY.DBF"), Place::Transfer);
    // The default statement keeps only units with a blank BASEFLAG, the main units. mainUnits and
    // transferMovements set the statement again before they open the query.
    addQuery(QStringLiteral("YMerJedn"), Place::Transfer)
        ->setSql(QStringLiteral("select UNIREF, CARDREF, BASEFLAG AS UNIMASTER, UNIID\nfrom ymerjedn.dbf\n"
                                "where BASEFLAG = ''\norder by CARDREF"));
    addQuery(QStringLiteral("YMjPrev"), Place::Transfer);
    addQuery(QStringLiteral("qryYPar"), Place::Transfer);
    // The store's goods from the store-and-year directory, sorted by short name; buildUnitRatios
    // reads this query after updateGoods has written Tovary.db.
    addQuery(QStringLiteral("LTovary"), Place::StockYear)
        ->setSql(QStringLiteral("select SHORTNAME, UNIT, FULLNAME\nfrom Tovary.db\norder by SHORTNAME "));
    addTable(QStringLiteral("Prevod"), QStringLiteral("prevod.DB"), Place::StockYear);
    addTable(QStringLiteral("SkladPol"), QStringLiteral("Skladpol.DB"), Place::StockYear);
    addTable(QStringLiteral("Pohyby"), QStringLiteral("POHYBY.DB"), Place::StockYear);
    addTable(QStringLiteral("Tovary"), QStringLiteral("TOVARY.DB"), Place::StockYear);
    addTable(QStringLiteral("TovSkup"), QStringLiteral("Tovskup.DB"), Place::StockYear);
    addTable(QStringLiteral("Zasoby"), QStringLiteral("Zasoby.DB"), Place::StockYear);
    // The last three tables are shared across stores and years and go to the database directory.
    addTable(QStringLiteral("Zakazn"), QStringLiteral("ZAKAZN.DB"), Place::Database);
    addTable(QStringLiteral("ZakSkup"), QStringLiteral("Zakskup.DB"), Place::Database);
    addTable(QStringLiteral("Firmy"), QStringLiteral("firmy.db"), Place::Database);
}

TDMY::~TDMY()
{
    // Closes the data sets and the warehouse connection; the Table and Query objects themselves
    // are QObject children of the module and are deleted with it.
    closeAllTables();
}

Table* TDMY::addTable(const QString& name, const QString& fileName, Place place)
{
    // Parented to the module, which therefore owns it.
    auto* table = new Table(this);
    table->setObjectName(name);
    table->setTableName(fileName);
    // Registration order is the order returned by dataSetNames and the order in which
    // setTablePaths binds.
    m_dataSets.append({table, place});
    return table;
}

Query* TDMY::addQuery(const QString& name, Place place)
{
    auto* query = new Query(this);
    query->setObjectName(name);
    m_dataSets.append({query, place});
    return query;
}

QString TDMY::directoryOf(Place place) const
{
    // Place::Database has no case of its own; it falls out of the switch to the database path
    // below.
    switch (place) {
    case Place::Transfer:
        return m_app.getTransferPath();
    case Place::StockYear:
        return m_app.getStockPath();
    case Place::Database:
        break;
    }
    return m_app.databasePath();
}

DataSet* TDMY::dataSet(const QString& name) const
{
    // The comparison ignores case and the first match in registration order wins, so "ypohyby"
    // finds YPohyby and never YPohyby2.
    for (const Bound& b : m_dataSets)
        if (b.dataSet->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return b.dataSet;
    return nullptr;
}

QStringList TDMY::dataSetNames() const
{
    QStringList names;
    for (const Bound& b : m_dataSets)
        names << b.dataSet->objectName();
    return names;
}

void TDMY::setSelectedMoveTypes(const QStringList& codes)
{
    // Replaces the whole selection; each code goes through addSelectedMoveType and is therefore
    // upper-cased.
    m_selectedMoveTypes.clear();
    for (const QString& code : codes)
        addSelectedMoveType(code);
}

void TDMY::addSelectedMoveType(const QString& code)
{
    // Codes are stored upper-cased and duplicates are kept; the blanks around a code stay and are
    // ignored only when matching.
    m_selectedMoveTypes << code.toUpper();
}

bool TDMY::isMoveTypeSelected(const QString& code) const
{
    // Both sides are trimmed and compared without case, so " pr " matches a stored "PR".
    const QString wanted = code.trimmed();
    for (const QString& c : m_selectedMoveTypes)
        if (c.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TDMY::setTablePaths()
{
    for (const Bound& b : m_dataSets) {
        const QString directory = directoryOf(b.place);
        // The kind is decided by qobject_cast; a data set that is neither a Table nor a Query
        // keeps no directory.
        if (auto* table = qobject_cast<Table*>(b.dataSet))
            table->setDirectory(directory);
        else if (auto* query = qobject_cast<Query*>(b.dataSet))
            query->setDirectory(directory);
    }
}

void TDMY::extractWarehouseData()
{
    Progress& progress = Progress::current();
    // The gauge runs from 1 to 16. Each extraction steps it twice, after its statement opens and
    // after its table is filled, and one more step follows the loop.
    progress.start(QStringLiteral("Prenos údajov zo skladu"), QStringLiteral("Priebeha prenos údajov zo skladu ..."), 1,
                   16);
    // Cleared first, so lastRuns reports only this call.
    m_runs.clear();
    try {
        // Non-recursive mkdir whose result is ignored; a directory that already exists is fine.
        QDir().mkdir(m_app.getTransferPath());
        m_warehouse.setPath(m_app.warehousePath());
        m_warehouse.connect(); // raises when the folder cannot be opened
        // The statements depend on the store id and on the move types selected in the dialog.
        const auto extractions = WarehouseStatements::extractions(m_app.stockId(), m_selectedMoveTypes);
        for (const WarehouseStatements::Extraction& e : extractions) {
            QElapsedTimer timer;
            timer.start();
            const qint64 rows = copyQueryToTransferTable(e.fileName, e.statement, progress, e.spliceValues);
            // A run is recorded only after its extraction succeeded, so a failing extraction
            // leaves no entry.
            m_runs.append({e.fileName, rows, timer.elapsed()});
        }
        progress.step();
        m_warehouse.disconnect();
        progress.finish();
    } catch (const std::runtime_error& e) {
        m_warehouse.disconnect();
        progress.closeUnfinished();
        Prompter::current().message(errorMessage(e), Prompter::defaultCaption(), Prompter::Icon::Error);
        throw;
    }
}

qint64 TDMY::copyQueryToTransferTable(const QString& fileName, const QString& statement, Progress& progress,
                                      const QStringList& spliceValues)
{
    const QString transferDir = m_app.getTransferPath();
    // The template is looked for first, so that a missing one leaves the old table alone.
    const QString templatePath = existingFile(m_app.getSampleTransferPath(), fileName);
    if (templatePath.isEmpty())
        throw EngineError(QStringLiteral("Chýba šablóna prenosovej tabuľky %1.")
                              .arg(QDir::toNativeSeparators(m_app.getSampleTransferPath() + fileName)));
    // The statement runs before the old table goes, so that a failing one leaves it as it was.
    WarehouseQuery query(m_warehouse, WarehouseStatements::splice(statement, spliceValues));
    query.open();
    progress.step();

    const QString old = existingFile(transferDir, fileName);
    if (!old.isEmpty()) {
        // The old table is checked to be free before it is removed.
        TableLocks::requireFree(old);
        if (!QFile::remove(old))
            throw EngineError(QStringLiteral("Tabuľku %1 nemožno zmazať.").arg(QDir::toNativeSeparators(old)));
    }
    // The new file takes the template's spelling of the name, so the table ends up in the
    // template's letter case.
    const QString target = transferDir + QFileInfo(templatePath).fileName();
    if (!QFile::copy(templatePath, target))
        throw EngineError(QStringLiteral("Šablónu %1 sa nepodarilo skopírovať do %2.")
                              .arg(QDir::toNativeSeparators(templatePath), QDir::toNativeSeparators(transferDir)));
    // QFile::copy keeps the template's permissions, so owner write is added before the table is
    // filled.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    // fill writes the query's rows into the fresh copy and returns their count, which becomes this
    // method's result.
    const qint64 rows = TransferTableWriter::fill(transferDir, fileName, query);
    query.close();
    progress.step();
    return rows;
}

bool TDMY::checkWarehouseVersion()
{
    Query query(m_app.getTransferPath(), QStringLiteral("SELECT ypar.Xconn\nFROM ypar"));
    try {
        query.open();
        // An empty table gives an empty Xconn, which fails the length test below.
        const QString xconn = query.isEmpty() ? QString() : query.field(0).asString();
        query.close();
        // For example, "ABCD!" or "ABCD!7" pass, while "ABCD" or "ABCDE" fail.
        return xconn.size() >= 5 && xconn.at(4) == QLatin1Char('!');
    } catch (const std::runtime_error&) {
        query.close();
        return false;
    }
}

void TDMY::reindexTransferTables()
{
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Reindexácia importovaných tabuliek"), QStringLiteral("Reindexujem ..."), 0, 15);
    const QString transferDir = m_app.getTransferPath();
    try {
        const QList<IndexedTable>& tables = indexedTables();
        for (int i = 0; i < tables.size(); ++i) {
            const IndexedTable& t = tables[i];
            // The first two tables do not step the gauge before they start; each later table does.
            if (i >= 2)
                progress.step();
            progress.setText(QString::fromUtf8(t.label));
            // The stale index has the table's base name with .MDX, so YPOHYBY.DBF leads to
            // YPOHYBY.MDX, found under any letter case; a failed removal is ignored.
            const QString base = QFileInfo(QString::fromLatin1(t.file)).completeBaseName();
            const QString staleIndex = existingFile(transferDir, base + QStringLiteral(".MDX"));
            if (!staleIndex.isEmpty())
                QFile::remove(staleIndex);
            // Indexes of dBASE tables are built when a table is opened; what is checked here is
            // that the table is free, readable and has every index field.
            const QString path = TableFile::resolve(transferDir, QString::fromLatin1(t.file));
            TableLocks::requireFree(path);
            const TableDef def = TableFile::readDef(path);
            for (int k = 0; k < t.tags.size(); ++k) {
                if (k > 0)
                    progress.step();
                // A field counts as present when its name matches the tag without regard to letter
                // case.
                const bool present = std::any_of(def.fields.begin(), def.fields.end(), [&](const FieldDef& f) {
                    return f.name.compare(t.tags[k], Qt::CaseInsensitive) == 0;
                });
                if (!present)
                    throw EngineError(QStringLiteral("Tabuľka %1 nemá pole %2.").arg(path, t.tags[k]));
            }
            progress.step();
        }
    } catch (const std::runtime_error&) {
        // The rebuilding ends at the first error; later tables are left without index.
    }
    // These run after an error as well, so the progress window is always finished here.
    progress.step();
    progress.finish();
}

QString TDMY::defaultConverterProgram()
{
    // The converter is looked for beside this program's executable, with ".exe" added on Windows.
    QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("prevod"));
#ifdef Q_OS_WIN
    program += QStringLiteral(".exe");
#endif
    return program;
}

bool TDMY::converterInvocation(QString& program, QStringList& arguments) const
{
    // The stock data directory comes from the "Zasoby" value under the application's directory
    // key, trimmed and given a trailing separator.
    const QString stockDir =
        TRukApplication::withSeparator(Registry::readString(m_app.getDirKey(), QStringLiteral("Zasoby")).trimmed());
    if (stockDir.isEmpty()) {
        Prompter::current().message(
            QStringLiteral("Adresár údajov zásob nie je zadaný. Doplňte v časti Systém - Nastavenia adresárov"),
            Prompter::defaultCaption(), Prompter::Icon::Warning);
        return false;
    }
    const QString transferDir = m_app.getTransferPath();
    // Unlike the extraction's mkdir, mkpath also creates missing parent directories; its result is
    // not checked.
    QDir().mkpath(transferDir);
    arguments =
        QStringList{QDir::toNativeSeparators(stockDir), QDir::toNativeSeparators(transferDir), QStringLiteral("-T")};
    program = m_converterProgram.isEmpty() ? defaultConverterProgram() : m_converterProgram;
    return true;
}

bool TDMY::runStockConverter()
{
    QString program;
    QStringList arguments;
    if (!converterInvocation(program, arguments))
        return false;
    QProcess converter;
    // The converter's standard output and error are passed straight to this program's own.
    converter.setProcessChannelMode(QProcess::ForwardedChannels);
    converter.start(program, arguments);
    // waitForStarted uses Qt's default timeout of 30 seconds.
    if (!converter.waitForStarted()) {
        Prompter::current().message(
            QStringLiteral("Program %1 sa nepodarilo spustiť.").arg(QDir::toNativeSeparators(program)),
            Prompter::defaultCaption(), Prompter::Icon::Error);
        return false;
    }
    // The gauge moves while the converter works, so that the window shows it is alive.
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Prenos zásob"), QStringLiteral("Prebieha prevod údajov zásob ..."), 0, 100);
    // There is no time limit. Each 100 ms wait without an end moves the gauge by 2, wrapping at
    // 100, so 98 becomes 0.
    while (!converter.waitForFinished(100))
        progress.setPosition((progress.position() + 2) % 100);
    // A crash counts as failure even when the reported exit code is 0.
    const bool ok = converter.exitStatus() == QProcess::NormalExit && converter.exitCode() == 0;
    if (!ok) {
        progress.closeUnfinished();
        Prompter::current().message(QStringLiteral("Program %1 skončil s chybou (kód %2).")
                                        .arg(QDir::toNativeSeparators(program))
                                        .arg(converter.exitCode()),
                                    Prompter::defaultCaption(), Prompter::Icon::Error);
        return false;
    }
    progress.finish();
    return true;
}

bool TDMY::checkTransferTables()
{
    // Each conversion call from here on is passed to the TransferConversion object made in the
    // constructor, and its result is returned unchanged.
    return m_conversion->checkTransferTables();
}

bool TDMY::updateStockItems()
{
    return m_conversion->updateStockItems();
}

bool TDMY::convertTransferTables()
{
    return m_conversion->convertTransferTables();
}

void TDMY::updateCustomers()
{
    m_conversion->updateCustomers();
}

void TDMY::updateGoods()
{
    m_conversion->updateGoods();
}

void TDMY::buildUnitRatios()
{
    m_conversion->buildUnitRatios();
}

void TDMY::updateGoodsGroups()
{
    m_conversion->updateGoodsGroups();
}

qint64 TDMY::transferMovements()
{
    return m_conversion->transferMovements();
}

void TDMY::reindexMonitorTables()
{
    m_conversion->reindexMonitorTables();
}

void TDMY::recalcProfitFromCosts()
{
    m_conversion->recalcProfitFromCosts();
}

bool TDMY::updateStock()
{
    return m_conversion->updateStock();
}

double TDMY::roundDecimals(int n, double x)
{
    // The static helpers are delegated to TransferConversion in the same way.
    return TransferConversion::roundDecimals(n, x);
}

double TDMY::conversionAmount(const QString& text)
{
    return TransferConversion::conversionAmount(text);
}

QString TDMY::errorMessage(const std::runtime_error& error)
{
    // Engine errors and application exceptions carry their own message text; any other
    // runtime_error's what() is decoded with the local 8-bit encoding.
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        return engine->message();
    if (const auto* expected = dynamic_cast<const TVaxolException*>(&error))
        return expected->message();
    return QString::fromLocal8Bit(error.what());
}

void TDMY::closeAllTables()
{
    // Every registered data set is closed, whatever its place; this is also what the destructor
    // relies on.
    for (const Bound& b : m_dataSets)
        b.dataSet->close();
    m_warehouse.disconnect();
}
