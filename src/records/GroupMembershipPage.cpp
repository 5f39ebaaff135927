/*
 * Connects the buttons and the drop-down to a GroupMembership. Add inserts a row and moves the
 * focus to the drop-down; picking an entry writes its code into the row and posts it; Remove
 * deletes the current row. Each action runs inside Prompter::showingErrors. The grid is read-only,
 * and the drop-down binds the rows' SKUPINA to KOD of the groups, showing NAZOV.
 */
#include "GroupMembershipPage.h"

#include "GroupMembership.h"
#include "app/Prompter.h"
#include "controls/DataGrid.h"
#include "controls/FieldEdits.h"
#include "engine/EngineError.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

GroupMembershipPage::GroupMembershipPage(GroupMembership& data, const QString& gridTitle, const QString& listLabel,
                                         const QString& gridName, QWidget* parent)
    : QWidget(parent), m_data(data), m_grid(new DataGrid(this)), m_list(new FieldLookupCombo(this)),
      m_add(new QPushButton(QStringLiteral("  Pridaj skupinu"), this)),
      m_remove(new QPushButton(QStringLiteral("  Vymaž skupinu"), this))
{
    m_grid->setObjectName(gridName);
    m_grid->setDataSet(&data.rows());
    m_grid->setColumns({{gridTitle, QStringLiteral("NAZOV"), 220}});
    m_grid->setReadOnly(true);
    m_list->setObjectName(gridName + QStringLiteral("List"));
    m_list->bind(&data.rows(), QStringLiteral("SKUPINA"), &data.groups(), QStringLiteral("KOD"),
                 QStringLiteral("NAZOV"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_grid, 0, 0, 1, 2);
    layout->addWidget(new QLabel(listLabel, this), 1, 0, 1, 2);
    layout->addWidget(m_list, 2, 0, 1, 2);
    layout->addWidget(m_add, 3, 0);
    layout->addWidget(m_remove, 3, 1);
    layout->setRowStretch(0, 1);

    connect(m_add, &QPushButton::clicked, this, &GroupMembershipPage::addGroup);
    connect(m_remove, &QPushButton::clicked, this, &GroupMembershipPage::removeGroup);
    connect(m_list, &QComboBox::activated, this, &GroupMembershipPage::chooseGroup);
}

void GroupMembershipPage::addGroup()
{
    // The focus moves first, so the next step is choosing the group for the new row.
    m_list->setFocus();
    Prompter::showingErrors([this] { m_data.add(); });
}

void GroupMembershipPage::removeGroup()
{
    Prompter::showingErrors([this] { m_data.removeCurrent(); });
}

void GroupMembershipPage::chooseGroup(int index)
{
    // An index of -1 means no entry and is ignored.
    if (index < 0)
        return;
    // The entry's item data is the group's KOD, the value written into SKUPINA.
    const QVariant code = m_list->itemData(index);
    Prompter::showingErrors([&] { m_data.choose(code); });
}

void GroupMembershipPage::reloadGroups()
{
    // The drop-down must be reloaded after the groups were opened anew.
    m_list->reloadItems();
}
