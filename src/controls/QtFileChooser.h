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
    // The extension of a Qt filter with one pattern: "Zošity programu Excel (*.xlsx)" → "xlsx".
    static QString suffixOf(const QString& qtFilter);

private:
    QWidget* m_parent;
};
