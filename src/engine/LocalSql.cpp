/*
 * Rewrites statements of the local SQL dialect into SQLite statements run on one connection.
 * translateTokens() replaces each table name after FROM, JOIN, INTO, UPDATE or a FROM-list comma.
 * The replacement is an attached SQLite schema, a temp copy of a dBASE file, or a stored query in
 * parentheses; resultNames(), collateOrderBy() and realDivision() then rewrite the result.
 * Attached schemas with their shared locks, and loaded dBASE copies, stay in members for the life
 * of the object, and the destructor detaches the schemas. liveSelect() checks whether a select can
 * be edited through one SQLite table's rowid, and alterTable() applies alter table to either file
 * format.
 */
#include "LocalSql.h"

#include "EngineError.h"
#include "FieldValues.h"
#include "SqliteDb.h"
#include "TableFile.h"
#include "TableLocks.h"
#include "dbase/DbfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <utility>

namespace {

// Words that end a table list or start another clause. A bare identifier in this set is never
// taken for a table name or an alias.
const QSet<QString>& clauseKeywords()
{
    static const QSet<QString> words{
        QStringLiteral("WHERE"), QStringLiteral("GROUP"),  QStringLiteral("ORDER"),     QStringLiteral("HAVING"),
        QStringLiteral("INNER"), QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),     QStringLiteral("FULL"),
        QStringLiteral("OUTER"), QStringLiteral("CROSS"),  QStringLiteral("JOIN"),      QStringLiteral("ON"),
        QStringLiteral("UNION"), QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("LIMIT"),
        QStringLiteral("SET"),   QStringLiteral("VALUES"), QStringLiteral("SELECT"),    QStringLiteral("NATURAL"),
        QStringLiteral("USING"), QStringLiteral("WINDOW"), QStringLiteral("FROM"),      QStringLiteral("INTO")};
    return words;
}

bool isKeyword(const SqlToken& t)
{
    return t.kind == SqlToken::Identifier && clauseKeywords().contains(t.text.toUpper());
}

bool isExtension(const SqlToken& t)
{
    // Only db, dbf and sql count as extensions after a dot, so "a.KOD" stays a column reference
    // while "X.dbf" is one table name.
    return t.kind == SqlToken::Identifier && (t.is("db") || t.is("dbf") || t.is("sql"));
}

int nextSignificant(const QList<SqlToken>& tokens, int from)
{
    // The scan includes `from` itself and gives -1 when no significant token remains.
    for (int i = from; i < tokens.size(); ++i)
        if (tokens[i].isSignificant())
            return i;
    return -1;
}

int previousSignificant(const QList<SqlToken>& tokens, int from)
{
    // Walks backward from `from` inclusive and gives -1 at the start of the list.
    for (int i = from; i >= 0; --i)
        if (tokens[i].isSignificant())
            return i;
    return -1;
}

bool isTableName(const SqlToken& t)
{
    // Clause keywords are excluded, but a quoted name always counts, even if its text is a
    // keyword.
    return (t.kind == SqlToken::Identifier && !isKeyword(t)) || t.kind == SqlToken::QuotedName;
}

// A table reference starting at token `i`: a quoted name, or a bare name with an optional
// extension that may be separated from it by blanks. Returns the index of its last token.
int tableReference(const QList<SqlToken>& tokens, int i, QString& name)
{
    const SqlToken& t = tokens[i];
    name = t.name();
    const int dot = nextSignificant(tokens, i + 1);
    // The dot may follow blanks, but the extension must be the token right after the dot. dot > 0
    // also rules out the -1 returned when no token follows.
    if (t.kind == SqlToken::Identifier && dot > 0 && tokens[dot].text == QLatin1String(".")) {
        const int ext = dot + 1 < tokens.size() ? dot + 1 : -1;
        if (ext > 0 && isExtension(tokens[ext])) {
            name += QLatin1Char('.') + tokens[ext].text;
            return ext;
        }
    }
    return i;
}

QString baseName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

QString readStoredQuery(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Uložený dotaz %1 nemožno prečítať.").arg(QDir::toNativeSeparators(path)));
    QString text = QString::fromUtf8(f.readAll()).trimmed();
    // Trailing semicolons are removed so the text can be wrapped as a subquery: "select 1;;"
    // becomes "select 1".
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

} // namespace

LocalSql::LocalSql(SqliteDb& db, const QString& directory) : m_db(db), m_directory(directory) {}

LocalSql::~LocalSql()
{
    for (auto it = m_attached.cbegin(); it != m_attached.cend(); ++it) {
        try {
            // The schema comes from the stored qualified name: the part before the first dot,
            // without quotes, gives t2. Errors are swallowed because a destructor must not throw.
            m_db.detach(it.value().section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('"')));
        } catch (...) {
        }
    }
}

QStringList LocalSql::tablePaths() const
{
    // Attached SQLite files come first, then loaded dBASE files.
    return m_attached.keys() + m_loaded.keys();
}

LocalSql::Kind LocalSql::kindOf(const QString& statement)
{
    const QList<SqlToken> tokens = SqlTokenizer::tokenize(statement);
    // Only the first significant token decides. A leading parenthesis counts as a select, and an
    // empty or unrecognised statement is Other.
    const int i = nextSignificant(tokens, 0);
    if (i < 0)
        return Kind::Other;
    const SqlToken& t = tokens[i];
    if (t.is("select") || t.text == QLatin1String("("))
        return Kind::Select;
    if (t.is("insert"))
        return Kind::Insert;
    if (t.is("update"))
        return Kind::Update;
    if (t.is("delete"))
        return Kind::Delete;
    if (t.is("alter"))
        return Kind::AlterTable;
    return Kind::Other;
}

QString LocalSql::translate(const QString& statement)
{
    return translateTokens(SqlTokenizer::tokenize(statement), m_directory, 0);
}

QString LocalSql::attach(const QString& path)
{
    // A path already attached returns its stored name, so a table used twice in one statement
    // costs one schema.
    const auto it = m_attached.constFind(path);
    if (it != m_attached.cend())
        return it.value();
    // Schemas are named t1 to t9 from the count, so a tenth distinct SQLite file is refused.
    if (m_attached.size() >= 9)
        throw EngineError(QStringLiteral("Príkaz SQL používa priveľa tabuliek naraz."));
    const QString schema = QStringLiteral("t%1").arg(m_attached.size() + 1);
    // Another program must not replace or empty the table while this connection reads it.
    auto hold =
        std::make_unique<TableLocks::Hold>(path, TableLocks::Mode::Shared, TableLocks::Reach::OtherProgramsOnly);
    m_db.attach(path, schema);
    SqlStatement st =
        m_db.prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                    "ORDER BY rowid LIMIT 1")
                         .arg(SqliteDb::quoteName(schema)));
    if (!st.step()) {
        // Detaching before the throw keeps the attached schemas in step with m_attached.size(),
        // from which the next schema name is made.
        m_db.detach(schema);
        throw EngineError(QStringLiteral("Súbor %1 neobsahuje tabuľku.").arg(QDir::toNativeSeparators(path)));
    }
    const QString qualified = SqliteDb::quoteName(schema) + QLatin1Char('.') + SqliteDb::quoteName(st.text(0));
    m_attached.insert(path, qualified);
    m_holds.push_back(std::move(hold));
    return qualified;
}

QString LocalSql::loadDbf(const QString& path)
{
    const QFileInfo info(path);
    auto it = m_loaded.find(path);
    // A copy is reused while the file's modification time and size are unchanged. A changed file
    // is reloaded under its old table name, and a new file gets dbfN from the loaded count.
    if (it != m_loaded.end() && it->modified == info.lastModified() && it->size == info.size())
        return QStringLiteral("\"temp\".") + SqliteDb::quoteName(it->name);

    const QString name = it != m_loaded.end() ? it->name : QStringLiteral("dbf%1").arg(m_loaded.size() + 1);
    DbfFile dbf(path, DbfFile::Mode::ReadOnly);
    const FieldDefs fields = dbf.fieldDefs();
    QStringList cols, marks;
    for (int i = 0; i < fields.size(); ++i) {
        cols << SqliteDb::quoteName(fields[i].name) + QLatin1Char(' ') + FieldValues::declaredType(fields[i]);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    const QString table = QStringLiteral("\"temp\".") + SqliteDb::quoteName(name);
    // The drop, the create and every insert share one transaction that is committed only after the
    // whole scan. m_loaded is updated only after that, so a failed load keeps the previous entry.
    SqlTransaction tx(m_db);
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    m_db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QStringLiteral(", "))));
    SqlStatement insert =
        m_db.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))));
    // A blank character field of a dBASE table is empty text, never null: "where X = ''" finds it.
    const QVariant emptyText(QString{});
    dbf.scan([&](qint64, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i + 1, values[i].isNull() && fields[i].type == FieldType::Text ? emptyText : values[i]);
        insert.exec();
        // reset() lets the one prepared insert serve every record.
        insert.reset();
    });
    tx.commit();
    m_loaded.insert(path, {name, info.lastModified(), info.size()});
    return table;
}

// Chooses how a resolved path appears in the SQL text, by file format. A dBASE file may only be
// read. A stored query is translated relative to its own folder and wrapped in parentheses; depth
// counts the nesting, and a stored query reached at depth 9 or more is reported as referring to
// itself.
QString LocalSql::replacementFor(const QString& path, int depth, bool isTarget)
{
    switch (TableFile::formatOf(path)) {
    case TableFile::Format::Sqlite:
        TableFile::requireExists(path);
        return attach(path);
    case TableFile::Format::Dbase:
        TableFile::requireExists(path);
        if (isTarget)
            throw EngineError(QStringLiteral("Do tabuľky dBASE %1 nemožno zapisovať príkazom SQL.")
                                  .arg(QDir::toNativeSeparators(path)));
        return loadDbf(path);
    case TableFile::Format::StoredQuery: {
        TableFile::requireExists(path);
        if (depth > 8)
            throw EngineError(QStringLiteral("Uložený dotaz %1 odkazuje sám na seba.").arg(path));
        const QString inner =
            translateTokens(SqlTokenizer::tokenize(readStoredQuery(path)), QFileInfo(path).absolutePath(), depth + 1);
        return QLatin1Char('(') + inner + QLatin1Char(')');
    }
    }
    return {};
}

QString LocalSql::translateTokens(QList<SqlToken> tokens, const QString& directory, int depth)
{
    // Source is a table a query reads and Target a table that insert, update or delete writes.
    // fromList holds, for each parenthesis level, whether commas there still separate the tables
    // of a FROM list.
    enum class Expect { Nothing, Source, Target };
    QList<SqlToken> out;
    QList<bool> fromList{false}; // per parenthesis depth: inside a FROM list
    Expect expect = Expect::Nothing;
    int level = 0;

    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (!t.isSignificant()) {
            out << t;
            continue;
        }
        // Only the name right after the introducing word is replaced. Any other significant token,
        // such as the parenthesis of a subquery after FROM, clears the expectation below.
        if (expect != Expect::Nothing && (t.kind == SqlToken::Identifier || t.kind == SqlToken::QuotedName) &&
            !(t.kind == SqlToken::Identifier && isKeyword(t))) {
            QString name;
            const int last = tableReference(tokens, i, name);
            const QString path = TableFile::resolve(directory, name);
            QString replacement = replacementFor(path, depth, expect == Expect::Target);
            // A source without its own alias gets the file's base name as alias, so columns
            // qualified as X.col still resolve after X.dbf becomes a temp table or subquery.
            if (expect == Expect::Source) {
                const int next = nextSignificant(tokens, last + 1);
                // An alias is AS, or a following name that is not a clause keyword: in "from X.db
                // a where" the a is kept and no alias is added.
                const bool hasAlias =
                    next >= 0 &&
                    (tokens[next].is("as") || (tokens[next].kind == SqlToken::Identifier && !isKeyword(tokens[next])) ||
                     tokens[next].kind == SqlToken::QuotedName);
                if (!hasAlias)
                    replacement += QStringLiteral(" AS ") + SqliteDb::quoteName(baseName(path));
            }
            // The whole replacement goes out as one token. i jumps to the reference's last token,
            // so the dot and extension are consumed.
            out << SqlToken{SqlToken::Identifier, replacement};
            i = last;
            expect = Expect::Nothing;
            continue;
        }
        expect = Expect::Nothing;

        if (t.text == QLatin1String("(")) {
            ++level;
            fromList.append(false);
        } else if (t.text == QLatin1String(")")) {
            // An unmatched closing parenthesis leaves level at 0, so fromList never becomes empty.
            if (level > 0) {
                --level;
                fromList.removeLast();
            }
        } else if (t.is("from")) {
            // FROM right after DELETE names the table being written, not a table list.
            const int prev = previousSignificant(tokens, i - 1);
            const bool isDelete = prev >= 0 && tokens[prev].is("delete");
            expect = isDelete ? Expect::Target : Expect::Source;
            fromList[level] = !isDelete;
        } else if (t.is("join")) {
            expect = Expect::Source;
        } else if (t.is("into") || t.is("update")) {
            expect = Expect::Target;
        } else if (t.text == QLatin1String(",") && fromList[level]) {
            expect = Expect::Source;
        } else if (fromList[level] && isKeyword(t)) {
            fromList[level] = false;
        }
        out << t;
    }
    // The passes run in this order: resultNames, then collateOrderBy, then realDivision. A stored
    // query gets them in its own call and then arrives as a single token, so the outer passes do
    // not rewrite it again.
    return SqlTokenizer::join(realDivision(collateOrderBy(resultNames(out))));
}

QString LocalSql::attachedName(const QString& path) const
{
    // Empty for a path that has not been attached.
    return m_attached.value(path);
}

LocalSql::LiveSelect LocalSql::liveSelect(const QString& statement, const QString& directory)
{
    const QList<SqlToken> tokens = SqlTokenizer::tokenize(statement);
    LiveSelect live;
    // A refusal returns its reason inside LiveSelect rather than throwing.
    auto refuse = [&](const QString& why) { return LiveSelect{{}, {}, why}; };
    const int first = nextSignificant(tokens, 0);
    if (first < 0 || !tokens[first].is("select"))
        return refuse(QStringLiteral("nie je to výber (select)"));
    int level = 0;
    int from = -1;
    int table = -1;
    bool inFromList = false;
    for (int i = first + 1; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (!t.isSignificant())
            continue;
        if (t.text == QLatin1String("("))
            ++level;
        else if (t.text == QLatin1String(")"))
            --level;
        // Tokens inside parentheses are skipped, so subqueries and function arguments never
        // trigger a refusal.
        if (level != 0)
            continue;
        if (t.is("distinct") || t.is("group") || t.is("having") || t.is("union") || t.is("except") || t.is("intersect"))
            return refuse(QStringLiteral("riadky výsledku nie sú riadky jednej tabuľky"));
        if (t.is("join") || (t.text == QLatin1String(",") && inFromList))
            return refuse(QStringLiteral("číta viac tabuliek"));
        if (isKeyword(t))
            inFromList = false;
        // Only the first top-level FROM counts. i moves past the table reference, and any comma
        // that follows it at top level means a second table.
        if (t.is("from") && from < 0) {
            from = i;
            table = nextSignificant(tokens, i + 1);
            if (table < 0 || !isTableName(tokens[table]))
                return refuse(QStringLiteral("nečíta tabuľku"));
            i = tableReference(tokens, table, live.path);
            inFromList = true;
        }
    }
    if (from < 0)
        return refuse(QStringLiteral("nečíta tabuľku"));
    // The statement keeps the name as written; only live.path is resolved, and the format check is
    // made on it.
    live.path = TableFile::resolve(directory, live.path);
    if (TableFile::formatOf(live.path) != TableFile::Format::Sqlite)
        return refuse(QStringLiteral("tabuľku dBASE ani uložený dotaz nemožno meniť cez dotaz"));
    // The record id goes last, so that positions in the order clause keep their meaning.
    live.statement = SqlTokenizer::join(tokens.mid(0, from)) + QStringLiteral(" , rowid AS ") +
                     SqliteDb::quoteName(QString::fromLatin1(RowIdColumn)) + QLatin1Char(' ') +
                     SqlTokenizer::join(tokens.mid(from));
    return live;
}

// In "group by" and "order by" a bare name that names a select-list column taken from one table
// ("a.INTFIRMA", or "a.KOD as SKUPINA" named SKUPINA) stands for that column: a name two joined
// tables share is then not ambiguous.
QList<SqlToken> LocalSql::resultNames(const QList<SqlToken>& tokens)
{
    // One state per parenthesis level, so a subquery's select list and clauses never mix with
    // those of the outer statement.
    struct Select
    {
        enum class Mode { Other, List, Clause } mode = Mode::Other;
        QList<SqlToken> item;                    // the select-list item being read
        QHash<QString, QList<SqlToken>> columns; // upper-case result name -> qualified column
        QSet<QString> ambiguous;
        bool termStart = false; // the next significant token starts a term
    };
    QList<Select> levels{Select{}};
    // Records an item only when it is table.column alone, with a bare alias, or with AS and an
    // alias. "a.KOD as SKUPINA" maps SKUPINA to a.KOD, while "a.X + 1" or "sum(a.X)" is ignored.
    auto finishItem = [](Select& s) {
        QList<SqlToken> sig;
        for (const SqlToken& t : s.item)
            if (t.isSignificant())
                sig << t;
        s.item.clear();
        const bool qualified =
            sig.size() >= 3 && isTableName(sig[0]) && sig[1].text == QLatin1String(".") && isTableName(sig[2]);
        if (!qualified)
            return;
        QString name;
        if (sig.size() == 3)
            name = sig[2].name();
        else if (sig.size() == 4 && isTableName(sig[3]))
            name = sig[3].name();
        else if (sig.size() == 5 && sig[3].is("as") && isTableName(sig[4]))
            name = sig[4].name();
        else
            return;
        const QString key = name.toUpper();
        const QList<SqlToken> column = sig.mid(0, 3);
        // A result name bound to two different columns is marked ambiguous and then never
        // replaced. Binding it again to the same column, compared case-insensitively, is not a
        // conflict.
        if (s.columns.contains(key) &&
            SqlTokenizer::join(s.columns[key]).compare(SqlTokenizer::join(column), Qt::CaseInsensitive) != 0)
            s.ambiguous.insert(key);
        s.columns.insert(key, column);
    };

    QList<SqlToken> out;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        Select& s = levels.last();
        if (!t.isSignificant()) {
            if (s.mode == Select::Mode::List)
                s.item << t;
            out << t;
            continue;
        }
        // Every opening parenthesis opens a level, a function call included. The enclosing list
        // item still collects the token, and clearing termStart keeps "order by (x)" unrewritten.
        if (t.text == QLatin1String("(")) {
            if (s.mode == Select::Mode::List)
                s.item << t;
            s.termStart = false;
            levels.append(Select{});
            out << t;
            continue;
        }
        if (t.text == QLatin1String(")")) {
            // An extra closing parenthesis keeps at least the outermost level.
            if (levels.size() > 1)
                levels.removeLast();
            Select& outer = levels.last();
            if (outer.mode == Select::Mode::List)
                outer.item << t;
            out << t;
            continue;
        }
        // SELECT resets the state at its level, so the select after a UNION builds its own column
        // map.
        if (t.is("select")) {
            s = Select{};
            s.mode = Select::Mode::List;
            out << t;
            continue;
        }
        if (s.mode == Select::Mode::List) {
            // Commas inside calls belong to a deeper level, so only top-level commas and FROM end
            // an item.
            if (t.text == QLatin1String(",") || t.is("from")) {
                finishItem(s);
                if (t.is("from"))
                    s.mode = Select::Mode::Other;
            } else {
                s.item << t;
            }
            out << t;
            continue;
        }
        if (t.is("by")) {
            const int prev = previousSignificant(tokens, i - 1);
            // BY starts a clause only after GROUP or ORDER, and the first token of the term may
            // then be rewritten.
            if (prev >= 0 && (tokens[prev].is("group") || tokens[prev].is("order"))) {
                s.mode = Select::Mode::Clause;
                s.termStart = true;
                out << t;
                continue;
            }
        }
        if (s.mode == Select::Mode::Clause) {
            // These words end the clause, so HAVING and LIMIT expressions are never rewritten.
            // ORDER ending a GROUP BY lets the following BY start a new clause.
            if (t.is("having") || t.is("limit") || t.is("union") || t.is("except") || t.is("intersect") ||
                t.is("order") || t.text == QLatin1String(";")) {
                s.mode = Select::Mode::Other;
            } else if (t.text == QLatin1String(",")) {
                s.termStart = true;
                out << t;
                continue;
            } else if (std::exchange(s.termStart, false) && isTableName(t)) {
                const int next = nextSignificant(tokens, i + 1);
                const bool bare =
                    next < 0 || (tokens[next].text != QLatin1String(".") && tokens[next].text != QLatin1String("("));
                const QString key = t.name().toUpper();
                if (bare && s.columns.contains(key) && !s.ambiguous.contains(key)) {
                    out << s.columns.value(key);
                    continue;
                }
            }
        }
        out << t;
    }
    return out;
}

// The index just past the operand that starts at `from` (a primary expression with its unary
// signs: a parenthesised expression, a name, a qualified name, a function call, a number, a
// string or a parameter); `from` itself when there is none.
static int operandEnd(const QList<SqlToken>& tokens, int from)
{
    int i = nextSignificant(tokens, from);
    while (i >= 0 && (tokens[i].text == QLatin1String("-") || tokens[i].text == QLatin1String("+")))
        i = nextSignificant(tokens, i + 1);
    if (i < 0)
        return from;
    // Returns the index after the parenthesis that matches `open`, or the token count when it is
    // never closed.
    auto skipGroup = [&](int open) {
        int depth = 0;
        for (int k = open; k < tokens.size(); ++k) {
            if (tokens[k].text == QLatin1String("("))
                ++depth;
            else if (tokens[k].text == QLatin1String(")") && --depth == 0)
                return k + 1;
        }
        return int(tokens.size());
    };
    const SqlToken& t = tokens[i];
    if (t.text == QLatin1String("("))
        return skipGroup(i);
    if (t.kind == SqlToken::Number || t.kind == SqlToken::String || t.kind == SqlToken::Parameter)
        return i + 1;
    if (t.kind != SqlToken::Identifier && t.kind != SqlToken::QuotedName)
        return from;
    int end = i + 1;
    // The parts of a dotted name must follow without blanks, so a.b.c is one operand.
    while (end + 1 < tokens.size() && tokens[end].text == QLatin1String(".") &&
           (tokens[end + 1].kind == SqlToken::Identifier || tokens[end + 1].kind == SqlToken::QuotedName))
        end += 2;
    // A call may have blanks before its parenthesis, as in "round (x)".
    const int call = nextSignificant(tokens, end);
    if (call >= 0 && tokens[call].text == QLatin1String("("))
        return skipGroup(call);
    return end;
}

QList<SqlToken> LocalSql::realDivision(const QList<SqlToken>& tokens)
{
    // The dialect divides as real numbers (whole sums of money give a share, not a whole
    // number): the divisor of every "/" is taken as a real number.
    QList<SqlToken> out;
    for (int i = 0; i < tokens.size(); ++i) {
        out << tokens[i];
        // Only Symbol tokens count, so a slash inside a string literal is left alone.
        if (tokens[i].kind != SqlToken::Symbol || tokens[i].text != QLatin1String("/"))
            continue;
        const int end = operandEnd(tokens, i + 1);
        // A slash with no operand after it is copied unchanged.
        if (end <= i + 1)
            continue;
        // Only the divisor is wrapped, so precedence is kept: "x / 2 * 3" becomes "x /(1.0*2) *
        // 3", and "a / -b" keeps its sign inside.
        out << SqlToken{SqlToken::Symbol, QStringLiteral("(1.0*")};
        for (int k = i + 1; k < end; ++k)
            out << tokens[k];
        out << SqlToken{SqlToken::Symbol, QStringLiteral(")")};
        // The copied divisor is not scanned again, so in "a / (b / c)" only the outer division is
        // wrapped.
        i = end - 1;
    }
    return out;
}

// Adds COLLATE SK to every ORDER BY term that has no COLLATE of its own, ahead of ASC or DESC when
// present. "order by NAZOV desc, 2" becomes "order by NAZOV COLLATE SK desc, 2 COLLATE SK".
QList<SqlToken> LocalSql::collateOrderBy(const QList<SqlToken>& tokens)
{
    QList<SqlToken> out;
    const SqlToken collate{SqlToken::Identifier, QStringLiteral(" COLLATE SK")};
    int level = 0;
    int orderLevel = -1; // depth of the ORDER BY being read, -1 when none
    int termStart = -1;  // index in out where the current term starts
    bool termHasCollate = false;

    auto closeTerm = [&]() {
        if (termStart < 0)
            return;
        if (!termHasCollate) {
            int last = previousSignificant(out, int(out.size()) - 1);
            if (last >= termStart) {
                if (out[last].is("asc") || out[last].is("desc"))
                    out.insert(last, SqlToken{SqlToken::Identifier, QStringLiteral("COLLATE SK ")});
                else
                    out.insert(last + 1, collate);
            }
        }
        termStart = -1;
        termHasCollate = false;
    };

    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        // A term's end is found before the token is emitted, so the collation lands ahead of a
        // closing parenthesis, semicolon, LIMIT or set operator. Only tokens at the ORDER BY's own
        // level end a term, so commas inside a call do not.
        if (t.isSignificant() && orderLevel == level) {
            const bool ends = t.text == QLatin1String(")") || t.text == QLatin1String(";") || t.is("limit") ||
                              t.is("union") || t.is("except") || t.is("intersect");
            if (ends || t.text == QLatin1String(",")) {
                closeTerm();
                if (ends)
                    orderLevel = -1;
            }
        }
        if (t.text == QLatin1String("("))
            ++level;
        else if (t.text == QLatin1String(")"))
            --level;
        out << t;
        if (!t.isSignificant())
            continue;
        if (t.is("by")) {
            // Starting at out.size() - 2 skips the BY that was just appended.
            const int prev = previousSignificant(out, int(out.size()) - 2);
            if (prev >= 0 && out[prev].is("order")) {
                orderLevel = level;
                termStart = int(out.size());
                termHasCollate = false;
                continue;
            }
        }
        if (orderLevel == level && t.text == QLatin1String(",")) {
            termStart = int(out.size());
            termHasCollate = false;
        } else if (orderLevel >= 0 && t.is("collate")) {
            termHasCollate = true;
        }
    }
    // A statement that ends inside ORDER BY still gets its last term closed.
    if (orderLevel >= 0)
        closeTerm();
    return out;
}

namespace {

EngineError alterError(const QString& statement, const QString& why)
{
    return EngineError(QStringLiteral("Chybný príkaz alter table (%1): %2").arg(why, statement.trimmed()));
}

// One "add <field> <type>" or "drop <field>" of an alter table statement.
struct AlterClause
{
    bool add;
    FieldDef field;
};

struct AlterStatement
{
    QString tableName;
    QList<AlterClause> clauses;
};

// Reads "alter table <name> add <field> <type>[(size[,decimals])], drop [column] <field>, ...".
AlterStatement parseAlterTable(const QString& statement)
{
    const QList<SqlToken> all = SqlTokenizer::tokenize(statement);
    QList<SqlToken> tokens;
    for (const SqlToken& t : all)
        if (t.isSignificant())
            tokens << t;
    const auto fail = [&](const QString& why) { return alterError(statement, why); };
    // At least alter, table, a name and one more token are needed.
    if (tokens.size() < 4 || !tokens[0].is("alter") || !tokens[1].is("table"))
        throw fail(QStringLiteral("očakáva sa alter table"));

    AlterStatement parsed;
    int i = 2;
    parsed.tableName = tokens[i].name();
    // Blanks are already filtered out, so "X . dbf" reads as X.dbf.
    if (tokens[i].kind == SqlToken::Identifier && i + 2 < tokens.size() && tokens[i + 1].text == QLatin1String(".") &&
        isExtension(tokens[i + 2])) {
        parsed.tableName += QLatin1Char('.') + tokens[i + 2].text;
        i += 2;
    }
    ++i;
    while (i < tokens.size()) {
        if (tokens[i].text == QLatin1String(",")) {
            ++i;
            continue;
        }
        const bool add = tokens[i].is("add");
        if (!add && !tokens[i].is("drop"))
            throw fail(QStringLiteral("očakáva sa add alebo drop pri '%1'").arg(tokens[i].text));
        ++i;
        if (i < tokens.size() && tokens[i].is("column"))
            ++i;
        if (i >= tokens.size())
            throw fail(QStringLiteral("chýba názov poľa"));
        const QString fieldName = tokens[i++].name();
        QString typeWords;
        int size = 0, decimals = 0;
        // Everything up to the next comma outside parentheses is the type. Words are joined with
        // spaces, and a parenthesised size or size,decimals is read: "numeric(15,4)" gives 15 and
        // 4. The comma inside the parentheses is consumed there and so does not end the clause.
        while (i < tokens.size() && tokens[i].text != QLatin1String(",")) {
            if (tokens[i].text == QLatin1String("(")) {
                ++i;
                if (i < tokens.size() && tokens[i].kind == SqlToken::Number)
                    size = tokens[i++].text.toInt();
                if (i < tokens.size() && tokens[i].text == QLatin1String(",")) {
                    ++i;
                    if (i < tokens.size() && tokens[i].kind == SqlToken::Number)
                        decimals = tokens[i++].text.toInt();
                }
                if (i >= tokens.size() || tokens[i].text != QLatin1String(")"))
                    throw fail(QStringLiteral("chybná veľkosť poľa %1").arg(fieldName));
                ++i;
                continue;
            }
            typeWords += tokens[i++].text + QLatin1Char(' ');
        }
        // A drop uses only the name; its type stays Text.
        FieldDef field{fieldName, FieldType::Text, 0, 0};
        if (add) {
            if (typeWords.trimmed().isEmpty())
                throw fail(QStringLiteral("chýba typ poľa %1").arg(fieldName));
            field = FieldValues::fromSqlType(fieldName, typeWords, size, decimals);
        }
        parsed.clauses.append({add, field});
    }
    if (parsed.clauses.isEmpty())
        throw fail(QStringLiteral("chýba add alebo drop"));
    return parsed;
}

// A dBASE table is written again with the new field list.
void alterDbaseTable(const QString& path, const QList<AlterClause>& clauses, const QString& statement)
{
    // Clauses apply in order to the field list in memory, so a later clause sees earlier ones: a
    // field added earlier in the same statement can be dropped. Names compare case-insensitively,
    // and the file is rewritten only after every clause has passed.
    FieldDefs fields = DbfFile(path, DbfFile::Mode::ReadOnly).fieldDefs();
    for (const AlterClause& c : clauses) {
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) {
            return f.name.compare(c.field.name, Qt::CaseInsensitive) == 0;
        });
        if (c.add) {
            if (found != fields.end())
                throw alterError(statement, QStringLiteral("pole %1 už existuje").arg(c.field.name));
            fields.append(c.field);
        } else {
            if (found == fields.end())
                throw alterError(statement, QStringLiteral("pole %1 neexistuje").arg(c.field.name));
            fields.erase(found);
        }
    }
    DbfFile::restructure(path, fields);
}

// Our own table changes in one transaction: all clauses or none.
void alterOwnTable(const QString& path, const QList<AlterClause>& clauses)
{
    SqliteDb db(path);
    const QString table = TableFile::innerTableName(db, path);
    SqlTransaction tx(db);
    for (const AlterClause& c : clauses) {
        if (c.add) {
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(SqliteDb::quoteName(table), SqliteDb::quoteName(c.field.name),
                             FieldValues::declaredType(c.field)));
            continue;
        }
        // An index on the dropped field goes with it, as it would in the original engine.
        QStringList doomed;
        // Column 1 of index_list is the index name and column 2 of index_info a column name. An
        // index over several columns is dropped if any of them is the dropped field.
        SqlStatement list = db.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(SqliteDb::quoteName(table)));
        while (list.step()) {
            const QString index = list.text(1);
            SqlStatement cols = db.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(SqliteDb::quoteName(index)));
            while (cols.step())
                if (cols.text(2).compare(c.field.name, Qt::CaseInsensitive) == 0)
                    doomed << index;
        }
        for (const QString& index : doomed)
            db.exec(QStringLiteral("DROP INDEX %1").arg(SqliteDb::quoteName(index)));
        db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                    .arg(SqliteDb::quoteName(table), SqliteDb::quoteName(c.field.name)));
    }
    tx.commit();
}

} // namespace

void LocalSql::alterTable(const QString& directory, const QString& statement)
{
    const AlterStatement parsed = parseAlterTable(statement);
    const QString path = TableFile::resolve(directory, parsed.tableName);
    TableFile::requireExists(path);
    // The exclusive lock covers the whole change in both formats, and it is taken only after the
    // file has been found to exist.
    const TableLocks::Hold hold(path, TableLocks::Mode::Exclusive);
    if (TableFile::formatOf(path) == TableFile::Format::Dbase)
        alterDbaseTable(path, parsed.clauses, statement);
    else
        alterOwnTable(path, parsed.clauses);
}
