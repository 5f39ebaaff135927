#include "TwoListDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TwoListDialog::TwoListDialog(const QString& caption, const QStringList& available, const QStringList& chosen,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    m_available = new QListWidget(this);
    m_chosen = new QListWidget(this);
    for (QListWidget* list : {m_available, m_chosen})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const QString& item : available)
        if (!chosen.contains(item))
            m_available->addItem(item);
    m_chosen->addItems(chosen);

    auto* toChosen = new QPushButton(QStringLiteral(">"), this);
    auto* allToChosen = new QPushButton(QStringLiteral(">>"), this);
    auto* toAvailable = new QPushButton(QStringLiteral("<"), this);
    auto* allToAvailable = new QPushButton(QStringLiteral("<<"), this);
    connect(toChosen, &QPushButton::clicked, this, &TwoListDialog::moveToChosen);
    connect(allToChosen, &QPushButton::clicked, this, &TwoListDialog::moveAllToChosen);
    connect(toAvailable, &QPushButton::clicked, this, &TwoListDialog::moveToAvailable);
    connect(allToAvailable, &QPushButton::clicked, this, &TwoListDialog::moveAllToAvailable);
    connect(m_available, &QListWidget::itemDoubleClicked, this, &TwoListDialog::moveToChosen);
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, &TwoListDialog::moveToAvailable);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {toChosen, allToChosen, toAvailable, allToAvailable})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Zrušiť"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Ponuka"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Vybrané"), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_chosen, 1, 2);
    grid->addWidget(box, 2, 0, 1, 3);
}

QStringList TwoListDialog::chosen() const
{
    QStringList items;
    for (int i = 0; i < m_chosen->count(); ++i)
        items << m_chosen->item(i)->text();
    return items;
}

void TwoListDialog::moveSelected(QListWidget* from, QListWidget* to)
{
    for (QListWidgetItem* item : from->selectedItems())
        to->addItem(from->takeItem(from->row(item)));
}

void TwoListDialog::moveAll(QListWidget* from, QListWidget* to)
{
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
}

void TwoListDialog::moveToChosen() { moveSelected(m_available, m_chosen); }
void TwoListDialog::moveToAvailable() { moveSelected(m_chosen, m_available); }
void TwoListDialog::moveAllToChosen() { moveAll(m_available, m_chosen); }
void TwoListDialog::moveAllToAvailable() { moveAll(m_chosen, m_available); }
