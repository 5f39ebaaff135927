#pragma once

#include <QDialog>

class DataGrid;
class Query;
class QPushButton;

// "Výber firmy z programu ZOLT": the accounting program's firms in a read-only grid, opened on
// the row the list stands on; a click on a column title orders the list by that column. The
// firm of the current row is the result.
class TFZoltFirmy : public QDialog
{
    Q_OBJECT

public:
    TFZoltFirmy(Query& firms, const QString& formsKey, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    // INTFIRMA of the current row; a null string when the list is empty.
    QString chosenFirm() const;

private:
    Query& m_firms;
    DataGrid* m_grid;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
