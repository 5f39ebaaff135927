/*
 * Translates a statement from the warehouse dialect into SQLite text. SqlTokenizer splits the
 * statement into tokens, and Translator walks them by recursive descent (sequence, additive, term,
 * factor, primary) and copies every token back out. Along the way it infers a Text, Number or
 * Unknown type for each value, using the ColumnTypes callback for column names. The types only
 * decide how "+" is written; LEFT, RIGHT, IIF and CAST are rewritten by name. tableNames is a
 * separate scan over the same tokens that collects the names after FROM and JOIN.
 */
#include "WarehouseDialect.h"

#include "engine/EngineError.h"

#include <QSet>

namespace {

using ValueType = WarehouseDialect::ValueType;

// Words that never start a value: they separate the expressions of a statement.
bool isClauseWord(const QString& upper)
{
    // Built once on first use; callers pass the word already upper-cased.
    static const QSet<QString> words{
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("ALL"),     QStringLiteral("FROM"),
        QStringLiteral("WHERE"),  QStringLiteral("GROUP"),    QStringLiteral("BY"),      QStringLiteral("ORDER"),
        QStringLiteral("HAVING"), QStringLiteral("AS"),       QStringLiteral("ON"),      QStringLiteral("JOIN"),
        QStringLiteral("INNER"),  QStringLiteral("OUTER"),    QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
        QStringLiteral("FULL"),   QStringLiteral("CROSS"),    QStringLiteral("NATURAL"), QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),      QStringLiteral("IN"),      QStringLiteral("IS"),
        QStringLiteral("LIKE"),   QStringLiteral("BETWEEN"),  QStringLiteral("EXISTS"),  QStringLiteral("WHEN"),
        QStringLiteral("THEN"),   QStringLiteral("ELSE"),     QStringLiteral("END"),     QStringLiteral("ASC"),
        QStringLiteral("DESC"),   QStringLiteral("UNION"),    QStringLiteral("INTO"),    QStringLiteral("VALUES"),
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"),   QStringLiteral("SET"),     QStringLiteral("DELETE"),
        QStringLiteral("TOP"),    QStringLiteral("ESCAPE"),   QStringLiteral("LIMIT"),   QStringLiteral("USING")};
    return words.contains(upper);
}

// The type of a "+" whose operands have these types. Text on either side wins: 'A' + x is Text
// even when x is Unknown. Two numbers give Number, and anything else stays Unknown and is decided
// later from the values.
ValueType sumType(ValueType a, ValueType b)
{
    if (a == ValueType::Text || b == ValueType::Text)
        return ValueType::Text;
    if (a == ValueType::Number && b == ValueType::Number)
        return ValueType::Number;
    return ValueType::Unknown;
}

// A stretch of translated SQL with the type it evaluates to, Unknown when it is not one value or
// its type cannot be told.
struct Piece
{
    QString text;
    ValueType type = ValueType::Unknown;
};

// A recursive-descent reader over the tokens. Only the levels that matter for "+" are parsed:
// additive chains of terms of factors; everything else (comparisons, AND/OR, clause words,
// commas) is passed through between the chains.
class Translator
{
public:
    Translator(const QList<SqlToken>& tokens, const WarehouseDialect::ColumnTypes& columnType)
        : m_t(tokens), m_columnType(columnType)
    {
    }

    // With no stop words, sequence ends only at the end or at a ")" that has no "(" of its own at
    // this level. Any token left over therefore begins with such a ")", and the statement is
    // rejected.
    QString run()
    {
        int p = 0;
        const Piece all = sequence(p, {});
        if (p < m_t.size())
            fail(p, QStringLiteral("nadbytočná zátvorka"));
        return all.text;
    }

private:
    const SqlToken& at(int p) const { return m_t.at(p); }

    // Returns m_t.size() when only blanks and comments remain, so callers must bound-check the
    // result.
    int nextSignificant(int p) const
    {
        while (p < m_t.size() && !m_t.at(p).isSignificant())
            ++p;
        return p;
    }

    // The text of the blanks and comments from p up to the next significant token; p moves there.
    QString gap(int& p) const
    {
        // Blanks and comments are kept in the output, so the translated text keeps the statement's
        // own layout and line comments.
        QString text;
        while (p < m_t.size() && !m_t.at(p).isSignificant())
            text += m_t.at(p++).text;
        return text;
    }

    bool isWord(int p, const char* word) const
    {
        return p < m_t.size() && m_t.at(p).kind == SqlToken::Identifier && m_t.at(p).is(word);
    }
    bool isSymbol(int p, const char* symbol) const
    {
        return p < m_t.size() && m_t.at(p).kind == SqlToken::Symbol && m_t.at(p).text == QLatin1String(symbol);
    }

    // The message quotes at least 40 characters of token text from p onward (fewer only at the
    // end), with runs of white space collapsed.
    [[noreturn]] void fail(int p, const QString& what) const
    {
        QString near;
        for (int i = p; i < m_t.size() && near.size() < 40; ++i)
            near += m_t.at(i).text;
        throw EngineError(QStringLiteral("Chyba v príkaze SQL (%1) pri: %2").arg(what, near.simplified()));
    }

    // Decides whether the token at p begins an operand: a literal, a parameter, a quoted name,
    // "(", a sign, or a word that is not a clause word.
    bool startsValue(int p) const
    {
        if (p >= m_t.size())
            return false;
        const SqlToken& t = m_t.at(p);
        switch (t.kind) {
        case SqlToken::String:
        case SqlToken::Number:
        case SqlToken::Parameter:
        case SqlToken::QuotedName:
            return true;
        case SqlToken::Symbol:
            return t.text == QLatin1String("(") || t.text == QLatin1String("-") || t.text == QLatin1String("+");
        case SqlToken::Identifier: {
            const QString upper = t.text.toUpper();
            // LEFT and RIGHT are clause words in LEFT JOIN but functions in LEFT(s, n); a
            // following "(" tells them apart.
            if (upper == QLatin1String("LEFT") || upper == QLatin1String("RIGHT"))
                return isSymbol(nextSignificant(p + 1), "(");
            return !isClauseWord(upper);
        }
        default:
            return false;
        }
    }

    // Tokens up to an unmatched ")" or, at this level, one of the stop words or symbols.
    // Its type is known when it is one value alone.
    Piece sequence(int& p, const QStringList& stops)
    {
        Piece out;
        int values = 0;
        bool other = false;
        while (p < m_t.size()) {
            const SqlToken& t = at(p);
            if (!t.isSignificant()) {
                out.text += t.text;
                ++p;
                continue;
            }
            if (isSymbol(p, ")"))
                break;
            // Stop words are matched case-insensitively on the token text, but never on a string
            // or quoted name, so a literal 'WHEN' inside a CASE does not end it.
            if (stops.contains(t.text.toUpper()) && t.kind != SqlToken::String && t.kind != SqlToken::QuotedName)
                break;
            if (startsValue(p)) {
                // additive consumes the whole operand, including any chain of operators, so the
                // loop resumes after it.
                const Piece value = additive(p);
                out.text += value.text;
                // Holds the last value's type; it counts only if the checks below find exactly one
                // value.
                out.type = value.type;
                ++values;
                continue;
            }
            out.text += t.text;
            other = true;
            ++p;
        }
        if (values != 1 || other)
            out.type = ValueType::Unknown;
        return out;
    }

    // Reads terms joined by "+" and "-", left to right, rewriting each "+" from the operand types.
    // With Number columns a and b, "a + b" stays as written; "'x' + a" becomes "('x') || (a)"; a +
    // b with Unknown columns becomes "vaxol_plus(a, b)".
    Piece additive(int& p)
    {
        Piece left = term(p);
        for (;;) {
            // The look-ahead runs on a copy q, so when no operator and operand follow, p stays
            // before the blanks and sequence copies them.
            int q = p;
            const QString before = gap(q);
            const bool plus = isSymbol(q, "+");
            if (!plus && !isSymbol(q, "-"))
                return left;
            ++q;
            const QString after = gap(q);
            // An operator with no operand after it, such as "-" before a clause word, is left for
            // sequence to pass through as a plain token.
            if (!startsValue(q))
                return left;
            p = q;
            const Piece right = term(p);
            if (!plus) {
                // A difference is always numeric, and the operator keeps its original blanks.
                left = {left.text + before + QLatin1Char('-') + after + right.text, ValueType::Number};
                continue;
            }
            const ValueType type = sumType(left.type, right.type);
            if (type == ValueType::Text)
                left.text = QLatin1Char('(') + left.text + QStringLiteral(") || (") + right.text + QLatin1Char(')');
            else if (type == ValueType::Number)
                left.text = left.text + before + QLatin1Char('+') + after + right.text;
            else
                left.text =
                    QStringLiteral("vaxol_plus(") + left.text + QStringLiteral(", ") + right.text + QLatin1Char(')');
            left.type = type;
        }
    }

    // Reads factors joined by "||", "*", "/" and "%". "||" makes the result Text and the others
    // Number, whatever the operand types; e.g. s_io.Outamnt * s_uni.Vaha is Number even for
    // Unknown columns.
    Piece term(int& p)
    {
        Piece left = factor(p);
        for (;;) {
            int q = p;
            const QString before = gap(q);
            const bool concat = isSymbol(q, "||");
            if (!concat && !isSymbol(q, "*") && !isSymbol(q, "/") && !isSymbol(q, "%"))
                return left;
            // The operator is copied as written, since these operators need no rewriting.
            const QString op = at(q).text;
            ++q;
            const QString after = gap(q);
            if (!startsValue(q))
                return left;
            p = q;
            const Piece right = factor(p);
            left = {left.text + before + op + after + right.text, concat ? ValueType::Text : ValueType::Number};
        }
    }

    // A leading "-" makes the result Number; a leading "+" keeps the operand's type, so +'A' stays
    // Text.
    Piece factor(int& p)
    {
        if (isSymbol(p, "-") || isSymbol(p, "+")) {
            const QString sign = at(p++).text;
            const QString blanks = gap(p);
            // startsValue had already accepted the sign, so a sign with nothing valid after it is
            // an error rather than a pass-through token.
            if (!startsValue(p))
                fail(p, QStringLiteral("chýba hodnota"));
            const Piece inner = factor(p);
            return {sign + blanks + inner.text, sign == QLatin1String("-") ? ValueType::Number : inner.type};
        }
        return primary(p);
    }

    // Reads one operand. Literals give their own type and a parameter is Unknown. A parenthesised
    // part is parsed as a full sequence and keeps its inner type; a word followed by "(" is a
    // call, and any other word or quoted name is a column.
    Piece primary(int& p)
    {
        const SqlToken& t = at(p);
        switch (t.kind) {
        case SqlToken::String:
            ++p;
            return {t.text, ValueType::Text};
        case SqlToken::Number:
            ++p;
            return {t.text, ValueType::Number};
        case SqlToken::Parameter:
            ++p;
            return {t.text, ValueType::Unknown};
        default:
            break;
        }
        if (isSymbol(p, "(")) {
            ++p;
            // The inner sequence stops at the matching ")", which expect then consumes.
            const Piece inner = sequence(p, {});
            expect(p, ")");
            return {QLatin1Char('(') + inner.text + QLatin1Char(')'), inner.type};
        }
        if (isWord(p, "CASE"))
            return caseExpression(p);
        if (isWord(p, "NULL")) {
            ++p;
            // NULL is typed Unknown, so in a sum it never forces text or number.
            return {t.text, ValueType::Unknown};
        }
        const int open = nextSignificant(p + 1);
        if (t.kind == SqlToken::Identifier && isSymbol(open, "("))
            return function(p);
        return name(p);
    }

    void expect(int& p, const char* symbol)
    {
        if (!isSymbol(p, symbol))
            fail(p, QStringLiteral("chýba „%1“").arg(QLatin1String(symbol)));
        ++p;
    }

    // name, qualifier.name or qualifier.*
    Piece name(int& p)
    {
        QString text = at(p).text;
        QString qualifier;
        QString column = at(p).name();
        ++p;
        while (isSymbol(p, ".") && p + 1 < m_t.size() &&
               (at(p + 1).kind == SqlToken::Identifier || at(p + 1).kind == SqlToken::QuotedName ||
                isSymbol(p + 1, "*"))) {
            qualifier = column;
            column = at(p + 1).name();
            text += QLatin1Char('.') + at(p + 1).text;
            p += 2;
        }
        const ValueType type = m_columnType ? m_columnType(qualifier, column) : ValueType::Unknown;
        return {text, type};
    }

    // Copies a CASE expression whole and types it by its results. The head (the operand of a
    // simple CASE, empty for a searched one) runs to the first WHEN. Each WHEN condition runs to
    // THEN, and each THEN or ELSE result runs to the next WHEN, ELSE or END.
    Piece caseExpression(int& p)
    {
        QString text = at(p++).text;
        Piece head = sequence(p, {QStringLiteral("WHEN"), QStringLiteral("END")});
        text += head.text;
        ValueType type = ValueType::Unknown;
        bool firstResult = true;
        while (p < m_t.size() && !isWord(p, "END")) {
            const QString word = at(p).text.toUpper();
            text += at(p++).text;
            if (word == QLatin1String("WHEN")) {
                text += sequence(p, {QStringLiteral("THEN")}).text;
            } else if (word == QLatin1String("THEN") || word == QLatin1String("ELSE")) {
                const Piece result =
                    sequence(p, {QStringLiteral("WHEN"), QStringLiteral("ELSE"), QStringLiteral("END")});
                text += result.text;
                // The first result sets the type, and a later one replaces it only while it is
                // still Unknown. In CASE ... THEN s_io.Outamnt * s_uni.Vaha ... ELSE 0.0 END, the
                // first product makes the whole Number.
                if (firstResult || type == ValueType::Unknown)
                    type = result.type;
                firstResult = false;
            } else {
                // At this point the loop sees only the stop words left by the inner sequences, so
                // any other word here is malformed.
                fail(p - 1, QStringLiteral("CASE"));
            }
        }
        if (!isWord(p, "END"))
            fail(p, QStringLiteral("chýba END"));
        text += at(p++).text;
        return {text, type};
    }

    // The arguments of a call from after "(" to the closing ")", which is consumed.
    QList<Piece> arguments(int& p)
    {
        QList<Piece> args;
        for (;;) {
            args << sequence(p, {QStringLiteral(",")});
            if (isSymbol(p, ",")) {
                ++p;
                continue;
            }
            expect(p, ")");
            return args;
        }
    }

    static QString joinArgs(const QList<Piece>& args)
    {
        QStringList texts;
        for (const Piece& a : args)
            texts << a.text;
        // Arguments are rejoined without added blanks; each keeps the blanks it had.
        return texts.join(QLatin1Char(','));
    }

    // Rebuilds a call with its name as written, dropping any blanks before "(". The upper-cased
    // name picks the rewrite and result type: LEFT(s,2) becomes substr(s, 1, 2), RIGHT(s,2)
    // becomes substr(s, -(2)), and IIF(c,a,b) becomes a CASE expression.
    Piece function(int& p)
    {
        const QString fname = at(p).text;
        const QString upper = fname.toUpper();
        ++p;
        gap(p);
        // Safe to skip blindly: primary calls this only when the next significant token is "(".
        ++p; // "("
        if (upper == QLatin1String("CAST"))
            return cast(p, fname);
        const QList<Piece> args = arguments(p);
        auto argCount = [&](int n) {
            if (args.size() != n)
                fail(p, QStringLiteral("%1 má mať %2 argumenty").arg(upper).arg(n));
        };
        if (upper == QLatin1String("LEFT")) {
            argCount(2);
            return {QStringLiteral("substr(%1, 1, %2)").arg(args[0].text, args[1].text), ValueType::Text};
        }
        if (upper == QLatin1String("RIGHT")) {
            argCount(2);
            return {QStringLiteral("substr(%1, -(%2))").arg(args[0].text, args[1].text), ValueType::Text};
        }
        if (upper == QLatin1String("IIF")) {
            argCount(3);
            // IIF takes the type of its THEN argument, or of its ELSE argument when the first is
            // Unknown.
            const ValueType type = args[1].type != ValueType::Unknown ? args[1].type : args[2].type;
            return {QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(args[0].text, args[1].text, args[2].text),
                    type};
        }
        const QString call = fname + QLatin1Char('(') + joinArgs(args) + QLatin1Char(')');
        static const QSet<QString> textFunctions{
            QStringLiteral("TRIM"),  QStringLiteral("LTRIM"),  QStringLiteral("RTRIM"),     QStringLiteral("UPPER"),
            QStringLiteral("LOWER"), QStringLiteral("SUBSTR"), QStringLiteral("SUBSTRING"), QStringLiteral("REPLACE")};
        static const QSet<QString> numberFunctions{QStringLiteral("ROUND"), QStringLiteral("SUM"),
                                                   QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                                   QStringLiteral("ABS"),   QStringLiteral("LENGTH")};
        if (textFunctions.contains(upper))
            return {call, ValueType::Text};
        if (numberFunctions.contains(upper))
            return {call, ValueType::Number};
        ValueType type = ValueType::Unknown;
        // These return one of their arguments, so the first argument with a known type decides;
        // COALESCE(x, 'n/a') is Text even for an Unknown x.
        if (upper == QLatin1String("MAX") || upper == QLatin1String("MIN") || upper == QLatin1String("COALESCE") ||
            upper == QLatin1String("IFNULL")) {
            for (const Piece& a : args) {
                if (a.type != ValueType::Unknown) {
                    type = a.type;
                    break;
                }
            }
        }
        return {call, type};
    }

    // CAST(value AS type): p stands after "(".
    Piece cast(int& p, const QString& fname)
    {
        // The operand is read up to AS at its own level, so an inner CAST's AS is consumed by that
        // inner call.
        const Piece value = sequence(p, {QStringLiteral("AS")});
        if (!isWord(p, "AS"))
            fail(p, QStringLiteral("CAST bez AS"));
        ++p;
        gap(p);
        if (p >= m_t.size() || at(p).kind != SqlToken::Identifier)
            fail(p, QStringLiteral("CAST bez typu"));
        const QString typeName = at(p++).text.toUpper();
        // A size such as CHAR(10) or NUMERIC(12,2) is not needed by SQLite.
        int q = p;
        gap(q);
        if (isSymbol(q, "(")) {
            // Skips the size tokens up to the first ")", which closes the size list.
            while (q < m_t.size() && !isSymbol(q, ")"))
                ++q;
            p = q + 1;
        }
        gap(p);
        expect(p, ")");
        static const QSet<QString> textTypes{QStringLiteral("SQL_CHAR"),  QStringLiteral("SQL_VARCHAR"),
                                             QStringLiteral("CHAR"),      QStringLiteral("VARCHAR"),
                                             QStringLiteral("SQL_WCHAR"), QStringLiteral("SQL_WVARCHAR")};
        static const QSet<QString> integerTypes{QStringLiteral("SQL_INTEGER"), QStringLiteral("INTEGER"),
                                                QStringLiteral("SQL_SMALLINT"), QStringLiteral("INT")};
        QString target;
        ValueType type = ValueType::Number;
        if (textTypes.contains(typeName)) {
            target = QStringLiteral("TEXT");
            type = ValueType::Text;
        } else if (integerTypes.contains(typeName)) {
            target = QStringLiteral("INTEGER");
        } else if (typeName == QLatin1String("SQL_DATE") || typeName == QLatin1String("DATE")) {
            target = QStringLiteral("TEXT");
            type = ValueType::Unknown;
        } else {
            target = QStringLiteral("REAL");
        }
        return {fname + QLatin1Char('(') + value.text + QStringLiteral(" AS ") + target + QLatin1Char(')'), type};
    }

    // Both members are references, so the translator must not outlive the token list or the
    // dialect it was built from.
    const QList<SqlToken>& m_t;
    const WarehouseDialect::ColumnTypes& m_columnType;
};

} // namespace

WarehouseDialect::WarehouseDialect(ColumnTypes columnType) : m_columnType(std::move(columnType)) {}

QString WarehouseDialect::translate(const QString& statement) const
{
    // Re-tokenizes on every call; nothing from an earlier translation is kept.
    const QList<SqlToken> tokens = SqlTokenizer::tokenize(statement);
    return Translator(tokens, m_columnType).run();
}

// Scans only significant tokens, so comments and blanks cannot split a name from FROM. For the IO
// statement the result is s_io, s_headio, s_relios, s_uni: the sub-select after JOIN is entered by
// its own FROM, and the second s_io is dropped as a duplicate.
QStringList WarehouseDialect::tableNames(const QString& statement)
{
    QList<SqlToken> tokens;
    for (const SqlToken& t : SqlTokenizer::tokenize(statement)) {
        if (t.isSignificant())
            tokens << t;
    }
    QStringList names;
    auto isName = [&](int i) {
        return i < tokens.size() &&
               (tokens[i].kind == SqlToken::QuotedName ||
                (tokens[i].kind == SqlToken::Identifier && !isClauseWord(tokens[i].text.toUpper())));
    };
    // Duplicates are compared case-insensitively, and the first spelling wins.
    auto add = [&](const QString& name) {
        for (const QString& known : names) {
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                return;
        }
        names << name;
    };
    for (int i = 0; i < tokens.size(); ++i) {
        const bool from = tokens[i].is("FROM");
        if (!from && !tokens[i].is("JOIN"))
            continue;
        int j = i + 1;
        for (;;) {
            // A "(" after the word marks a function call, and a "(" in place of a name marks a
            // sub-select. Neither is a table, so collection after this keyword stops.
            if (!isName(j) || (j + 1 < tokens.size() && tokens[j + 1].text == QLatin1String("(")))
                break;
            add(tokens[j].name());
            ++j;
            // Skips an alias, with or without AS: in "FROM s_move AS move1", move1 is not taken as
            // a table. A clause word such as WHERE is not taken as an alias.
            if (j < tokens.size() && tokens[j].is("AS"))
                ++j;
            if (isName(j))
                ++j;
            // Only FROM continues over a comma list; JOIN names a single table.
            if (!from || j >= tokens.size() || tokens[j].text != QLatin1String(","))
                break;
            ++j;
        }
    }
    return names;
}
