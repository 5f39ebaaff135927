#pragma once

#include "BandReport.h"

#include <memory>

class CustomerCards;
class RowsDataSet;
class TRukApplication;
class QWidget;

// The two printouts of the customers window's card page: the customer's card (master data, the
// contacts, the potential and the two memos as label and value lines) and the customer's visits,
// each with its reason, goal, result and negotiation topics with their content. A4 portrait;
// the program and the page number, the firm and the print date and time on every page; the
// customer's name and address under the title; grey stripes behind even lines.
class CustomerReport
{
public:
    enum Kind { Card, Visits };

    CustomerReport(Kind kind, CustomerCards& data, const TRukApplication& app);
    ~CustomerReport();

    BandReport& report() { return m_report; }
    DataSet& dataSet();
    void print() { m_report.print(dataSet()); }
    void preview(QWidget* parent = nullptr) { m_report.preview(dataSet(), parent); }
    bool writePdf(const QString& fileName, QString* error = nullptr)
    {
        return m_report.writePdf(dataSet(), fileName, error);
    }

    // Breaks a text into lines of at most `width` characters at blanks (and at its own line ends).
    static QStringList wrap(const QString& text, int width);

private:
    void fillCard(CustomerCards& data);
    void fillVisits(CustomerCards& data);

    std::unique_ptr<RowsDataSet> m_rows;
    BandReport m_report;
};
