/*
 * Scans a statement once, left to right, and cuts it into tokens that cover every character.
 * Because of this, join() rebuilds the input exactly and callers can edit tokens in place. Each
 * branch of tokenize() picks the token kind from the first one or two characters and then consumes
 * the longest run that fits. SqlToken's helpers read a token's text as a keyword, an unquoted name
 * or a string value.
 */
#include "SqlTokenizer.h"

#include "EngineError.h"

bool SqlToken::is(const char* word) const
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString SqlToken::name() const
{
    if (kind != QuotedName)
        return text;
    // Drops the outer quotes and turns each doubled quote back into one: "a""b" gives a"b.
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return inner;
}

QString SqlToken::stringValue() const
{
    // Expects a String token, whose first and last characters are its quotes: 'it''s' gives it's.
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner;
}

namespace {

// Any Unicode letter can start a word, so names with Slovak letters stay one identifier.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}
bool isWordChar(QChar c)
{
    return isWordStart(c) || c.isDigit();
}

} // namespace

QList<SqlToken> SqlTokenizer::tokenize(const QString& s)
{
    QList<SqlToken> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Appends the text from start up to the current position i, so each branch must first move i
    // past its token.
    auto push = [&](SqlToken::Kind kind, qsizetype from) { tokens.append({kind, s.mid(from, i - from)}); };

    while (i < n) {
        const qsizetype start = i;
        const QChar c = s.at(i);
        if (c.isSpace()) {
            while (i < n && s.at(i).isSpace())
                ++i;
            push(SqlToken::Whitespace, start);
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // Stops before the newline, which then starts a Whitespace token.
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            push(SqlToken::Comment, start);
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                throw EngineError(QStringLiteral("Neukončená poznámka v príkaze SQL: %1").arg(s.mid(start, 40)));
            i = end + 2;
            push(SqlToken::Comment, start);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n)
                    throw EngineError(QStringLiteral("Neukončený reťazec v príkaze SQL: %1").arg(s.mid(start, 40)));
                // A doubled quote inside stays part of the token. Only the quote character that
                // opened the token closes it, so a ' inside "..." is plain text.
                if (s.at(i) == c) {
                    if (i + 1 < n && s.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == QLatin1Char('\'') ? SqlToken::String : SqlToken::QuotedName, start);
        } else if (c == QLatin1Char(':') && i + 1 < n && isWordStart(s.at(i + 1))) {
            // A colon followed by a word start opens a parameter such as :NAME; a lone colon falls
            // through to Symbol.
            ++i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            push(SqlToken::Parameter, start);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit() &&
                                   (tokens.isEmpty() || tokens.last().kind != SqlToken::Identifier))) {
            // A dot followed by a digit starts a number, as in .5, except directly after an
            // identifier. There "t.5" stays a name, a dot symbol and a number.
            while (i < n && s.at(i).isDigit())
                ++i;
            if (i < n && s.at(i) == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit()) {
                ++i;
                while (i < n && s.at(i).isDigit())
                    ++i;
            }
            // An exponent needs a digit after the e, or a sign and then a digit. So in "1e" and
            // "2e+" the e is left to start an identifier. i += 2 skips the e and the sign or first
            // digit.
            if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E')) && i + 1 < n &&
                (s.at(i + 1).isDigit() || ((s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-')) &&
                                           i + 2 < n && s.at(i + 2).isDigit()))) {
                i += 2;
                while (i < n && s.at(i).isDigit())
                    ++i;
            }
            push(SqlToken::Number, start);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s.at(i)))
                ++i;
            push(SqlToken::Identifier, start);
        } else {
            // Two-character operators are matched first. Any other character, including a lone
            // colon, becomes a one-character Symbol.
            static const char* const pairs[] = {"<>", "<=", ">=", "!=", "||"};
            bool matched = false;
            for (const char* p : pairs) {
                if (i + 1 < n && s.at(i) == QLatin1Char(p[0]) && s.at(i + 1) == QLatin1Char(p[1])) {
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched)
                ++i;
            push(SqlToken::Symbol, start);
        }
    }
    return tokens;
}

QString SqlTokenizer::join(const QList<SqlToken>& tokens)
{
    QString out;
    for (const SqlToken& t : tokens)
        out += t.text;
    return out;
}
