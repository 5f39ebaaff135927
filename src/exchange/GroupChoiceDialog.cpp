/*
 * Shows a modal dialog for picking one customer group from a read-only table, filtered to DRUH=1
 * and ordered by NAZOV, through a ChoiceBox that keys each row by KOD and shows NAZOV. The static
 * ask() builds the dialog, runs it and reads the chosen key and text; the dialog owns the table
 * and closes it on destruction.
 */
#include "GroupChoiceDialog.h"

#include "controls/ChoiceBox.h"
#include "engine/Table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GroupChoiceDialog::GroupChoiceDialog(const QString& databasePath, QWidget* parent)
    : QDialog(parent), m_groups(std::make_unique<Table>(databasePath, QStringLiteral("Cisel.db")))
{
    setWindowTitle(QStringLiteral("Export údajov skupiny zákazníkov"));
    setModal(true);
    m_groups->setReadOnly(true);
    m_groups->setIndexFieldNames(QStringLiteral("NAZOV"));
    m_groups->setFilter(QStringLiteral("DRUH=1"));
    m_groups->setFiltered(true);

    m_group = new ChoiceBox(this);
    m_group->setToolTip(QStringLiteral("Vyber skupinu zákazníkov"));
    m_group->setMinimumContentsLength(30);
    m_group->setSource(m_groups.get(), QStringLiteral("KOD"), QStringLiteral("NAZOV"));
    auto* label = new QLabel(QStringLiteral("Skupina zákazníkov:"), this);
    label->setBuddy(m_group);

    m_ok = new QPushButton(QStringLiteral("    OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Storno"), this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
}

GroupChoiceDialog::~GroupChoiceDialog()
{
    m_groups->close();
}

bool GroupChoiceDialog::ask(const QString& databasePath, QWidget* parent, int& code, QString& name)
{
    GroupChoiceDialog dialog(databasePath, parent);
    // Cancel, or OK with nothing chosen, returns false and leaves code and name untouched.
    if (dialog.exec() != QDialog::Accepted || !dialog.m_group->isChosen())
        return false;
    code = dialog.m_group->key().toInt();
    name = dialog.m_group->currentText();
    return true;
}
