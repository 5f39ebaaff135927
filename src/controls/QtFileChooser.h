#pragma once

#include "app/FileChooser.h"

class QWidget;

// File and folder dialogs for the window program.
class QtFileChooser : public FileChooser
{
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    QString choose(const Request& request) override;

    // "Textové tabuľky pre Excel (*.csv) |*.csv" → "Textové tabuľky pre Excel (*.csv)".
    static QString qtFilter(const QString& filter);

private:
    QWidget* m_parent;
};
