#pragma once

#include "BenchMovements.h"
#include "app/Aliases.h"
#include "app/TRukApplication.h"
#include "data/NewDatabase.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>

inline double benchMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The installation of the view benchmarks: database "Vaxol", year 2024, store 1, with 800
// customers in 6 groups, 3000 goods items in 10 groups and `rows` movements (no summaries).

// Appends `rows` records to a table, filled by `row`, in one batch.
inline void fillBenchTable(const QString& dir, const QString& file, int rows,
                           const std::function<void(Table&, int)>& row)
{
    Table t(dir, file);
    t.open();
    t.disableControls();
    t.beginBatch();
    for (int i = 1; i <= rows; ++i) {
        t.append();
        row(t, i);
        t.post();
    }
    t.commitBatch();
}

inline void fillBenchMasterData(const TRukApplication& app)
{
    const QString db = app.databasePath();
    const QString stock = app.getStockPath();
    fillBenchTable(db, QStringLiteral("Zakazn.db"), 800, [](Table& t, int i) {
        t.setValue(QStringLiteral("INTFIRMA"), i);
        t.setValue(QStringLiteral("NAME"), QStringLiteral("Odberateľ %1 s.r.o.").arg(i));
        t.setValue(QStringLiteral("SHORTNAME"), QStringLiteral("O%1").arg(i % 1000));
    });
    fillBenchTable(stock, QStringLiteral("Tovary.db"), 3000, [](Table& t, int i) {
        t.setValue(QStringLiteral("REF"), i);
        t.setValue(QStringLiteral("FULLNAME"), QStringLiteral("Tovar číslo %1").arg(i));
        t.setValue(QStringLiteral("UNIT"), i % 3 ? QStringLiteral("ks") : QStringLiteral("kg"));
        // A unit weight for most items, none for every seventh.
        t.setValue(QStringLiteral("HMOTNOST"), i % 7 ? QVariant(0.25 * (i % 9)) : QVariant());
    });
    fillBenchTable(db, QStringLiteral("Cisel.db"), 16, [](Table& t, int i) {
        const bool goods = i <= 10;
        t.setValue(QStringLiteral("DRUH"), goods ? 0 : 1);
        t.setValue(QStringLiteral("KOD"), goods ? i : i - 10);
        t.setValue(QStringLiteral("NAZOV"), goods ? QStringLiteral("Tovarová skupina %1").arg(i)
                                                  : QStringLiteral("Zákaznícka skupina %1").arg(i - 10));
    });
    fillBenchTable(stock, QStringLiteral("Tovskup.db"), 3000, [](Table& t, int i) {
        t.setValue(QStringLiteral("INTTOVAR"), i);
        t.setValue(QStringLiteral("SKUPINA"), i % 10 + 1);
    });
    fillBenchTable(db, QStringLiteral("Zakskup.db"), 800, [](Table& t, int i) {
        t.setValue(QStringLiteral("INTFIRMA"), i);
        t.setValue(QStringLiteral("SKUPINA"), i % 6 + 1);
    });
}

// A new installation in `root`; returns its configuration file.
inline QString makeBenchInstallation(const QDir& root, int rows)
{
    const QString database = root.filePath(QStringLiteral("db"));
    NewDatabase::create(database);
    Aliases aliases(root.filePath(QStringLiteral("Aliases.ini")));
    aliases.setPath(QStringLiteral("Vaxol"), database);
    // The accounting program's alias too, so that no message box stops to say it is missing.
    root.mkpath(QStringLiteral("zolt"));
    aliases.setPath(QStringLiteral("VAXOLZOLT"), root.filePath(QStringLiteral("zolt")));
    QFile ini(root.filePath(QStringLiteral("Vaxol.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\n");
    ini.close();
    TRukApplication::Options options;
    options.iniFileName = ini.fileName();
    TRukApplication app(options);
    app.openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
    fillBenchMasterData(app);
    fillBenchMovements(app.getStockPath(), rows, 2024);
    return ini.fileName();
}

// The common part of the view benchmarks' command lines and the installation they measure:
//   --rows N    movements of a new installation (default 1,000,000)
//   --runs N    repetitions (default 3)
//   --dir DIR   build the installation there and keep it; one already there is reused
//   --ini FILE  measure an existing installation instead
// Any other "--name value" pair is kept for option().
class BenchSetup
{
public:
    // Windows are shown offscreen unless a platform is asked for; call before QApplication.
    static void useOffscreenPlatform()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    explicit BenchSetup(const QStringList& args)
    {
        for (int i = 1; i + 1 < args.size(); ++i)
            if (args[i].startsWith(QLatin1String("--")))
                m_options.insert(args[i], args[i + 1]);
        rows = option(QStringLiteral("--rows"), QStringLiteral("1000000")).toInt();
        runs = std::max(1, option(QStringLiteral("--runs"), QStringLiteral("3")).toInt());
    }

    QString option(const QString& name, const QString& fallback = {}) const { return m_options.value(name, fallback); }

    // The configuration file of the installation: --ini, the one in --dir, or a new one made by
    // `build` (by default makeBenchInstallation) in --dir or a temporary folder. Window layouts
    // go to a registry of the benchmark's own in that folder.
    QString iniFile(const std::function<QString(const QDir&, int)>& build = makeBenchInstallation)
    {
        const QString dir = option(QStringLiteral("--dir"), m_temp.path());
        QDir().mkpath(dir);
        const QDir root(dir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("registry")));
        QString ini = option(QStringLiteral("--ini"));
        if (!ini.isEmpty())
            return ini;
        ini = root.filePath(QStringLiteral("Vaxol.ini"));
        if (QFile::exists(ini))
            return ini;
        QElapsedTimer timer;
        timer.start();
        ini = build(root, rows);
        std::printf("installation with %d movements built in %.1f s\n", rows, benchMs(timer) / 1000);
        return ini;
    }

    // The program over the installation (see iniFile()), its year and store open; says which
    // store it measures.
    TRukApplication& open(const std::function<QString(const QDir&, int)>& build = makeBenchInstallation)
    {
        TRukApplication::Options options;
        options.iniFileName = iniFile(build);
        m_app = std::make_unique<TRukApplication>(options);
        m_app->openYear(m_app->databaseName(), m_app->year(), m_app->stockId());
        printStore(*m_app);
        return *m_app;
    }

    // The store measured and its movements.
    static void printStore(const TRukApplication& app)
    {
        Query count(app.getStockPath(), QStringLiteral("select count(*) from Pohyby.db"));
        count.open();
        std::printf("store %s of %s, year %s: %lld movements in %s\n", qPrintable(app.stockId()),
                    qPrintable(app.databaseName()), qPrintable(app.year()), count.field(0).asInteger(),
                    qPrintable(QDir::toNativeSeparators(app.getStockPath())));
    }

    static void printPeakMemory()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak memory of the process: %ld MB\n", usage.ru_maxrss / 1024);
    }

    int rows = 1000000;
    int runs = 3;

private:
    QHash<QString, QString> m_options;
    QTemporaryDir m_temp;
    std::unique_ptr<TRukApplication> m_app;
};
