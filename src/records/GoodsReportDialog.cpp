/*
 * Offers two printouts as radio buttons under one group box, so exactly one of them is checked,
 * and the goods list starts checked. OK accepts and Storno rejects the dialog. choice reads the
 * checked button after the dialog closes.
 */
#include "GoodsReportDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

GoodsReportDialog::GoodsReportDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tlačové zostavy tovarov"));
    auto* group = new QGroupBox(QStringLiteral(" Zostava "), this);
    m_list = new QRadioButton(QStringLiteral("Zoznam tovarov"), group);
    m_costs = new QRadioButton(QStringLiteral("Výrobné ceny"), group);
    m_list->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);
    groupLayout->addWidget(m_costs);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

GoodsReportDialog::Choice GoodsReportDialog::choice() const
{
    // Any state other than the costs button being checked maps to GoodsList.
    return m_costs->isChecked() ? ProductionCosts : GoodsList;
}
