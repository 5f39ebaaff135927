#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The two-list selection dialog: the members of something (the customers of a group) on one
// side, the others on the other; items move between the lists with the arrow buttons or a
// double click, and OK takes both lists as they are. The window gives the title, the captions of
// both lists, which side holds the members, the text of the cancel button and whether the lists
// are kept sorted (in Slovak order, also after every move).
class TwoListDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Side { Left, Right };

    struct Texts
    {
        QString title;
        QString membersCaption = QStringLiteral("Vybrané");
        QString othersCaption = QStringLiteral("Ponuka");
        QString cancelText = QStringLiteral("Zrušiť");
        Side membersSide = Side::Right;
        bool sorted = false;
    };

    TwoListDialog(const Texts& texts, const QStringList& members, const QStringList& others, QWidget* parent = nullptr);

    QStringList members() const;
    QStringList others() const;
    QListWidget* membersList() const { return m_members; }
    QListWidget* othersList() const { return m_others; }
    QPushButton* cancelButton() const { return m_cancel; }
    // The captions above the left and the right list.
    QString leftCaption() const;
    QString rightCaption() const;

    void addSelectedMembers();
    void removeSelectedMembers();
    void addAllMembers();
    void removeAllMembers();

private:
    void moveSelected(QListWidget* from, QListWidget* to);
    void moveAll(QListWidget* from, QListWidget* to);
    void put(QListWidget* list, const QString& text);

    bool m_sorted;
    QListWidget* m_members;
    QListWidget* m_others;
    QLabel* m_leftLabel;
    QLabel* m_rightLabel;
    QPushButton* m_cancel;
};
