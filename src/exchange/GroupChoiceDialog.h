#pragma once

#include <QDialog>
#include <memory>

class ChoiceBox;
class QPushButton;
class Table;

// "Export údajov skupiny zákazníkov": the customer group whose data a group package carries,
// chosen from the customer groups (CISEL, DRUH 1) by name. OK gives the group only when one is
// chosen.
class GroupChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GroupChoiceDialog(const QString& databasePath, QWidget* parent = nullptr);
    ~GroupChoiceDialog() override;

    ChoiceBox* groupChoice() const { return m_group; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Shows the dialog; true with the chosen group's KOD and name on OK with a group chosen.
    static bool ask(const QString& databasePath, QWidget* parent, int& code, QString& name);

private:
    std::unique_ptr<Table> m_groups;
    ChoiceBox* m_group;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
