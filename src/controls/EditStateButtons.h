#pragma once

class EditState;
class QAbstractButton;
class QAction;

// Wires a window's "Uložiť zmeny" and "Zrušiť zmeny" to an EditState: both are enabled exactly
// while a data set of the group (-1: of any group) is being edited or inserted; a click saves or
// cancels that group.
namespace EditStateButtons {

void bind(EditState& state, QAbstractButton* save, QAbstractButton* cancel, int group = -1);
void bind(EditState& state, QAction* save, QAction* cancel, int group = -1);

} // namespace EditStateButtons
