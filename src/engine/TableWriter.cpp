/*
 * Writes one table's records through prepared SQLite statements that are kept for reuse. With a
 * dBASE file attached, each change goes to the file first, and the file's record number becomes
 * the SQLite rowid. Failures of insert and update pass through translated, which rewords only a
 * unique-key violation and returns every other error unchanged.
 */
#include "TableWriter.h"

#include "FieldValues.h"
#include "SqliteDb.h"
#include "dbase/DbfFile.h"

TableWriter::TableWriter(SqliteDb& db, const QString& table, const FieldDefs& fields, const QString& displayName,
                         DbfFile* dbf)
    : m_db(db), m_table(table), m_fields(fields), m_displayName(displayName), m_dbf(dbf)
{
}

TableWriter::~TableWriter() = default;

EngineError TableWriter::translated(const EngineError& e) const
{
    // A duplicate key is recognised only by SQLite's message text.
    if (e.message().contains(QLatin1String("UNIQUE constraint failed")))
        return EngineError(
            QStringLiteral("Porušenie kľúča v tabuľke %1: záznam s týmto kľúčom už existuje.").arg(m_displayName));
    return e;
}

SqlStatement& TableWriter::statement(std::unique_ptr<SqlStatement>& slot, const QString& sql)
{
    if (!slot)
        slot = std::make_unique<SqlStatement>(m_db.prepare(sql));
    return *slot;
}

qint64 TableWriter::insert(const QVector<QVariant>& values)
{
    try {
        QStringList cols, marks;
        for (int i = 0; i < m_fields.size(); ++i) {
            cols << SqliteDb::quoteName(m_fields[i].name);
            // ?1 is the rowid, so field i binds to ?(i+2): three fields give VALUES (?1,
            // ?2,?3,?4).
            marks << QStringLiteral("?%1").arg(i + 2);
        }
        SqlStatement& st =
            statement(m_insert, QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (?1, %3)")
                                    .arg(m_table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        QVariant id;
        // Without a dBASE file, id stays null and SQLite picks the rowid itself. values must hold
        // at least one entry per field.
        if (m_dbf)
            id = m_dbf->append(QList<QVariant>(values.begin(), values.begin() + m_fields.size()));
        // Resetting before binding clears anything left on the cached statement; the reset after
        // exec leaves it idle.
        st.reset();
        st.bind(1, id);
        for (int i = 0; i < m_fields.size(); ++i)
            st.bind(i + 2, FieldValues::storedForm(values.value(i)));
        st.exec();
        st.reset();
    } catch (const EngineError& e) {
        throw translated(e);
    }
    return m_db.lastInsertRowId();
}

void TableWriter::update(qint64 id, const QVector<QVariant>& values, const QList<int>& changed)
{
    if (changed.isEmpty())
        return;
    QStringList key;
    for (int i : changed)
        key << QString::number(i);
    // Changed fields [2, 5] give the key "2,5" and a SET of fields 2 and 5 as ?2 and ?3, with the
    // rowid as ?1. Each distinct set of fields is prepared only once.
    std::shared_ptr<SqlStatement>& slot = m_updates[key.join(QLatin1Char(','))];
    try {
        if (!slot) {
            QStringList sets;
            for (int k = 0; k < changed.size(); ++k)
                sets << SqliteDb::quoteName(m_fields.at(changed[k]).name) + QStringLiteral(" = ?%1").arg(k + 2);
            slot = std::make_shared<SqlStatement>(m_db.prepare(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?1").arg(m_table, sets.join(QStringLiteral(", ")))));
        }
        if (m_dbf)
            m_dbf->update(id, QList<QVariant>(values.begin(), values.begin() + m_fields.size()));
        slot->reset();
        slot->bind(1, id);
        for (int k = 0; k < changed.size(); ++k)
            slot->bind(k + 2, FieldValues::storedForm(values.value(changed[k])));
        slot->exec();
        slot->reset();
    } catch (const EngineError& e) {
        // Leaves the cached statement reusable after a failed exec.
        if (slot)
            slot->reset();
        throw translated(e);
    }
}

void TableWriter::remove(qint64 id)
{
    if (m_dbf)
        m_dbf->setDeleted(id, true);
    SqlStatement& st = statement(m_delete, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_table));
    st.reset();
    st.bind(1, id);
    st.exec();
    st.reset();
}
