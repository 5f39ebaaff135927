/*
 * Reads and writes per-user settings through a fresh QSettings on each call, mapping
 * registry-style backslash keys to settings groups through groupOf.
 */
#include "Registry.h"

#include <QSettings>
#include <memory>

namespace {

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZUB"),
                                       QStringLiteral("Vaxol"));
}

} // namespace

QString Registry::groupOf(const QString& key)
{
    static const QString root = QStringLiteral("Software\\ZUB\\Vaxol");
    QString group = key;
    if (group.startsWith(root, Qt::CaseInsensitive))
        group = group.mid(root.size());
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

QVariant Registry::value(const QString& key, const QString& name, const QVariant& defaultValue)
{
    const auto s = settings();
    s->beginGroup(groupOf(key));
    return s->value(name, defaultValue);
}

void Registry::setValue(const QString& key, const QString& name, const QVariant& value)
{
    const auto s = settings();
    s->beginGroup(groupOf(key));
    s->setValue(name, value);
    // Written out before the object is destroyed, so the next call's new QSettings reads the
    // value.
    s->sync();
}
