#pragma once

#include "TestSupport.h"

#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A temporary installation: a configuration file, an alias file, an empty database made by
// NewDatabase registered as the alias "Vaxol", the registry in a temporary folder, and the
// scripted prompter and recording progress installed.
class AppFixture : public ::testing::Test
{
protected:
    AppFixture();
    ~AppFixture() override;

    QString iniFile() const { return m_dir.file(QStringLiteral("Vaxol.ini")); }
    QString aliasFile() const { return m_dir.file(QStringLiteral("Aliases.ini")); }
    // The database directory, with a separator at its end.
    QString databaseDir() const { return m_dir.file(QStringLiteral("db/")); }
    QString path(const QString& relative) const { return m_dir.file(relative); }

    // Writes the configuration file's text.
    void writeIni(const QString& text) const;
    void setAlias(const QString& alias, const QString& directory) const;
    std::unique_ptr<TRukApplication> makeApp(const QString& fileVersion = {}) const;

    // Folder names that would change a statement if a path holding them went into it unquoted: a
    // double quote with a comma and a table name, a double quote with a where clause and a
    // comment, an apostrophe with a semicolon.
    static QStringList hostileFolderNames();
    // Moves the database folder (from wherever it lies now) to a folder of that name in the
    // fixture's folder, points the alias "Vaxol" at it and returns a program with the configured
    // year and store open there.
    std::unique_ptr<TRukApplication> moveDatabase(const QString& name);

    testsupport::TempDir m_dir;
    ScriptedPrompter prompter;
    ScriptedProgress progress;

private:
    QString m_movedDatabase; // where moveDatabase() put the database folder, with a separator
    PrompterGuard m_prompterGuard{prompter};
    ProgressGuard m_progressGuard{progress};
};
