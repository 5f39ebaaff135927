/*
 * Prepares the shared installation for the shell window tests and provides the test program's
 * entry point. The constructor sets the VAXOLZOLT alias, writes an ini selecting database Vaxol at
 * 2024, store 01, and opens that year so its store folder exists. options() then points a
 * TRukApplication at the same ini and alias files.
 */
#include "ShellFixture.h"
#include "controls/ReportPrinter.h"

#include <QDir>

ShellFixture::ShellFixture()
{
    // The accounting program's database, so that loading the settings warns of nothing.
    setAlias(QStringLiteral("VAXOLZOLT"), path(QStringLiteral("zolt/")));
    writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=01\nObchodnik=0\n"));
    prepareStore(QStringLiteral("2024"), QStringLiteral("01"));
    prompter.clear();
    // Progress starts counted during setup are reset, so tests count only their own.
    progress.starts = 0;
}

TRukApplication::Options ShellFixture::options() const
{
    TRukApplication::Options options;
    options.iniFileName = iniFile();
    options.aliasFileName = aliasFile();
    return options;
}

void ShellFixture::prepareStore(const QString& year, const QString& store) const
{
    makeApp()->openYear(QStringLiteral("Vaxol"), year, store);
}

void ShellFixture::makeStoreFolder(const QString& databaseDir, const QString& year, const QString& store) const
{
    QDir().mkpath(TRukApplication::buildStockPath(databaseDir, year, store));
}

QStringList ShellFixture::comboItems(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

int main(int argc, char** argv)
{
    // QT_QPA_PLATFORM falls back to offscreen when it is empty, so the windows run without a
    // display; it must be set before the QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZUB"));
    QCoreApplication::setApplicationName(QStringLiteral("Vaxol"));
    QtReportOutput reportOutput;
    ReportOutputGuard reportOutputGuard(reportOutput);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
