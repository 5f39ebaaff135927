/*
 * Binds a save control and a cancel control, either buttons or actions, to one EditState group.
 * Both controls are enabled from the group's editing state, re-read on every editingChanged
 * signal, and a click calls save or cancel for that group. The two bind overloads differ only in
 * the click signal they pass to the shared template.
 */
#include "EditStateButtons.h"

#include "app/EditState.h"

#include <QAbstractButton>
#include <QAction>

namespace EditStateButtons {

namespace {

template <typename Control, typename Clicked>
void wire(EditState& state, Control* save, Control* cancel, int group, Clicked clicked)
{
    // Reads isEditing(group) afresh on each call. Either control may be null and is then skipped.
    const auto follow = [&state, save, cancel, group] {
        const bool editing = state.isEditing(group);
        for (Control* c : {save, cancel})
            if (c)
                c->setEnabled(editing);
    };
    // The connection's context is save, or cancel when save is null, so the connection ends with
    // that control. The lambda holds state by reference, so state must outlive it.
    QObject::connect(&state, &EditState::editingChanged, save ? static_cast<QObject*>(save) : cancel, follow);
    if (save)
        QObject::connect(save, clicked, &state, [&state, group] { state.save(group); });
    if (cancel)
        QObject::connect(cancel, clicked, &state, [&state, group] { state.cancel(group); });
    // Run once now so that the controls start in the current state rather than waiting for the
    // first editingChanged.
    follow();
}

} // namespace

void bind(EditState& state, QAbstractButton* save, QAbstractButton* cancel, int group)
{
    wire(state, save, cancel, group, &QAbstractButton::clicked);
}

void bind(EditState& state, QAction* save, QAction* cancel, int group)
{
    wire(state, save, cancel, group, &QAction::triggered);
}

} // namespace EditStateButtons
