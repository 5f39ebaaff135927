/*
 * Prepares each test's temporary installation. One empty database is built per test program and
 * copied into the fixture's folder. The alias "Vaxol" is pointed at the copy, and QSettings'
 * native user scope is redirected into the folder. The helpers write the ini and alias files and
 * build a TRukApplication from them. moveDatabase relocates the database and reopens it.
 */
#include "AppFixture.h"

#include "app/Aliases.h"
#include "data/NewDatabase.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>

namespace {

// Building a database writes about eighty table files; it is done once per test program and
// copied for every test.
const QString& emptyDatabase()
{
    // Both statics are made on the first call and last until the program ends, so every later
    // fixture copies the same built folder.
    static testsupport::TempDir dir;
    static const QString root = [] {
        const QString path = dir.file(QStringLiteral("db"));
        NewDatabase::create(path);
        return path;
    }();
    return root;
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The target keeps the source's path below from, so from's subfolders are rebuilt under
        // to.
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

} // namespace

AppFixture::AppFixture()
{
    // QSettings' native user scope is pointed into the fixture's folder, so tests write their
    // registry there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.file(QStringLiteral("registry")));
    copyTree(emptyDatabase(), databaseDir());
    setAlias(QStringLiteral("Vaxol"), databaseDir());
}

AppFixture::~AppFixture() = default;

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

QStringList AppFixture::hostileFolderNames()
{
    return {QStringLiteral("db \"q\" b, \"Zakazn.db"), QStringLiteral("x\" a where 0=1 --"),
            QStringLiteral("it's ; drop")};
}

std::unique_ptr<TRukApplication> AppFixture::moveDatabase(const QString& name)
{
    const QString current = m_movedDatabase.isEmpty() ? databaseDir() : m_movedDatabase;
    const QString target = path(name) + QLatin1Char('/');
    // The trailing separators are removed for the rename. The new place is recorded, so a second
    // call moves the folder from there.
    EXPECT_TRUE(QDir().rename(current.chopped(1), target.chopped(1))) << name.toStdString();
    m_movedDatabase = target;
    setAlias(QStringLiteral("Vaxol"), target);
    auto app = makeApp();
    app->openYear(app->databaseName(), app->year(), app->stockId());
    return app;
}
