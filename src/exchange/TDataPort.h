#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TRukApplication;

// The export and import of data packages between installations: an archive (TBackupFile) that
// holds the header file "Export.ini" and the table files of one kind.
//
// The import never changes a local table before the whole package is known good: it restores
// the package into a fresh folder inside "TEMP", checks the header (kind and year) and that every
// table of the kind is there and opens with the catalogue's structure, and only then replaces the
// local files one by one (TableFileReplacer: whatever a crashed program left beside a table is
// settled, the local file is found in any letter case). Afterwards all tables are re-indexed and
// the summaries rebuilt. The analysis package replaces rows instead of files (replaceAnalysis).
//
// Messages reach the user through the Prompter: the Part's error boxes ("Export údajov
// neprebehol korektne !" with "CHYBA!", the header check's box with "Import údajov"), with the
// cause on a line of its own where one is known.
class TDataPort
{
public:
    enum class Kind { AllData, Group, Analysis };

    // "ALLDATA", "SKUPINA", "ANALYZA".
    static QString kindName(Kind kind);
    // The table files a package of the kind carries, in the package's order.
    static QStringList packageFiles(Kind kind);

    explicit TDataPort(TRukApplication& app);

    // The customer group (its KOD) a group package carries.
    void setGroup(int code) { m_group = code; }

    // The name the save dialog proposes: "Vaxol" + the registry's "Number" (1 when absent).
    QString proposedName(Kind kind) const;
    // Writes the package to file, its extension replaced by ".dat"; stores "Adresar" and, only
    // after the archive was written, "Number" + 1. False after an error (shown).
    bool exportPackage(Kind kind, const QString& file);
    // Imports a package of the kind; false when it was refused or failed (shown), with every
    // local table as it was.
    bool importPackage(Kind kind, const QString& file);

    // What the main window's commands need around a package: the main data module freed before
    // the file dialog and made again at the end (whatever happened), and for a group package the
    // customer group chosen by the user (its KOD and name; false cancels).
    struct Hooks
    {
        std::function<void()> releaseMainData;
        std::function<void()> restoreMainData;
        std::function<bool(int& code, QString& name)> chooseGroup;
    };
    // "Export dát": the group chosen (group package), the save dialog (FileChooser) proposing the
    // kind's name in the folder of the last export, then exportPackage. False when cancelled or
    // failed.
    bool exportCommand(Kind kind, const Hooks& hooks);
    // "Import dát": the open dialog in the folder of the last import, then importPackage. False
    // when cancelled, refused or failed.
    bool importCommand(Kind kind, const Hooks& hooks);
    // The file dialogs' filter.
    static QString packageFilter();

private:
    QString directoryOf(const QString& fileName) const;
    // The save or open dialog of a package, in the folder of the last export or import; empty
    // when cancelled.
    QString choosePackage(bool save, const QString& proposed) const;
    void writeHeader(Kind kind) const;
    // The cause of a refusal, or empty when the restored package in folder holds the kind's
    // tables with their structure.
    QString checkTables(Kind kind, const QString& folder) const;
    // The analysis import: the local visits, topics, cards and customer plans are replaced by
    // the package's rows of customers known here, all four tables in one transaction; the
    // customer-group plans (INTFIRMA 0) stay as they are.
    void replaceAnalysis(const QString& folder) const;
    // The group package's tables, prepared in folder: the group's customers, their movements and
    // firms, all code lists and memberships, goods without production costs, empty stock tables.
    // Raises TVaxolException when the chosen code is no customer group.
    void requireGroup() const;
    void prepareGroup(const QString& folder) const;

    TRukApplication& m_app;
    int m_group = 0;
};
