#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// The choice "Zobraz": which values to show or print (turnover, profit, weight), all ticked when
// it opens. The caller creates it, asks and frees it.
class TFSelectType : public QDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        bool accepted = false;
        bool turnover = false;
        bool profit = false;
        bool weight = false;
    };

    explicit TFSelectType(QWidget* parent = nullptr);

    // Shows the dialog modally; accepted when the user pressed "    OK".
    Choice ask();

    QCheckBox* turnoverBox() const { return m_turnover; }
    QCheckBox* profitBox() const { return m_profit; }
    QCheckBox* weightBox() const { return m_weight; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QCheckBox* m_turnover;
    QCheckBox* m_profit;
    QCheckBox* m_weight;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
