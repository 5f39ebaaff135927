#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QPushButton;
class TRukApplication;

// The directories dialog "Nastavenie pracovných adresárov": the warehouse program's data, another
// installation, the stock data and the Excel exports. Each field offers the registry value and
// the folders entered before (the history keys of the current database's configuration
// section). OK refuses a warehouse directory without the warehouse's tables; otherwise it writes
// the registry values and the history and reloads the warehouse directory.
class TFKonfAdr : public QDialog
{
    Q_OBJECT

public:
    enum Field { Warehouse, OtherInstallation, Stock, Excel, FieldCount };

    explicit TFKonfAdr(TRukApplication& app, QWidget* parent = nullptr);

    QComboBox* field(Field f) const { return m_fields[f]; }
    QPushButton* browseButton(Field f) const { return m_browse[f]; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

private:
    void fillField(Field f);
    void browse(Field f);
    void saveHistory(Field f);

    TRukApplication& m_app;
    std::array<QComboBox*, FieldCount> m_fields{};
    std::array<QPushButton*, FieldCount> m_browse{};
    QPushButton* m_ok;
};
