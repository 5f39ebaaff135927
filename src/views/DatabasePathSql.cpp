/*
 * Puts a database directory into SQL text. quotedDirectory refuses control characters and doubles
 * double quotes. withDirectory replaces each %s with that text and then tokenizes the result to
 * confirm that each quoted table name came out as directory plus file. quotedTable builds one such
 * name directly.
 */
#include "DatabasePathSql.h"

#include "app/TVaxolException.h"
#include "engine/SqlTokenizer.h"

#include <QDir>

namespace DatabasePathSql {

QString quotedDirectory(const QString& directory)
{
    for (const QChar c : directory)
        if (c.category() == QChar::Other_Control)
            throw TVaxolException(QStringLiteral("Cesta k databáze obsahuje riadiaci znak (napríklad koniec riadka) "
                                                 "a nemožno ju použiť v príkaze SQL."));
    QString quoted = directory;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return quoted;
}

QString withDirectory(const QString& statement, const QString& directory)
{
    const QString native = QDir::toNativeSeparators(directory);
    const QString quoted = quotedDirectory(native);
    QString sql = statement;
    QStringList expected; // the names the quoted table names must come out as
    // The search resumes after the inserted text, so a %s inside the directory itself is not
    // replaced again.
    for (qsizetype at = sql.indexOf(QStringLiteral("%s")); at >= 0;
         at = sql.indexOf(QStringLiteral("%s"), at + quoted.size())) {
        // The file name runs from after %s up to the next double quote, or to the end of the text
        // when there is none.
        const qsizetype end = sql.indexOf(QLatin1Char('"'), at);
        expected << native + sql.mid(at + 2, end < 0 ? -1 : end - at - 2);
        sql.replace(at, 2, quoted);
    }
    if (expected.isEmpty())
        return sql;
    // Each matching quoted name removes one expected entry, so two identical table names need two
    // such tokens.
    for (const SqlToken& token : SqlTokenizer::tokenize(sql))
        if (token.kind == SqlToken::QuotedName)
            expected.removeOne(token.name());
    if (!expected.isEmpty())
        throw TVaxolException(QStringLiteral("Cestu k databáze %1 nemožno použiť v príkaze SQL.").arg(native));
    return sql;
}

QString quotedTable(const QString& directory, const QString& file)
{
    return QLatin1Char('"') + quotedDirectory(QDir::toNativeSeparators(directory)) + file + QLatin1Char('"');
}

} // namespace DatabasePathSql
