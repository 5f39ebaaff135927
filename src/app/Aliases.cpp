/*
 * Maps alias names to directories through an IniFile, one section per alias with its PATH key.
 * setPath runs the name check and the IniFile's entry check first, so a rejected alias or
 * directory raises before anything is written.
 */
#include "Aliases.h"

#include "TVaxolException.h"

#include <QDir>
#include <QFileInfo>

Aliases::Aliases(const QString& fileName) : m_ini(fileName) {}

QString Aliases::defaultFileName(const QString& iniFileName)
{
    // A set VAXOL_ALIASES is returned as it stands, even where no such file exists yet.
    const QString fromEnvironment = qEnvironmentVariable("VAXOL_ALIASES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QFileInfo(iniFileName).absoluteDir().filePath(QStringLiteral("Aliases.ini"));
}

QString Aliases::path(const QString& alias) const
{
    return m_ini.readString(alias, QStringLiteral("PATH"));
}

void Aliases::checkName(const QString& alias)
{
    // isLetter accepts any Unicode letter, so "Sklad_Š2" passes, while "my db" fails on the space
    // and an empty name fails at once.
    bool plain = !alias.isEmpty() && alias.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0;
    for (const QChar c : alias)
        plain = plain && (c.isLetter() || c.isDigit() || c == QLatin1Char('_') || c == QLatin1Char('-'));
    if (!plain)
        throw TVaxolException(QStringLiteral("Názov databázy „%1“ nie je platný: smie obsahovať len písmená, číslice, "
                                             "„_“ a „-“.")
                                  .arg(alias));
}

void Aliases::checkEntry(const QString& alias, const QString& directory) const
{
    checkName(alias);
    m_ini.checkEntry(alias, QStringLiteral("PATH"), directory);
}

void Aliases::setPath(const QString& alias, const QString& directory)
{
    checkEntry(alias, directory);
    m_ini.writeString(alias, QStringLiteral("PATH"), directory);
}
