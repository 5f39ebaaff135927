/*
 * Builds a throwaway installation for application tests. Settings are redirected into the
 * temporary folder and a progress object is installed. A new database is created and registered
 * under the alias Vaxol, and makeApp starts an application on the fixture's configuration and
 * alias files.
 */
#include "AppFixture.h"

#include "app/Aliases.h"
#include "data/NewDatabase.h"

#include <QSettings>

AppFixture::AppFixture()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.file(QStringLiteral("registry")));
    Progress::setCurrent(&progress);
    NewDatabase::create(databaseDir());
    setAlias(QStringLiteral("Vaxol"), databaseDir());
}

AppFixture::~AppFixture()
{
    // Uninstalls the fixture's progress object so that no current progress outlives it.
    Progress::setCurrent(nullptr);
}

void AppFixture::writeIni(const QString& text) const
{
    m_dir.write(QStringLiteral("Vaxol.ini"), text.toUtf8());
}

void AppFixture::setAlias(const QString& alias, const QString& directory) const
{
    Aliases(aliasFile()).setPath(alias, directory);
}

std::unique_ptr<TRukApplication> AppFixture::makeApp(const QString& fileVersion) const
{
    TRukApplication::Options options;
    options.iniFileName = iniFile();
    options.aliasFileName = aliasFile();
    options.fileVersion = fileVersion;
    return std::make_unique<TRukApplication>(options);
}
