/*
 * Builds a dialog of two QListWidgets, one for members and one for the others, and moves items
 * between them. The constructor fills both lists through put, which keeps them in Slovak collation
 * order when sorting is on. It then maps members and others onto the left and right side: the
 * arrow buttons and double clicks are wired by side, while the public add and remove methods work
 * by role. members() and others() read the lists back top to bottom.
 */
#include "TwoListDialog.h"

#include "engine/SlovakCollation.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TwoListDialog::TwoListDialog(const Texts& texts, const QStringList& members, const QStringList& others, QWidget* parent)
    : QDialog(parent), m_sorted(texts.sorted)
{
    setWindowTitle(texts.title);
    m_members = new QListWidget(this);
    m_others = new QListWidget(this);
    m_members->setObjectName(QStringLiteral("members"));
    m_others->setObjectName(QStringLiteral("others"));
    for (QListWidget* list : {m_members, m_others})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const QString& item : members)
        put(m_members, item);
    for (const QString& item : others)
        if (!members.contains(item))
            put(m_others, item);

    const bool membersLeft = texts.membersSide == Side::Left;
    QListWidget* left = membersLeft ? m_members : m_others;
    QListWidget* right = membersLeft ? m_others : m_members;
    m_leftLabel = new QLabel(membersLeft ? texts.membersCaption : texts.othersCaption, this);
    m_rightLabel = new QLabel(membersLeft ? texts.othersCaption : texts.membersCaption, this);

    // The arrows point the way the items go.
    auto* toRight = new QPushButton(QStringLiteral(">"), this);
    auto* allToRight = new QPushButton(QStringLiteral(">>"), this);
    auto* toLeft = new QPushButton(QStringLiteral("<"), this);
    auto* allToLeft = new QPushButton(QStringLiteral("<<"), this);
    // The lambdas hold the side pointers chosen above. Both lists are children of the dialog and
    // are deleted with it.
    connect(toRight, &QPushButton::clicked, this, [this, left, right] { moveSelected(left, right); });
    connect(allToRight, &QPushButton::clicked, this, [this, left, right] { moveAll(left, right); });
    connect(toLeft, &QPushButton::clicked, this, [this, left, right] { moveSelected(right, left); });
    connect(allToLeft, &QPushButton::clicked, this, [this, left, right] { moveAll(right, left); });
    // A double click first selects the item, so moving the selection moves the clicked item.
    connect(left, &QListWidget::itemDoubleClicked, this, [this, left, right] { moveSelected(left, right); });
    connect(right, &QListWidget::itemDoubleClicked, this, [this, left, right] { moveSelected(right, left); });

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {toRight, allToRight, toLeft, allToLeft})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_cancel = box->button(QDialogButtonBox::Cancel);
    m_cancel->setText(texts.cancelText);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_leftLabel, 0, 0);
    grid->addWidget(m_rightLabel, 0, 2);
    grid->addWidget(left, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(right, 1, 2);
    grid->addWidget(box, 2, 0, 1, 3);
}

QString TwoListDialog::leftCaption() const
{
    return m_leftLabel->text();
}

QString TwoListDialog::rightCaption() const
{
    return m_rightLabel->text();
}

void TwoListDialog::put(QListWidget* list, const QString& text)
{
    // Without sorting the text is appended. With sorting it goes before the first item that
    // collates strictly after it, so equal texts land after the ones already there; for example, B
    // put into A, C gives at = 1.
    int at = list->count();
    if (m_sorted)
        for (int i = 0; i < list->count(); ++i)
            if (SlovakCollation::compare(text, list->item(i)->text()) < 0) {
                at = i;
                break;
            }
    list->insertItem(at, text);
}

namespace {
QStringList textsOf(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}
} // namespace

QStringList TwoListDialog::members() const
{
    return textsOf(m_members);
}

QStringList TwoListDialog::others() const
{
    return textsOf(m_others);
}

void TwoListDialog::moveSelected(QListWidget* from, QListWidget* to)
{
    // selectedItems returns a list by value, so items can be taken out of from while looping; each
    // text is read before its item is deleted.
    for (QListWidgetItem* item : from->selectedItems()) {
        const QString text = item->text();
        delete from->takeItem(from->row(item));
        put(to, text);
    }
}

void TwoListDialog::moveAll(QListWidget* from, QListWidget* to)
{
    // Always takes row 0, so an unsorted target receives the items in their current order.
    while (from->count() > 0) {
        QListWidgetItem* item = from->takeItem(0);
        put(to, item->text());
        delete item;
    }
}

void TwoListDialog::addSelectedMembers()
{
    moveSelected(m_others, m_members);
}
void TwoListDialog::removeSelectedMembers()
{
    moveSelected(m_members, m_others);
}
void TwoListDialog::addAllMembers()
{
    moveAll(m_others, m_members);
}
void TwoListDialog::removeAllMembers()
{
    moveAll(m_members, m_others);
}
