#pragma once

#include "engine/Query.h"

#include <QObject>
#include <QString>
#include <QVariant>

// The groups one item belongs to: the membership rows of the item (INTTOVAR, SKUPINA) in a
// membership table (TOVSKUP for goods groups, ZASSKUP for stock groups) with the group's name
// looked up among the groups of one kind of the code list CISEL, and the list of all groups of
// that kind by name for the choice of a group.
//
// A new membership row gets the item's key; choosing a group writes it into the current row
// (the new one, or an existing one whose group changes) and posts it. A group the item already
// belongs to is refused by the table's key with the engine's message; the row stays in edit.
class GroupMembership : public QObject
{
    Q_OBJECT

public:
    // `directory` holds the membership table `table`; `databasePath` the code list. `kind` is the
    // code-list kind DRUH (0 goods groups, 2 stock groups).
    GroupMembership(const QString& directory, const QString& table, const QString& databasePath, int kind,
                    QObject* parent = nullptr);
    ~GroupMembership() override;

    // Opens the list of groups and the item's rows (for the item set last).
    void open();
    void close();
    bool isOpen() const { return m_rows.isActive(); }

    // The item whose rows are shown (a null value: none). Re-reads the rows when they are open
    // and the item differs; a pending edit of the rows is posted first.
    void setItem(const QVariant& key);
    const QVariant& item() const { return m_item; }

    // The item's rows with the looked-up group name NAZOV.
    Query& rows() { return m_rows; }
    // The groups of the kind: KOD, NAZOV, ordered by name.
    Query& groups() { return m_groups; }

    // Inserts a row for the current item (a pending one is posted first); raises EngineError
    // when there is no item.
    void add();
    // Writes the group code into the current row (inserting one when there is none) and posts
    // it; raises EngineError when the engine refuses the row (the row stays in edit).
    void choose(const QVariant& groupCode);
    // Deletes the current row without asking; a row being inserted is dropped. False when there
    // is none.
    bool removeCurrent();

private:
    QVariant m_item;
    Query m_rows;
    Query m_groups;
};
