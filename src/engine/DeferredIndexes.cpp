/*
 * Drops every index that has a stored CREATE statement, except the one name the query excludes,
 * while the table is still empty, and replays those statements later. begin() saves name and
 * statement pairs in m_indexes and build() consumes them, so build() follows begin() in the same
 * transaction.
 */
#include "DeferredIndexes.h"

#include "SqliteDb.h"

void DeferredIndexes::begin(SqliteDb& db, const QString& quotedTable)
{
    m_indexes.clear();
    // Any row means the table is not empty: nothing is dropped, m_indexes stays empty and build()
    // later returns false.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quotedTable)).isNull())
        return;
    SqlStatement list = db.prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL AND name <> 'primar'"));
    while (list.step())
        m_indexes.append({list.text(0), list.text(1)});
    for (const auto& index : std::as_const(m_indexes))
        db.exec(QStringLiteral("DROP INDEX %1").arg(SqliteDb::quoteName(index.first)));
}

bool DeferredIndexes::build(SqliteDb& db)
{
    if (m_indexes.isEmpty())
        return false;
    const auto indexes = std::exchange(m_indexes, {});
    // If the temporary store cannot be switched here, the indexes are built all the same, only
    // slower.
    db.tryExec(SqliteDb::sortingSettings());
    try {
        for (const auto& index : indexes)
            db.exec(index.second);
    } catch (...) {
        // Settings are restored before rethrowing, so a failed build leaves the connection in its
        // normal mode.
        db.tryExec(SqliteDb::defaultSettings());
        throw;
    }
    db.tryExec(SqliteDb::defaultSettings());
    return true;
}
