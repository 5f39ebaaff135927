#pragma once

#include "BenchMovements.h"
#include "app/Aliases.h"
#include "app/TRukApplication.h"
#include "data/NewDatabase.h"
#include "engine/Table.h"

#include <QDir>
#include <QFile>
#include <functional>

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
