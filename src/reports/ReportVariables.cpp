/*
 * Supplies the printouts' report variables from the application object, matching the names without
 * regard to case.
 */
#include "ReportVariables.h"

#include "app/TRukApplication.h"

QString GetReportVariable(const TRukApplication& app, const QString& name)
{
    // QString::compare with Qt::CaseInsensitive also matches "SPROGRAM" or "sprogram". With the
    // title "T" and the version "1.2" the result is "T v1.2".
    if (name.compare(QLatin1String("sProgram"), Qt::CaseInsensitive) == 0)
        return app.appTitle() + QStringLiteral(" v") + app.fileVersion();
    if (name.compare(QLatin1String("sYear"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Rok: ") + app.year() + QStringLiteral("   sklad: ") + app.stockId();
    // A default-constructed QString is null, not merely empty.
    return {};
}
