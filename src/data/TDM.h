#pragma once

#include "engine/Money.h"

#include <QObject>

class DataSet;
class Field;
class Query;
class Table;
class TRukApplication;

// The main data module: the shared lists that stay open while the program runs (customers,
// goods of the chosen store and year, the code lists of groups, visits, firms). It is made
// after every change of selection and freed before any operation that replaces, empties or
// re-indexes tables, so that no table is held open then.
//
// Its connection is the alias of the database the user chose (the application object's), not a
// fixed "VAXOL", so that with several databases the lists are those of the chosen one. Without
// that alias, or when a table does not open, the constructor raises (TVaxolException or
// EngineError) and the caller advises reindexing.
class TDM : public QObject
{
    Q_OBJECT

public:
    explicit TDM(const TRukApplication& app, QObject* parent = nullptr);
    ~TDM() override;

    // ZAKAZN by NAME, with the calculated FIRMA (text 60) = NAME + "; " + CITY.
    Table& zakazn() { return *m_zakazn; }
    // TOVARY of the store-and-year directory, by FULLNAME.
    Table& tovary() { return *m_tovary; }
    // "select * from Cisel where DRUH=:DRUH", DRUH short (1 when made).
    Query& cisSkTov() { return *m_cisSkTov; }
    // CISEL by NAZOV, filtered to goods groups (DRUH=0), customer groups (1), stock groups (2).
    Table& cSkTov() { return *m_cSkTov; }
    Table& cSkZak() { return *m_cSkZak; }
    Table& cSkZas() { return *m_cSkZas; }
    // NAVSTEVY by INTFIRMA, INTCIS; all visits unless a customers data set is its master.
    Table& navstevy() { return *m_navstevy; }
    // CISEL by DRUH, KOD, customer groups only.
    Table& cisSkZak() { return *m_cisSkZak; }
    // FIRMY by NAME: A customers (AFIRMA='Y') and tracked firms (ZAUJEM='Y').
    Table& aFirmy() { return *m_aFirmy; }
    Table& firmy() { return *m_firmy; }

    // Makes Navstevy a detail of the customers window's current customer (on INTFIRMA); null
    // shows all visits again. Also cleared when the master goes away.
    void setCustomersMaster(DataSet* customers);

    // Reads the group code lists and the firm lists again (after the code-lists window changed
    // them).
    void refreshCodeLists();

    // A money field's value, or zero in a salesman installation.
    Money profitValue(const Field& field) const;

private:
    static void readWhole(Query& query);
    Table* makeTable(const QString& name, const QString& directory, const QString& file, const QString& order,
                     const QString& filter);

    const TRukApplication& m_app;
    Table* m_zakazn = nullptr;
    Table* m_tovary = nullptr;
    Query* m_cisSkTov = nullptr;
    Table* m_cSkTov = nullptr;
    Table* m_cSkZak = nullptr;
    Table* m_cSkZas = nullptr;
    Table* m_navstevy = nullptr;
    Table* m_cisSkZak = nullptr;
    Table* m_aFirmy = nullptr;
    Table* m_firmy = nullptr;
    QMetaObject::Connection m_masterGone;
};
