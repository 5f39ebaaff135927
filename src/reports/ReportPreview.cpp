/*
 * Shows a band report in a dialog around QPrintPreviewWidget, which draws into the dialog's own
 * high-resolution printer. Whenever the widget asks for pages, the report renders the data set
 * onto that printer, so preview, zoom and printing share one drawing path. Page set-up writes the
 * new paper back into the report, so the preview, later prints and PDF export agree. A small
 * helper builds the toolbar and files each action in m_actions under its enum value, and the page
 * label is refreshed on every preview change and page jump.
 */
#include "ReportPreview.h"

#include "BandReport.h"
#include "app/FileChooser.h"
#include "app/Prompter.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreview::ReportPreview(BandReport& report, DataSet& data, QWidget* parent)
    : QDialog(parent), m_report(report), m_data(data), m_printer(QPrinter::HighResolution)
{
    // When the report has no job name, the window title and document name fall back to the report
    // title; the window title later seeds the PDF file name.
    const QString name = report.jobName().isEmpty() ? report.title() : report.jobName();
    setWindowTitle(name);
    // Full-page mode puts the origin at the paper corner, so the report's own margins decide
    // placement; the printer takes the report's paper and orientation before the widget first
    // paints.
    m_printer.setFullPage(true);
    m_printer.setPageSize(report.pageSize());
    m_printer.setPageOrientation(report.orientation());
    m_printer.setDocName(name);

    m_view = new QPrintPreviewWidget(&m_printer, this);
    // Runs on each preview refresh and on printing; the report draws the whole data set onto
    // whichever printer is passed in.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        m_report.render(m_data, painter, *printer);
    });
    // Also emitted when scrolling brings another page into view.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageText);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates a text-only tool button, binds its shortcut and slot, and stores the action under
    // its enum so action() can return it.
    const auto add = [&](Action which, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        m_actions[which] = a;
    };
    add(Print, QStringLiteral("&Tlačiť..."), QKeySequence::Print, [this] { print(); });
    add(PageSetup, QStringLiteral("&Nastavenie strany..."), QKeySequence(), [this] { pageSetup(); });
    add(ExportPdf, QStringLiteral("&Export do PDF..."), QKeySequence(), [this] { exportPdf(); });
    bar->addSeparator();
    add(ZoomIn, QStringLiteral("Zväčšiť"), QKeySequence::ZoomIn, [this] { m_view->zoomIn(); });
    add(ZoomOut, QStringLiteral("Zmenšiť"), QKeySequence::ZoomOut, [this] { m_view->zoomOut(); });
    add(FitWidth, QStringLiteral("Na šírku strany"), QKeySequence(), [this] { m_view->fitToWidth(); });
    add(FitPage, QStringLiteral("Celá strana"), QKeySequence(), [this] { m_view->fitInView(); });
    bar->addSeparator();
    add(FirstPage, QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(1); });
    add(PreviousPage, QStringLiteral("<"), QKeySequence(Qt::Key_PageUp), [this] { showPage(m_view->currentPage() - 1); });
    // The page label is added between the previous and next buttons, so it sits between them on
    // the toolbar.
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_pageLabel);
    // Previous and next step one page from the widget's current page; last page jumps to the
    // widget's page count.
    add(NextPage, QStringLiteral(">"), QKeySequence(Qt::Key_PageDown), [this] { showPage(m_view->currentPage() + 1); });
    add(LastPage, QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { showPage(m_view->pageCount()); });
    bar->addSeparator();
    add(Close, QStringLiteral("&Zavrieť"), QKeySequence(), [this] { reject(); });
    m_actions[FirstPage]->setToolTip(QStringLiteral("Prvá strana"));
    m_actions[PreviousPage]->setToolTip(QStringLiteral("Predchádzajúca strana"));
    m_actions[NextPage]->setToolTip(QStringLiteral("Nasledujúca strana"));
    m_actions[LastPage]->setToolTip(QStringLiteral("Posledná strana"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    resize(980, 980);
    // Fits to width after the resize, so the first view fills the window's width.
    m_view->fitToWidth();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const { return m_view->pageCount(); }

int ReportPreview::currentPage() const { return m_view->currentPage(); }

QString ReportPreview::pageText() const { return m_pageLabel->text(); }

void ReportPreview::showPage(int page)
{
    // The label is refreshed right after the jump instead of waiting for the widget's signal.
    m_view->setCurrentPage(page);
    updatePageText();
}

void ReportPreview::updatePageText()
{
    m_pageLabel->setText(QStringLiteral("Strana %1 z %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void ReportPreview::print()
{
    // The dialog edits m_printer itself, so accepted settings stay for later prints from this
    // window.
    QPrintDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Tlač"));
    if (dialog.exec() == QDialog::Accepted)
        printPages();
}

// The widget prints by requesting its pages again on the printer, so the paintRequested handler
// draws them a second time.
void ReportPreview::printPages() { m_view->print(); }

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Nastavenie strany"));
    if (dialog.exec() == QDialog::Accepted)
        setPageLayout(m_printer.pageLayout());
}

void ReportPreview::setPageLayout(const QPageLayout& layout)
{
    // The report takes the layout first so later renders and PDF export use the same paper;
    // updatePreview then redraws the pages.
    m_report.setPage(layout.pageSize(), layout.orientation());
    m_printer.setPageSize(layout.pageSize());
    m_printer.setPageOrientation(layout.orientation());
    m_view->updatePreview();
}

bool ReportPreview::exportPdf()
{
    FileChooser::Request request;
    request.kind = FileChooser::Kind::Save;
    request.caption = QStringLiteral("Export do PDF");
    request.fileName = windowTitle() + QStringLiteral(".pdf");
    request.filter = QStringLiteral("Dokumenty PDF (*.pdf) |*.pdf");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString file = FileChooser::current().choose(request);
    if (file.isEmpty())
        return false;
    QString error;
    // The PDF is written from the report and data set directly, not through m_printer, so it
    // follows the report's page settings, including any from page set-up; on failure the path is
    // shown with native separators.
    if (!m_report.writePdf(m_data, file, &error)) {
        Prompter::current().error(QStringLiteral("Súbor %1 sa nedá zapísať: %2").arg(QDir::toNativeSeparators(file), error));
        return false;
    }
    return true;
}
