/*
 * Saves and restores a window's layout in the registry, under one key made from the forms key and
 * a storage name. restore and save walk the window's children, taking DataGrids, QSplitters and
 * widgets marked by keepVisibility, and use only those with an object name. Each value is stored
 * as that name plus a suffix. attach restores at once and leaves a PlacementKeeper, owned by the
 * window, that saves on each close event.
 */
#include "FormPlacement.h"

#include "DataGrid.h"
#include "app/Registry.h"

#include <QEvent>
#include <QSplitter>
#include <QWidget>

namespace {

// Name of a dynamic property that keepVisibility sets to true and that restore and save read.
const char* const KeepVisibility = "vaxolKeepVisibility";

// Saves the layout of the window it watches whenever the window gets a close event.
class PlacementKeeper : public QObject
{
public:
    // The keeper is a child of the window, so it is deleted with it, and it holds its own copy of
    // the placement.
    PlacementKeeper(QWidget* window, FormPlacement placement) : QObject(window), m_placement(std::move(placement))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == parent())
            m_placement.save(static_cast<QWidget*>(watched));
        // Returns false so that the close event still reaches the window. The layout is saved even
        // if the window then ignores the close.
        return false;
    }

private:
    FormPlacement m_placement;
};

} // namespace

FormPlacement::FormPlacement(const QString& formsKey, const QString& storageName)
{
    m_key = formsKey;
    // The separator is added only when missing, so "Forms" and "Forms\" with storage name "Tovary"
    // both give "Forms\Tovary".
    if (!m_key.endsWith(QLatin1Char('\\')))
        m_key += QLatin1Char('\\');
    m_key += storageName;
}

void FormPlacement::attach(QWidget* window, const QString& formsKey, const QString& storageName)
{
    FormPlacement placement(formsKey, storageName);
    placement.restore(window);
    // Not deleted here, because the window owns the keeper.
    new PlacementKeeper(window, placement);
}

void FormPlacement::keepVisibility(QWidget* widget)
{
    widget->setProperty(KeepVisibility, true);
}

void FormPlacement::restore(QWidget* window) const
{
    const QByteArray geometry = Registry::value(m_key, QStringLiteral("Geometry")).toByteArray();
    // With nothing stored, the window keeps the geometry it was built with; each layout below is
    // treated the same way.
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
    // findChildren searches recursively, so nested grids count too. Two grids with the same object
    // name share one stored value.
    for (DataGrid* grid : window->findChildren<DataGrid*>())
        if (!grid->objectName().isEmpty())
            restoreGrid(grid, grid->objectName());
    for (QSplitter* splitter : window->findChildren<QSplitter*>()) {
        if (splitter->objectName().isEmpty())
            continue;
        const QByteArray state =
            Registry::value(m_key, splitter->objectName() + QStringLiteral("Splitter")).toByteArray();
        if (!state.isEmpty())
            splitter->restoreState(state);
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Only widgets that are both marked and named are touched; all others keep their
        // visibility.
        if (!widget->property(KeepVisibility).toBool() || widget->objectName().isEmpty())
            continue;
        const QVariant visible = Registry::value(m_key, widget->objectName() + QStringLiteral("Visible"));
        // isValid tells a missing value from a stored false.
        if (visible.isValid())
            widget->setVisible(visible.toBool());
    }
}

void FormPlacement::save(const QWidget* window) const
{
    Registry::setValue(m_key, QStringLiteral("Geometry"), window->saveGeometry());
    for (const DataGrid* grid : window->findChildren<const DataGrid*>())
        if (!grid->objectName().isEmpty())
            saveGrid(grid, grid->objectName());
    for (const QSplitter* splitter : window->findChildren<const QSplitter*>())
        if (!splitter->objectName().isEmpty())
            Registry::setValue(m_key, splitter->objectName() + QStringLiteral("Splitter"), splitter->saveState());
    for (const QWidget* widget : window->findChildren<const QWidget*>())
        if (widget->property(KeepVisibility).toBool() && !widget->objectName().isEmpty())
            Registry::setValue(m_key, widget->objectName() + QStringLiteral("Visible"), !widget->isHidden());
}

void FormPlacement::restoreGrid(DataGrid* grid, const QString& name) const
{
    // An empty string is taken as no stored layout.
    const QString layout = Registry::readString(m_key, name + QStringLiteral("Columns"));
    if (!layout.isEmpty())
        grid->restoreColumnLayout(layout);
}

void FormPlacement::saveGrid(const DataGrid* grid, const QString& name) const
{
    // Stored under the given name, so restoreGrid must be called with the same name to find it.
    Registry::setValue(m_key, name + QStringLiteral("Columns"), grid->columnLayout());
}
