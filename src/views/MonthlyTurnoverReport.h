#pragma once

#include "MonthlyTurnoverData.h"
#include "reports/BandReport.h"

class TRukApplication;
class QWidget;

// The printouts of the monthly turnover browser: the yearly report over the months (with the
// year's totals and monthly averages) and the monthly report of each tab over that tab's result
// set (with the totals and the margin of the printed rows). A4 portrait; the title, sProgram,
// the page number, the date and time and sYear on every page; cream column titles with the
// ordering column in italics; grey stripes behind even lines; the application title at the
// foot.
class MonthlyTurnoverReport
{
public:
    // `which` selects the report: Months the yearly one, the others the monthly one of that tab.
    MonthlyTurnoverReport(MonthlyTurnoverData::Set which, MonthlyTurnoverData& data, const TRukApplication& app);

    BandReport& report() { return m_report; }
    DataSet& dataSet() { return m_data.set(m_which); }

    void print() { m_report.print(dataSet()); }
    void preview(QWidget* parent = nullptr) { m_report.preview(dataSet(), parent); }
    bool writePdf(const QString& fileName, QString* error = nullptr)
    {
        return m_report.writePdf(dataSet(), fileName, error);
    }

    // The monthly margin: profit / turnover × 100 when the turnover is above 0, otherwise 0.
    static double margin(double profit, double turnover) { return turnover > 0 ? profit / turnover * 100 : 0; }

private:
    void setYearly();
    void setMonthly();

    MonthlyTurnoverData::Set m_which;
    MonthlyTurnoverData& m_data;
    BandReport m_report;
};
