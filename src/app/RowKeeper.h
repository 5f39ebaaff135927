#pragma once

#include "engine/DataSet.h"

// Walking a result set from the first row to the last (export, printing) without the user
// seeing it: the data set's controls are disabled meanwhile, and however the walk ends, the
// data set returns to the row that was current and its controls are enabled again.
class RowKeeper
{
public:
    explicit RowKeeper(DataSet& dataSet) : m_dataSet(dataSet), m_row(dataSet.recNo()) { m_dataSet.disableControls(); }
    ~RowKeeper()
    {
        if (m_dataSet.isActive() && m_row >= 0)
            m_dataSet.moveTo(m_row);
        m_dataSet.enableControls();
    }
    RowKeeper(const RowKeeper&) = delete;
    RowKeeper& operator=(const RowKeeper&) = delete;

private:
    DataSet& m_dataSet;
    int m_row;
};
