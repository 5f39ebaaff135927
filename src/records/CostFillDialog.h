#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

// "Automatické naplnenie výrobných nákladov": which month's production costs are filled for all
// goods, from another month ("Z iného mesiaca", the default) or from the defined cost
// ("Definované náklady"). Both month lists start without a choice.
class CostFillDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CostFillDialog(QWidget* parent = nullptr);

    QRadioButton* fromMonthButton() const { return m_fromMonth; }
    QRadioButton* definedButton() const { return m_defined; }
    QComboBox* targetList() const { return m_target; }
    QComboBox* sourceList() const { return m_source; }
    QPushButton* okButton() const { return m_ok; }

    // The chosen months, 1 to 12; 0 when none is chosen.
    int targetMonth() const;
    int sourceMonth() const;
    bool fromDefinedCost() const;
    // Whether the choice names a fill: a target month and a source month or the defined cost.
    bool isComplete() const;

private:
    QRadioButton* m_fromMonth;
    QRadioButton* m_defined;
    QComboBox* m_target;
    QComboBox* m_source;
    QPushButton* m_ok;
};
