/*
 * Declares the Prompter that shows questions and messages as QMessageBox dialogs over an optional
 * parent window.
 */
#pragma once

#include "app/Prompter.h"

class QWidget;

// Message boxes for the window program.
class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    Button ask(const QString& caption, const QString& text, Icon icon, int buttons) override;

private:
    // Parent of each message box; may be null.
    QWidget* m_parent;
};
