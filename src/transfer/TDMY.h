#pragma once

#include "transfer/WarehouseConnection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class DataSet;
class Progress;
class Query;
class Table;
class TRukApplication;
class TransferConversion;

// The transfer data module: the warehouse extraction into the transfer tables (Y*.DBF of the
// transfer directory), the check of the warehouse program's version, the rebuilding of the
// transfer tables' indexes, the start of the stock converter, and the tables that the conversion
// into the system's own tables works on.
//
// The selection of one transfer: the movement types chosen in the transfer dialog and the
// working year, taken from the application object when the module is made.
class TDMY : public QObject
{
    Q_OBJECT

public:
    explicit TDMY(TRukApplication& app, QObject* parent = nullptr);
    ~TDMY() override;

    // Movement-type codes chosen in the dialog, kept upper-cased.
    const QStringList& selectedMoveTypes() const { return m_selectedMoveTypes; }
    void setSelectedMoveTypes(const QStringList& codes);
    void addSelectedMoveType(const QString& code);
    // Whether a code is chosen (letter case and surrounding blanks ignored).
    bool isMoveTypeSelected(const QString& code) const;
    // 1 January and 31 December of the working year.
    QDate periodStart() const { return m_periodStart; }
    QDate periodEnd() const { return m_periodEnd; }

    // Binds every table and query of the module to its directory: the transfer tables to the
    // transfer directory, the store's tables to the store-and-year directory, the shared ones to
    // the database directory. Nothing is opened.
    void setTablePaths();

    // The eight extractions from the warehouse directory of the application object into the
    // transfer directory, behind the progress window. An error is shown with its own message and
    // raised again; the tables written before it stay.
    void extractWarehouseData();

    // One extraction: replaces the transfer table fileName by a copy of its template, runs the
    // statement with the splice values put in on the warehouse connection and writes its rows
    // into the table. Returns the number of rows. Raises on every failure; when the template is
    // missing or the statement fails, the old table is left as it was.
    qint64 copyQueryToTransferTable(const QString& fileName, const QString& statement, Progress& progress,
                                    const QStringList& spliceValues);

    // Whether the transfer directory's Ypar.dbf comes from a recent enough warehouse program: its
    // Xconn of the first row has at least five characters and "!" as the fifth. Any failure on
    // the way is a failed check (not shown).
    bool checkWarehouseVersion();

    // Deletes the stale index files of the six indexed transfer tables and checks that every
    // index field is there, table by table, behind the progress window. The first error ends the
    // work silently. Never raises.
    void reindexTransferTables();

    // Runs the stock converter (the program "prevod" beside this program, or the one set by
    // setConverterProgram) with the stock data directory (registry value "Zasoby"), the transfer
    // directory and "-T", without a shell, and waits for it to end behind the progress window,
    // its output passed on. False, having said why, when the stock data directory is not set, the
    // program does not start or it ends with an error: the transfer tables may then be those of an
    // earlier run.
    bool runStockConverter();
    static QString defaultConverterProgram();
    void setConverterProgram(const QString& program) { m_converterProgram = program; }

    // ---- conversion of the transfer tables into the system's own tables (TransferConversion) ----

    // The keys the conversion turns into numbers (the store's goods cards, the customers) are
    // checked before any table of the system is rewritten. False after the first key that is no
    // number: the step's own message is shown with the table, record, field and value on the
    // next line.
    bool checkTransferTables();

    // Adds the store's new cards to the stock items (followed) and renames the items whose card
    // changed its number. False when an item still waits for the user's decision ("E").
    bool updateStockItems();
    // The five conversion steps behind the progress window; each failing step other than the
    // goods groups shows its message and stops the later ones. An error of the goods groups is
    // raised.
    bool convertTransferTables();
    void updateCustomers();
    void updateGoods();
    void buildUnitRatios();
    void updateGoodsGroups();
    // Rebuilds the year's movements from the issue lines; an error in one line is shown and
    // the next line follows. Returns the number of movements written. An error outside the
    // lines is shown ("Chyba.") and raised again; the movements posted before it stay.
    qint64 transferMovements();
    // Rebuilds the indexes of ZAKAZN, TOVARY and POHYBY; errors are swallowed.
    void reindexMonitorTables();
    // PROFIT of every movement from the production cost of its month (0 for a salesman).
    void recalcProfitFromCosts();
    // The month-end stock values and quantities of ZASOBY from the converter's tables. False
    // after an error, which has been shown; the rows posted before it keep their new values.
    bool updateStock();
    // x rounded to n decimal places, the half decided on the fraction shown with one decimal.
    static double roundDecimals(int n, double x);
    // A unit conversion amount as written in the warehouse ("2,5" or "6"); raises EngineError
    // for text that is no number.
    static double conversionAmount(const QString& text);

    // Closes every table and query of the module and disconnects from the warehouse.
    void closeAllTables();

    // One extraction as it ran: its file, its rows and its time in milliseconds.
    struct ExtractionRun
    {
        QString fileName;
        qint64 rows = 0;
        qint64 milliseconds = 0;
    };
    // The extractions of the last extractWarehouseData(), in order (also those before an error).
    const QList<ExtractionRun>& lastRuns() const { return m_runs; }

    WarehouseConnection& warehouseConnection() { return m_warehouse; }

    // The text shown for an error raised by the engine, the application object or elsewhere.
    static QString errorMessage(const std::runtime_error& error);

    // The module's data sets by name ("YFirmy", "Pohyby", "YMerJedn", ...); null for another name.
    DataSet* dataSet(const QString& name) const;
    QStringList dataSetNames() const;

private:
    enum class Place { Transfer, StockYear, Database };
    struct Bound
    {
        DataSet* dataSet;
        Place place;
    };

    Table* addTable(const QString& name, const QString& fileName, Place place);
    Query* addQuery(const QString& name, Place place);
    QString directoryOf(Place place) const;
    // The converter's program and arguments; false, having said why, when the stock data
    // directory is not set.
    bool converterInvocation(QString& program, QStringList& arguments) const;

    TRukApplication& m_app;
    QStringList m_selectedMoveTypes;
    QDate m_periodStart;
    QDate m_periodEnd;
    WarehouseConnection m_warehouse;
    QString m_converterProgram;
    QList<ExtractionRun> m_runs;
    QList<Bound> m_dataSets;
    std::unique_ptr<TransferConversion> m_conversion;
};
