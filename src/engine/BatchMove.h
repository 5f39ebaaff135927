#pragma once

#include <QString>
#include <functional>

class DataSet;

// Copies all records of a source data set into a table file: batch copy creates (or replaces)
// the destination with the source's fields (types and widths kept), batch append adds to an
// existing table, field by field of the same name. A filter, when given, decides per record
// whether it passes. Returns the number of records written; all of them go in one transaction,
// so a failure writes none. The destination is held exclusively while it is written.
class BatchMove
{
public:
    using RecordFilter = std::function<bool(DataSet&)>;

    static int copy(DataSet& source, const QString& destinationPath, const RecordFilter& filter = {});
    static int append(DataSet& source, const QString& destinationPath, const RecordFilter& filter = {});
};
