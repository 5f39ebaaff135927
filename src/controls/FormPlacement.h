#pragma once

#include <QString>

class QWidget;
class DataGrid;

// Keeps a window's placement and layouts in the registry under the forms key
// (Software\ZUB\Vaxol\<major.minor>\Forms\<storage name>): the window's geometry, and for every
// named child the layout that belongs to it: a DataGrid's column order and widths
// ("<name>Columns"), a QSplitter's sizes ("<name>Splitter"), and the visibility of widgets
// marked with keepVisibility() ("<name>Visible"). A window names its storage key once:
// FormPlacement::attach(window, formsKey, "Tovary") restores everything at once and saves it
// when the window closes.
class FormPlacement
{
public:
    // `formsKey` is the application's forms key, "…\Forms\".
    FormPlacement(const QString& formsKey, const QString& storageName);

    // Restores now (call it once the window's widgets are built) and saves on every close of
    // the window.
    static void attach(QWidget* window, const QString& formsKey, const QString& storageName);
    // Marks a widget (a detail area) whose visibility is kept; it needs an object name.
    static void keepVisibility(QWidget* widget);

    // Geometry and every named child's layout.
    void restore(QWidget* window) const;
    void save(const QWidget* window) const;
    // One grid under a name of its own.
    void restoreGrid(DataGrid* grid, const QString& name) const;
    void saveGrid(const DataGrid* grid, const QString& name) const;

    const QString& key() const { return m_key; }

private:
    QString m_key;
};
