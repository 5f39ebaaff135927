#pragma once

#include "BandReport.h"

class DataSet;
class QWidget;

// The printouts of the query screens: one report definition bound to its caller's result set.
// The caller creates it, fills its texts, chooses the value columns, prints it or shows its
// preview, and frees it. Common layout: the title (bold, centred) and the parameter line on the
// first page, "Vytlačené dňa:" and "Sledovaný rok:" on every page, italic column titles, the
// detail lines, the summary band and "Strana N" at the foot of every page.
class SummaryReport
{
public:
    virtual ~SummaryReport() = default;

    // The parameter line and the year text of the page header.
    virtual void setTexts(const QString& description, const QString& year);
    // Enables or disables each value's title, detail field, sum and average; a disabled value
    // leaves its place blank.
    void showColumns(bool turnover, bool profit, bool weight);

    void print();
    void preview(QWidget* parent = nullptr);
    bool writePdf(const QString& fileName, QString* error = nullptr);

    BandReport& report() { return m_report; }
    DataSet& dataSet() { return m_data; }

protected:
    SummaryReport(DataSet& data, const QString& title, const QString& jobName);
    // Sets the value fields (turnover, profit, weight) that ShowColumns switches.
    void setValueFields(const QString& turnover, const QString& profit, const QString& weight);
    void setYearText(const QString& year);
    // The summary lines: "Spolu" with the sums, and with `averageLabel` the averages over the
    // printed rows.
    void addValueSummary(const QString& totalLabel, const QString& averageLabel = {});
    // The type tables: number, name, weight, turnover, profit, and the sums.
    void setTypeColumns(const QString& numberField, const QString& nameTitle, const QString& nameField);
    static BandReport::Column moneyColumn(const QString& title, const QString& field, double widthMm = 30);
    static BandReport::Column weightColumn(const QString& title, const QString& field, double widthMm = 28);
    static BandReport::Column textColumn(const QString& title, const QString& field, double widthMm);
    static BandReport::Column numberColumn(const QString& title, const QString& field, double widthMm = 14);

    DataSet& m_data;
    BandReport m_report;
    QString m_turnover;
    QString m_profit;
    QString m_weight;
};

// The movement list of the turnover query screen over movements.
class TrptTovDet : public SummaryReport
{
public:
    explicit TrptTovDet(DataSet& data);
};

// The monthly summaries: sums and monthly averages.
class TrptMntSum : public SummaryReport
{
public:
    explicit TrptMntSum(DataSet& data);
};

// The weekly summaries: sums and weekly averages.
class TrptWklSum : public SummaryReport
{
public:
    explicit TrptWklSum(DataSet& data);
};

// Turnover per goods item.
class TrptTovSum : public SummaryReport
{
public:
    explicit TrptTovSum(DataSet& data);
};

// Turnover per goods group.
class TrptTskSum : public SummaryReport
{
public:
    explicit TrptTskSum(DataSet& data);
};

// Turnover per customer.
class TrptZakSum : public SummaryReport
{
public:
    explicit TrptZakSum(DataSet& data);
};

// Turnover per customer group.
class TrptZskSum : public SummaryReport
{
public:
    explicit TrptZskSum(DataSet& data);
};

// A list of the groups of one kind of the code-list window: "Kód" and the group's name, with
// the title repeated in the page header beside the print date.
class GroupListReport : public SummaryReport
{
public:
    // The list has neither a parameter line nor a year.
    void setTexts(const QString& description, const QString& year) override;

protected:
    GroupListReport(DataSet& data, const QString& title, const QString& nameTitle, const QString& jobName);
};

// The list of goods groups ("Zoznam skupín tovarov").
class TrptSkTov : public GroupListReport
{
public:
    explicit TrptSkTov(DataSet& data);
};

// The list of customer groups ("Zoznam skupín zákazníkov").
class TrptSkZak : public GroupListReport
{
public:
    explicit TrptSkZak(DataSet& data);
};

// The list of stock groups ("Zoznam skupín zásob").
class TrptSkZas : public GroupListReport
{
public:
    explicit TrptSkZas(DataSet& data);
};
