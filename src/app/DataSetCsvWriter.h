#pragma once

#include "engine/FieldDef.h"

#include <QLocale>
#include <QVariant>

class DataSet;
class QIODevice;

// Writes a result set as a text table for spreadsheets: a header line with every field name
// (calculated and lookup fields included) each followed by the list separator, then one line per
// row with every value in double quotes (inner quotes doubled), each followed by the list
// separator; CR LF line ends; text in the system code page. Numbers carry no thousands
// separators and the locale's decimal separator, dates the locale's short format, an empty
// field is empty text.
class DataSetCsvWriter
{
public:
    explicit DataSetCsvWriter(const QLocale& locale = systemLocale());

    // The system locale; Slovak where the system has none (C/POSIX).
    static QLocale systemLocale();
    // ';' where the locale's decimal separator is a comma, otherwise ','.
    static QChar listSeparator(const QLocale& locale);

    // A value's plain text as it goes between the quotes (before doubling).
    QString plainText(const QVariant& value, FieldType type) const;

    // Writes the whole result set from the first row to the last and returns to the row that
    // was current; the data set's controls are disabled meanwhile. Raises TVaxolException when
    // the device refuses the bytes.
    void write(DataSet& dataSet, QIODevice& device) const;

private:
    QLocale m_locale;
    QChar m_separator;
};
