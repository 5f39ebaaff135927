#pragma once

#include <QList>
#include <QString>

// One token of a statement. The tokens of a statement, joined by their text, give back the
// statement exactly.
struct SqlToken
{
    enum Kind {
        Whitespace,
        Comment,    // -- to the end of the line, or /* ... */
        Identifier, // a bare word: keyword, name, file name part
        QuotedName, // "..." (text() holds the quotes; name() the content)
        String,     // '...' with '' inside
        Number,
        Parameter, // :NAME
        Symbol     // operators and punctuation: ( ) , . ; = <> < > <= >= + - * / ||
    };

    Kind kind;
    QString text;

    bool isSignificant() const { return kind != Whitespace && kind != Comment; }
    // Case-insensitive comparison with a keyword or symbol.
    bool is(const char* word) const;
    // The name without quotes for QuotedName, the text otherwise.
    QString name() const;
    // The value of a String token without its quotes.
    QString stringValue() const;
};

// Splits a statement into tokens. Knows strings, quoted names, comments and parameters, so that
// nothing inside a string or a comment is ever taken for SQL. An unterminated string or quoted
// name raises EngineError naming the statement part.
class SqlTokenizer
{
public:
    static QList<SqlToken> tokenize(const QString& statement);
    static QString join(const QList<SqlToken>& tokens);
};
