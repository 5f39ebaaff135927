#pragma once

#include "IniFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class DataSet;

// The application object: the configuration file, the chosen database, year and store, every
// directory path and registry key the rest of the system uses, the directory tree of a new year
// or store made from the template folders, copying of table file sets, the warehouse directory
// and the flags of the single-instance windows. Directory values end with the platform
// separator.
class TRukApplication
{
public:
    struct Options
    {
        QString iniFileName;   // empty: iniFileNameFor() of an empty name
        QString aliasFileName; // empty: Aliases::defaultFileName() of the configuration file
        QString fileVersion;   // empty: the program's version
        QString database;      // empty: "System"/"Database" of the configuration
    };

    // The single-instance windows whose open flag the object keeps.
    enum class Window { CodeLists, Goods, Planning, Customers, Turnover, Summarisation, Stock, Visit, Count };

    // Reads the configuration (LoadSettings). Raises TVaxolException when the database has no
    // alias.
    explicit TRukApplication(const Options& options = {});
    ~TRukApplication();
    TRukApplication(const TRukApplication&) = delete;
    // The application object over the configured database. When that database has no alias,
    // the default database "Vaxol" is used instead, created in the user's data folder when it
    // has no alias either; the user is told where it is (through the prompter).
    static std::unique_ptr<TRukApplication> openWithFallback(Options options);
    // The databases the user may choose: the sections of the configuration, with the current
    // one first when its section is not written yet.
    QStringList databaseNames() const;
    TRukApplication& operator=(const TRukApplication&) = delete;

    // The configuration file: the given name; else VAXOL_INI; else Vaxol.ini beside the program
    // when that folder is writable; else Vaxol.ini in the user's configuration folder.
    static QString iniFileNameFor(const QString& explicitName);
    // Major and minor number of a version "a.b.c.d" joined by a point; "0.0" when it does not
    // convert.
    static QString versionKeyOf(const QString& fileVersion);
    // The directory with the platform separator at its end (an empty one stays empty).
    static QString withSeparator(const QString& directory);

    // The file sets that drive the copying.
    static QStringList sharedFiles();
    static QStringList stockFiles();
    static QStringList accountingSharedFiles();
    static QStringList accountingYearFiles();

    // Members.
    const QString& databasePath() const { return m_databasePath; }
    const QString& stockId() const { return m_stockId; }
    const QString& year() const { return m_year; }
    const QString& zoltAlias() const { return m_zoltAlias; }
    const QString& zoltPath() const { return m_zoltPath; }
    const QString& excelDir() const { return m_excelDir; }
    // Set by the directories dialog (the configuration's "Excel" key is never written).
    void setExcelDir(const QString& directory) { m_excelDir = withSeparator(directory); }
    const QString& exchangeType() const { return m_exchangeType; }
    void setExchangeType(const QString& type) { m_exchangeType = type; }
    bool detailMode() const { return m_detailMode; }
    // The main window's daily/monthly mode items and the table check change the mode.
    void setDetailMode(bool detail) { m_detailMode = detail; }
    bool stockOnly() const { return m_stockOnly; }
    bool salesman() const { return m_salesman; }
    // The profit rule, read from the configuration at each call: true (the default) when a
    // movement's profit is the one taken over from the warehouse; false when the database's key
    // "RealProfit" is "N" (in any letter case, blanks around it ignored), which has the profit
    // computed from the goods' monthly production costs.
    bool realProfit() const;
    const QString& databaseName() const { return m_databaseName; }
    const QString& defaultDatabase() const { return m_defaultDatabase; }
    const QString& appTitle() const { return m_appTitle; }
    const QString& fileVersion() const { return m_fileVersion; }
    const QString& warehousePath() const { return m_warehousePath; }
    const QString& versionKey() const { return m_versionKey; }
    IniFile& ini() { return *m_ini; }
    const IniFile& ini() const { return *m_ini; }
    const QString& aliasFileName() const { return m_aliasFileName; }

    bool isWindowOpen(Window window) const { return m_windowOpen[size_t(window)]; }
    void setWindowOpen(Window window, bool open) { m_windowOpen[size_t(window)] = open; }

    // Paths.
    QString getStockPath() const;
    static QString buildStockPath(const QString& databasePath, const QString& year, const QString& store);
    static QString getStocksRoot(const QString& databasePath, const QString& year);
    QString getStockPathForYear(const QString& year) const;
    QString getTransferPath() const;
    QString getTempPath() const;
    QString getSampleStockPath() const;
    QString getSampleTransferPath() const;
    QString getSampleZoltSharedPath() const;
    QString getSampleZoltYearPath() const;
    // Empty while no accounting directory is known.
    QString getZoltYearPath() const;

    // Registry keys, as the system names them ("Software\ZUB\Vaxol\1.0\Adresar"); see Registry.
    QString getRegistryKey() const;
    QString getDirKey() const;
    QString getFormsKey(const QString& name = {}) const;
    QString getExportKey() const;
    QString getImportKey() const;

    QString getCaption() const;
    QString getTitleVersion() const;
    int getYearNumber() const;
    QString getStockCode4() const;
    static QString stockCode4(const QString& store);

    // Settings of one database; an empty name takes "System"/"Database".
    void loadSettings(const QString& database = {});
    void saveSettings();

    // The directory of an engine alias, with a separator at its end. Raises TVaxolException
    // "Databáza %s neexistuje" when the alias is unknown.
    QString getAliasPath(const QString& alias) const;

    // The years the system works on: the range the selection dialog offers.
    static constexpr int FirstYear = 1990;
    static constexpr int LastYear = 2050;
    // The checks every year and store code passes before it becomes a folder name or a
    // configuration value, wherever it comes from (command line, configuration file, dialogs).
    // A year is four digits from FirstYear to LastYear; a store code, trimmed, holds letters and
    // digits only (empty: no store level). Each raises TVaxolException naming the value.
    static void checkYear(const QString& year);
    static void checkStoreCode(const QString& store);

    // Switches to a database, year and store, creating the store-and-year directory and the
    // accounting folders from their templates when they are missing. The values are checked
    // first: nothing is created or written for an invalid one.
    void openYear(const QString& database, const QString& year, const QString& store);
    // Switches to a year and store for reading only: the configuration is not written and no
    // folder is made. Raises TVaxolException for an invalid value or a store-and-year directory
    // that does not exist.
    void useExistingYear(const QString& year, const QString& store);
    void setYear(const QString& year) { m_year = year; }
    void setStockId(const QString& store) { m_stockId = store.trimmed(); }
    void setDatabasePath(const QString& path) { m_databasePath = withSeparator(path); }

    // Copies files of a list from one folder to another through the progress window; a failure
    // shows "Chyba pri kopírovaní!" and raises TVaxolException with the cause.
    static void copyFiles(const QString& sourceDir, const QString& targetDir, const QStringList& files);
    // Copies the shared and store-and-year tables of the installation named by the registry
    // value "InaInstal" into the current database and store-and-year directory.
    void copyFromOtherInstallation();

    // Reads the warehouse directory from the registry and checks it; raises TVaxolException.
    void loadWarehousePath();
    static bool isWarehouseDir(const QString& path);

    // Writes a result set to a file chosen through the file chooser, starting in ExcelDir: a text
    // table for Excel (.csv), or an Excel workbook when the chosen name ends in ".xlsx" (column
    // widths in pixels by field name, from the grid that shows the result set). Returns false
    // when the user cancelled or the writing failed (the error was shown).
    bool exportDataSet(DataSet& dataSet, const QHash<QString, int>& columnWidths = {}) const;
    // The file dialog's filter of the export: text tables and workbooks.
    static QString exportFilter();

private:
    static void copyOneFile(const QString& source, const QString& targetDir, const QString& name);
    static void makeFolder(const QString& path);
    QString zoltPathOf(const QString& alias) const;

    QString m_databasePath;
    QString m_stockId;
    QString m_year;
    QString m_zoltAlias;
    std::unique_ptr<IniFile> m_ini;
    std::array<bool, size_t(Window::Count)> m_windowOpen{};
    QString m_zoltPath;
    QString m_excelDir;
    QString m_exchangeType;
    bool m_detailMode = false;
    bool m_stockOnly = false;
    bool m_salesman = false;
    QString m_databaseName;
    QString m_defaultDatabase;
    QString m_appTitle;
    QString m_fileVersion;
    QString m_warehousePath;
    QString m_versionKey;
    QString m_aliasFileName;
};
