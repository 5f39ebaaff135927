/*
 * Holds the warehouse-dialect statements of the transfer as multi-line text and fills their
 * placeholders with store and movement conditions. Each placeholder is a line starting "--%s",
 * which stays a comment when unfilled. splice turns it into "%s" and puts a value there, while the
 * old text after it stays behind its own "--". extractions builds the conditions from one store
 * code and a list of movement codes. It pairs each statement with an output file name, a query
 * name and its values, in placeholder order.
 */
#include "WarehouseStatements.h"

#include "engine/EngineError.h"
#include "engine/SqliteDb.h"

namespace WarehouseStatements {

namespace {
// The parts are joined with line breaks because a "--" comment runs to the end of its line; joined
// on one line, the first comment would swallow the rest of the statement.
QString lines(std::initializer_list<const char*> parts)
{
    QStringList out;
    for (const char* p : parts)
        out << QString::fromUtf8(p);
    return out.join(QLatin1Char('\n'));
}
} // namespace

const QString Stores = lines({
    "SELECT s_divis.Shortname, s_divis.Fullname",
    "FROM s_divis",
    "WHERE s_divis.Type = 'S'",
});

const QString MoveTypes = lines({
    "SELECT Shortname, Fullname",
    "FROM s_move AS move1",
    "WHERE move1.Direction = 'O'",
});

// The "+" here joins text, and "--%s" lines are placeholders for splice; other "--" lines are
// plain comments.
const QString Firmy = lines({
    "-- vsetky firmy",
    "SELECT Intfirma",
    ", Ico, Subject",
    ",Street, City, Zipcode, Tel, Fax,Boss_fname, Boss_lname, Boss_titul",
    ",Register, Shortname, Vatpayer, Country,Dic",
    ",trim(NAME) + iif(trim(ICX) = '', '', '('+trim(left(ICX,2))+')')  as Name",
    "--%s  -- INTO \"YFirmy.dbf\"",
    "FROM pe_firmy",
});

const QString Card = lines({
    "-- vsetky karty",
    "SELECT Ref, Fullname, Shortname, Storesn, Unit, Vatperc, Groupsn",
    "--%s --INTO YTovary",
    "FROM s_card",
    "WHERE 1 = 1",
    "--%s --AND UPPER(LTRIM(s_card.Storesn)) = '1234'",
});

const QString GrpCrd = lines({
    "SELECT s_group.Shortname, s_group.Fullname",
    "FROM",
    "s_group",
    "INNER JOIN",
    "s_card",
    "ON UPPER(s_group.Shortname) = UPPER(s_card.Groupsn)",
    "WHERE 1 = 1",
    "--%s  --AND UPPER(LTRIM(s_card.Storesn)) = UPPER('SUVE')",
    "GROUP BY s_group.Shortname, s_group.Fullname",
});

const QString Headio = lines({
    "-- vsetky vydajky",
    "SELECT Ref, Oponentsn, Movesn, Storesn",
    "--%s --  INTO YHeadio",
    "FROM s_headio",
    "WHERE",
    "s_headio.Direction = 'O' and s_headio.Oponenttyp = 'C' ",
    "--%s -- AND UPPER(LTRIM(s_headio.Storesn)) = '1234'",
});

// Has four placeholders in order: the INTO line, the store of the inner sub-select's rows, the
// store of the outer rows and the movement types.
const QString IO = lines({
    "-- Vydajove riadky s obstaravacimi ciastkami.",
    "SELECT s_io.Ref",
    ",s_io.Headref, s_io.Cardsn, s_io.Storesn",
    ",s_io.Operdate, s_io.Outamnt, s_io.Outprice, s_io.Uniref",
    ",CAST(CAST((ROUND(s_io.Outamnt * s_io.Outprice,2) - Ins1.InVolume)",
    "AS SQL_CHAR) AS SQL_NUMERIC) AS Profit",
    ",CASE UPPER(TRIM(s_uni.Jvahy))",
    "WHEN 'KG' THEN s_io.Outamnt * s_uni.Vaha",
    "WHEN 'T'  THEN s_io.Outamnt * s_uni.Vaha * 1000",
    "WHEN 'Q'  THEN s_io.Outamnt * s_uni.Vaha * 100",
    "WHEN 'G'  THEN s_io.Outamnt * s_uni.Vaha * 0.001",
    "WHEN 'DG' THEN s_io.Outamnt * s_uni.Vaha * 0.01",
    "ELSE 0.0",
    "END AS Vaha",
    "--%s  --INTO YPohyby",
    "FROM",
    "s_io",
    "INNER JOIN",
    "s_headio",
    "ON s_headio.Ref = s_io.Headref",
    "INNER JOIN",
    "(SELECT",
    "s_relios.Outref",
    ",SUM(ROUND((s_io.Inprice * CAST(s_relios.Citoamnt AS SQL_NUMERIC))",
    "/ CAST(s_relios.Menoamnt AS SQL_NUMERIC),2)) AS InVolume",
    "FROM",
    "s_io",
    "LEFT OUTER JOIN",
    "s_relios",
    "ON s_io.Ref = s_relios.Inref",
    "WHERE s_io.Direction = 'I'",
    "--%s  --AND UPPER(LTRIM(s_io.Storesn)) = ' 100'",
    "GROUP BY s_relios.Outref",
    ") AS Ins1",
    "ON ins1.Outref = s_io.Ref",
    "INNER JOIN s_uni",
    "ON s_uni.Uniref = s_io.Uniref",
    "WHERE s_io.Direction = 'O'",
    "AND s_headio.Direction = 'O'",
    "--%s  --AND UPPER(LTRIM(s_io.Storesn)) = '1'",
    "--%s  --AND UPPER(TRIM(s_headio.Movesn))  IN ('V','VF')",
});

const QString Uni = lines({
    "SELECT s_uni.Uniid,s_uni.Uniref,s_uni.Cardref,s_uni.Baseflag",
    "--%s   -- INTO Ymerjedn",
    "FROM s_uni",
    "INNER JOIN",
    "s_card",
    "ON s_uni.Cardref = s_card.Ref",
    "INNER JOIN",
    "(SELECT s_divis.Shortname",
    "FROM s_divis",
    "WHERE s_divis.Type = 'S'",
    "--%s   -- AND UPPER(LTRIM(s_divis.Shortname)) = '1'",
    ") AS Divis1",
    "ON UPPER(LTRIM(s_card.Storesn)) = UPPER(LTRIM(Divis1.Shortname))",
});

const QString Unitra = lines({
    "-- prevody medzi mernymi jednotkami zvoleneho skladu",
    "SELECT s_unitra.Unirefcit,s_unitra.Unirefmen",
    ",s_unitra.Cit,s_unitra.Men,s_unitra.Koefcit,s_unitra.Koefmen",
    "--%s  -- INTO YMjprev",
    "FROM",
    "s_unitra",
    "INNER JOIN",
    "s_uni AS Uni1",
    "ON s_unitra.Unirefcit = Uni1.Uniref",
    "INNER JOIN",
    "s_card AS Card1",
    "ON Uni1.Cardref = Card1.Ref",
    "INNER JOIN",
    "(SELECT s_divis.Shortname",
    "FROM s_divis",
    "WHERE s_divis.Type = 'S'",
    "--%s   -- AND UPPER(LTRIM(s_divis.Shortname)) = '2'",
    ") AS Divis1",
    "ON UPPER(LTRIM(Card1.Storesn)) = UPPER(LTRIM(Divis1.Shortname))",
    "INNER JOIN",
    "s_uni AS Uni2",
    "ON s_unitra.Unirefmen = Uni2.Uniref",
    "INNER JOIN",
    "s_card AS Card2",
    "ON Uni2.Cardref = Card2.Ref",
    "INNER JOIN",
    "(SELECT s_divis.Shortname",
    "FROM s_divis",
    "WHERE s_divis.Type = 'S'",
    "--%s   -- AND UPPER(LTRIM(s_divis.Shortname)) = '2'",
    ") AS Divis2",
    "ON UPPER(LTRIM(Card2.Storesn)) = UPPER(LTRIM(Divis2.Shortname))",
});

const QString Par = lines({
    "-- parametre s_par",
    "-- SELECT s_par.Ver,s_par.Rouhb,s_par.Rouhbpos,s_par.Vatcalc",
    "SELECT s_par.Ver,s_par.Vatcalc",
    ",s_par.Exfpath,s_par.Xconn,s_par.Dataid,s_par.Icxvis",
    "--%s  -- INTO Ypar",
    "FROM s_par",
});

// Fills the placeholders in order. "--%s" first loses its dashes, then the text is split at every
// "%s", and value i goes between part i and part i+1. For Card with {none, card}, the first
// placeholder becomes empty and its " --INTO YTovary" remains a comment. The second becomes the
// AND condition, followed by the old commented condition. More places than values raises
// EngineError, and values beyond the number of places are not used.
QString splice(const QString& statement, const QStringList& values)
{
    QString text = statement;
    text.replace(QStringLiteral("--%s"), QStringLiteral("%s"));
    const QStringList parts = text.split(QStringLiteral("%s"));
    if (parts.size() - 1 > values.size())
        throw EngineError(QStringLiteral("Príkaz SQL má %1 miest na podmienky, zadaných je %2.")
                              .arg(parts.size() - 1)
                              .arg(values.size()));
    QString out = parts.first();
    for (int i = 1; i < parts.size(); ++i)
        out += values[i - 1] + parts[i];
    return out;
}

QString storeCondition(const QString& column, const QString& storeCode)
{
    // The code is trimmed and upper-cased, and the column is compared after UPPER and LTRIM. A
    // code " 1234 " therefore matches stored values such as "  1234" or "1234". The code goes
    // through SqliteDb::quoteText before it is written into the statement.
    return QStringLiteral("AND UPPER(LTRIM(%1)) = %2").arg(column, SqliteDb::quoteText(storeCode.trimmed().toUpper()));
}

QString movementCondition(const QStringList& moveTypes)
{
    QStringList quoted;
    for (const QString& code : moveTypes)
        quoted << SqliteDb::quoteText(code.trimmed().toUpper());
    // With no codes the list becomes IN (''), so only headers with a blank movement code match.
    const QString list = quoted.isEmpty() ? QStringLiteral("''") : quoted.join(QLatin1Char(','));
    return QStringLiteral("AND UPPER(TRIM(s_headio.Movesn)) IN (%1)").arg(list);
}

QList<Extraction> extractions(const QString& storeCode, const QStringList& moveTypes)
{
    const QString card = storeCondition(QStringLiteral("s_card.Storesn"), storeCode);
    const QString header = storeCondition(QStringLiteral("s_headio.Storesn"), storeCode);
    const QString line = storeCondition(QStringLiteral("s_io.Storesn"), storeCode);
    const QString store = storeCondition(QStringLiteral("s_divis.Shortname"), storeCode);
    const QString moves = movementCondition(moveTypes);
    // An empty value turns its placeholder into nothing but a comment; it is used for every "--%s
    // -- INTO" line.
    const QString none;
    QList<Extraction> list{
        {QStringLiteral("Yfirmy.dbf"), QStringLiteral("qryTransferFirmy"), Firmy, {none}, {}},
        {QStringLiteral("YTovary.dbf"), QStringLiteral("qryTransferCard"), Card, {none, card}, {}},
        {QStringLiteral("YGroup.dbf"), QStringLiteral("qryTransferGrpCrd"), GrpCrd, {card}, {}},
        {QStringLiteral("YHeadio.dbf"), QStringLiteral("qryTransferHeadio"), Headio, {none, header, moves}, {}},
        {QStringLiteral("YPohyby.dbf"), QStringLiteral("qryTransferIO"), IO, {none, line, line, moves}, {}},
        {QStringLiteral("YMerjedn.dbf"), QStringLiteral("qryTransferUni"), Uni, {none, store}, {}},
        {QStringLiteral("YMJprev.dbf"), QStringLiteral("qryTransferUnitra"), Unitra, {none, store, store}, {}},
        {QStringLiteral("Ypar.dbf"), QStringLiteral("qryTransferPar"), Par, {none}, {}},
    };
    // sql holds the filled text, while statement keeps the unfilled one.
    for (Extraction& e : list)
        e.sql = splice(e.statement, e.spliceValues);
    return list;
}

} // namespace WarehouseStatements
