#pragma once

class BandReport;
class DataSet;
class QWidget;

// Where a report goes when the user prints or previews it. The printing library has no
// widgets: the window program installs the output that prints on the program's printer and
// opens the preview window (QtReportOutput). Until one is installed, printing and the preview
// are refused with a message through the prompter.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;

    // Prints the report over the rows of `data`; false when nothing was printed.
    virtual bool print(BandReport& report, DataSet& data);
    // Shows the preview window over the rows of `data` until the user closes it.
    virtual void preview(BandReport& report, DataSet& data, QWidget* parent);

    // The output reports use. Never null: the refusing one serves until one is installed.
    static ReportOutput& current();
    static void setCurrent(ReportOutput* output);
};

// Installs an output for the lifetime of the guard.
class ReportOutputGuard
{
public:
    explicit ReportOutputGuard(ReportOutput& output) { ReportOutput::setCurrent(&output); }
    ~ReportOutputGuard() { ReportOutput::setCurrent(nullptr); }
    ReportOutputGuard(const ReportOutputGuard&) = delete;
    ReportOutputGuard& operator=(const ReportOutputGuard&) = delete;
};
