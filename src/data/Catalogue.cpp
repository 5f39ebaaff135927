/*
 * Describes every table the system knows: its name, its file, the kind of directory it lives in,
 * and its definition of fields, key and indexes. buildTables assembles the list from small helpers
 * that turn a name into a typed FieldDef. tables() builds that list once on first use and keeps it
 * for the rest of the run, and find and table look entries up by table name or file name.
 */
#include "Catalogue.h"

#include "engine/EngineError.h"

namespace {

// Only the text and memo helpers pass a size; the others set just the name and the type.
FieldDef integer(const QString& name)
{
    return {name, FieldType::Integer};
}
FieldDef shortInt(const QString& name)
{
    return {name, FieldType::Short};
}
FieldDef floating(const QString& name)
{
    return {name, FieldType::Float};
}
FieldDef money(const QString& name)
{
    return {name, FieldType::Money};
}
FieldDef date(const QString& name)
{
    return {name, FieldType::Date};
}
FieldDef text(const QString& name, int size)
{
    return {name, FieldType::Text, size};
}
FieldDef memo(const QString& name, int size)
{
    return {name, FieldType::Memo, size};
}

// NAME1 .. NAME12 of one type.
FieldDefs monthly(const QString& prefix, FieldDef (*make)(const QString&))
{
    // Builds twelve fields with the month number appended: prefix PRICE with money gives PRICE1 to
    // PRICE12, all of the Money type. The maker is a plain function pointer, so any of the
    // one-argument helpers above fits.
    FieldDefs fields;
    for (int month = 1; month <= 12; ++month)
        fields << make(prefix + QString::number(month));
    return fields;
}

// Puts the table name into the TableDef and keeps the file and directory kind beside it; indexes
// default to none.
CatalogueTable table(const QString& name, const QString& file, DirectoryKind dir, const FieldDefs& fields,
                     const QStringList& key, const QStringList& indexes = {})
{
    return {file, dir, TableDef{name, fields, key, indexes}};
}

QList<CatalogueTable> buildTables()
{
    using D = DirectoryKind;
    // Field names used by many tables are kept once, so every key and index spells them alike.
    const QString intfirma = QStringLiteral("INTFIRMA");
    const QString inttovar = QStringLiteral("INTTOVAR");
    QList<CatalogueTable> t;

    // Each entry gives the table name, file name, directory kind, fields, key fields and index
    // fields; CISEL is keyed on the pair DRUH, KOD.
    t << table(QStringLiteral("CISEL"), QStringLiteral("Cisel.db"), D::Database,
               {shortInt(QStringLiteral("DRUH")), shortInt(QStringLiteral("KOD")), text(QStringLiteral("NAZOV"), 30)},
               {QStringLiteral("DRUH"), QStringLiteral("KOD")}, {QStringLiteral("NAZOV")});

    t << table(QStringLiteral("SKLADPOL"), QStringLiteral("Skladpol.db"), D::StockYear,
               {integer(QStringLiteral("IDCIS")), text(QStringLiteral("NAZOV"), 30),
                text(QStringLiteral("SHORTNAME"), 14), text(QStringLiteral("ZAUJEM"), 1)},
               {QStringLiteral("IDCIS")}, {QStringLiteral("NAZOV"), QStringLiteral("SHORTNAME")});

    t << table(QStringLiteral("FIRMY"), QStringLiteral("Firmy.db"), D::Database,
               {integer(QStringLiteral("IDCIS")), text(QStringLiteral("NAME"), 34), text(QStringLiteral("ICO"), 8),
                text(QStringLiteral("AFIRMA"), 1), text(QStringLiteral("ZAUJEM"), 1)},
               {QStringLiteral("IDCIS")}, {QStringLiteral("NAME"), QStringLiteral("ICO")});

    // ZAKAZN has 27 fields, is keyed on INTFIRMA alone and is indexed on NAME.
    t << table(QStringLiteral("ZAKAZN"), QStringLiteral("Zakazn.db"), D::Database,
               {integer(intfirma),
                text(QStringLiteral("NAME"), 34),
                text(QStringLiteral("ICO"), 8),
                text(QStringLiteral("SUBJECT"), 1),
                text(QStringLiteral("STREET"), 30),
                text(QStringLiteral("CITY"), 20),
                text(QStringLiteral("ZIPCODE"), 6),
                text(QStringLiteral("TEL1"), 20),
                text(QStringLiteral("TEL2"), 20),
                text(QStringLiteral("TEL3"), 20),
                text(QStringLiteral("FAX"), 20),
                text(QStringLiteral("EMAIL"), 30),
                text(QStringLiteral("BOSS_FNAME"), 15),
                text(QStringLiteral("BOSS_LNAME"), 20),
                text(QStringLiteral("BOSS_TITUL"), 8),
                text(QStringLiteral("BOSS_FUN"), 20),
                text(QStringLiteral("BANK"), 4),
                text(QStringLiteral("BACC"), 20),
                text(QStringLiteral("REGISTER"), 10),
                text(QStringLiteral("SHORTNAME"), 4),
                text(QStringLiteral("VATPAYER"), 1),
                text(QStringLiteral("COUNTRY"), 20),
                text(QStringLiteral("DIC"), 15),
                text(QStringLiteral("KATEGORIA"), 1),
                integer(QStringLiteral("POTENCIAL")),
                shortInt(QStringLiteral("POCETNAVST")),
                text(QStringLiteral("ZOLTINTFIRMA"), 10)},
               {intfirma}, {QStringLiteral("NAME")});

    // POHYBY has one key field, INTCIS, and three single-field indexes; Unitprice is the only
    // mixed-case field name in the catalogue.
    t << table(QStringLiteral("POHYBY"), QStringLiteral("Pohyby.db"), D::StockYear,
               {integer(QStringLiteral("INTCIS")), integer(inttovar), integer(intfirma), date(QStringLiteral("DATUM")),
                floating(QStringLiteral("MNOZSTVO")), money(QStringLiteral("CENA")), money(QStringLiteral("PROFIT")),
                money(QStringLiteral("Unitprice")), floating(QStringLiteral("VAHA"))},
               {QStringLiteral("INTCIS")}, {inttovar, intfirma, QStringLiteral("DATUM")});

    // ZAKARTY gives a key and no index list, so the default empty one applies.
    t << table(QStringLiteral("ZAKARTY"), QStringLiteral("Zakarty.db"), D::Database,
               {integer(intfirma), text(QStringLiteral("KATEGORIA"), 10), text(QStringLiteral("OBCHNAM"), 30),
                text(QStringLiteral("NAKUPCA"), 30), text(QStringLiteral("SORTIMENT1"), 30),
                text(QStringLiteral("OST1"), 50), text(QStringLiteral("OST2"), 50), text(QStringLiteral("OST3"), 50),
                text(QStringLiteral("TEL1"), 15), text(QStringLiteral("TEL2"), 15), text(QStringLiteral("TEL3"), 15),
                text(QStringLiteral("TEL4"), 15), text(QStringLiteral("TEL5"), 15), text(QStringLiteral("FAX"), 15),
                text(QStringLiteral("EMAIL"), 30), memo(QStringLiteral("ODBOR"), 100),
                integer(QStringLiteral("POTENCIAL")), integer(QStringLiteral("VYUZITYPOT")),
                memo(QStringLiteral("INEINFO"), 100)},
               {intfirma});

    t << table(QStringLiteral("NAVSTEVY"), QStringLiteral("Navstevy.db"), D::Database,
               {integer(intfirma), integer(QStringLiteral("INTCIS")), date(QStringLiteral("DATUM")),
                text(QStringLiteral("DOVOD"), 100), memo(QStringLiteral("CIEL"), 100),
                memo(QStringLiteral("VYSLEDOK"), 100)},
               {intfirma, QStringLiteral("INTCIS")}, {QStringLiteral("DATUM")});

    t << table(QStringLiteral("JEDNANIA"), QStringLiteral("Jednania.db"), D::Database,
               {integer(intfirma), integer(QStringLiteral("INTNAVSTEVA")), integer(QStringLiteral("INTCIS")),
                text(QStringLiteral("TEMA"), 100), memo(QStringLiteral("OBSAH"), 100)},
               {intfirma, QStringLiteral("INTNAVSTEVA"), QStringLiteral("INTCIS")});

    // PREVOD has no integer key; SHORTNAME and UNIT together form it.
    t << table(QStringLiteral("PREVOD"), QStringLiteral("Prevod.db"), D::StockYear,
               {text(QStringLiteral("SHORTNAME"), 14), text(QStringLiteral("UNIT"), 6),
                floating(QStringLiteral("KOEFICIENT"))},
               {QStringLiteral("SHORTNAME"), QStringLiteral("UNIT")});

    // The explicit FieldDefs makes the first part a list, so the monthly lists can be joined with
    // +. That gives REF through PRICE (6 fields), then PRICE1 to PRICE12, then HMOTNOST: 19 fields
    // in all. PRICE and PRICE1 are distinct names and do not collide.
    t << table(QStringLiteral("TOVARY"), QStringLiteral("Tovary.db"), D::StockYear,
               FieldDefs{integer(QStringLiteral("REF")), text(QStringLiteral("FULLNAME"), 30),
                         text(QStringLiteral("SHORTNAME"), 15), text(QStringLiteral("UNIT"), 6),
                         floating(QStringLiteral("VATPERC")), money(QStringLiteral("PRICE"))} +
                   monthly(QStringLiteral("PRICE"), money) + FieldDefs{floating(QStringLiteral("HMOTNOST"))},
               {QStringLiteral("REF")}, {QStringLiteral("FULLNAME")});

    // TOVSKUP and ZASSKUP share one shape, keyed on the pair INTTOVAR, SKUPINA, but live in
    // different files.
    t << table(QStringLiteral("TOVSKUP"), QStringLiteral("Tovskup.db"), D::StockYear,
               {integer(inttovar), integer(QStringLiteral("SKUPINA"))}, {inttovar, QStringLiteral("SKUPINA")});

    // Five leading fields plus four monthly series of 12 give 53 fields; PRICE and IPRICE are
    // Money, while WEIGHT and IWEIGHT are Float.
    t << table(QStringLiteral("ZASOBY"), QStringLiteral("Zasoby.db"), D::StockYear,
               FieldDefs{integer(QStringLiteral("REF")), text(QStringLiteral("FULLNAME"), 30),
                         text(QStringLiteral("SHORTNAME"), 14), text(QStringLiteral("UNIT"), 6),
                         floating(QStringLiteral("VATPERC"))} +
                   monthly(QStringLiteral("PRICE"), money) + monthly(QStringLiteral("WEIGHT"), floating) +
                   monthly(QStringLiteral("IWEIGHT"), floating) + monthly(QStringLiteral("IPRICE"), money),
               {QStringLiteral("REF")}, {QStringLiteral("FULLNAME")});

    t << table(QStringLiteral("ZASSKUP"), QStringLiteral("ZasSkup.db"), D::StockYear,
               {integer(inttovar), integer(QStringLiteral("SKUPINA"))}, {inttovar, QStringLiteral("SKUPINA")});

    // The period and measure fields of the summary tables are made once and reused. Each table
    // still lists them in its own order; for example, WKLSUMAR puts HMOTNOST before OBRAT.
    const QString mesiac = QStringLiteral("MESIAC");
    const QString week = QStringLiteral("WEEK");
    const FieldDef mnozstvo = floating(QStringLiteral("MNOZSTVO"));
    const FieldDef obrat = money(QStringLiteral("OBRAT"));
    const FieldDef zisk = money(QStringLiteral("ZISK"));
    const FieldDef hmotnost = floating(QStringLiteral("HMOTNOST"));

    // SUMAR's key is INTFIRMA, INTTOVAR, MESIAC. SUMTOVAR and SUMZAKAZ each drop one of the first
    // two, and the WKL tables repeat the pattern with WEEK in place of MESIAC; SUMZAKAZ and
    // WKLZAKAZ carry no MNOZSTVO.
    t << table(QStringLiteral("SUMAR"), QStringLiteral("Sumar.db"), D::StockYear,
               {integer(intfirma), integer(inttovar), shortInt(mesiac), mnozstvo, obrat, zisk, hmotnost},
               {intfirma, inttovar, mesiac});
    t << table(QStringLiteral("SUMTOVAR"), QStringLiteral("SumTovar.db"), D::StockYear,
               {integer(inttovar), shortInt(mesiac), mnozstvo, obrat, zisk, hmotnost}, {inttovar, mesiac});
    t << table(QStringLiteral("SUMZAKAZ"), QStringLiteral("SumZakaz.db"), D::StockYear,
               {integer(intfirma), shortInt(mesiac), obrat, zisk, hmotnost}, {intfirma, mesiac});
    t << table(QStringLiteral("WKLSUMAR"), QStringLiteral("WklSumar.db"), D::StockYear,
               {integer(intfirma), integer(inttovar), shortInt(week), mnozstvo, hmotnost, obrat, zisk},
               {intfirma, inttovar, week});
    t << table(QStringLiteral("WKLTOVAR"), QStringLiteral("WklTovar.db"), D::StockYear,
               {integer(inttovar), shortInt(week), mnozstvo, hmotnost, obrat, zisk}, {inttovar, week});
    t << table(QStringLiteral("WKLZAKAZ"), QStringLiteral("WklZakaz.db"), D::StockYear,
               {integer(intfirma), shortInt(week), obrat, zisk, hmotnost}, {intfirma, week});

    // PLAN has a four-field key and takes only HMOTNOST and OBRAT of the shared measures.
    t << table(QStringLiteral("PLAN"), QStringLiteral("Plan.db"), D::StockYear,
               {integer(intfirma), integer(QStringLiteral("INTZAKSK")), integer(QStringLiteral("INTTOVSK")),
                shortInt(mesiac), hmotnost, obrat},
               {intfirma, QStringLiteral("INTZAKSK"), QStringLiteral("INTTOVSK"), mesiac});

    // ZAKSKUP lives in the Database directory, unlike TOVSKUP and ZASSKUP, which are StockYear
    // tables.
    t << table(QStringLiteral("ZAKSKUP"), QStringLiteral("Zakskup.db"), D::Database,
               {integer(intfirma), integer(QStringLiteral("SKUPINA"))}, {intfirma, QStringLiteral("SKUPINA")});
    return t;
}

} // namespace

const QList<CatalogueTable>& Catalogue::tables()
{
    // Built on the first call and never changed afterwards, so references and pointers into the
    // list stay valid for the whole run. C++ runs this first-call initialization only once, even
    // across threads.
    static const QList<CatalogueTable> list = buildTables();
    return list;
}

const CatalogueTable* Catalogue::find(const QString& name)
{
    // Scans in catalogue order and returns the first entry whose table name or file name equals
    // the argument, ignoring case. "zakazn" and "ZAKAZN.DB" both find ZAKAZN, while "Zakazn.dbf"
    // finds nothing and gives null.
    for (const CatalogueTable& t : tables())
        if (t.def.name.compare(name, Qt::CaseInsensitive) == 0 || t.fileName.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const CatalogueTable& Catalogue::table(const QString& name)
{
    // Same lookup as find, but a miss throws EngineError naming the requested table.
    if (const CatalogueTable* t = find(name))
        return *t;
    throw EngineError(QStringLiteral("Tabuľka %1 nie je v katalógu systému.").arg(name));
}

QStringList Catalogue::sharedFiles()
{
    // The seven files of the Database tables of the catalogue.
    return {QStringLiteral("Cisel.db"),   QStringLiteral("Zakazn.db"),   QStringLiteral("Firmy.db"),
            QStringLiteral("Zakskup.db"), QStringLiteral("Navstevy.db"), QStringLiteral("Jednania.db"),
            QStringLiteral("Zakarty.db")};
}

QStringList Catalogue::stockFiles()
{
    // The fourteen files of the StockYear tables, in an order of their own rather than the
    // catalogue's.
    return {QStringLiteral("Pohyby.db"),   QStringLiteral("Prevod.db"),   QStringLiteral("Tovary.db"),
            QStringLiteral("Tovskup.db"),  QStringLiteral("Skladpol.db"), QStringLiteral("Zasoby.db"),
            QStringLiteral("ZasSkup.db"),  QStringLiteral("Plan.db"),     QStringLiteral("Sumar.db"),
            QStringLiteral("SumTovar.db"), QStringLiteral("SumZakaz.db"), QStringLiteral("WklSumar.db"),
            QStringLiteral("WklTovar.db"), QStringLiteral("WklZakaz.db")};
}
