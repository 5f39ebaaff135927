#pragma once

#include "SummaryReports.h"

#include <QHash>

// The "Podľa typu" printout of the turnover query over movements: the table of totals by goods,
// goods groups, customers or customer groups. Its texts come as report variables: the two title
// lines strPageTitle1 and strPageTitle2 (centred on every page), the heading of the name column
// strTypeColHeading, and the name and quantity fields of the printed set strTypeVar and
// dblQtyVar. Columns: the name, "Množstvo", "Hmotnosť (kg)", "Obrat", "Zisk"; even rows shaded;
// "SPOLU:" with the four sums; the page number at the foot.
class MovementTypeReport : public SummaryReport
{
public:
    MovementTypeReport(DataSet& data, const QHash<QString, QString>& variables);

    // A variable's value; an unknown name gives a null string.
    QString variable(const QString& name) const;

private:
    QHash<QString, QString> m_variables;
};
