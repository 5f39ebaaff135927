#pragma once

#include <QString>

class QWidget;
class DataGrid;

// Stores a window's placement and its grids' column widths in the registry under the forms key
// (Software\ZUB\Vaxol\<major.minor>\Forms\<storage name>), and restores them when the window
// opens.
class FormPlacement
{
public:
    // `formsKey` is the application's forms key, "…\Forms\".
    FormPlacement(const QString& formsKey, const QString& storageName);

    void restore(QWidget* window) const;
    void save(const QWidget* window) const;
    void restoreGrid(DataGrid* grid, const QString& name) const;
    void saveGrid(const DataGrid* grid, const QString& name) const;

private:
    QString m_key;
};
