#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// "Tlačové zostavy tovarov": the choice of the goods printout, "Zoznam tovarov" (the default) or
// "Výrobné ceny".
class GoodsReportDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice { GoodsList, ProductionCosts };

    explicit GoodsReportDialog(QWidget* parent = nullptr);

    Choice choice() const;
    QRadioButton* button(Choice choice) const { return choice == GoodsList ? m_list : m_costs; }
    QPushButton* okButton() const { return m_ok; }

private:
    QRadioButton* m_list;
    QRadioButton* m_costs;
    QPushButton* m_ok;
};
