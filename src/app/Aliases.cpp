#include "Aliases.h"

#include <QDir>
#include <QFileInfo>

Aliases::Aliases(const QString& fileName) : m_ini(fileName) {}

QString Aliases::defaultFileName(const QString& iniFileName)
{
    const QString fromEnvironment = qEnvironmentVariable("VAXOL_ALIASES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QFileInfo(iniFileName).absoluteDir().filePath(QStringLiteral("Aliases.ini"));
}

QString Aliases::path(const QString& alias) const
{
    return m_ini.readString(alias, QStringLiteral("PATH"));
}

void Aliases::setPath(const QString& alias, const QString& directory)
{
    m_ini.writeString(alias, QStringLiteral("PATH"), directory);
}
