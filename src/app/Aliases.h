#pragma once

#include "IniFile.h"

#include <QString>
#include <QStringList>

// The table engine's database aliases: an INI file with one section per alias whose first line
// is "PATH=<directory>". The file lies beside the configuration file (Aliases.ini) unless the
// environment variable VAXOL_ALIASES names another. Alias names match without regard to case.
class Aliases
{
public:
    explicit Aliases(const QString& fileName);

    // VAXOL_ALIASES when set, otherwise Aliases.ini in the folder of the configuration file.
    static QString defaultFileName(const QString& iniFileName);

    const QString& fileName() const { return m_ini.fileName(); }
    QStringList names() const { return m_ini.sections(); }
    bool exists(const QString& alias) const { return m_ini.sectionExists(alias); }
    // The alias's parameter lines ("PATH=/data/vaxol/"); empty when the alias is unknown.
    QStringList params(const QString& alias) const { return m_ini.sectionLines(alias); }
    // The value of the PATH parameter, as written; empty when the alias or its path is missing.
    QString path(const QString& alias) const;

    // An alias name is a plain name: letters, digits, "_" and "-", and not "System" (the
    // configuration file's own section). Anything else raises TVaxolException.
    static void checkName(const QString& alias);
    // checkName() of the alias and the directory as a value the file can hold; raises
    // TVaxolException before anything is written.
    void checkEntry(const QString& alias, const QString& directory) const;

    // Creates or changes an alias with the given directory (saved at once); checkEntry() first.
    void setPath(const QString& alias, const QString& directory);
    void remove(const QString& alias) { m_ini.eraseSection(alias); }

private:
    IniFile m_ini;
};
