#pragma once

#include "reports/ReportOutput.h"

#include <QPrinter>
#include <functional>

class BandReport;
class DataSet;
class Progress;
class QWidget;

// The one printer of the program: "Nastavenie tlačiarne" of the main window sets it up (the
// printer and its page set-up), and every report, preview and chart prints on it. It starts as
// the system's default printer with A4 portrait paper. The main window installs its printer as
// the current one; until then a default one serves.
class ReportPrinter
{
public:
    // The set-up dialog over the printer: true when the user confirmed it. Tests script it.
    using SetupDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;

    ReportPrinter();

    QPrinter& printer() { return m_printer; }
    // Shows the set-up dialog ("Nastavenie tlačiarne"); true when the user confirmed it.
    bool setUp(QWidget* parent);
    // Replaces the set-up dialog (tests); an empty one restores the print dialog.
    void setSetupDialog(SetupDialog dialog) { m_setupDialog = std::move(dialog); }

    // Prints a band report on this printer, in its paper and orientation, with the progress
    // window. A printer that cannot start is reported through the Prompter; false then.
    bool print(BandReport& report, DataSet& data);

    // Prints a band report on a printer set to the report's paper, orientation and job name;
    // false when the printer cannot start.
    static bool printOn(BandReport& report, DataSet& data, QPrinter& printer, Progress* progress = nullptr);

    static ReportPrinter& current();
    // Installs a printer (not owned); null restores the default one.
    static void setCurrent(ReportPrinter* printer);

private:
    QPrinter m_printer;
    SetupDialog m_setupDialog;
};

// Installs a printer for the lifetime of the guard.
class ReportPrinterGuard
{
public:
    explicit ReportPrinterGuard(ReportPrinter& printer) { ReportPrinter::setCurrent(&printer); }
    ~ReportPrinterGuard() { ReportPrinter::setCurrent(nullptr); }
    ReportPrinterGuard(const ReportPrinterGuard&) = delete;
    ReportPrinterGuard& operator=(const ReportPrinterGuard&) = delete;
};

// The report output of the window program: printing on the program's printer and the preview
// window (ReportPreview).
class QtReportOutput : public ReportOutput
{
public:
    bool print(BandReport& report, DataSet& data) override;
    void preview(BandReport& report, DataSet& data, QWidget* parent) override;
};
