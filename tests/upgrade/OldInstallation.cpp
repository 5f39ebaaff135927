/*
 * Builds, under the fixture's database directory, an installation whose tables have the older
 * layout, for the upgrade tests to change and compare. The constructor first drops VAHA from
 * SAMPLE/STOCK/Pohyby.db and only then copies that folder into the store folders, so every copy
 * lacks VAHA too. It then fills movements into two stores and writes the shared name tables and
 * the transfer DBF files, each in two places. files() and rows() take byte and value snapshots for
 * comparison before and after an upgrade, and upgradedTables() lists which files those snapshots
 * should cover.
 */
#include "OldInstallation.h"

#include "data/Catalogue.h"
#include "data/TransferTemplates.h"
#include "engine/LocalSql.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/dbase/DbfFile.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// Copies only the files directly inside from, not subfolders. Both paths must end with a separator
// because names are appended directly. QFile::copy does not overwrite an existing target file.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + name, to + name);
}

// Runs the drop through LocalSql in the folder holding the file. The full path goes into the
// statement inside double quotes, which is why a folder name containing a double quote is worth
// testing.
void dropField(const QString& path, const QString& field)
{
    LocalSql::alterTable(QFileInfo(path).absolutePath(), QStringLiteral("alter table \"%1\" drop %2").arg(path, field));
}

// Appends three movements numbered first, first+1 and first+2, with goods 100 to 102, firms 1 to
// 3, dates 1 to 3 March 2024 and quantities 2.5, 5.0 and 7.5.
void fillMovements(const QString& directory, int first)
{
    Table t(directory, QStringLiteral("Pohyby.db"));
    t.open();
    for (int i = 0; i < 3; ++i) {
        t.append();
        t.setValue(QStringLiteral("INTCIS"), first + i);
        t.setValue(QStringLiteral("INTTOVAR"), 100 + i);
        t.setValue(QStringLiteral("INTFIRMA"), 1 + i);
        t.setValue(QStringLiteral("DATUM"), QDate(2024, 3, 1 + i));
        t.setValue(QStringLiteral("MNOZSTVO"), 2.5 * (i + 1));
        t.setValue(QStringLiteral("CENA"), 10.1234 + i);
        t.setValue(QStringLiteral("PROFIT"), 1.5 + i);
        t.setValue(QStringLiteral("Unitprice"), 4.0493);
        t.post();
    }
}

// A shared table with NAME 30 wide, holding the three names.
void oldNamesTable(const QString& directory, const QString& table, const QString& key)
{
    const CatalogueTable& catalogued = Catalogue::table(table);
    // Works on a copy of the catalogue definition, so only the created file gets NAME 30 wide and
    // the catalogue entry is left as it is.
    TableDef def = catalogued.def;
    for (FieldDef& f : def.fields)
        if (f.name == QLatin1String("NAME"))
            f.size = 30;
    // The file is created from the altered definition before Table opens it, so the rows below are
    // written into the 30-wide NAME.
    TableFile::create(TableFile::resolve(directory, catalogued.fileName), def);
    Table t(directory, catalogued.fileName);
    t.open();
    for (int i = 0; i < OldInstallation::names().size(); ++i) {
        t.append();
        // Keys run 7, 8, 9 and ICO values run 35670, 35671, 35672, one per name.
        t.setValue(key, 7 + i);
        t.setValue(QStringLiteral("NAME"), OldInstallation::names().at(i));
        t.setValue(QStringLiteral("ICO"), QStringLiteral("3567%1").arg(i));
        t.post();
    }
}

// A transfer table as the template has it, but with one field changed (or left out when
// replacement is null).
void oldTransferTable(const QString& directory, const QString& fileName, const QString& field,
                      const std::optional<FieldDef>& replacement, const QList<QVariantList>& records)
{
    // Changes only the first field with the given name and then stops. If no field has that name,
    // the template's layout is written unchanged.
    FieldDefs fields = TransferTemplates::find(fileName)->fields;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name != field)
            continue;
        if (replacement)
            fields[i] = *replacement;
        else
            fields.removeAt(i);
        break;
    }
    const QString path = directory + fileName;
    DbfFile::create(path, fields);
    DbfFile dbf(path, DbfFile::Mode::ReadWrite);
    for (const QVariantList& r : records) {
        // Each record is padded with nulls up to the field count, and extra values are dropped.
        // This is how the 17-field firm records, which set only positions 0, 1 and 16, fill the
        // rest of the row.
        QVariantList values(fields.size());
        for (int i = 0; i < r.size() && i < values.size(); ++i)
            values[i] = r[i];
        dbf.append(values);
    }
}

} // namespace

const QStringList& OldInstallation::names()
{
    // A function-local static, so the list is built once and the same reference is returned on
    // every call.
    static const QStringList list{QStringLiteral("Šťastná žltá ďatelina, Ľubovňa"),
                                  QStringLiteral("Účtovníctvo Čierny a Ťažký, Ôň"),
                                  QStringLiteral("Žilinská čučoriedka Ďumbier, Ľ")};
    return list;
}

OldInstallation::OldInstallation()
{
    const QString sample = db(QStringLiteral("SAMPLE/STOCK/"));
    dropField(sample + QStringLiteral("Pohyby.db"), QStringLiteral("VAHA"));
    // The second store's folder name ends in a double quote. 2024a is a year folder whose name is
    // not a number.
    for (const QString& store :
         {QStringLiteral("2024/STOCKS/1/"), QStringLiteral("2024/STOCKS/2\"/"), QStringLiteral("2024a/STOCKS/1/")})
        copyFolder(sample, db(store));
    // Only 2024/1 and 2024a/1 get these three added rows. 2024/2" and SAMPLE/STOCK keep whatever
    // the sample's Pohyby.db already held.
    fillMovements(db(QStringLiteral("2024/STOCKS/1/")), 1);
    fillMovements(db(QStringLiteral("2024a/STOCKS/1/")), 1);
    // Store 3 gets only Tovary.db, so it is a store without a Pohyby.db.
    QDir().mkpath(db(QStringLiteral("2024/STOCKS/3/")));
    QFile::copy(sample + QStringLiteral("Tovary.db"), db(QStringLiteral("2024/STOCKS/3/Tovary.db")));

    // An empty QString makes db() return the database directory itself.
    for (const QString& shared : {QString(), QStringLiteral("SAMPLE/SHARED/")}) {
        oldNamesTable(db(shared), QStringLiteral("FIRMY"), QStringLiteral("IDCIS"));
        oldNamesTable(db(shared), QStringLiteral("ZAKAZN"), QStringLiteral("INTFIRMA"));
    }

    for (const QString& transfer : {QStringLiteral("TRANSFER/"), QStringLiteral("SAMPLE/TRANSFER/")}) {
        // Only TRANSFER gets records. The SAMPLE/TRANSFER files are created with the same changed
        // layout but no rows.
        const bool filled = transfer == QLatin1String("TRANSFER/");
        QList<QVariantList> firms, goods, lines;
        if (filled) {
            for (int i = 0; i < names().size(); ++i) {
                QVariantList firm(17); // NAME is the last of the 17 fields
                firm[0] = QStringLiteral("%1").arg(7 + i);
                firm[1] = QStringLiteral("3567%1").arg(i);
                firm[16] = names().at(i);
                firms << firm;
            }
            goods << QVariantList{QStringLiteral("101"), QStringLiteral("Čokoláda horká"),
                                  QStringLiteral("CH1"), QStringLiteral("   1"),
                                  QStringLiteral("ks"),  20.0};
            lines << QVariantList{QStringLiteral("L1"),
                                  QStringLiteral("H1"),
                                  QStringLiteral("101"),
                                  QStringLiteral("   1"),
                                  QDate(2024, 3, 1),
                                  2.0,
                                  30.5,
                                  QStringLiteral("U1"),
                                  4.25};
        }
        // YFIRMY keeps NAME but at 30 wide, while YTOVARY loses GROUPSN and YPOHYBY loses VAHA, so
        // each transfer table differs from its template in exactly one field.
        oldTransferTable(db(transfer), QStringLiteral("YFIRMY.DBF"), QStringLiteral("NAME"),
                         FieldDef{QStringLiteral("NAME"), FieldType::Text, 30, 0}, firms);
        oldTransferTable(db(transfer), QStringLiteral("YTOVARY.DBF"), QStringLiteral("GROUPSN"), std::nullopt, goods);
        oldTransferTable(db(transfer), QStringLiteral("YPOHYBY.DBF"), QStringLiteral("VAHA"), std::nullopt, lines);
    }
}

// Keys are made by cutting root's length off each full path, so they have the same form as the
// relative paths db() takes and upgradedTables() lists.
QHash<QString, QByteArray> OldInstallation::files() const
{
    QHash<QString, QByteArray> result;
    const QString root = databaseDir();
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        result.insert(path.mid(root.size()), testsupport::readFile(path));
    }
    return result;
}

// Opens read-only, and keys are upper-cased so rows compare by field name whatever case the file
// format stores.
QList<QVariantMap> OldInstallation::rows(const QString& path)
{
    Table t(QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
    t.setReadOnly(true);
    t.open();
    QList<QVariantMap> result;
    for (t.first(); !t.eof(); t.next()) {
        QVariantMap row;
        for (int i = 0; i < t.fieldCount(); ++i)
            row.insert(t.fieldDef(i).name.toUpper(), t.fieldValue(i));
        result << row;
    }
    return result;
}

// Thirteen files: three Pohyby.db, six transfer DBFs and four shared tables. 2024a and store 3 are
// not listed.
QStringList OldInstallation::upgradedTables()
{
    return {QStringLiteral("2024/STOCKS/1/Pohyby.db"),     QStringLiteral("2024/STOCKS/2\"/Pohyby.db"),
            QStringLiteral("SAMPLE/STOCK/Pohyby.db"),      QStringLiteral("TRANSFER/YTOVARY.DBF"),
            QStringLiteral("SAMPLE/TRANSFER/YTOVARY.DBF"), QStringLiteral("TRANSFER/YFIRMY.DBF"),
            QStringLiteral("SAMPLE/TRANSFER/YFIRMY.DBF"),  QStringLiteral("TRANSFER/YPOHYBY.DBF"),
            QStringLiteral("SAMPLE/TRANSFER/YPOHYBY.DBF"), QStringLiteral("Firmy.db"),
            QStringLiteral("SAMPLE/SHARED/Firmy.db"),      QStringLiteral("Zakazn.db"),
            QStringLiteral("SAMPLE/SHARED/Zakazn.db")};
}
