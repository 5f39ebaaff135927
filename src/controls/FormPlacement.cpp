#include "FormPlacement.h"

#include "DataGrid.h"
#include "app/Registry.h"

#include <QWidget>

FormPlacement::FormPlacement(const QString& formsKey, const QString& storageName)
{
    m_key = formsKey;
    if (!m_key.endsWith(QLatin1Char('\\')))
        m_key += QLatin1Char('\\');
    m_key += storageName;
}

void FormPlacement::restore(QWidget* window) const
{
    const QByteArray geometry = Registry::value(m_key, QStringLiteral("Geometry")).toByteArray();
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
}

void FormPlacement::save(const QWidget* window) const
{
    Registry::setValue(m_key, QStringLiteral("Geometry"), window->saveGeometry());
}

void FormPlacement::restoreGrid(DataGrid* grid, const QString& name) const
{
    const QString layout = Registry::readString(m_key, name + QStringLiteral("Columns"));
    if (!layout.isEmpty())
        grid->restoreColumnLayout(layout);
}

void FormPlacement::saveGrid(const DataGrid* grid, const QString& name) const
{
    Registry::setValue(m_key, name + QStringLiteral("Columns"), grid->columnLayout());
}
