#pragma once

#include "Prompter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DataSet;

// The save/cancel state of a window with editable records. A window declares its data sets in
// groups: the data sets of a group are saved and cancelled together and asked about with one
// question when the window closes (the customer card and its current visit; or one group per
// code-list kind). The helper
// - tells whether anything is being edited or inserted (the window's "Uložiť zmeny" and "Zrušiť
//   zmeny" follow it, see EditStateButtons),
// - keeps one pending-changes flag per group, set when one of its data sets enters edit or
//   insert state and cleared when all have left it,
// - saves (posts every editing data set of a group in the declared order) and cancels,
// - asks the Yes/No/Cancel question through the Prompter: Yes saves, No discards, Cancel keeps
//   the edits and stops.
// A save the engine refuses is shown with the engine's message; the record stays in edit state
// and its flag stays set.
class EditState : public QObject
{
    Q_OBJECT

public:
    // The question asked about a group with pending changes.
    struct Question
    {
        QString text;
        QString caption = Prompter::defaultCaption();
        Prompter::Icon icon = Prompter::Icon::Question;
    };

    explicit EditState(QObject* parent = nullptr);

    // Declares a group; returns its number (0, 1, ... in declaration order, which is also the
    // order of the close questions). Data sets are posted in the order given.
    int addGroup(const QList<DataSet*>& dataSets, const Question& question);
    int groupCount() const { return int(m_groups.size()); }

    // Whether a data set of the group (-1: of any group) is in edit or insert state.
    bool isEditing(int group = -1) const;
    // The group's pending-changes flag.
    bool isPending(int group) const;
    // Whether any group has its flag set.
    bool anyPending() const;

    // Posts every editing data set of the group (-1: of every group, in order); stops at the first
    // refusal, which is shown. True when everything was saved.
    bool save(int group = -1);
    // Cancels the edits of the group (-1: of every group).
    void cancel(int group = -1);

    // When the group has pending changes, asks its question: Yes saves, No cancels, Cancel
    // leaves everything as it is. False for Cancel and for a refused save.
    bool askToSave(int group);
    // The close question: asks about every pending group in declaration order (sending
    // aboutToAsk first, so that the window can show the group's page); Cancel or a refused save
    // stops at once and later groups are not asked. True when the window may close.
    bool queryClose();

Q_SIGNALS:
    // Something started or stopped being edited (the buttons follow isEditing()).
    void editingChanged();
    void pendingChanged(int group, bool pending);
    void aboutToAsk(int group);

private:
    struct Group
    {
        QList<QPointer<DataSet>> dataSets;
        Question question;
        bool pending = false;
    };

    void stateChanged(int group);
    bool groupEditing(const Group& g) const;
    QList<int> groupsOf(int group) const;

    QList<Group> m_groups;
};
