#pragma once

#include "BenchInstallation.h"
#include "app/TRukApplication.h"
#include "engine/TableFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

// The reference side of the view benchmarks: the window's own statements run by the sqlite3
// shell over the same table files, and the figures of both sides over several runs.

inline double benchMedian(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The times of one step on both sides, one per run; the median of each side counts.
struct BenchFigures
{
    QList<double> ours;
    QList<double> shell;

    double ratio() const { return benchMedian(ours) / std::max(benchMedian(shell), 0.001); }
    // Prints one line and keeps the worst ratio.
    void report(const QString& what, double& worst) const
    {
        worst = std::max(worst, ratio());
        std::printf("%-52s ours %8.1f ms   sqlite3 %8.1f ms   ratio %.2f\n", qPrintable(what), benchMedian(ours),
                    benchMedian(shell), ratio());
    }
};

// The statements of a window in plain SQLite for the shell: the table files attached, their
// references (in any case) replaced by the attached tables.
class BenchShell
{
public:
    explicit BenchShell(const TRukApplication& app)
    {
        const struct
        {
            QString dir;
            const char* file;
            QStringList references;
        } files[] = {
            {app.getStockPath(), "Pohyby.db", {"Pohyby.db"}},
            {app.getStockPath(), "Tovary.db", {"Tovary.db"}},
            {app.getStockPath(), "Tovskup.db", {"Tovskup.db"}},
            {app.getStockPath(), "SumZakaz.db", {"SumZakaz.db"}},
            {app.getStockPath(), "WklZakaz.db", {"WklZakaz.db"}},
            {app.getStockPath(), "SumTovar.db", {"SumTovar.db"}},
            {app.getStockPath(), "WklTovar.db", {"WklTovar.db"}},
            {app.databasePath(), "Zakazn.db", {quoted(app, "Zakazn.db")}},
            {app.databasePath(), "Zakskup.db", {quoted(app, "Zakskup.db")}},
            {app.databasePath(), "Cisel.db", {quoted(app, "Cisel.db")}},
        };
        int n = 0;
        for (const auto& f : files) {
            const QString path = TableFile::resolve(f.dir, QString::fromLatin1(f.file));
            // The summaries exist only after a year's processing (at most ten files attach).
            if (!QFileInfo::exists(path))
                continue;
            const QString schema = QStringLiteral("s%1").arg(++n);
            m_attach += QStringLiteral("ATTACH '%1' AS %2;\n").arg(path, schema);
            // The quoted names first: a bare file name may stand inside one.
            for (const QString& reference : f.references)
                m_replace.prepend({reference, schema + QLatin1Char('.') + tableIn(path)});
        }
    }

    QString plain(QString statement) const
    {
        for (const auto& [from, to] : m_replace)
            statement.replace(from, to, Qt::CaseInsensitive);
        return statement;
    }

    // Wall milliseconds of the statements (the shell's output thrown away), less the shell's
    // start and attaching, measured alone beforehand.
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

    // The name of the one table a .db file holds.
    static QString tableIn(const QString& path)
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

    double runScript(const QString& statements) const
    {
        QProcess shell;
        QElapsedTimer timer;
        timer.start();
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")});
        shell.waitForStarted();
        shell.write((QStringLiteral(".bail on\n.output /dev/null\n") + m_attach + statements).toUtf8());
        shell.closeWriteChannel();
        shell.waitForFinished(-1);
        const double t = benchMs(timer);
        const QByteArray err = shell.readAllStandardError();
        if (!err.isEmpty())
            std::printf("sqlite3 said: %s\n", err.constData());
        return t;
    }

    QString m_attach;
    QList<std::pair<QString, QString>> m_replace;
    double m_baseline = -1;
};
