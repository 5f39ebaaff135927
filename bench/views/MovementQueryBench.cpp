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
//     --runs  repetitions; the best time of each side counts (default 3)

#include "../common/BenchInstallation.h"
#include "app/TRukApplication.h"
#include "controls/DataGrid.h"
#include "data/TDM.h"
#include "engine/Query.h"
#include "engine/TableFile.h"
#include "views/TFSuma.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

using Set = MovementQuery::Set;
using Kind = MovementQuery::Kind;

double ms(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The name of the one table a .db file holds.
QString tableIn(const QString& path)
{
    sqlite3* db = nullptr;
    QString name;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' order by rowid limit 1", -1, &st,
                           nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW)
            name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return name;
}

// The statements of the window in plain SQLite for the shell: the table files attached, their
// references replaced by the attached tables.
class Shell
{
public:
    Shell(const TRukApplication& app)
    {
        const struct
        {
            QString dir;
            const char* file;
            QStringList references;
        } files[] = {
            {app.getStockPath(), "Pohyby.db", {"POHYBY.DB"}},
            {app.getStockPath(), "Tovary.db", {"TOVARY.DB"}},
            {app.getStockPath(), "Tovskup.db", {"TovSkup.db"}},
            {app.databasePath(), "Zakazn.db", {quoted(app, "Zakazn.db")}},
            {app.databasePath(), "Zakskup.db", {quoted(app, "ZakSkup.db")}},
            {app.databasePath(), "Cisel.db", {quoted(app, "cisel.db"), quoted(app, "Cisel.db")}},
        };
        int n = 0;
        for (const auto& f : files) {
            const QString path = TableFile::resolve(f.dir, QString::fromLatin1(f.file));
            const QString schema = QStringLiteral("s%1").arg(++n);
            m_attach += QStringLiteral("ATTACH '%1' AS %2;\n").arg(path, schema);
            for (const QString& reference : f.references)
                m_replace.append({reference, schema + QLatin1Char('.') + tableIn(path)});
        }
    }

    QString plain(QString statement) const
    {
        for (const auto& [from, to] : m_replace)
            statement.replace(from, to);
        return statement;
    }

    // Wall milliseconds of the statements (each ends with ';'), less the shell's start.
    double run(const QStringList& statements)
    {
        if (m_baseline < 0) {
            m_baseline = 1e9;
            for (int i = 0; i < 3; ++i)
                m_baseline = std::min(m_baseline, runScript({}));
        }
        QString script;
        for (const QString& s : statements)
            script += plain(s) + QStringLiteral(";\n");
        return std::max(0.0, runScript(script) - m_baseline);
    }

private:
    static QString quoted(const TRukApplication& app, const char* file)
    {
        return QLatin1Char('"') + QDir::toNativeSeparators(app.databasePath()) + QString::fromLatin1(file) +
               QLatin1Char('"');
    }
    double runScript(const QString& statements)
    {
        QProcess shell;
        QElapsedTimer timer;
        timer.start();
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")});
        shell.waitForStarted();
        shell.write((QStringLiteral(".bail on\n.output /dev/null\n") + m_attach + statements).toUtf8());
        shell.closeWriteChannel();
        shell.waitForFinished(-1);
        const double t = ms(timer);
        const QByteArray err = shell.readAllStandardError();
        if (!err.isEmpty())
            std::printf("sqlite3 said: %s\n", err.constData());
        return t;
    }

    QString m_attach;
    QList<std::pair<QString, QString>> m_replace;
    double m_baseline = -1;
};

struct Figures
{
    double ours = 1e18;
    double shell = 1e18;
};

void report(const char* what, const Figures& f, double& worst)
{
    const double ratio = f.ours / std::max(f.shell, 0.001);
    worst = std::max(worst, ratio);
    std::printf("%-48s ours %8.1f ms   sqlite3 %8.1f ms   ratio %.2f\n", what, f.ours, f.shell, ratio);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    int rows = 1000000;
    int runs = 3;
    QString dir;
    const QStringList args = qtApp.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--dir"))
            dir = args[i + 1];
    }
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();
    QDir().mkpath(dir);
    const QDir root(dir);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("registry")));
    QString iniFile = root.filePath(QStringLiteral("Vaxol.ini"));
    if (!QFile::exists(iniFile)) {
        QElapsedTimer timer;
        timer.start();
        iniFile = makeBenchInstallation(root, rows);
        std::printf("store with %d movements built in %.1f s\n", rows, ms(timer) / 1000);
    }
    TRukApplication::Options options;
    options.iniFileName = iniFile;
    TRukApplication app(options);
    TDM dm(app);
    {
        Query count(app.getStockPath(), QStringLiteral("select count(*) from Pohyby.db"));
        count.open();
        std::printf("store %s, year %s: %lld movements\n", qPrintable(app.stockId()), qPrintable(app.year()),
                    count.field(0).asInteger());
    }
    Shell shell(app);

    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<TFSuma>(app, dm);
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    std::printf("open and show TFSuma (all movements listed): %.0f ms\n", ms(timer));

    MovementQuery& query = window->query();
    double worst = 0;
    const char* kindNames[] = {"Tovarov", "Skupín tov.", "Zákazníkov", "Skupín zák.", "Bez tabuľky"};
    const char* const movementOrder[] = {"INTTOVAR", "INTFIRMA", "DATUM", "MNOZSTVO", "CENA"};
    for (int k = 0; k < 5; ++k) {
        const Kind kind = Kind(k);
        window->tableRadio(kind)->setChecked(true);
        // The statements of "Vykonaj": the movement list, the table of the kind and the totals.
        window->tabs()->setCurrentIndex(0);
        Figures run;
        QStringList statements;
        for (int r = 0; r < runs; ++r) {
            timer.restart();
            window->execute();
            QApplication::processEvents();
            run.ours = std::min(run.ours, ms(timer));
            if (r == 0) {
                statements = QStringList{query.movements().sqlText()};
                if (Query* table = query.typeSet())
                    statements << table->sqlText();
                Query& totals = query.set(Set::Totals);
                statements << totals.sqlText();
            }
            run.shell = std::min(run.shell, shell.run(statements));
        }
        report(qPrintable(QStringLiteral("Vykonaj, %1, no filter").arg(QString::fromUtf8(kindNames[k]))), run, worst);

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
            Figures order;
            for (int r = 0; r < runs; ++r) {
                timer.restart();
                grid->horizontalHeader()->sectionClicked(section);
                QApplication::processEvents();
                order.ours = std::min(order.ours, ms(timer));
                order.shell = std::min(order.shell, shell.run({query.set(set).sqlText()}));
            }
            report(qPrintable(
                       QStringLiteral("  order by %1 (%2)")
                           .arg(field, grid->objectName().isEmpty() ? QStringLiteral("Obraty") : grid->objectName())),
                   order, worst);
        }
    }
    std::printf("worst ratio ours / sqlite3: %.2f (target: at most 1.5)\n", worst);
    window.reset();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
