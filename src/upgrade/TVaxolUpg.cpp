/*
 * Carries out the structural upgrade. The alias is resolved to a database directory. Each entry of
 * a fixed step table is then applied to its table file in every directory of that step's set, and
 * shared tables that changed get their indexes rebuilt. Each file's change runs inside guarded(),
 * which together with beforeChange() keeps the file from other programs, copies it aside once per
 * run and puts the copy back when the engine raises an error. That error is shown and passed up
 * through runUpgrade() to run(), which turns it into an Outcome, so the first failure ends the
 * remaining steps.
 */
#include "TVaxolUpg.h"

#include "ColumnDefinition.h"
#include "TVaxolUpgException.h"
#include "TableBackup.h"

#include "app/Aliases.h"
#include "app/Progress.h"
#include "app/Prompter.h"
#include "data/TdmoVaxol.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/TableFile.h"
#include "engine/TableLocks.h"
#include "engine/dbase/DbfFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Maintenance selectors of the shared tables whose indexes follow a widening.
constexpr int kFirmySelector = 2;
constexpr int kZakaznSelector = 3;

// One upgrade step: add and modify each hold at most one column definition, a null pointer meaning
// none.
struct Step
{
    const char* label;
    const char* fileName;
    TVaxolUpg::DirectorySet set;
    const char* add;
    const char* modify;
    int reindexSelector; // -1: no index rebuilding
};

// Steps 2 to 7 of the upgrade, each with its label for error messages.
const Step kSteps[] = {
    {"Pohyby  ", "POHYBY.DB", TVaxolUpg::DirectorySet::StoreYear, " VAHA numeric ", nullptr, -1},
    {"Ytovary  ", "YTOVARY.DBF", TVaxolUpg::DirectorySet::Transfer, " GROUPSN char(4)", nullptr, -1},
    {"Yfirmy  ", "YFIRMY.DBF", TVaxolUpg::DirectorySet::Transfer, nullptr, " NAME char(34) ", -1},
    {"Ypohyby  ", "YPOHYBY.DBF", TVaxolUpg::DirectorySet::Transfer, " VAHA numeric(15,4) ", nullptr, -1},
    {"Firmy        ", "FIRMY.DB", TVaxolUpg::DirectorySet::Shared, nullptr, " NAME char(34) ", kFirmySelector},
    {"Zakazn  ", "ZAKAZN.DB", TVaxolUpg::DirectorySet::Shared, nullptr, " NAME char(34) ", kZakaznSelector},
};

// A null definition becomes an empty list, so a step without an add or a modify passes nothing for
// it.
QStringList listOf(const char* definition)
{
    return definition ? QStringList{QString::fromUtf8(definition)} : QStringList{};
}

void show(const QString& text)
{
    Prompter::current().ask(Prompter::defaultCaption(), text, Prompter::Icon::None, Prompter::Ok);
}

// The first line of a statement on a table file: the keyword, then the path in double quotes.
QString statementHead(const char* keyword, const QString& path)
{
    QString quoted = path;
    // Double quotes in the path are doubled so that the path stays one quoted name inside the
    // statement.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral(" %1 \"%2\" ").arg(QLatin1String(keyword), quoted);
}

bool hasField(const FieldDefs& fields, const QString& name)
{
    // Names compare case-insensitively, so a definition's NAME finds a field stored as Name.
    return std::any_of(fields.begin(), fields.end(),
                       [&](const FieldDef& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
}

// Reads a table's fields the way opening it would: a table held exclusively elsewhere fails.
FieldDefs openFields(const QString& path)
{
    TableFile::requireExists(path);
    const TableLocks::Hold open(path, TableLocks::Mode::Shared);
    return TableFile::readDef(path).fields;
}

QStringList numberedSubfolders(const QString& directory)
{
    QStringList result;
    const QStringList names = QDir(directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        bool isNumber = false;
        // Only folders whose whole name parses as an integer count: '12' is taken, while 'SAMPLE'
        // and 'STOCKS' are not.
        name.toInt(&isNumber);
        if (isNumber)
            result << name;
    }
    return result;
}

} // namespace

TVaxolUpg::TVaxolUpg(const QString& aliasFileName, const QString& alias)
    : m_aliasFileName(aliasFileName), m_alias(alias)
{
}

QString TVaxolUpg::findDatabasePath() const
{
    const QString path = Aliases(m_aliasFileName).path(m_alias).trimmed();
    if (path.isEmpty())
        throw TVaxolUpgException(
            QStringLiteral("Databáza %1 neexistuje!").arg(QLatin1Char('\'') + m_alias + QLatin1Char('\'')));
    // A path without a trailing separator gets '/', so callers can append folder and file names
    // directly.
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('/');
}

void TVaxolUpg::setDatabasePath(const QString& path)
{
    m_databasePath = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QStringList TVaxolUpg::directories(DirectorySet set, const QString& fileName) const
{
    const QString& root = m_databasePath;
    switch (set) {
    case DirectorySet::StoreYear: {
        QStringList result;
        for (const QString& year : numberedSubfolders(root)) {
            const QString stocks = root + year + QStringLiteral("/STOCKS/");
            const QStringList stores = QDir(stocks).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString& store : stores) {
                const QString directory = stocks + store + QLatin1Char('/');
                // A store directory is taken only when it already holds the table's file; the
                // SAMPLE directory after the loop is always added.
                if (TableFile::exists(TableFile::resolve(directory, fileName)))
                    result << directory;
            }
        }
        return result << root + QStringLiteral("SAMPLE/STOCK/");
    }
    case DirectorySet::Shared:
        return {root, root + QStringLiteral("SAMPLE/SHARED/")};
    case DirectorySet::Transfer:
        return {root + QStringLiteral("TRANSFER/"), root + QStringLiteral("SAMPLE/TRANSFER/")};
    }
    return {};
}

TVaxolUpg::Outcome TVaxolUpg::run(Progress& gauge)
{
    // Clearing the set makes each run copy every table afresh before its first change, replacing a
    // copy from an earlier run.
    m_savedTables.clear();
    try {
        runUpgrade(gauge);
        return Outcome::Upgraded;
    } catch (const TVaxolUpgException& e) {
        show(e.message());
        return Outcome::NoDatabase;
    } catch (const EngineError& e) {
        show(QStringLiteral("Popis: ") + e.message());
    } catch (const std::exception& e) {
        show(QStringLiteral("Popis: ") + QString::fromUtf8(e.what()));
    }
    return Outcome::Failed;
}

void TVaxolUpg::runUpgrade(Progress& gauge)
{
    gauge.start(caption(), text(), 0, GaugeMaximum);

    gauge.step();
    // The path is resolved before any step, so an unknown alias ends the run before any table is
    // touched.
    setDatabasePath(findDatabasePath());

    for (const Step& step : kSteps) {
        gauge.step();
        try {
            const bool changed =
                alterTable(QString::fromUtf8(step.fileName), step.set, listOf(step.add), listOf(step.modify));
            // Indexes are rebuilt only after a change, and only for steps that carry a selector;
            // the extra gauge step is taken only then.
            if (changed && step.reindexSelector >= 0) {
                gauge.step();
                // The maintenance routine shows its own errors and goes on.
                for (const QString& directory : directories(DirectorySet::Shared, {}))
                    TdmoVaxol::reindexTables(gauge, step.reindexSelector, QString(), directory);
            }
        } catch (const EngineError& e) {
            // The quoted label goes before the message the guarded change has already shown. The
            // error then passes on to run(), and no further step runs.
            show(QLatin1Char('\'') + QString::fromUtf8(step.label) + QLatin1Char('\'') + e.message());
            throw;
        }
    }
}

bool TVaxolUpg::alterTable(const QString& fileName, DirectorySet set, const QStringList& add, const QStringList& modify,
                           const QStringList& drop)
{
    bool changed = false;
    for (const QString& directory : directories(set, fileName))
        changed = alterTableFile(TableFile::resolve(directory, fileName), add, modify, drop) || changed;
    return changed;
}

bool TVaxolUpg::alterTableFile(const QString& path, const QStringList& add, const QStringList& modify,
                               const QStringList& drop)
{
    return guarded(path, [&] { return alterTableFileUnguarded(path, add, modify, drop); });
}

bool TVaxolUpg::modifyColumn(const QString& path, const QString& definition)
{
    return guarded(path, [&] { return modifyColumnUnguarded(path, definition); });
}

template <typename Change> bool TVaxolUpg::guarded(const QString& path, Change change)
{
    // Lets go of the table once its change is over (after putting it back, where that is needed).
    struct LetGo
    {
        std::unique_ptr<TableLocks::Hold>& hold;
        // Releasing the hold in a destructor frees it on every way out. It happens only after the
        // catch block has finished, so the copy is put back while other programs are still kept
        // out.
        ~LetGo() { hold.reset(); }
    } letGo{m_changing};
    try {
        return change();
    } catch (const EngineError& e) {
        // The engine's message, naming the table where the engine's own text does not.
        const QString nativePath = QDir::toNativeSeparators(path);
        QString message = e.message();
        // The engine's text may already name the table; the prefix is added only when it does not,
        // so the table is named just once.
        if (!message.contains(nativePath))
            message = QStringLiteral("Tabuľka %1: %2").arg(nativePath, message);
        // Only a table copied in this run is restored; a failure before beforeChange() leaves the
        // file as it was, so there is nothing to put back.
        if (m_savedTables.contains(path)) {
            try {
                TableBackup::restore(path);
                message += QStringLiteral("\nTabuľka je vrátená do stavu pred úpravou.");
            } catch (const EngineError& restoreError) {
                message += QLatin1Char('\n') + restoreError.message();
            }
        }
        show(message);
        // A new EngineError carries the full message, so runUpgrade() shows it again under the
        // step's label.
        throw EngineError(message);
    }
}

void TVaxolUpg::beforeChange(const QString& path)
{
    // The hold is taken once per guarded change, and the nested column changes of one
    // alterTableFile() call reuse it; the table must be free when it is first taken.
    if (!m_changing) {
        TableLocks::requireFree(path);
        // The statements open the table themselves: the hold keeps out other programs only.
        m_changing =
            std::make_unique<TableLocks::Hold>(path, TableLocks::Mode::Exclusive, TableLocks::Reach::OtherProgramsOnly);
    }
    // A table changed twice in a run, such as an add followed by a modify, keeps its first copy. A
    // restore therefore returns it to its state before the run.
    if (m_savedTables.contains(path))
        return;
    TableBackup::save(path);
    m_savedTables.insert(path);
}

void TVaxolUpg::runStatement(const QString& path, const QString& statement)
{
    Query query(QFileInfo(path).absolutePath(), statement);
    query.execSql();
}

bool TVaxolUpg::alterTableFileUnguarded(const QString& path, const QStringList& add, const QStringList& modify,
                                        const QStringList& drop)
{
    const FieldDefs fields = openFields(path);
    QStringList clauses;
    // Drops are limited to fields the table has and adds to fields it lacks, so running the
    // upgrade again on an upgraded table issues no statement.
    for (const QString& definition : drop)
        if (hasField(fields, ColumnDefinition(definition).fieldName()))
            clauses << QStringLiteral(" drop ") + definition;
    for (const QString& definition : add)
        if (!hasField(fields, ColumnDefinition(definition).fieldName()))
            clauses << QStringLiteral(" add ") + definition;

    bool changed = false;
    if (!clauses.isEmpty()) {
        QString statement = statementHead("alter table", path);
        // All clauses go into one statement, each on its own line, separated by commas after the
        // first.
        for (int i = 0; i < clauses.size(); ++i)
            statement += QLatin1Char('\n') + (i == 0 ? QStringLiteral(" ") : QStringLiteral(", ")) + clauses.at(i);
        beforeChange(path);
        runStatement(path, statement);
        changed = true;
    }
    for (const QString& definition : modify)
        changed = modifyColumnUnguarded(path, definition) || changed;
    return changed;
}

bool TVaxolUpg::modifyColumnUnguarded(const QString& path, const QString& definition)
{
    const ColumnDefinition column(definition);
    const FieldDefs fields = openFields(path);
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) {
        return f.name.compare(column.fieldName(), Qt::CaseInsensitive) == 0;
    });
    // A missing field is not created here, and a field already of the right type and size is left
    // alone; both report no change.
    if (found == fields.end() || column.matches(*found))
        return false;

    beforeChange(path);
    if (TableFile::formatOf(path) == TableFile::Format::Dbase) {
        // Local SQL does not write into dBASE tables: the file is rewritten with the field in its
        // place under the new definition, every value converted.
        FieldDefs changed = fields;
        FieldDef field = column.toFieldDef();
        // The table's own spelling of the name is kept, whatever case the definition uses.
        field.name = found->name;
        changed[found - fields.begin()] = field;
        DbfFile::restructure(path, changed);
        return true;
    }

    const QString& name = column.fieldName();
    const QString temporary = QStringLiteral("TMPF_") + name;
    const QString alter = statementHead("alter table", path) + QLatin1Char('\n');
    const QString update = statementHead("update", path) + QLatin1Char('\n');
    // The order holds the values: a field such as TMPF_NAME is added under the new definition and
    // the values are copied into it. The field is then dropped and added again with its new type
    // and size. Finally the values are copied back and the temporary field is dropped. If a
    // statement fails partway, guarded() puts the copy back.
    const QStringList statements{
        alter + QStringLiteral(" add ") + column.renamedTo(temporary),
        update + QStringLiteral(" set ") + temporary + QStringLiteral(" = ") + name,
        alter + QStringLiteral(" drop ") + name,
        alter + QStringLiteral(" add ") + definition,
        update + QStringLiteral(" set ") + name + QStringLiteral(" = ") + temporary,
        alter + QStringLiteral(" drop ") + temporary,
    };
    for (const QString& statement : statements)
        runStatement(path, statement);
    return true;
}
