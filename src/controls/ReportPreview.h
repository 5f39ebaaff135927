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

// The preview window of a band report: its pages as they will print on the program's printer
// (ReportPrinter, in its page set-up), with printing, page set-up, export to PDF, zoom and
// paging. The report and its data set must outlive the window.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    enum Action {
        Print,
        PageSetup,
        ExportPdf,
        ZoomIn,
        ZoomOut,
        FitWidth,
        FitPage,
        FirstPage,
        PreviousPage,
        NextPage,
        LastPage,
        Close,
        ActionCount
    };

    ReportPreview(BandReport& report, DataSet& data, QWidget* parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget* view() const { return m_view; }
    // The printer the pages go to: the program's printer.
    QPrinter& printer();
    QAction* action(Action which) const { return m_actions[which]; }
    int pageCount() const;
    int currentPage() const;
    // "Strana 2 z 5".
    QString pageText() const;

    // The print dialog of the program's printer, then the pages on it.
    void print();
    // The pages on the program's printer as it is set, without a dialog.
    void printPages();
    // The page set-up dialog of the program's printer; on OK the report takes its paper and
    // orientation.
    void pageSetup();
    // Takes the paper and orientation of a page layout (for the program's printer too) and draws
    // the pages again.
    void setPageLayout(const QPageLayout& layout);
    // Asks for a file through the file chooser and writes the pages to it as PDF. False when the
    // user cancels or the file cannot be written (the reason is shown).
    bool exportPdf();

private:
    void showPage(int page);
    void updatePageText();

    BandReport& m_report;
    DataSet& m_data;
    QPrinter m_previewPrinter; // draws the pages on screen only
    QPrintPreviewWidget* m_view;
    QLabel* m_pageLabel;
    std::array<QAction*, ActionCount> m_actions{};
};
