#include "DisplayFormat.h"

#include <QDate>

namespace {
QLocale g_override = QLocale::c();
}

void DisplayFormat::setLocale(const QLocale& locale) { g_override = locale; }

QLocale DisplayFormat::locale()
{
    if (g_override.language() != QLocale::C)
        return g_override;
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Slovak, QLocale::Slovakia);
    return system;
}

QString DisplayFormat::format(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const QLocale l = locale();
    switch (m_kind) {
    case Plain:
        if (value.typeId() == QMetaType::QDate)
            return l.toString(value.toDate(), QLocale::ShortFormat);
        if (value.typeId() == QMetaType::Double)
            return l.toString(value.toDouble(), 'g', 15);
        return value.toString();
    case Integer:
        return l.toString(value.toLongLong());
    case Money:
        return l.toCurrencyString(value.toDouble());
    case Quantity:
        return l.toString(value.toDouble(), 'f', 2);
    case Percent: {
        QString text = l.toString(value.toDouble(), 'f', 1);
        text.replace(l.groupSeparator(), QStringLiteral(" "));
        return text + QStringLiteral(" % ");
    }
    case Date:
        return l.toString(value.typeId() == QMetaType::QDate ? value.toDate()
                                                             : QDate::fromString(value.toString().left(10), Qt::ISODate),
                          QLocale::ShortFormat);
    }
    return value.toString();
}

Qt::Alignment DisplayFormat::alignment() const
{
    switch (m_kind) {
    case Integer:
    case Money:
    case Quantity:
    case Percent:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
