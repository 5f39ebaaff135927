/*
 * Keeps the program's one printer and prints band reports on it. current() hands out the printer
 * installed through setCurrent, or a fallback built on first use. print copies that printer's
 * paper and orientation into the report; printOn then sets any QPrinter back from the report and
 * lets the report render itself through a QPainter. QtReportOutput routes the report output
 * interface to this printer and to a modal ReportPreview.
 */
#include "ReportPrinter.h"

#include "ReportPreview.h"

#include "app/Progress.h"
#include "app/Prompter.h"
#include "reports/BandReport.h"

#include <QPainter>
#include <QPrintDialog>

namespace {
// Set by setCurrent and not owned; while it is null the fallback serves.
ReportPrinter* g_current = nullptr;
}

ReportPrinter::ReportPrinter() : m_printer(QPrinter::HighResolution)
{
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    m_printer.setPageOrientation(QPageLayout::Portrait);
}

bool ReportPrinter::setUp(QWidget* parent)
{
    if (m_setupDialog)
        return m_setupDialog(m_printer, parent);
    QPrintDialog dialog(&m_printer, parent);
    dialog.setWindowTitle(QStringLiteral("Nastavenie tlačiarne"));
    // Print-to-file is turned off in the dialog, so the set-up chooses a real printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

bool ReportPrinter::print(BandReport& report, DataSet& data)
{
    const QPageLayout layout = m_printer.pageLayout();
    // The report must take the paper first, because printOn copies the report's page back onto the
    // printer; without this step the user's set-up would be replaced by the report's old page.
    report.setPage(layout.pageSize(), layout.orientation());
    if (printOn(report, data, m_printer, &Progress::current()))
        return true;
    Prompter::current().error(
        QStringLiteral("Tlačiareň %1 nemôže začať tlač.")
            .arg(m_printer.outputFileName().isEmpty() ? m_printer.printerName() : m_printer.outputFileName()));
    return false;
}

bool ReportPrinter::printOn(BandReport& report, DataSet& data, QPrinter& printer, Progress* progress)
{
    printer.setFullPage(true);
    printer.setPageSize(report.pageSize());
    printer.setPageOrientation(report.orientation());
    printer.setDocName(report.jobName());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    report.render(data, painter, printer, progress);
    return painter.end();
}

ReportPrinter& ReportPrinter::current()
{
    // Never destroyed: a printer must not outlive the application object's teardown order.
    static ReportPrinter* fallback = new ReportPrinter;
    return g_current ? *g_current : *fallback;
}

void ReportPrinter::setCurrent(ReportPrinter* printer)
{
    g_current = printer;
}

bool QtReportOutput::print(BandReport& report, DataSet& data)
{
    return ReportPrinter::current().print(report, data);
}

void QtReportOutput::preview(BandReport& report, DataSet& data, QWidget* parent)
{
    ReportPreview dialog(report, data, parent);
    dialog.exec();
}
