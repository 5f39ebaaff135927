/*
 * Builds a row of four tool buttons that call DataSet's first, prior, next and last, and keeps
 * their enabled state in step with the data set's position. setDataSet moves the scroll, state and
 * data signal connections to the new data set. run performs one move, reports an EngineError
 * through the current Prompter, and re-checks the buttons.
 */
#include "RecordNavigator.h"

#include "app/Prompter.h"
#include "engine/DataSet.h"
#include "engine/EngineError.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {
QToolButton* makeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    return b;
}
} // namespace

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent)
{
    m_first = makeButton(this, QStyle::SP_MediaSkipBackward, QStringLiteral("Prvý riadok"));
    m_prior = makeButton(this, QStyle::SP_MediaSeekBackward, QStringLiteral("Predchádzajúci riadok"));
    m_next = makeButton(this, QStyle::SP_MediaSeekForward, QStringLiteral("Nasledujúci riadok"));
    m_last = makeButton(this, QStyle::SP_MediaSkipForward, QStringLiteral("Posledný riadok"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {m_first, m_prior, m_next, m_last})
        layout->addWidget(b);
    connect(m_first, &QToolButton::clicked, this, [this] { run(&DataSet::first); });
    connect(m_prior, &QToolButton::clicked, this, [this] { run(&DataSet::prior); });
    connect(m_next, &QToolButton::clicked, this, [this] { run(&DataSet::next); });
    connect(m_last, &QToolButton::clicked, this, [this] { run(&DataSet::last); });
    // With no data set bound yet, all four buttons start disabled.
    updateButtons();
}

void RecordNavigator::setDataSet(DataSet* dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &DataSet::scrolled, this, &RecordNavigator::updateButtons);
        connect(m_dataSet, &DataSet::stateChanged, this, &RecordNavigator::updateButtons);
        connect(m_dataSet, &DataSet::dataChanged, this, &RecordNavigator::updateButtons);
    }
    updateButtons();
}

// Takes a member pointer, so one method serves all four moves.
void RecordNavigator::run(void (DataSet::*move)())
{
    if (!m_dataSet)
        return;
    try {
        (m_dataSet->*move)();
    } catch (const EngineError& e) {
        // A failed move is shown as an error rather than thrown out of the click handler, and the
        // buttons are still updated below.
        Prompter::current().error(e.message());
    }
    updateButtons();
}

void RecordNavigator::updateButtons()
{
    // A negative recNo counts as no current row. With no data set, an inactive one or no row, all
    // four buttons are disabled.
    const bool active = m_dataSet && m_dataSet->isActive() && m_dataSet->recNo() >= 0;
    const bool atFirst = !active || m_dataSet->recNo() == 0;
    // Next and last stay enabled until every row is fetched, since a further row may exist. With
    // all 10 rows fetched and recNo 9, atLast is true; with only 10 fetched so far, it is false.
    const bool atLast = !active || (m_dataSet->allFetched() && m_dataSet->recNo() >= m_dataSet->fetchedCount() - 1);
    m_first->setEnabled(!atFirst);
    m_prior->setEnabled(!atFirst);
    m_next->setEnabled(!atLast);
    m_last->setEnabled(!atLast);
}
