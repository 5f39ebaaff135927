/*
 * Owns the code-lists window's data: three filtered views of one group table, one per Kind, plus
 * the goods items and the firms, all created as children of this object. Each group view numbers
 * its new rows itself and signals groupsChanged when rows come, go or change. Deleting a group
 * removes its rows from two table files in one SQLite transaction, then refreshes the view. Flag
 * changes edit and post the current row at once. loadMembers builds unique labels for the tracked
 * customers and remembers the key behind each one; saveMembers needs those labels, so it must
 * follow a loadMembers.
 */
#include "TDCisel.h"

#include "app/Prompter.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/SqliteDb.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/TableLocks.h"

#include <QSet>

namespace {

const QString kDruh = QStringLiteral("DRUH");
const QString kKod = QStringLiteral("KOD");
const QString kNazov = QStringLiteral("NAZOV");
const QString kZaujem = QStringLiteral("ZAUJEM");
const QString kAfirma = QStringLiteral("AFIRMA");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// The genitive of a kind in the texts ("skupín tovarov", "skupiny tovarov").
const char* const kWhat[] = {"tovarov", "zákazníkov", "zásob"};

QString what(int kind)
{
    return QString::fromUtf8(kWhat[kind]);
}

} // namespace

TDCisel::TDCisel(const QString& databasePath, const QString& stockPath, QObject* parent)
    : QObject(parent), m_databasePath(databasePath), m_stockPath(stockPath)
{
    // The object names follow kind order: goods, customers, stocks.
    const char* const names[] = {"CSkTov", "CSkZak", "CSkZas"};
    for (int kind = 0; kind < KindCount; ++kind) {
        Table* t = makeTable(QString::fromLatin1(names[kind]), databasePath, QStringLiteral("Cisel.db"));
        // All three views share Cisel.db, and the DRUH filter gives each one only its kind's rows.
        t->setFilter(QStringLiteral("DRUH=%1").arg(kind));
        t->setFiltered(true);
        t->setIndexFieldNames(kNazov);
        // A new row gets its code at once and its DRUH, so that it stays inside its view's filter.
        t->setOnNewRecord([this, kind](DataSet& ds) {
            ds.setValue(kKod, nextCode(kind));
            ds.setValue(kDruh, kind);
        });
        // A row that came or went may enable or disable the kind's buttons.
        connect(t, &DataSet::stateChanged, this, [this, kind] { Q_EMIT groupsChanged(kind); });
        connect(t, &DataSet::dataChanged, this, [this, kind] { Q_EMIT groupsChanged(kind); });
        connect(t, &DataSet::rowRemoved, this, [this, kind] { Q_EMIT groupsChanged(kind); });
        m_groups[kind] = t;
        // The groups are added in kind order, so the edit-state group index equals the kind that
        // the window passes to save(kind).
        m_editState.addGroup({t}, {QStringLiteral("Uložiť vykonané zmeny v číselníku skupín %1?").arg(what(kind)),
                                   QStringLiteral("Číselník skupín %1").arg(what(kind)), Prompter::Icon::Warning});
    }

    m_items = makeTable(QStringLiteral("SkladPol"), stockPath, QStringLiteral("Skladpol.db"));
    m_items->addCalculatedField({QStringLiteral("BZaujem"), FieldType::Text, 1});
    m_items->setOnCalcFields([](DataSet& ds) { ds.setValue(QStringLiteral("BZaujem"), checkMark(ds.value(kZaujem))); });

    m_firms = makeTable(QStringLiteral("Firmy"), databasePath, QStringLiteral("Firmy.db"));
    m_firms->setIndexFieldNames(QStringLiteral("IDCIS"));
    m_firms->addCalculatedField({QStringLiteral("BZAUJEM"), FieldType::Text, 1});
    m_firms->addCalculatedField({QStringLiteral("AZAKAZ"), FieldType::Text, 1});
    m_firms->setOnCalcFields([](DataSet& ds) {
        ds.setValue(QStringLiteral("BZAUJEM"), checkMark(ds.value(kZaujem)));
        ds.setValue(QStringLiteral("AZAKAZ"), checkMark(ds.value(kAfirma)));
    });
}

TDCisel::~TDCisel()
{
    close();
}

Table* TDCisel::makeTable(const QString& name, const QString& directory, const QString& file)
{
    // The table is parented to this object, so it is deleted with it; close() in the destructor
    // runs first.
    auto* t = new Table(directory, file, this);
    t->setObjectName(name);
    return t;
}

void TDCisel::open()
{
    for (Table* t : m_groups)
        t->open();
    m_items->open();
    m_firms->open();
}

void TDCisel::close()
{
    for (Table* t : m_groups)
        t->close();
    m_items->close();
    m_firms->close();
}

QString TDCisel::pageCaption(int kind)
{
    return QStringLiteral("Skupiny %1").arg(what(kind));
}

QString TDCisel::deleteQuestion(int kind, const QString& name)
{
    return QStringLiteral("Vymazať skupinu %1: %2 ?").arg(what(kind), name);
}

QString TDCisel::deleteCaption(int kind)
{
    return QStringLiteral("Číselník skupiny %1").arg(what(kind));
}

// ---- groups ----

int TDCisel::nextCode(int kind) const
{
    // Runs a fresh query on each call. For codes 1, 2 and 5 the result is 6, and codes freed by
    // deletions are not reused. With no rows of the kind, max is null and the result is 1.
    Query max(m_databasePath, QStringLiteral("select max(KOD) as MAXKOD from cisel where DRUH = %1").arg(kind));
    max.open();
    const QVariant highest = max.value(QStringLiteral("MAXKOD"));
    return highest.isNull() ? 1 : int(highest.toLongLong()) + 1;
}

bool TDCisel::hasGroups(int kind) const
{
    Table& t = *m_groups[kind];
    // A closed view counts as having no groups.
    return t.isActive() && t.recordCount() > 0;
}

void TDCisel::orderGroups(int kind, const QString& field)
{
    // The match ignores case, so "kod" or "Kod" orders by DRUH;KOD. Any other field orders by
    // NAZOV.
    m_groups[kind]->setIndexFieldNames(field.compare(kKod, Qt::CaseInsensitive) == 0 ? QStringLiteral("DRUH;KOD")
                                                                                     : kNazov);
}

QString TDCisel::membershipTable(int kind) const
{
    // Any kind other than goods or customers, StockGroups included, maps to ZasSkup.db.
    switch (kind) {
    case GoodsGroups:
        return QStringLiteral("Tovskup.db");
    case CustomerGroups:
        return QStringLiteral("Zakskup.db");
    default:
        return QStringLiteral("ZasSkup.db");
    }
}

QString TDCisel::membershipDirectory(int kind) const
{
    // Only customer memberships live beside Cisel.db; the goods and stock memberships are in the
    // store-and-year directory.
    return kind == CustomerGroups ? m_databasePath : m_stockPath;
}

bool TDCisel::deleteGroup(int kind)
{
    Table& t = *m_groups[kind];
    if (!t.isActive())
        return false;
    // A new group that was never stored is only dropped, so false is returned and nothing is
    // asked.
    if (t.state() == DataSet::State::Insert) {
        t.cancel();
        return false;
    }
    // An edit of a stored group is discarded before the question, so the name and code shown are
    // the stored ones.
    if (t.isEditing())
        t.cancel();
    if (t.recNo() < 0 || t.isEmpty())
        return false;
    const QString name = t.value(kNazov).toString().trimmed();
    const int code = int(t.value(kKod).toLongLong());
    // Any answer other than Yes leaves both tables untouched.
    if (Prompter::current().ask(deleteCaption(kind), deleteQuestion(kind, name), Prompter::Icon::Warning,
                                Prompter::Yes | Prompter::No) != Prompter::Yes)
        return false;

    // The group's row and its membership rows go together.
    const QString groups = TableFile::resolve(m_databasePath, QStringLiteral("Cisel.db"));
    const QString members = TableFile::resolve(membershipDirectory(kind), membershipTable(kind));
    // The membership file must exist before any lock is taken or row deleted.
    TableFile::requireExists(members);
    // Both shared holds last until the function returns, which covers the deletion and the
    // refresh.
    const TableLocks::Hold holdGroups(groups, TableLocks::Mode::Shared, TableLocks::Reach::OtherProgramsOnly);
    const TableLocks::Hold holdMembers(members, TableLocks::Mode::Shared, TableLocks::Reach::OtherProgramsOnly);
    {
        // Both files are attached under the schemas g and m of one in-memory database, so a single
        // transaction can cover both deletions.
        SqliteDb db(QStringLiteral(":memory:"));
        const auto attach = [&db](const QString& path, const QString& schema) {
            db.attach(path, schema);
            SqliteDb one(path, true);
            // Returns the schema-qualified name, for example "g." followed by the quoted name of
            // the table stored inside the file, which is read through a separate connection to
            // that file.
            return schema + QLatin1Char('.') + SqliteDb::quoteName(TableFile::innerTableName(one, path));
        };
        const QString groupTable = attach(groups, QStringLiteral("g"));
        const QString memberTable = attach(members, QStringLiteral("m"));
        SqlTransaction transaction(db);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE DRUH = %2 AND KOD = %3").arg(groupTable).arg(kind).arg(code));
        // A membership table holds one kind only, so matching the group code alone is enough.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE SKUPINA = %2").arg(memberTable).arg(code));
        transaction.commit();
    }

    // The cursor stays at the same place: on the group that followed the deleted one.
    const int row = t.recNo();
    // Example: deleting recNo 2 of 6 leaves 5 rows, and moveTo(2) lands on the group that followed
    // it. Deleting the last of 5 (recNo 4) moves to min(4, 3) = 3, the new last row.
    t.refresh();
    const int count = t.recordCount();
    if (count > 0)
        t.moveTo(std::min(row, count - 1));
    // Signalled so that the window can disable Vymaž and Zostava once the last group is gone.
    Q_EMIT groupsChanged(kind);
    return true;
}

// ---- tracked flags ----

TDCisel::Tracking TDCisel::tracking(const QVariant& flag)
{
    // Trimming makes "Y " count as tracked. The comparison is case-sensitive, so "y" is undecided.
    const QString value = flag.toString().trimmed();
    if (value == kYes)
        return Tracking::Tracked;
    if (value == kNo)
        return Tracking::NotTracked;
    return Tracking::Undecided;
}

QString TDCisel::checkMark(const QVariant& flag)
{
    return tracking(flag) == Tracking::Tracked ? QStringLiteral("√") : QStringLiteral(" ");
}

void TDCisel::setFlag(Table& table, const QList<std::pair<QString, QString>>& values)
{
    // With no current row this does nothing and raises nothing.
    if (!table.isActive() || table.recNo() < 0 || table.isEmpty())
        return;
    table.edit();
    try {
        for (const auto& [field, value] : values)
            table.setValue(field, value);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

void TDCisel::setItemTracked(bool tracked)
{
    setFlag(*m_items, {{kZaujem, tracked ? kYes : kNo}});
}

void TDCisel::toggleItemTracked()
{
    // Both not tracked and undecided become tracked; only a tracked item is cleared.
    if (m_items->isActive() && m_items->recNo() >= 0)
        setItemTracked(tracking(m_items->value(kZaujem)) != Tracking::Tracked);
}

bool TDCisel::markAllItems(bool tracked)
{
    const QString question = tracked ? QStringLiteral("Chcete naozaj označiť všetky tovary ?")
                                     : QStringLiteral("Chcete naozaj odznačiť (vymazať) všetky tovary ?");
    if (Prompter::current().ask(QStringLiteral("POZOR!"), question, Prompter::Icon::Warning,
                                Prompter::Yes | Prompter::No) != Prompter::Yes)
        return false;
    Table& t = *m_items;
    // A pending edit is posted before the walk, because moving to other rows must not carry it
    // along.
    if (t.isEditing())
        t.post();
    const int current = t.recNo();
    const QString flag = tracked ? kYes : kNo;
    // The controls are disabled during the walk and are re-enabled on both the normal and the
    // failing path.
    t.disableControls();
    t.beginBatch();
    try {
        // The count is read once before the loop.
        for (int row = 0, n = t.recordCount(); row < n; ++row) {
            t.moveTo(row);
            // This compares the stored value exactly, without trimming, so "Y " is rewritten as
            // "Y".
            if (t.value(kZaujem).toString() == flag)
                continue;
            t.edit();
            t.setValue(kZaujem, flag);
            t.post();
        }
        t.commitBatch();
    } catch (...) {
        if (t.isEditing())
            t.cancel();
        t.rollbackBatch();
        t.refresh();
        t.enableControls();
        throw;
    }
    // The original row is restored by position; after a failure the cursor stays wherever the
    // refresh left it.
    if (current >= 0)
        t.moveTo(current);
    t.enableControls();
    return true;
}

void TDCisel::orderItems(const QString& fields)
{
    m_items->setIndexFieldNames(fields);
}

void TDCisel::toggleFirmTracked()
{
    if (!m_firms->isActive() || m_firms->recNo() < 0)
        return;
    if (tracking(m_firms->value(kZaujem)) != Tracking::Tracked)
        setFlag(*m_firms, {{kZaujem, kYes}});
    else // an A customer is always a tracked one
        setFlag(*m_firms, {{kZaujem, kNo}, {kAfirma, kNo}});
}

void TDCisel::toggleFirmA()
{
    if (m_firms->isActive() && m_firms->recNo() >= 0)
        setFlag(*m_firms, {{kAfirma, m_firms->value(kAfirma).toString().trimmed() == kYes ? kNo : kYes}});
}

void TDCisel::orderFirms(const QString& field)
{
    m_firms->setIndexFieldNames(field);
}

// ---- customers of a customer group ----

TDCisel::Assignment TDCisel::loadMembers(int code)
{
    // Labels from the previous load are dropped, so saveMembers only knows labels from this load.
    m_labelKeys.clear();
    struct Customer
    {
        qint64 key;
        QString name;
        bool keyed = false;
    };
    QList<Customer> tracked;
    {
        // Only customers whose ZAUJEM is exactly 'Y' take part. The order by name and then IDCIS
        // also fixes the order of the others list.
        Query q(m_databasePath,
                QStringLiteral("select IDCIS, NAME from firmy.db where ZAUJEM = 'Y' order by NAME, IDCIS"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            tracked.append(
                {q.value(QStringLiteral("IDCIS")).toLongLong(), q.value(QStringLiteral("NAME")).toString().trimmed()});
    }
    // A name shared by several tracked customers is followed by the key; so is a name that
    // reads like another customer's keyed label.
    const auto label = [](const Customer& c) {
        return c.keyed ? QStringLiteral("%1 (%2)").arg(c.name).arg(c.key) : c.name;
    };
    // Names are compared case-folded. "Alfa" with key 7 and "ALFA" with key 9 both become keyed:
    // "Alfa (7)" and "ALFA (9)".
    QHash<QString, int> nameCount;
    for (const Customer& c : tracked)
        ++nameCount[c.name.toCaseFolded()];
    for (Customer& c : tracked)
        c.keyed = nameCount.value(c.name.toCaseFolded()) > 1;
    // Repeats until nothing changes, because each newly keyed label may clash with another name.
    // For example, a customer literally named "Alfa (7)" then becomes "Alfa (7) (12)".
    for (bool changed = true; changed;) {
        changed = false;
        QSet<QString> keyedLabels;
        for (const Customer& c : tracked)
            if (c.keyed)
                keyedLabels.insert(label(c).toCaseFolded());
        for (Customer& c : tracked)
            if (!c.keyed && keyedLabels.contains(c.name.toCaseFolded()))
                c.keyed = changed = true;
    }
    QHash<qint64, QString> labelOf;
    for (const Customer& c : tracked) {
        labelOf.insert(c.key, label(c));
        // m_labelKeys is what saveMembers and customerKey use to turn a label back into its key.
        m_labelKeys.insert(label(c), c.key);
    }

    Assignment lists;
    QSet<qint64> memberKeys;
    // A member must also be tracked, so an untracked customer's membership rows are neither listed
    // nor touched.
    Query members(m_databasePath, QStringLiteral("select f.IDCIS, f.NAME from firmy.db f, zakskup.db s "
                                                 "where s.intfirma = f.idcis and f.zaujem = 'Y' "
                                                 "and s.skupina = :SKUPINA order by f.name, f.idcis"));
    members.setParam(QStringLiteral("SKUPINA"), code, Query::ParamType::Integer);
    members.open();
    for (members.first(); !members.eof(); members.next()) {
        const qint64 key = members.value(QStringLiteral("IDCIS")).toLongLong();
        // A customer with several rows in the group is listed only once.
        if (memberKeys.contains(key))
            continue;
        memberKeys.insert(key);
        lists.members << labelOf.value(key);
    }
    // The others are every tracked customer outside the group, kept in the name-and-IDCIS order of
    // the first query.
    for (const Customer& c : tracked)
        if (!memberKeys.contains(c.key))
            lists.others << label(c);
    return lists;
}

void TDCisel::saveMembers(int code, const QStringList& members, const QStringList& others)
{
    Table rows(m_databasePath, QStringLiteral("Zakskup.db"));
    // The filter limits every locate, remove and append to this group's rows.
    rows.setFilter(QStringLiteral("SKUPINA = %1").arg(code));
    rows.setFiltered(true);
    rows.open();
    const QString intfirma = QStringLiteral("INTFIRMA");
    rows.beginBatch();
    try {
        for (const QString& label : others) {
            const auto key = m_labelKeys.constFind(label);
            // A label unknown to the last load is skipped, and a customer that has no row in the
            // group needs nothing removed.
            if (key != m_labelKeys.cend() && rows.locate(intfirma, *key))
                rows.remove();
        }
        for (const QString& label : members) {
            const auto key = m_labelKeys.constFind(label);
            // Unknown labels are skipped, and so are customers that already have a row, so no
            // duplicate row is written.
            if (key == m_labelKeys.cend() || rows.locate(intfirma, *key))
                continue;
            rows.append();
            rows.setValue(QStringLiteral("SKUPINA"), code);
            rows.setValue(intfirma, *key);
            rows.post();
        }
        rows.commitBatch();
    } catch (...) {
        // On failure the open row is cancelled and the batch rolled back before the error is
        // rethrown.
        if (rows.isEditing())
            rows.cancel();
        rows.rollbackBatch();
        throw;
    }
}
