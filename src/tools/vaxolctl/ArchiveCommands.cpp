// vaxolctl archive pack | unpack | list: the archive container without a window.
#include "CommandContext.h"

#include "exchange/BackupFileError.h"
#include "exchange/DosFileTime.h"
#include "exchange/TBackupFile.h"

#include <CLI/CLI.hpp>
#include <QFileInfo>
#include <map>
#include <stdexcept>

namespace vaxolctl {

namespace {

// Filled by CLI11 from the pack command's arguments. maxSize 0 means a single volume, and the
// level defaults to fastest unless --level is given.
struct PackOptions
{
    std::string archive;
    std::vector<std::string> files;
    std::string title;
    qint64 maxSize = 0;
    TBackupFile::CompressionLevelType level = TBackupFile::clFastest;
    bool fileIds = false;
};

// Filled from the unpack arguments. The mode defaults to rmAll, and fullPath is set by
// --full-path.
struct UnpackOptions
{
    std::string archive;
    std::string directory;
    TBackupFile::RestoreModeType mode = TBackupFile::rmAll;
    bool fullPath = false;
};

// Command-line text is decoded with the local 8-bit encoding before it becomes a file name or a
// title.
QString fromArg(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

// Errors reach the user once, through runCommand, instead of as a box.
void collectErrors(TBackupFile& archive)
{
    // The handler discards the report. The error stays in lastError, and throwLastError raises it
    // after the operation.
    archive.setOnError([](int, const QString&) {});
}

void throwLastError(const TBackupFile& archive)
{
    // This is checked before the command's done flag, so a recorded error is reported instead of
    // the generic "interrupted" message.
    if (archive.lastError() != 0)
        throw BackupFileError(archive.lastError(), archive.lastErrorText());
}

// Volumes lie beside the first one; a missing volume ends the command instead of a question.
void takeVolumesFromDisk(TBackupFile& archive, const QString& archiveName)
{
    // Called for each volume the archive needs. When that volume file exists, cont is left as it
    // came. For disk 2, volumeName(archiveName, 2) gives the path that is checked.
    archive.setOnNeedDisk([archiveName](quint16 disk, bool& cont) {
        const QString volume = TBackupFile::volumeName(archiveName, disk);
        if (!QFileInfo::exists(volume)) {
            printErr(QStringLiteral("Chýba zväzok archívu: ") + volume);
            cont = false;
        }
    });
}

// A stored name as one column of one line: control characters (a tab or a line break would
// forge columns or lines) are shown as "\xNN" ("\uNNNN" beyond Latin-1). Not "\t" or "\n": the
// names are paths with backslashes, where "\tovary" or "\navstevy.db" are common.
QString printableName(const QString& name)
{
    QString text;
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (category != QChar::Other_Control && category != QChar::Separator_Line &&
            category != QChar::Separator_Paragraph)
            text += c;
        else if (c.unicode() <= 0xFF)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return text;
}

void requireArchive(const QString& archive)
{
    // Checked before TBackupFile runs, so a missing path or a directory gets this message rather
    // than an archive error.
    if (!QFileInfo(archive).isFile())
        throw std::runtime_error((QStringLiteral("Archív neexistuje: ") + archive).toStdString());
}

void pack(const PackOptions& options)
{
    TBackupFile archive;
    collectErrors(archive);
    archive.setBackupTitle(fromArg(options.title));
    archive.setMaxSize(options.maxSize);
    archive.setCompressionLevel(options.level);
    archive.setSaveFileId(options.fileIds);
    // When packing needs another volume no question is asked; the handler leaves cont untouched.
    archive.setOnNeedDisk([](quint16, bool&) {});
    QStringList files;
    for (const std::string& file : options.files)
        files << fromArg(file);
    const bool done = archive.backup(files, fromArg(options.archive));
    throwLastError(archive);
    // A false result with no recorded error means the packing stopped early, which is still a
    // failure.
    if (!done)
        throw std::runtime_error("Balenie archívu bolo prerušené.");
    printOut(QStringLiteral("Zbalené súbory: %1").arg(archive.filesDone()));
}

void unpack(const UnpackOptions& options)
{
    const QString archiveName = fromArg(options.archive);
    requireArchive(archiveName);
    TBackupFile archive;
    collectErrors(archive);
    takeVolumesFromDisk(archive, archiveName);
    archive.setRestoreMode(options.mode);
    archive.setRestoreFullPath(options.fullPath);
    // Restores into the given directory with the configured mode and path handling. The error is
    // checked before the done flag, as in pack.
    const bool done = archive.restore(archiveName, fromArg(options.directory));
    throwLastError(archive);
    if (!done)
        throw std::runtime_error("Rozbaľovanie archívu bolo prerušené.");
    printOut(QStringLiteral("Rozbalené súbory: %1").arg(archive.filesDone()));
}

void list(const std::string& archiveArg)
{
    const QString archiveName = fromArg(archiveArg);
    requireArchive(archiveName);
    TBackupFile archive;
    collectErrors(archive);
    takeVolumesFromDisk(archive, archiveName);
    const QList<TBackupFile::Entry> entries = archive.contents(archiveName);
    throwLastError(archive);
    for (const TBackupFile::Entry& entry : entries) {
        // The stored time is a DOS packed date and time. If it does not decode to a valid date,
        // the raw number is printed instead.
        const QDateTime time = DosFileTime::toDateTime(quint32(entry.fileTime));
        const QString timeText =
            time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString::number(entry.fileTime);
        // One entry per line with three tab-separated columns: escaped name, time, size in bytes.
        printOut(printableName(entry.name) + QLatin1Char('\t') + timeText + QLatin1Char('\t') +
                 QString::number(entry.size));
    }
}

} // namespace

void addArchiveCommands(CLI::App& app)
{
    CLI::App* archive = app.add_subcommand("archive", "Archívy dátových balíkov (zbalenie, rozbalenie, obsah)");
    // Exactly one of pack, unpack or list must follow "archive".
    archive->require_subcommand(1);

    // Each command's values live in a shared_ptr captured by its callback. They outlive this
    // function, are written by the parser and are read when the callback runs.
    auto packOptions = std::make_shared<PackOptions>();
    CLI::App* packCommand =
        archive->add_subcommand("pack", "Zbalí súbory (aj masky, \" /s\" s podadresármi) do archívu");
    packCommand->add_option("ARCHIVE", packOptions->archive, "Súbor archívu")->required();
    packCommand->add_option("FILE", packOptions->files, "Súbory alebo masky")->required();
    packCommand->add_option("--title", packOptions->title, "Názov zálohy v hlavičke");
    packCommand->add_option("--max-size", packOptions->maxSize, "Najväčšia veľkosť zväzku v bajtoch (0 = jeden zväzok)")
        ->check(CLI::NonNegativeNumber);
    // CheckedTransformer maps the names without regard to case ("MAX" gives clMax) and rejects any
    // other word.
    const std::map<std::string, TBackupFile::CompressionLevelType> levels{{"fastest", TBackupFile::clFastest},
                                                                          {"none", TBackupFile::clNone},
                                                                          {"default", TBackupFile::clDefault},
                                                                          {"max", TBackupFile::clMax}};
    packCommand->add_option("--level", packOptions->level, "Kompresia: fastest, none, default, max")
        ->transform(CLI::CheckedTransformer(levels, CLI::ignore_case));
    packCommand->add_flag("--file-ids", packOptions->fileIds, "Uloží zoznam súborov FILE:LIST");
    // runCommand prints any failure once and ends the run with exit code 1 through
    // CLI::RuntimeError.
    packCommand->callback([packOptions] { runCommand([packOptions] { pack(*packOptions); }); });

    auto unpackOptions = std::make_shared<UnpackOptions>();
    CLI::App* unpackCommand = archive->add_subcommand("unpack", "Rozbalí archív do adresára");
    unpackCommand->add_option("ARCHIVE", unpackOptions->archive, "Súbor archívu")->required();
    unpackCommand->add_option("DIR", unpackOptions->directory, "Cieľový adresár")->required();
    const std::map<std::string, TBackupFile::RestoreModeType> modes{{"all", TBackupFile::rmAll},
                                                                    {"no-overwrite", TBackupFile::rmNoOverwrite},
                                                                    {"newer", TBackupFile::rmNewer},
                                                                    {"existing", TBackupFile::rmExisting},
                                                                    {"existing-newer", TBackupFile::rmExistingNewer}};
    unpackCommand
        ->add_option("--mode", unpackOptions->mode, "Ktoré súbory: all, no-overwrite, newer, existing, existing-newer")
        ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case));
    unpackCommand->add_flag("--full-path", unpackOptions->fullPath, "Obnoví s uloženou cestou pod cieľovým adresárom");
    unpackCommand->callback([unpackOptions] { runCommand([unpackOptions] { unpack(*unpackOptions); }); });

    auto listArchive = std::make_shared<std::string>();
    CLI::App* listCommand = archive->add_subcommand("list", "Vypíše uložené súbory: meno, čas, veľkosť");
    listCommand->add_option("ARCHIVE", *listArchive, "Súbor archívu")->required();
    listCommand->callback([listArchive] { runCommand([listArchive] { list(*listArchive); }); });
}

} // namespace vaxolctl
