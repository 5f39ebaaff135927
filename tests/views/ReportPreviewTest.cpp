/*
 * Tests the report preview window over a band report of 150 goods groups: paging, zooming, PDF
 * export, page setup, printing and striped text colours. SetUp fills the code list, opens a query
 * ordered by KOD and gives the report its title, job name, page footer and two columns. It also
 * makes a scripted file chooser the current one, and TearDown removes it again. Each test builds
 * its preview through open(), which draws the pages at once so page counts and page texts can be
 * read straight away. Checks that use pdfinfo are skipped when the tool is missing, and other
 * checks run pdftotext or pdftoppm.
 */
#include "AppFixture.h"
#include "ReportTestSupport.h"

#include "app/FileChooser.h"
#include "controls/ReportPreview.h"
#include "controls/ReportPrinter.h"
#include "engine/Query.h"
#include "reports/BandReport.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <gtest/gtest.h>

namespace {

// A list of 150 goods groups over three A4 portrait pages, and its preview window.
class Preview : public AppFixture
{
protected:
    void SetUp() override
    {
        // 150 rows fill exactly the three A4 portrait pages that the tests expect in portrait.
        addGoodsGroups(databaseDir(), 150);
        // Ordering by KOD puts Skupina 150 on the last page, which the printing test looks for on
        // page 3.
        m_data = std::make_unique<Query>(databaseDir(), QStringLiteral("select KOD, NAZOV from Cisel.db order by KOD"));
        m_data->open();
        m_report.setTitle(QStringLiteral("Zoznam skupín"));
        m_report.setJobName(QStringLiteral("Skupiny tovarov"));
        // The footer's third part carries the [Page#] placeholder; the text of page 3 shows it
        // printed as "Strana 3".
        m_report.setPageFooter({{{}, {}, QStringLiteral("Strana [Page#]")}});
        // Each column gives its heading and the query field it prints, and both fields are the
        // ones selected above.
        m_report.setColumns({{QStringLiteral("Kód"), QStringLiteral("KOD"), 20},
                             {QStringLiteral("Názov skupiny"), QStringLiteral("NAZOV"), 80}});
        // exportPdf asks this scripted chooser instead of opening a dialog; TearDown unsets it so
        // no later code reaches a chooser that died with the fixture.
        FileChooser::setCurrent(&m_chooser);
    }
    void TearDown() override { FileChooser::setCurrent(nullptr); }

    // The preview with its pages drawn.
    std::unique_ptr<ReportPreview> open()
    {
        auto preview = std::make_unique<ReportPreview>(m_report, *m_data);
        // Forcing the drawing here lets pageCount and pageText hold their real values before any
        // window is shown.
        preview->view()->updatePreview();
        return preview;
    }

    // Created in SetUp only after the rows are added, so the open query sees all 150 of them.
    std::unique_ptr<Query> m_data;
    BandReport m_report;
    ScriptedFileChooser m_chooser;
    ReportPrinter m_printer;
    // Declared after m_printer, so by C++ member order the guard is built after the printer and
    // destroyed before it.
    ReportPrinterGuard m_printerGuard{m_printer};
};

TEST_F(Preview, ShowsThePagesAndTurnsThem)
{
    m_data->moveTo(70);
    auto preview = open();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Skupiny tovarov"));
    EXPECT_EQ(preview->pageCount(), 3);
    EXPECT_EQ(m_report.pageCount(), 3);
    EXPECT_EQ(m_data->recNo(), 70); // drawing the pages keeps the current row
    // The preview opens on page 1 of the 3 pages.
    EXPECT_EQ(preview->pageText(), QStringLiteral("Strana 1 z 3"));

    preview->action(ReportPreview::NextPage)->trigger();
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_EQ(preview->pageText(), QStringLiteral("Strana 2 z 3"));
    preview->action(ReportPreview::LastPage)->trigger();
    EXPECT_EQ(preview->currentPage(), 3);
    // NextPage on the last page leaves the current page where it is.
    preview->action(ReportPreview::NextPage)->trigger(); // nothing beyond the last page
    EXPECT_EQ(preview->currentPage(), 3);
    preview->action(ReportPreview::FirstPage)->trigger();
    // FirstPage goes straight back from page 3 to page 1.
    EXPECT_EQ(preview->currentPage(), 1);
}

TEST_F(Preview, Zoom)
{
    auto preview = open();
    QPrintPreviewWidget* view = preview->view();
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitToWidth);
    // The fit-to-width factor depends on the widget's width, so the steps are checked as ratios of
    // it.
    const double start = view->zoomFactor();
    preview->action(ReportPreview::ZoomIn)->trigger();
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::CustomZoom);
    // One ZoomIn leaves fit-to-width for a custom zoom and multiplies the factor by 1.1.
    EXPECT_NEAR(view->zoomFactor(), start * 1.1, 1e-9);
    preview->action(ReportPreview::ZoomOut)->trigger();
    preview->action(ReportPreview::ZoomOut)->trigger();
    // Two ZoomOut steps from start × 1.1 give start × 1.1 / 1.1 / 1.1 = start / 1.1, so each step
    // divides by 1.1.
    EXPECT_NEAR(view->zoomFactor(), start / 1.1, 1e-9);
    preview->action(ReportPreview::FitPage)->trigger();
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
    preview->action(ReportPreview::FitWidth)->trigger();
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitToWidth);
}

TEST_F(Preview, ExportToPdfWritesThePagesShown)
{
    auto preview = open();
    const QString file = path(QStringLiteral("export.pdf"));
    // The scripted chooser answers the next save request with this path.
    m_chooser.answerNext(file);
    ASSERT_TRUE(preview->exportPdf());
    ASSERT_EQ(m_chooser.requests().size(), 1);
    const FileChooser::Request& asked = m_chooser.requests()[0];
    EXPECT_EQ(asked.kind, FileChooser::Kind::Save);
    // The suggested name is the job name plus ".pdf", and the suffix is pdf.
    EXPECT_EQ(asked.fileName, QStringLiteral("Skupiny tovarov.pdf"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("pdf"));
    EXPECT_TRUE(looksLikePdf(file));
    // Without pdfinfo these page count and size checks are skipped and the rest of the test goes
    // on.
    if (const auto info = pdfInfo(file)) {
        EXPECT_EQ(info->pages, preview->pageCount());
        // A4 is 210 × 297 mm; at 72 points per inch that is 210 / 25.4 × 72 ≈ 595.3 by 841.9
        // points.
        EXPECT_NEAR(info->pageSize.width(), 595.3, 1); // A4 portrait in points
        EXPECT_NEAR(info->pageSize.height(), 841.9, 1);
    }

    // Cancelled: nothing written. A file that cannot be written: the reason is shown.
    QFile::remove(file);
    // No answer is queued this time, so the chooser gives nothing back and the export reports
    // false.
    EXPECT_FALSE(preview->exportPdf());
    EXPECT_FALSE(QFile::exists(file));
    // The folder does not exist, so writing fails and the fixture's prompter must show a single
    // message naming the file.
    m_chooser.answerNext(path(QStringLiteral("no such folder/export.pdf")));
    EXPECT_FALSE(preview->exportPdf());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains(QStringLiteral("export.pdf")));
}

TEST_F(Preview, PageSetUpReachesPreviewPrinterAndPdf)
{
    auto preview = open();
    ASSERT_EQ(preview->pageCount(), 3);
    QPageLayout landscape = preview->printer().pageLayout();
    landscape.setOrientation(QPageLayout::Landscape);
    // Setting the layout on the preview also sets the report's orientation and draws the pages
    // again.
    preview->setPageLayout(landscape);
    EXPECT_EQ(m_report.orientation(), QPageLayout::Landscape);
    const int pages = preview->pageCount();
    EXPECT_GT(pages, 3); // a landscape page holds fewer lines
    EXPECT_EQ(preview->pageText(), QStringLiteral("Strana 1 z %1").arg(pages));

    // Printing from the preview: the same pages on the printer (here a PDF file).
    const QString printed = path(QStringLiteral("printed.pdf"));
    // PDF output makes printPages write a file that the test can read back.
    preview->printer().setOutputFormat(QPrinter::PdfFormat);
    preview->printer().setOutputFileName(printed);
    preview->printPages();
    EXPECT_TRUE(looksLikePdf(printed));
    const QString exported = path(QStringLiteral("exported.pdf"));
    m_chooser.answerNext(exported);
    ASSERT_TRUE(preview->exportPdf());
    // Printed and exported files must both have the landscape page count and a page wider than it
    // is high.
    for (const QString& file : {printed, exported}) {
        if (const auto info = pdfInfo(file)) {
            EXPECT_EQ(info->pages, pages) << file.toStdString();
            EXPECT_GT(info->pageSize.width(), info->pageSize.height()) << file.toStdString();
        }
    }
}

TEST_F(Preview, PrintingOnAPdfPrinterGivesThePagesOfTheFile)
{
    const QString file = path(QStringLiteral("report.pdf"));
    // The report writes its own PDF without any preview, to compare with the printer's output.
    ASSERT_TRUE(m_report.writePdf(*m_data, file));
    // A separate high-resolution printer outside the preview; its file must still have the three
    // pages of the report.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = path(QStringLiteral("printer.pdf"));
    printer.setOutputFileName(printed);
    ReportPrinter::printOn(m_report, *m_data, printer);
    // printOn gives the print job the report's job name.
    EXPECT_EQ(printer.docName(), QStringLiteral("Skupiny tovarov"));
    EXPECT_TRUE(looksLikePdf(printed));
    const auto fromFile = pdfInfo(file);
    const auto fromPrinter = pdfInfo(printed);
    // Both page counts need pdfinfo, so without it the whole test is skipped.
    if (!fromFile || !fromPrinter)
        GTEST_SKIP() << "pdfinfo is missing";
    EXPECT_EQ(fromFile->pages, 3);
    EXPECT_EQ(fromPrinter->pages, 3);
    const testsupport::ProcessResult text = testsupport::runProcess(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"), printed, QStringLiteral("-")});
    // With 150 rows ordered by code, the last group lands on page 3 together with that page's
    // footer.
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QStringLiteral("Skupina 150")));
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QStringLiteral("Strana 3")));
}

// Every second line may have its own text colour on its stripe (64,0,64 on grey 244).
TEST_F(Preview, AlternateLinesCarryTheirTextColour)
{
    // Every second line gets a grey 244 background and text colour 64,0,64.
    m_report.setStripeColour(QColor(244, 244, 244));
    m_report.setStripeTextColour(QColor(64, 0, 64));
    const QString file = path(QStringLiteral("stripes.pdf"));
    ASSERT_TRUE(m_report.writePdf(*m_data, file));
    const testsupport::ProcessResult r =
        testsupport::runProcess(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"), file, path(QStringLiteral("page"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // RGB32 lets each scan line be read as an array of QRgb.
    const QImage page = QImage(path(QStringLiteral("page-1.ppm"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // Count the pixels of each colour in the table, row by row: stripes carry the coloured text.
    int coloured = 0;
    int colouredOffStripe = 0;
    int stripeRows = 0;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        // Beside the short names of the second column the stripe shows (its edges blend into white).
        const QColor beside(line[page.width() / 3]);
        // A row counts as a stripe when the sampled pixel is a grey from 244 to 254; 255 is the
        // white of the page.
        const bool stripe = beside.red() == beside.green() && beside.green() == beside.blue() && beside.red() >= 244 &&
                            beside.red() < 255;
        stripeRows += stripe;
        for (int x = 0; x < page.width(); ++x)
            if (QColor(line[x]) == QColor(64, 0, 64))
                (stripe ? coloured : colouredOffStripe)++;
    }
    EXPECT_GT(stripeRows, 0);
    EXPECT_GT(coloured, 0);
    // No pixel in the text colour may appear on a row without a stripe.
    EXPECT_EQ(colouredOffStripe, 0);
}

} // namespace
