/*
 * Tracks, for each declared group of data sets, whether any of them is in edit or insert state,
 * and drives posting, cancelling and the close question. addGroup connects each data set's
 * stateChanged signal to the private stateChanged(index), which recomputes the group's pending
 * flag and emits the signals. Data sets are held through QPointer, so one destroyed later is
 * skipped by every loop. groupsOf turns a group argument into the indices to visit, which save,
 * cancel and isEditing use; queryClose walks the groups in order and stops at the first refusal.
 */
#include "EditState.h"

#include "TVaxolException.h"
#include "engine/DataSet.h"
#include "engine/EngineError.h"

EditState::EditState(QObject* parent) : QObject(parent) {}

int EditState::addGroup(const QList<DataSet*>& dataSets, const Question& question)
{
    // Taken before the append, so it equals the group's position in m_groups; no member removes a
    // group, so the index each lambda captures stays valid.
    const int index = int(m_groups.size());
    Group g;
    g.question = question;
    for (DataSet* ds : dataSets) {
        g.dataSets << ds;
        connect(ds, &DataSet::stateChanged, this, [this, index] { stateChanged(index); });
    }
    m_groups << g;
    // Sets the flag at once when a data set is already editing at declaration, and sends the
    // signals.
    stateChanged(index);
    return index;
}

bool EditState::groupEditing(const Group& g) const
{
    for (const QPointer<DataSet>& ds : g.dataSets)
        if (ds && ds->isEditing())
            return true;
    return false;
}

QList<int> EditState::groupsOf(int group) const
{
    QList<int> list;
    // Any negative number selects every group; a number past the end gives an empty list, so
    // isEditing returns false, save returns true and cancel does nothing.
    if (group >= 0) {
        if (group < m_groups.size())
            list << group;
        return list;
    }
    for (int i = 0; i < m_groups.size(); ++i)
        list << i;
    return list;
}

bool EditState::isEditing(int group) const
{
    for (int i : groupsOf(group))
        if (groupEditing(m_groups[i]))
            return true;
    return false;
}

bool EditState::isPending(int group) const
{
    return group >= 0 && group < m_groups.size() && m_groups[group].pending;
}

bool EditState::anyPending() const
{
    for (const Group& g : m_groups)
        if (g.pending)
            return true;
    return false;
}

void EditState::stateChanged(int group)
{
    Group& g = m_groups[group];
    const bool editing = groupEditing(g);
    // pendingChanged goes out only on a real change of the flag, while editingChanged follows
    // every state change of any data set.
    if (editing != g.pending) {
        g.pending = editing;
        Q_EMIT pendingChanged(group, editing);
    }
    Q_EMIT editingChanged();
}

bool EditState::save(int group)
{
    for (int i : groupsOf(group)) {
        for (const QPointer<DataSet>& ds : m_groups[i].dataSets) {
            if (!ds || !ds->isEditing())
                continue;
            // Data sets posted before a refusal stay posted; the rest of this group and all later
            // groups stay in edit.
            try {
                ds->post();
                // A before-post handler may refuse without an error: the record stays in edit.
                if (ds->isEditing())
                    return false;
            } catch (const UserError& e) {
                Prompter::current().error(e.message());
                return false;
            }
        }
    }
    return true;
}

void EditState::cancel(int group)
{
    for (int i : groupsOf(group))
        for (const QPointer<DataSet>& ds : m_groups[i].dataSets)
            if (ds && ds->isEditing())
                ds->cancel();
}

bool EditState::askToSave(int group)
{
    // isPending is false for -1 and for numbers out of range, so askToSave(-1) returns true
    // without asking.
    if (!isPending(group))
        return true;
    const Question& q = m_groups[group].question;
    switch (Prompter::current().ask(q.caption, q.text, q.icon, Prompter::Yes | Prompter::No | Prompter::Cancel)) {
    case Prompter::Yes:
        return save(group);
    case Prompter::No:
        cancel(group);
        return true;
    // Cancel, or any other answer, keeps the edits and returns false.
    default:
        return false;
    }
}

bool EditState::queryClose()
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (!isPending(i))
            continue;
        Q_EMIT aboutToAsk(i);
        if (!askToSave(i))
            return false;
    }
    return true;
}
