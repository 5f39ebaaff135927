/*
 * Holds the fixed list of transfer templates, built once from compact field lists; it looks one up
 * by file name and writes them all as empty files.
 */
#include "TransferTemplates.h"

#include "FieldList.h"
#include "engine/TableFile.h"

#include <QDir>

namespace {

QList<TransferTemplate> build()
{
    // Strings are Latin-1 literals; an empty tag string gives an empty tag list.
    const auto t = [](const char* file, const char* fields, const char* tags) {
        return TransferTemplate{QString::fromLatin1(file), parseFieldList(QString::fromLatin1(fields)),
                                QString::fromLatin1(tags).split(QLatin1Char(','), Qt::SkipEmptyParts)};
    };
    return {
        t("YFIRMY.DBF",
          "INTFIRMA C10, ICO C8, SUBJECT C1, STREET C30, CITY C20, ZIPCODE C6, TEL C50, FAX C50, BOSS_FNAME C15, "
          "BOSS_LNAME C15, BOSS_TITUL C8, REGISTER C10, SHORTNAME C4, VATPAYER C1, COUNTRY C20, DIC C14, NAME C34",
          "INTFIRMA,SHORTNAME"),
        t("YTOVARY.DBF", "REF C14, FULLNAME C30, SHORTNAME C14, STORESN C4, UNIT C6, VATPERC N, GROUPSN C4",
          "REF,SHORTNAME"),
        t("YGROUP.DBF", "SHORTNAME C4, FULLNAME C30", ""),
        t("YHEADIO.DBF", "REF C14, OPONENTSN C4, MOVESN C2, STORESN C4", "REF"),
        t("YPOHYBY.DBF",
          "REF C14, HEADREF C14, CARDSN C14, STORESN C4, OPERDATE D, OUTAMNT N, OUTPRICE N, UNIREF C14, PROFIT N, "
          "VAHA N",
          "REF,HEADREF,CARDSN"),
        t("YMERJEDN.DBF", "UNIID C6, UNIREF C14, CARDREF C14, BASEFLAG C1", "UNIREF"),
        t("YMJPREV.DBF", "UNIREFCIT C14, UNIREFMEN C14, CIT C30, MEN C15, Koefcit N, Koefmen N", "UNIREFCIT,UNIREFMEN"),
        t("Ypar.dbf", "Ver C20, Vatcalc C10, Exfpath C100, Xconn C20, Dataid C20, Icxvis C10", ""),
    };
}

} // namespace

const QList<TransferTemplate>& TransferTemplates::all()
{
    // The list is built on the first call and kept for the program's run, so the returned
    // reference and find's pointers stay valid. A malformed field list raises EngineError at that
    // first call.
    static const QList<TransferTemplate> list = build();
    return list;
}

const TransferTemplate* TransferTemplates::find(const QString& fileName)
{
    // File names compare ignoring case, so "ypar.DBF" finds "Ypar.dbf".
    for (const TransferTemplate& t : all())
        if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList TransferTemplates::create(const QString& directory, bool keepExisting)
{
    QStringList made;
    for (const TransferTemplate& t : all()) {
        const QString path = TableFile::resolve(directory, t.fileName);
        // With keepExisting, a file already there is neither replaced nor listed.
        if (keepExisting && TableFile::exists(path))
            continue;
        // The definition carries only the fields, with an empty name and the rest empty.
        TableFile::create(path, TableDef{QString(), t.fields, {}, {}});
        made << path;
    }
    return made;
}
