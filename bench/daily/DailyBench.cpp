// Daily turnover browser benchmark: a store of N movements (800 customers in 6 groups, 3000 goods
// items in 10 groups), then, offscreen, the window "Evidencia obratov": its opening, the ticking
// of each check box and every re-ordering by a title, each until all rows are read; beside each
// the same statement run by the sqlite3 shell over the same table files (output to /dev/null; the
// shell's start and attaching are measured alone and taken off). Target: ours at most 1.5 × the
// shell.
//
//   daily_bench [--rows N] [--dir DIR] [--runs N]
//     --rows  movements (default 1,000,000)
//     --dir   build the installation there and keep it; an installation already there is reused
//     --runs  repetitions of every measurement; the median time of each side counts (default 3)

#include "../common/BenchInstallation.h"
#include "../common/BenchShell.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "data/TDM.h"
#include "views/TFObraty.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

using Set = DailyTurnoverData::Set;

// Reads every row of the grid's data set as a grid fetches them.
int readAll(DataGrid* grid)
{
    DataSetModel* model = grid->gridModel();
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

struct Step
{
    QString what;
    BenchFigures figures;
    int rows = 0;
};

} // namespace

int main(int argc, char** argv)
{
    BenchSetup::useOffscreenPlatform();
    QApplication qtApp(argc, argv);
    BenchSetup setup(qtApp.arguments());
    const int runs = setup.runs;
    TRukApplication& app = setup.open();
    // The main window holds the data module of the lookups for the whole session.
    TDM lookups(app);

    BenchShell shell(app);
    QList<Step> steps;
    // One step of a run: our time, then the same statement in the shell.
    const auto record = [&](int index, const QString& what, double ours, int rowsRead, const Query& set) {
        if (index >= steps.size())
            steps.append(Step{what, {}, 0});
        Step& step = steps[index];
        step.figures.ours.append(ours);
        // The engine reads a bare grouping or ordering name that the select list takes from one table as
        // that table's column; SQLite calls it ambiguous, so the shell gets it qualified.
        QString statement = set.sqlText();
        statement.replace(QRegularExpression(QStringLiteral("\\bby INTFIRMA\\b")), QStringLiteral("by a.INTFIRMA"));
        step.figures.shell.append(shell.run({statement}));
        step.rows = rowsRead;
    };
    QElapsedTimer timer;
    for (int run = 1; run <= runs; ++run) {
        int index = 0;
        timer.restart();
        auto* window = new TFObraty(app, &lookups);
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
        int read = readAll(window->grid(Set::Days));
        record(index++, QStringLiteral("opening (days by DATUM)"), benchMs(timer), read, window->data().set(Set::Days));

        for (const Set set : {Set::Days, Set::Customers, Set::Goods, Set::CustomerGroups, Set::GoodsGroups}) {
            DataGrid* grid = window->grid(set);
            const Query& query = window->data().set(set);
            if (set != Set::Days) {
                timer.restart();
                window->checkBox(set)->setChecked(true);
                QApplication::processEvents();
                read = readAll(grid);
                record(index++, query.objectName() + QStringLiteral(": box ticked"), benchMs(timer), read, query);
            }
            const GridColumns columns = grid->gridModel()->columns();
            for (int c = 0; c < columns.size(); ++c) {
                if (columns[c].orderBy == GridColumn::Order::None)
                    continue;
                timer.restart();
                emit grid->horizontalHeader()->sectionClicked(c);
                QApplication::processEvents();
                read = readAll(grid);
                record(index++, query.objectName() + QStringLiteral(": ") + query.sqlLines().last(), benchMs(timer),
                       read, query);
            }
        }
        delete window;
    }

    std::printf("\nmedian of %d runs\n", runs);
    double worst = 0;
    for (const Step& step : steps)
        step.figures.report(QStringLiteral("%1 (%2 rows)").arg(step.what).arg(step.rows), worst);
    std::printf("worst ratio ours / sqlite3: %.2f (target: at most 1.5)\n", worst);
    BenchSetup::printPeakMemory();
    return 0;
}
