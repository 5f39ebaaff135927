#include "TransferTables.h"

#include "engine/EngineError.h"
#include "engine/dbase/DbfFile.h"

#include <QDir>

namespace TransferTables {

namespace {

FieldDef text(const char* name, int size)
{
    return {QLatin1String(name), FieldType::Text, size, 0};
}
FieldDef number(const char* name, int width, int decimals)
{
    return {QLatin1String(name), FieldType::Float, width, decimals};
}
FieldDef date(const char* name)
{
    return {QLatin1String(name), FieldType::Date, 0, 0};
}

bool is(const QString& fileName, const char* name)
{
    return fileName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList extractionFiles()
{
    return {QStringLiteral("YFIRMY.DBF"),  QStringLiteral("YTOVARY.DBF"), QStringLiteral("YGROUP.DBF"),
            QStringLiteral("YHEADIO.DBF"), QStringLiteral("YPOHYBY.DBF"), QStringLiteral("YMERJEDN.DBF"),
            QStringLiteral("YMJPREV.DBF"), QStringLiteral("YPAR.DBF")};
}

FieldDefs fields(const QString& fileName)
{
    if (is(fileName, "YFIRMY.DBF"))
        return {text("INTFIRMA", 10),   text("ICO", 8),         text("SUBJECT", 1),    text("STREET", 30),
                text("CITY", 20),       text("ZIPCODE", 6),     text("TEL", 50),       text("FAX", 50),
                text("BOSS_FNAME", 15), text("BOSS_LNAME", 15), text("BOSS_TITUL", 8), text("REGISTER", 10),
                text("SHORTNAME", 4),   text("VATPAYER", 1),    text("COUNTRY", 20),   text("DIC", 14),
                text("NAME", 34)};
    if (is(fileName, "YTOVARY.DBF"))
        return {text("REF", 14), text("FULLNAME", 30),    text("SHORTNAME", 14), text("STORESN", 4),
                text("UNIT", 6), number("VATPERC", 6, 2), text("GROUPSN", 4)};
    if (is(fileName, "YGROUP.DBF"))
        return {text("SHORTNAME", 4), text("FULLNAME", 30)};
    if (is(fileName, "YHEADIO.DBF"))
        return {text("REF", 14), text("OPONENTSN", 4), text("MOVESN", 2), text("STORESN", 4)};
    if (is(fileName, "YPOHYBY.DBF"))
        return {text("REF", 14),         text("HEADREF", 14),      text("CARDSN", 14),        text("STORESN", 4),
                date("OPERDATE"),        number("OUTAMNT", 16, 4), number("OUTPRICE", 16, 4), text("UNIREF", 14),
                number("PROFIT", 16, 2), number("VAHA", 16, 4)};
    if (is(fileName, "YMERJEDN.DBF"))
        return {text("UNIID", 6), text("UNIREF", 14), text("CARDREF", 14), text("BASEFLAG", 1)};
    if (is(fileName, "YMJPREV.DBF"))
        return {text("UNIREFCIT", 14), text("UNIREFMEN", 14),    text("CIT", 30),
                text("MEN", 15),       number("KOEFCIT", 16, 6), number("KOEFMEN", 16, 6)};
    if (is(fileName, "YPAR.DBF"))
        return {text("VER", 10),   text("VATCALC", 1), text("EXFPATH", 60),
                text("XCONN", 20), text("DATAID", 10), text("ICXVIS", 1)};
    throw EngineError(QStringLiteral("Neznáma prenosová tabuľka %1.").arg(fileName));
}

FieldDefs converterFields(const QString& fileName)
{
    if (is(fileName, "YTOVARY.DBF"))
        return fields(fileName);
    if (is(fileName, "YPOHYBY.DBF"))
        return {text("DIRECTION", 1),      text("REF", 14),         text("HEADREF", 14),
                text("CARDSN", 14),        date("OPERDATE"),        number("OUTAMNT", 16, 4),
                number("OUTPRICE", 16, 4), number("INAMNT", 16, 4), number("INPRICE", 16, 4)};
    throw EngineError(QStringLiteral("Neznáma tabuľka prevodu zásob %1.").arg(fileName));
}

void createTemplates(const QString& directory)
{
    if (!QDir().mkpath(directory))
        throw EngineError(
            QStringLiteral("Adresár %1 sa nepodarilo vytvoriť.").arg(QDir::toNativeSeparators(directory)));
    for (const QString& file : extractionFiles())
        DbfFile::create(QDir(directory).filePath(file), fields(file));
}

} // namespace TransferTables
