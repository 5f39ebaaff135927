#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// The two-list selection dialog: items move between "available" and "chosen" with the arrow
// buttons or a double click; OK returns the chosen ones in their order.
class TwoListDialog : public QDialog
{
    Q_OBJECT

public:
    TwoListDialog(const QString& caption, const QStringList& available, const QStringList& chosen,
                  QWidget* parent = nullptr);

    QStringList chosen() const;
    QListWidget* availableList() const { return m_available; }
    QListWidget* chosenList() const { return m_chosen; }

    void moveToChosen();
    void moveToAvailable();
    void moveAllToChosen();
    void moveAllToAvailable();

private:
    static void moveSelected(QListWidget* from, QListWidget* to);
    static void moveAll(QListWidget* from, QListWidget* to);

    QListWidget* m_available;
    QListWidget* m_chosen;
};
