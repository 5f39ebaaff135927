/*
 * Shows a Prompter question as a modal QMessageBox. It sets the icon, adds a Slovak-captioned
 * button for each bit set in the mask, and maps the clicked button back to Prompter's value.
 */
#include "QtPrompter.h"

#include <QMessageBox>
#include <QPushButton>

Prompter::Button QtPrompter::ask(const QString& caption, const QString& text, Icon icon, int buttons)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    struct Pair
    {
        Button ours;
        QMessageBox::StandardButton qt;
        const char* text;
    };
    const Pair pairs[] = {{Yes, QMessageBox::Yes, "Áno"},
                          {No, QMessageBox::No, "Nie"},
                          {Ok, QMessageBox::Ok, "OK"},
                          {Cancel, QMessageBox::Cancel, "Zrušiť"}};
    // Buttons are added in the table's order for each bit set in buttons.
    for (const Pair& p : pairs)
        if (buttons & p.ours)
            box.addButton(p.qt)->setText(QString::fromUtf8(p.text));
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Pair& p : pairs)
        if (clicked == p.qt)
            return p.ours;
    // When the clicked button maps to nothing in the table, the answer falls back to Cancel, then
    // No, then Ok, by which of them were offered.
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}
