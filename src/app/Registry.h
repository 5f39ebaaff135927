#pragma once

#include <QString>
#include <QVariant>

// The current user's registry keys of the system, kept by QSettings in its native format for
// organisation "ZUB" and application "Vaxol". Keys are given as the system names them
// ("Software\ZUB\Vaxol\1.0\Adresar"); the part below "Software\ZUB\Vaxol\" becomes the group.
class Registry
{
public:
    static QVariant value(const QString& key, const QString& name, const QVariant& defaultValue = {});
    static QString readString(const QString& key, const QString& name) { return value(key, name).toString(); }
    static void setValue(const QString& key, const QString& name, const QVariant& value);

    // "Software\ZUB\Vaxol\1.0\Adresar" -> "1.0/Adresar".
    static QString groupOf(const QString& key);
};
