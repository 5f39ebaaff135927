#pragma once

#include <QDialog>
#include <QList>

class DataGrid;
class DataSetModel;
class QComboBox;
class QPushButton;
class TDMY;
class TdmoImp;
class TRukApplication;

// The transfer dialog "Prenos údajov zo skladu": the store to process and the movement types
// whose issue documents are transferred. On "&Preniesť" the choice goes into the transfer module
// and the configuration, and the store becomes the working store.
class TfrmImpStockDlg : public QDialog
{
    Q_OBJECT

public:
    // Fills the store list and the movement types (FormCreate); raises when the warehouse
    // tables cannot be read.
    TfrmImpStockDlg(TRukApplication& app, TdmoImp& data, TDMY& transfer, QWidget* parent = nullptr);
    ~TfrmImpStockDlg() override;

    // The main window's RunTransferDialog: prepares the warehouse queries and, when that
    // succeeds, shows the dialog. True when it was closed with "&Preniesť". An error while the
    // dialog is made is shown and gives false.
    static bool runTransferDialog(TRukApplication& app, TDMY& transfer, QWidget* parent = nullptr);

    QComboBox* storeCombo() const { return m_storeCombo; }
    DataGrid* moveGrid() const { return m_moveGrid; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // The ticked rows of the movement types, in the order they were ticked.
    const QList<int>& tickedRows() const { return m_ticked; }
    void setTicked(int row, bool ticked);

    void done(int result) override;

private:
    void btnOKClick();
    void ticksChanged();

    TRukApplication& m_app;
    TdmoImp& m_data;
    TDMY& m_transfer;
    QComboBox* m_storeCombo;
    DataSetModel* m_storeModel;
    DataGrid* m_moveGrid;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QList<int> m_ticked;
};
