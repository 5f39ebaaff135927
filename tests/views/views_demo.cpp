// Opens the daily turnover browser and the two query screens on an installation (the demo one),
// runs "Vykonaj", takes pictures of the three windows and writes the printouts of the query
// screens as PDF:
//   VAXOL_INI=<demo>/Vaxol.ini views_demo OUT_DIR
// Questions are answered Yes and OK. Run it under the offscreen platform or a virtual display.

#include "ModalHandler.h"
#include "WindowDemo.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "reports/BandReport.h"
#include "reports/SummaryReports.h"
#include "shell/TFMain.h"
#include "views/TFObraty.h"
#include "views/TFSSuma.h"
#include "views/TFSelectType.h"
#include "views/TFSuma.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdio>

namespace {

using windowdemo::Session;
using windowdemo::settle;
using windowdemo::shot;

using Window = TRukApplication::Window;

template <class View> View* open(TFMain& main, Window which)
{
    QMdiSubWindow* child = main.openView(which);
    settle();
    View* view = child ? qobject_cast<View*>(child->widget()) : nullptr;
    if (view)
        child->showMaximized();
    else
        std::fprintf(stderr, "okno sa neotvorilo\n");
    return view;
}

void closeActive(TFMain& main)
{
    main.mdiArea()->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}

// The column choice before a printout: OK with every column.
void acceptSelectType(QWidget* w)
{
    if (auto* select = qobject_cast<TFSelectType*>(w))
        select->okButton()->click();
}

} // namespace

int main(int argc, char** argv)
{
    Session session(argc, argv, "views_demo");
    if (!session.ready())
        return 2;
    TFMain& main = *session.main;
    QStringList pdfs;
    const auto writePdf = [&](BandReport& report, DataSet& data, const QString& name) {
        const QString file = session.file(name);
        if (windowdemo::writePdf(report, data, file))
            pdfs << file;
    };

    // The daily mode: the browser over the movements with every box ticked.
    main.app().setDetailMode(true);
    if (auto* daily = open<TFObraty>(main, Window::Turnover)) {
        for (int set = 0; set < DailyTurnoverData::SetCount; ++set)
            if (QCheckBox* box = daily->checkBox(DailyTurnoverData::Set(set)))
                box->setChecked(true);
        daily->tabs()->setCurrentIndex(0);
        shot(&main, session.file(QStringLiteral("daily.png")));
        daily->tabs()->setCurrentIndex(daily->tabs()->count() - 1);
        shot(&main, session.file(QStringLiteral("daily-last-tab.png")));
        closeActive(main);
    }

    // The screen over the movements: all movements, the table of goods groups.
    if (auto* movements = open<TFSuma>(main, Window::Summarisation)) {
        movements->tableRadio(MovementQuery::Kind::GoodsGroups)->setChecked(true);
        movements->execute();
        movements->tabs()->setCurrentIndex(0);
        shot(&main, session.file(QStringLiteral("movement-query.png")));
        movements->tabs()->setCurrentIndex(1);
        shot(&main, session.file(QStringLiteral("movement-query-type.png")));
        movements->setReportSink([&](BandReport& report, DataSet& data, bool) {
            writePdf(report, data, QStringLiteral("movement-query-type.pdf"));
        });
        {
            ModalHandler ok(acceptSelectType);
            movements->printReport(true);
        }
        movements->tabs()->setCurrentIndex(0);
        movements->setReportSink([&](BandReport& report, DataSet& data, bool) {
            writePdf(report, data, QStringLiteral("movement-query-movements.pdf"));
        });
        {
            ModalHandler ok(acceptSelectType);
            movements->printReport(true);
        }
        closeActive(main);
    }

    // The monthly mode: the screen over the summaries, the table of customers.
    main.app().setDetailMode(false);
    if (auto* sums = open<TFSSuma>(main, Window::Summarisation)) {
        sums->setKind(SummaryChoices::Customers);
        sums->execute();
        sums->tabs()->setCurrentIndex(sums->tabs()->count() - 1);
        shot(&main, session.file(QStringLiteral("summary-query-type.png")));
        sums->tabs()->setCurrentIndex(1);
        shot(&main, session.file(QStringLiteral("summary-query-months.png")));
        sums->setReportSink([&](SummaryReport& report, bool) {
            writePdf(report.report(), report.dataSet(), QStringLiteral("summary-query-months.pdf"));
        });
        ModalHandler ok(acceptSelectType);
        sums->printReport(true);
    }
    return pdfs.size() == 3 ? 0 : 1;
}
