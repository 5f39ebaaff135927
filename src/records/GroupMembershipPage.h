#pragma once

#include <QWidget>

class DataGrid;
class FieldLookupCombo;
class GroupMembership;
class QPushButton;

// The page of an item's groups (goods groups in the goods window, stock groups in the stock
// window): a grid of the groups the item belongs to, the drop-down of all groups by name and
// the buttons "  Pridaj skupinu" (a new row for the item; the focus goes to the drop-down, and
// choosing a group there saves the row) and "  Vymaž skupinu" (deletes the current row without
// a question). A refused row (the item is already in the group) shows the engine's message.
class GroupMembershipPage : public QWidget
{
    Q_OBJECT

public:
    // `gridTitle`: "Skupina tovarov"; `listLabel`: "Názov skupiny tovarov". The grid is named
    // `gridName` for its stored layout.
    GroupMembershipPage(GroupMembership& data, const QString& gridTitle, const QString& listLabel,
                        const QString& gridName, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    FieldLookupCombo* groupList() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }

    // What the buttons and the drop-down do.
    void addGroup();
    void removeGroup();
    void chooseGroup(int index);

    // Reads the list of groups again (after the groups were opened anew).
    void reloadGroups();

private:
    GroupMembership& m_data;
    DataGrid* m_grid;
    FieldLookupCombo* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
};
