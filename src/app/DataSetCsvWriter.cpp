/*
 * Turns each row of a DataSet into one quoted, separator-terminated line. plainText renders a
 * value by its field type with the locale copy set up in the constructor. write walks the data set
 * from its first row under a RowKeeper and sends each line through a checked device write.
 */
#include "DataSetCsvWriter.h"

#include "controls/DisplayFormat.h"

#include "RowKeeper.h"
#include "TVaxolException.h"
#include "engine/DataSet.h"

#include <QDateTime>
#include <QIODevice>

DataSetCsvWriter::DataSetCsvWriter(const QLocale& locale) : m_locale(locale), m_separator(listSeparator(locale))
{
    // Group separators are off, so 1234.5 in a Slovak locale comes out as 1234,5 with no space
    // inside.
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
}

QLocale DataSetCsvWriter::systemLocale()
{
    return DisplayFormat::locale();
}

QChar DataSetCsvWriter::listSeparator(const QLocale& locale)
{
    return locale.decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

QString DataSetCsvWriter::plainText(const QVariant& value, FieldType type) const
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::Short:
        return QString::number(value.toLongLong());
    case FieldType::Float:
    case FieldType::Money:
        // Fifteen significant digits keep ordinary doubles free of binary noise, e.g. 0.1 gives
        // 0,1 where the decimal point is a comma.
        return m_locale.toString(value.toDouble(), 'g', 15);
    case FieldType::Date:
        return m_locale.toString(value.toDate(), QLocale::ShortFormat);
    case FieldType::DateTime:
        return m_locale.toString(value.toDateTime(), QLocale::ShortFormat);
    case FieldType::Boolean:
        // These are fixed English words, not the locale's.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return value.toString();
}

void DataSetCsvWriter::write(DataSet& dataSet, QIODevice& device) const
{
    const auto put = [&device](const QString& line) {
        const QByteArray bytes = (line + QStringLiteral("\r\n")).toLocal8Bit();
        // A short write raises, so a full disk cannot leave a file silently cut off.
        if (device.write(bytes) != bytes.size())
            throw TVaxolException(QStringLiteral("Súbor sa nepodarilo zapísať: %1").arg(device.errorString()));
    };

    RowKeeper keeper(dataSet);
    QString header;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        header += dataSet.fieldDef(i).name + m_separator;
    put(header);

    const QString quote = QStringLiteral("\"");
    const QString doubled = QStringLiteral("\"\"");
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        QString line;
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            QString text = plainText(dataSet.fieldValue(i), dataSet.fieldDef(i).type);
            text.replace(quote, doubled);
            // Every value is quoted, a null one too (as ""), and each is followed by the
            // separator, e.g. "1";"x";.
            line += quote + text + quote + m_separator;
        }
        put(line);
    }
}
