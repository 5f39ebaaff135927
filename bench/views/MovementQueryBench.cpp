// Turnover query over movements benchmark: a store with N movements (800 customers in 6 groups,
// 3000 goods items in 10 groups), then, offscreen, the window "Sumarizácia obratov a ziskov":
// "Vykonaj" without filters for every kind of table and every re-ordering of the movement list
// and of the tables, each beside the same statements run by the sqlite3 shell over the same
// table files (output to /dev/null; the shell's start and attaching are measured alone and
// taken off). Target: ours at most 1.5 × the shell.
//
//   movement_query_bench [--rows N] [--dir DIR] [--runs N]
//     --rows  movements (default 1,000,000)
//     --dir   build the installation there and keep it; an installation already there is used
//     --runs  repetitions; the median time of each side counts (default 3)

#include "../common/BenchInstallation.h"
#include "../common/BenchShell.h"
#include "app/TRukApplication.h"
#include "controls/DataGrid.h"
#include "data/TDM.h"
#include "engine/Query.h"
#include "views/TFSuma.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

using Set = MovementQuery::Set;
using Kind = MovementQuery::Kind;

} // namespace

int main(int argc, char** argv)
{
    BenchSetup::useOffscreenPlatform();
    QApplication qtApp(argc, argv);
    BenchSetup setup(qtApp.arguments());
    const int runs = setup.runs;
    TRukApplication& app = setup.open();
    TDM dm(app);
    BenchShell shell(app);

    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<TFSuma>(app, dm);
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    std::printf("open and show TFSuma (all movements listed): %.0f ms\n", benchMs(timer));

    MovementQuery& query = window->query();
    double worst = 0;
    const char* kindNames[] = {"Tovarov", "Skupín tov.", "Zákazníkov", "Skupín zák.", "Bez tabuľky"};
    const char* const movementOrder[] = {"INTTOVAR", "INTFIRMA", "DATUM", "MNOZSTVO", "CENA"};
    for (int k = 0; k < 5; ++k) {
        const Kind kind = Kind(k);
        window->tableRadio(kind)->setChecked(true);
        // The statements of "Vykonaj": the movement list, the table of the kind and the totals.
        window->tabs()->setCurrentIndex(0);
        BenchFigures run;
        QStringList statements;
        for (int r = 0; r < runs; ++r) {
            timer.restart();
            window->execute();
            QApplication::processEvents();
            run.ours.append(benchMs(timer));
            if (r == 0) {
                statements = QStringList{query.movements().sqlText()};
                if (Query* table = query.typeSet())
                    statements << table->sqlText();
                Query& totals = query.set(Set::Totals);
                statements << totals.sqlText();
            }
            run.shell.append(shell.run(statements));
        }
        run.report(QStringLiteral("Vykonaj, %1, no filter").arg(QString::fromUtf8(kindNames[k])), worst);

        // Each re-ordering: a click on a title re-runs that grid's statement.
        QList<std::pair<Set, QString>> orders;
        if (k == 0)
            for (const char* field : movementOrder)
                orders.append({Set::Movements, QString::fromLatin1(field)});
        if (kind != Kind::None) {
            const Set set = MovementQuery::setOf(kind);
            const GridColumns columns = window->grid(set)->gridModel()->columns();
            for (const GridColumn& c : columns)
                if (c.orderBy != GridColumn::Order::None)
                    orders.append({set, c.field});
        }
        for (const auto& [set, field] : orders) {
            DataGrid* grid = window->grid(set);
            window->tabs()->setCurrentIndex(set == Set::Movements ? 0 : 1);
            int section = -1;
            for (int c = 0; c < grid->gridModel()->columns().size(); ++c)
                if (grid->gridModel()->columns()[c].field == field)
                    section = c;
            BenchFigures order;
            for (int r = 0; r < runs; ++r) {
                timer.restart();
                grid->horizontalHeader()->sectionClicked(section);
                QApplication::processEvents();
                order.ours.append(benchMs(timer));
                order.shell.append(shell.run({query.set(set).sqlText()}));
            }
            order.report(QStringLiteral("  order by %1 (%2)")
                             .arg(field, grid->objectName().isEmpty() ? QStringLiteral("Obraty") : grid->objectName()),
                         worst);
        }
    }
    std::printf("worst ratio ours / sqlite3: %.2f (target: at most 1.5)\n", worst);
    window.reset();
    BenchSetup::printPeakMemory();
    return 0;
}
