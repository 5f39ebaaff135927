/*
 * Keeps one item's membership rows together with the code list of groups of one kind, which also
 * serves as the lookup for each row's NAZOV. setItem changes the key and re-reads the rows only
 * once the code list is open. New rows get the key through the new-record hook, while choose and
 * removeCurrent work on the current row.
 */
#include "GroupMembership.h"

#include "engine/EngineError.h"

GroupMembership::GroupMembership(const QString& directory, const QString& table, const QString& databasePath, int kind,
                                 QObject* parent)
    : QObject(parent), m_rows(directory, QStringLiteral("select * from %1 where (INTTOVAR=:REF)").arg(table)),
      m_groups(databasePath, QStringLiteral("select KOD, NAZOV from Cisel.db where DRUH = %1 order by NAZOV").arg(kind))
{
    m_rows.setObjectName(table);
    m_rows.setRequestLive(true);
    m_groups.setObjectName(QStringLiteral("Cisel"));
    m_rows.addLookupField({QStringLiteral("NAZOV"), FieldType::Text, 30}, {QStringLiteral("SKUPINA")}, &m_groups,
                          {QStringLiteral("KOD")}, QStringLiteral("NAZOV"));
    // Every inserted row gets the item key held at the time of the insert.
    m_rows.setOnNewRecord([this](DataSet& d) { d.setValue(QStringLiteral("INTTOVAR"), m_item); });
}

GroupMembership::~GroupMembership() = default;

// Both are read to the end when opened: a statement left open would keep other windows from
// writing the code list or the memberships.
void GroupMembership::open()
{
    // The code list is read once and stays open across item changes; only the rows are read again.
    if (!m_groups.isActive()) {
        m_groups.open();
        m_groups.recordCount();
    }
    m_rows.close();
    m_rows.setParam(QStringLiteral("REF"), m_item, Query::ParamType::Integer);
    m_rows.open();
    m_rows.recordCount();
}

void GroupMembership::close()
{
    m_rows.close();
    m_groups.close();
}

void GroupMembership::setItem(const QVariant& key)
{
    // The same key is skipped only when the rows are open or the code list is closed. Open code
    // list with closed rows still re-opens.
    if (key == m_item && (m_rows.isActive() || !m_groups.isActive()))
        return;
    // A pending edit is posted before the key changes, so it is saved under the old item.
    if (m_rows.isActive() && m_rows.isEditing())
        m_rows.post();
    m_item = key;
    // While the code list is closed, only the key is stored.
    if (m_groups.isActive())
        open();
}

void GroupMembership::add()
{
    if (m_item.isNull())
        throw EngineError(QStringLiteral("Nie je vybraná položka, ku ktorej sa pridáva skupina."));
    m_rows.append();
}

void GroupMembership::choose(const QVariant& groupCode)
{
    // With no row in edit, an empty result gets a new row and otherwise the current row is edited.
    if (!m_rows.isEditing()) {
        if (m_rows.isEmpty())
            add();
        else
            m_rows.edit();
    }
    m_rows.setValue(QStringLiteral("SKUPINA"), groupCode);
    m_rows.post();
}

bool GroupMembership::removeCurrent()
{
    // A row being inserted is cancelled, since it is not yet in the table.
    if (m_rows.state() == DataSet::State::Insert) {
        m_rows.cancel();
        return true;
    }
    if (!m_rows.isActive() || m_rows.isEmpty())
        return false;
    return m_rows.remove();
}
