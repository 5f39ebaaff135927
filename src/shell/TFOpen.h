#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;
class TRukApplication;

// The selection dialog "Otvorenie sledovaného roka": the database, the year and the store the
// system works on. OK switches the application object to them (OpenYear), creating the store
// folder of the year from its templates when it is missing; with no store folder in the year the
// store "ziadny" is created.
class TFOpen : public QDialog
{
    Q_OBJECT

public:
    explicit TFOpen(TRukApplication& app, QWidget* parent = nullptr);

    // At start the dialog is shown with OK disabled until the user changes something.
    void setOkEnabled(bool enabled);

    QSpinBox* yearSpin() const { return m_yearSpin; }
    QComboBox* databaseCombo() const { return m_databaseCombo; }
    QComboBox* storeCombo() const { return m_storeCombo; }
    QPushButton* okButton() const { return m_ok; }
    // The database directory the store list is read from.
    const QString& databasePath() const { return m_databasePath; }

    void accept() override;

private:
    void fillStores(const QString& wished);
    void yearChanged();
    void databaseChanged();
    void enableOk();

    TRukApplication& m_app;
    QString m_databasePath;
    QSpinBox* m_yearSpin;
    QComboBox* m_databaseCombo;
    QComboBox* m_storeCombo;
    QPushButton* m_ok;
    bool m_filling = false;
};
