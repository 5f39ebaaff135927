/*
 * Opens the main data module's lists after checking that the chosen database's alias exists. These
 * are nine tables over the database or store-and-year directory and one parameterized query over
 * Cisel. Several tables share one file (four over Cisel.db, two over Firmy.db), each with its own
 * filter and order. The data sets are opened in a fixed order, and the destructor closes them in
 * the reverse order. Navstevy can be made a detail of an outside customers data set, and a stored
 * connection clears that link when the master is destroyed.
 */
#include "TDM.h"

#include "app/Aliases.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "engine/Query.h"
#include "engine/Table.h"

// Only a reference to the application is kept; it must outlive the module, since profitValue reads
// it.
TDM::TDM(const TRukApplication& app, QObject* parent) : QObject(parent), m_app(app)
{
    // The connection is the chosen database's alias, whatever its name.
    if (!Aliases(app.aliasFileName()).exists(app.databaseName()))
        throw TVaxolException(QStringLiteral("Databáza %1 neexistuje").arg(app.databaseName()));

    const QString database = app.databasePath();
    m_zakazn = makeTable(QStringLiteral("Zakazn"), database, QStringLiteral("Zakazn.db"), QStringLiteral("NAME"), {});
    // The calculated field is declared before opening; for each record, NAME "ABC" and CITY
    // "Trnava" give FIRMA "ABC; Trnava".
    m_zakazn->addCalculatedField({QStringLiteral("FIRMA"), FieldType::Text, 60});
    m_zakazn->setOnCalcFields([](DataSet& ds) {
        ds.setValue(QStringLiteral("FIRMA"), ds.value(QStringLiteral("NAME")).toString() + QStringLiteral("; ") +
                                                 ds.value(QStringLiteral("CITY")).toString());
    });
    m_tovary = makeTable(QStringLiteral("Tovary"), app.getStockPath(), QStringLiteral("Tovary.db"),
                         QStringLiteral("FULLNAME"), {});

    m_cisSkTov = new Query(database, QStringLiteral("select * from Cisel where DRUH=:DRUH"), this);
    m_cisSkTov->setObjectName(QStringLiteral("CisSkTov"));
    // DRUH is bound as a short with value 1, the customer-group value used by the filters below.
    m_cisSkTov->setParam(QStringLiteral("DRUH"), 1, Query::ParamType::Short);

    // Each of these tables over Cisel.db is filtered to one DRUH value; makeTable sets and enables
    // the filter.
    m_cSkTov = makeTable(QStringLiteral("CSkTov"), database, QStringLiteral("Cisel.db"), QStringLiteral("NAZOV"),
                         QStringLiteral("DRUH=0"));
    m_cSkZak = makeTable(QStringLiteral("CSkZak"), database, QStringLiteral("Cisel.db"), QStringLiteral("NAZOV"),
                         QStringLiteral("DRUH=1"));
    m_cSkZas = makeTable(QStringLiteral("CSkZas"), database, QStringLiteral("Cisel.db"), QStringLiteral("NAZOV"),
                         QStringLiteral("DRUH=2"));
    m_navstevy = makeTable(QStringLiteral("Navstevy"), database, QStringLiteral("Navstevy.db"),
                           QStringLiteral("INTFIRMA;INTCIS"), {});
    m_cisSkZak = makeTable(QStringLiteral("CisSkZak"), database, QStringLiteral("Cisel.db"), QStringLiteral("DRUH;KOD"),
                           QStringLiteral("DRUH=1"));
    m_aFirmy = makeTable(QStringLiteral("AFirmy"), database, QStringLiteral("Firmy.db"), QStringLiteral("NAME"),
                         QStringLiteral("AFIRMA='Y'"));
    m_firmy = makeTable(QStringLiteral("Firmy"), database, QStringLiteral("Firmy.db"), QStringLiteral("NAME"),
                        QStringLiteral("ZAUJEM='Y'"));

    // No open is guarded, so an open that raises propagates out of the constructor.
    const QList<DataSet*> openOrder = {m_zakazn, m_tovary,   m_cisSkTov, m_cSkTov, m_cSkZak,
                                       m_cSkZas, m_navstevy, m_cisSkZak, m_aFirmy, m_firmy};
    for (DataSet* dataSet : openOrder)
        dataSet->open();
    readWhole(*m_cisSkTov);
}

// A query left half read keeps its table file from being written by any other connection (the
// code-lists window adds groups to CISEL while this module lives): the short lists are read to
// the end at once.
void TDM::readWhole(Query& query)
{
    query.recordCount();
}

void TDM::refreshCodeLists()
{
    // Only active lists are refreshed, so a list that is closed stays closed.
    for (DataSet* list :
         std::initializer_list<DataSet*>{m_cisSkTov, m_cSkTov, m_cSkZak, m_cSkZas, m_cisSkZak, m_aFirmy, m_firmy})
        if (list->isActive())
            list->refresh();
    // The query is read to the end again so that it holds no table file half read after the
    // refresh.
    readWhole(*m_cisSkTov);
}

TDM::~TDM()
{
    // The connection is dropped first, so the master's destruction during teardown cannot reach
    // Navstevy.
    QObject::disconnect(m_masterGone);
    // This is the reverse of the opening order in the constructor.
    const QList<DataSet*> closeOrder = {m_firmy,  m_aFirmy, m_cisSkZak, m_navstevy, m_cSkZas,
                                        m_cSkZak, m_cSkTov, m_cisSkTov, m_tovary,   m_zakazn};
    for (DataSet* dataSet : closeOrder)
        dataSet->close();
}

Table* TDM::makeTable(const QString& name, const QString& directory, const QString& file, const QString& order,
                      const QString& filter)
{
    auto* table = new Table(directory, file, this);
    table->setObjectName(name);
    table->setIndexFieldNames(order);
    // An empty filter leaves the table unfiltered.
    if (!filter.isEmpty()) {
        table->setFilter(filter);
        table->setFiltered(true);
    }
    return table;
}

void TDM::setCustomersMaster(DataSet* customers)
{
    // The previous master's connection is dropped so that only the current master can clear the
    // link; before any master is set, the call does nothing.
    QObject::disconnect(m_masterGone);
    if (!customers) {
        m_navstevy->clearMasterSource();
        return;
    }
    m_navstevy->setMasterSource(customers, QStringLiteral("INTFIRMA"), QStringLiteral("INTFIRMA"));
    m_masterGone = connect(customers, &QObject::destroyed, this, [this] { m_navstevy->clearMasterSource(); });
}

Money TDM::profitValue(const Field& field) const
{
    // A salesman installation gets a default-built Money, which is the zero the header promises.
    return m_app.salesman() ? Money() : field.asMoney();
}
