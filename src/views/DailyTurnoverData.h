#pragma once

#include "engine/Query.h"

#include <QString>
#include <array>
#include <memory>

class TDM;
class TRukApplication;

// The result sets of the daily turnover browser over the movements of one store and year: the
// turnover of every day, and over the whole year the turnover by customer, goods item, customer
// group and goods group. Names, units, unit weights and group names are looked up in the main
// data module; the goods' weight is their quantity times the unit weight. The days are open
// while the data are; the other four open on request. Each set can be re-ordered by the fields
// its titles allow. Used by the window "Evidencia obratov" and by vaxolctl daily.
class DailyTurnoverData
{
public:
    // In the order of the window's tabs.
    enum Set { Customers, Goods, CustomerGroups, GoodsGroups, Days, SetCount };
    enum class Order { None, Ascending, Descending };

    // Lookups go through `lookups` when given (the program's main data module, which must
    // outlive this); otherwise through a data module of its own. The database path is put into
    // the statements here: raises TVaxolException when it cannot stand in a statement.
    explicit DailyTurnoverData(const TRukApplication& app, TDM* lookups = nullptr);
    ~DailyTurnoverData();

    // Opens the days; raises EngineError when the statement fails (the set stays closed).
    void open();
    // Closes all five sets.
    void close();

    Query& set(Set which) { return *m_sets[which]; }
    // Opens or closes one set; opening raises EngineError when the statement fails.
    void setOpen(Set which, bool open);

    // How a click on the title of a field's column orders a set (field names in any case).
    static Order orderOf(Set which, const QString& field);
    // Orders the set by the field as its titles allow; an open set is run again and stands on its
    // first row. False (and nothing done) when the field does not order the set. Raises
    // EngineError when the statement fails (the set stays closed).
    bool setOrder(Set which, const QString& field);
    // The field that orders a set now (empty while the engine's order holds).
    const QString& orderField(Set which) const { return m_orderField[which]; }

private:
    std::unique_ptr<TDM> m_ownLookups;
    TDM* m_lookups;
    std::array<std::unique_ptr<Query>, SetCount> m_sets;
    std::array<QString, SetCount> m_orderField;
};
