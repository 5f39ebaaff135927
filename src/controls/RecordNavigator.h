#pragma once

#include <QPointer>
#include <QWidget>

#include "engine/DataSet.h"
class QToolButton;

// Four buttons that move a data set to its first, prior, next and last row, each enabled only
// where it can move.
class RecordNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit RecordNavigator(QWidget* parent = nullptr);
    void setDataSet(DataSet* dataSet);

    QToolButton* firstButton() const { return m_first; }
    QToolButton* priorButton() const { return m_prior; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }

private:
    void updateButtons();
    void run(void (DataSet::*move)());

    QPointer<DataSet> m_dataSet;
    QToolButton* m_first;
    QToolButton* m_prior;
    QToolButton* m_next;
    QToolButton* m_last;
};
