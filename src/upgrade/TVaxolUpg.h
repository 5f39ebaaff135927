#pragma once

#include "engine/TableLocks.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Progress;

// The data upgrade: brings the tables of an installation to the structure the program
// expects. It adds missing fields, widens fields whose width grew (through a temporary field,
// so that the values survive) and rebuilds the indexes of the shared tables it widened. It
// works on .db tables through local SQL and on dBASE tables through the dBASE writer.
//
// Before the first change to a table file in a run, the file is copied beside itself with the
// suffix ".bak" (replacing an older copy); a table whose change fails is put back from that
// copy, so no table is left half changed.
//
// Messages reach the user through the Prompter: an error while changing a table is shown where
// it arises, again prefixed by the step's label in single quotes, and once more prefixed by
// "Popis: "; the remaining directories and steps are skipped.
class TVaxolUpg
{
public:
    enum class DirectorySet {
        StoreYear, // every <year>/STOCKS/<store>/ that holds the table's file, then SAMPLE/STOCK/
        Shared,    // the database directory, SAMPLE/SHARED/
        Transfer   // TRANSFER/, SAMPLE/TRANSFER/
    };
    enum class Outcome { Upgraded, Failed, NoDatabase };

    static constexpr int GaugeMaximum = 17;
    static QString defaultAlias() { return QStringLiteral("Vaxol"); }
    static QString caption() { return QStringLiteral("Úprava údajov na novšiu verziu"); }
    static QString text() { return QStringLiteral("Prebieha úprava údajov"); }

    // The alias is looked up in the engine's alias file.
    explicit TVaxolUpg(const QString& aliasFileName, const QString& alias = defaultAlias());

    // What the window runs once: the whole upgrade with its messages. NoDatabase after the
    // alias message, Failed after the three messages of a step's error.
    Outcome run(Progress& gauge);

    // The whole upgrade: seven steps, each stepping the gauge first. Raises TVaxolUpgException
    // when the alias is unknown, and the error of a failed step after showing it (its own
    // message and the labelled one).
    void runUpgrade(Progress& gauge);

    // The directory of the alias with a separator at its end; raises TVaxolUpgException when
    // the engine knows no such alias.
    QString findDatabasePath() const;
    void setDatabasePath(const QString& path);
    const QString& databasePath() const { return m_databasePath; }

    // The directories of a set for a table file, in the order they are upgraded.
    QStringList directories(DirectorySet set, const QString& fileName) const;

    // Upgrades the table in every directory of the set; true when anything changed.
    bool alterTable(const QString& fileName, DirectorySet set, const QStringList& add, const QStringList& modify,
                    const QStringList& drop = {});
    // One table file: drops the listed fields it has, adds the listed fields it lacks, then
    // modifies the listed columns; true when anything changed.
    bool alterTableFile(const QString& path, const QStringList& add, const QStringList& modify,
                        const QStringList& drop = {});
    // Gives an existing field the definition's type and size; false when the field is missing or
    // already so.
    bool modifyColumn(const QString& path, const QString& definition);

private:
    bool alterTableFileUnguarded(const QString& path, const QStringList& add, const QStringList& modify,
                                 const QStringList& drop);
    bool modifyColumnUnguarded(const QString& path, const QString& definition);
    // Runs a change of one table file: the table is put back from its copy when it fails, and
    // the error is shown.
    template <typename Change> bool guarded(const QString& path, Change change);
    // Called before the first change to a table file: it must be free; it is copied aside and
    // kept from other programs until its change is over.
    void beforeChange(const QString& path);
    void runStatement(const QString& path, const QString& statement);

    QString m_aliasFileName;
    QString m_alias;
    QString m_databasePath;
    QSet<QString> m_savedTables;
    std::unique_ptr<TableLocks::Hold> m_changing; // the table being changed, held from other programs
};
