/*
 * Dialog that previews a BandReport on a DataSet through a QPrintPreviewWidget. Its toolbar offers
 * print, page set-up, PDF export, zoom, page moves and close. It renders to its own
 * high-resolution preview printer, which takes its page from the program's ReportPrinter and is
 * kept in step with it, so preview and print share size and orientation. The view asks for pages
 * through paintRequested, which renders the report afresh each time.
 */
#include "ReportPreview.h"

#include "app/FileChooser.h"
#include "app/Prompter.h"
#include "controls/ReportPrinter.h"
#include "reports/BandReport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreview::ReportPreview(BandReport& report, DataSet& data, QWidget* parent)
    : QDialog(parent), m_report(report), m_data(data), m_previewPrinter(QPrinter::HighResolution)
{
    // An empty job name falls back to the report title, which then also names the default PDF
    // file.
    const QString name = report.jobName().isEmpty() ? report.title() : report.jobName();
    setWindowTitle(name);
    // The pages as they will print: in the page set-up of the program's printer.
    const QPageLayout printed = printer().pageLayout();
    // The report takes its page from the shared printer first; the preview printer then copies it
    // from the report.
    m_report.setPage(printed.pageSize(), printed.orientation());
    // Full page puts the painter's origin at the paper's corner, leaving margins to the report.
    m_previewPrinter.setFullPage(true);
    m_previewPrinter.setPageSize(report.pageSize());
    m_previewPrinter.setPageOrientation(report.orientation());
    m_previewPrinter.setDocName(name);

    m_view = new QPrintPreviewWidget(&m_previewPrinter, this);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        m_report.render(m_data, painter, *printer);
    });
    // Also emitted when scrolling brings another page into view.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageText);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates an action on the bar and connects it with this dialog as context. It also keeps the
    // action in m_actions under its enum, so tooltips can be set below.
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
    add(PreviousPage, QStringLiteral("<"), QKeySequence(Qt::Key_PageUp),
        [this] { showPage(m_view->currentPage() - 1); });
    // The label lands between the previous and next buttons because actions and widgets are added
    // to the bar in order.
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_pageLabel);
    add(NextPage, QStringLiteral(">"), QKeySequence(Qt::Key_PageDown), [this] { showPage(m_view->currentPage() + 1); });
    add(LastPage, QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End),
        [this] { showPage(m_view->pageCount()); });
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
    m_view->fitToWidth();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

QString ReportPreview::pageText() const
{
    return m_pageLabel->text();
}

void ReportPreview::showPage(int page)
{
    m_view->setCurrentPage(page);
    updatePageText();
}

void ReportPreview::updatePageText()
{
    // For example "Strana 3 z 12".
    m_pageLabel->setText(QStringLiteral("Strana %1 z %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

QPrinter& ReportPreview::printer()
{
    return ReportPrinter::current().printer();
}

void ReportPreview::print()
{
    // Printing goes through ReportPrinter's shared printer, not the preview printer.
    if (ReportPrinter::current().setUp(this))
        printPages();
}

void ReportPreview::printPages()
{
    ReportPrinter::current().print(m_report, m_data);
}

void ReportPreview::pageSetup()
{
    // The dialog edits the shared printer, so an accepted layout stays there for later prints too.
    QPageSetupDialog dialog(&printer(), this);
    dialog.setWindowTitle(QStringLiteral("Nastavenie strany"));
    if (dialog.exec() == QDialog::Accepted)
        setPageLayout(printer().pageLayout());
}

void ReportPreview::setPageLayout(const QPageLayout& layout)
{
    m_report.setPage(layout.pageSize(), layout.orientation());
    // Both printers get the layout, so preview and print stay alike. updatePreview then repaints
    // through paintRequested.
    for (QPrinter* p : {&m_previewPrinter, &printer()}) {
        p->setPageSize(layout.pageSize());
        p->setPageOrientation(layout.orientation());
    }
    m_view->updatePreview();
}

bool ReportPreview::exportPdf()
{
    FileChooser::Request request;
    request.kind = FileChooser::Kind::Save;
    request.caption = QStringLiteral("Export do PDF");
    // A window titled "Tovary" proposes "Tovary.pdf".
    request.fileName = windowTitle() + QStringLiteral(".pdf");
    request.filter = QStringLiteral("Dokumenty PDF (*.pdf) |*.pdf");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString file = FileChooser::current().choose(request);
    // An empty path means the dialog was cancelled; this returns false with no message.
    if (file.isEmpty())
        return false;
    QString error;
    // On failure, error holds the reason, which is shown with the path in native separators.
    if (!m_report.writePdf(m_data, file, &error)) {
        Prompter::current().error(
            QStringLiteral("Súbor %1 sa nedá zapísať: %2").arg(QDir::toNativeSeparators(file), error));
        return false;
    }
    return true;
}
