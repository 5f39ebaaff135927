/*
 * Builds the modal "Zobraz" choice, with three ticked check boxes beside an OK/Storno column, and
 * returns the accept state together with the three ticks.
 */
#include "TFSelectType.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFSelectType::TFSelectType(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Zobraz"));
    m_turnover = new QCheckBox(QStringLiteral("Obrat"), this);
    m_profit = new QCheckBox(QStringLiteral("Zisk"), this);
    m_weight = new QCheckBox(QStringLiteral("Hmotnosť"), this);
    m_ok = new QPushButton(QStringLiteral("    OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Storno"), this);
    m_ok->setDefault(true);
    auto* boxes = new QVBoxLayout;
    for (QCheckBox* box : {m_turnover, m_profit, m_weight}) {
        box->setChecked(true);
        boxes->addWidget(box);
    }
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFSelectType::Choice TFSelectType::ask()
{
    // The boxes are read after exec returns even on Storno, so the ticks come back as the user
    // left them and callers must look at accepted first.
    const bool accepted = exec() == QDialog::Accepted;
    return {accepted, m_turnover->isChecked(), m_profit->isChecked(), m_weight->isChecked()};
}
