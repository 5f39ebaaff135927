#pragma once

#include <QDialog>
#include <QPrinter>
#include <array>

class BandReport;
class DataSet;
class QAction;
class QLabel;
class QPageLayout;
class QPrintPreviewWidget;

// The preview window of a band report: its pages as they will print, with printing, page set-up,
// export to PDF, zoom and paging. The report and its data set must outlive the window.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    enum Action { Print, PageSetup, ExportPdf, ZoomIn, ZoomOut, FitWidth, FitPage, FirstPage, PreviousPage, NextPage, LastPage, Close, ActionCount };

    ReportPreview(BandReport& report, DataSet& data, QWidget* parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget* view() const { return m_view; }
    QPrinter& printer() { return m_printer; }
    QAction* action(Action which) const { return m_actions[which]; }
    int pageCount() const;
    int currentPage() const;
    // "Strana 2 z 5".
    QString pageText() const;

    // The print dialog, then the pages on the chosen printer.
    void print();
    // The pages on the preview's printer as it is set, without a dialog.
    void printPages();
    // The page set-up dialog; on OK the report takes its paper and orientation.
    void pageSetup();
    // Takes the paper and orientation of a page layout and draws the pages again.
    void setPageLayout(const QPageLayout& layout);
    // Asks for a file through the file chooser and writes the pages to it as PDF. False when the
    // user cancels or the file cannot be written (the reason is shown).
    bool exportPdf();

private:
    void showPage(int page);
    void updatePageText();

    BandReport& m_report;
    DataSet& m_data;
    QPrinter m_printer;
    QPrintPreviewWidget* m_view;
    QLabel* m_pageLabel;
    std::array<QAction*, ActionCount> m_actions{};
};
