/*
 * Implements a record cursor over rows that subclasses supply through doOpen, readRows, fetchRow,
 * fetchCount and the write hooks, together with Field, a handle that reads and converts one value
 * of the current record. The current record lives in m_buffer: data-field values first, then
 * calculated and lookup slots, which computeExtraFields fills after each load, field change and
 * post. edit() and startInsert keep a copy in m_savedBuffer so that cancel() can restore it, and
 * post() passes only the changed data fields to writeUpdate. Signals go through notify helpers
 * that defer them while controls are disabled, and withBuffer swaps another row in as the current
 * record while filter and calc handlers run.
 */
#include "DataSet.h"

#include "EngineError.h"

#include <cmath>
#include <utility>

// --- Field ------------------------------------------------------------------------------------

const FieldDef& Field::def() const
{
    return m_dataSet->fieldDef(m_index);
}

QVariant Field::value() const
{
    return m_dataSet->fieldValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

// Null gives 0. A double is rounded to the nearest whole number, halves away from zero (2.5 gives
// 3, -2.5 gives -3). A string is trimmed and parsed, and text such as "12.0" raises EngineError.
// Other types use QVariant's own conversion.
qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EngineError(QStringLiteral("'%1' nie je celé číslo (pole %2).").arg(v.toString(), name()));
        return n;
    }
    return v.toLongLong();
}

// Strings may use a decimal comma: " 3,5 " becomes 3.5, while "1.234,5" turns into "1.234.5" and
// raises EngineError. Null gives 0.0.
double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw EngineError(QStringLiteral("'%1' nie je číslo (pole %2).").arg(v.toString(), name()));
        return d;
    }
    return v.toDouble();
}

// Dates come out as yyyy-MM-dd. Doubles use up to 15 significant digits without trailing zeros, so
// 2.50 gives "2.5" and 1e20 gives "1e+20".
QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

// Other values are parsed as ISO text from their first 10 characters, so a date-time string keeps
// only its date. Null or unparsable values give an invalid QDate.
QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

bool Field::asBoolean() const
{
    return value().toBool();
}

void Field::setValue(const QVariant& value)
{
    m_dataSet->setFieldValue(m_index, value);
}

// --- DataSet ----------------------------------------------------------------------------------

namespace {
// Whether a field's value was changed while editing. Values of another type count as changed.
bool differs(const QVariant& now, const QVariant& before)
{
    // Two nulls are equal whatever their types, and null against non-null differs. An int 5
    // replaced by a double 5.0 counts as changed.
    if (now.isNull() || before.isNull())
        return now.isNull() != before.isNull();
    return now.typeId() != before.typeId() || now != before;
}
} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::open()
{
    if (isActive())
        return;
    // doOpen returns only the data fields; the kept extra fields are appended after them, so data
    // fields always take the indices below m_dataFieldCount.
    const FieldDefs defs = doOpen();
    m_fields.clear();
    for (const FieldDef& d : defs)
        m_fields.append({d, FieldKind::Data, {}, nullptr, {}, {}});
    m_dataFieldCount = int(defs.size());
    m_fields += m_extraFields;
    m_state = State::Browse;
    try {
        readRows();
        loadRow(0);
    } catch (...) {
        m_state = State::Inactive;
        m_row = -1;
        m_buffer.clear();
        doClose();
        throw;
    }
    Q_EMIT stateChanged();
    notifyDataChanged();
}

void DataSet::close()
{
    if (!isActive())
        return;
    // Sent while the data set is still active, so receivers can still read the current record.
    Q_EMIT beforeClose();
    doClose();
    m_state = State::Inactive;
    m_row = -1;
    m_eof = m_bof = true;
    m_buffer.clear();
    m_savedBuffer.clear();
    Q_EMIT stateChanged();
    notifyDataChanged();
}

void DataSet::refresh()
{
    requireActive();
    // A pending edit or insert is discarded, not posted.
    if (isEditing())
        cancel();
    const int row = m_row;
    doClose();
    // The fields returned here are ignored, so the layout built by open() stays.
    doOpen();
    readRows();
    // The row number is kept, not the record: a former -1 becomes 0, and a row now past the end
    // leaves no current record.
    loadRow(std::max(0, row));
    notifyDataChanged();
}

FieldDefs DataSet::fieldDefs() const
{
    FieldDefs defs;
    for (const FieldSlot& f : m_fields)
        defs << f.def;
    return defs;
}

// Linear, case-insensitive search over data and extra fields; with duplicate names the earlier
// slot wins.
int DataSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].def.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field DataSet::field(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw EngineError(QStringLiteral("%1: pole '%2' neexistuje.").arg(displayName(), name));
    return Field(this, i);
}

QVariant DataSet::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw EngineError(QStringLiteral("%1: pole '%2' neexistuje.").arg(displayName(), name));
    return fieldValue(i);
}

QVariant DataSet::fieldValue(int index) const
{
    // Indices out of range give null rather than an error, which also covers a closed data set,
    // whose buffer is empty.
    if (index < 0 || index >= m_buffer.size())
        return {};
    return m_buffer[index];
}

void DataSet::setFieldValue(int index, const QVariant& value)
{
    requireActive();
    // While calc handlers run, only extra slots can be written; writes to data fields are ignored.
    if (m_state == State::CalcFields) {
        if (index >= m_dataFieldCount)
            m_buffer[index] = value;
        return;
    }
    if (!isEditing())
        throw EngineError(QStringLiteral("%1: záznam nie je v režime úprav.").arg(displayName()));
    // Extra fields are stored as given. A data field goes through checkValue, and then every extra
    // slot is rebuilt so that lookups follow the new key, which also overwrites any value set
    // directly on an extra field.
    if (index >= m_dataFieldCount) {
        m_buffer[index] = value;
    } else {
        m_buffer[index] = checkValue(index, value);
        computeExtraFields(m_buffer);
    }
    notifyRow(RowEvent::Changed, m_row);
}

QVariant DataSet::checkValue(int, const QVariant& value) const
{
    return value;
}

QString DataSet::readOnlyMessage() const
{
    return QStringLiteral("%1: údaje nemožno meniť.").arg(displayName());
}

void DataSet::addCalculatedField(const FieldDef& def)
{
    // Extra fields survive close and are appended again on each open; on an active data set the
    // slot is added at once, and fieldValue gives null for it until the buffer is next resized.
    m_extraFields.append({def, FieldKind::Calculated, {}, nullptr, {}, {}});
    if (isActive())
        m_fields.append(m_extraFields.last());
}

void DataSet::addLookupField(const FieldDef& def, const QStringList& keyFields, DataSet* source,
                             const QStringList& sourceKeyFields, const QString& resultField)
{
    m_extraFields.append({def, FieldKind::Lookup, keyFields, source, sourceKeyFields, resultField});
    if (isActive())
        m_fields.append(m_extraFields.last());
}

// Runs `call` with `buffer` as the current record in the given state, then puts the record and
// state back (also when the call raises).
template <typename F> void DataSet::withBuffer(QVector<QVariant>& buffer, State state, F&& call)
{
    const State saved = m_state;
    // The caller's buffer becomes m_buffer for the call and is swapped back afterwards, so
    // whatever the handler writes ends up in the caller's buffer.
    m_buffer.swap(buffer);
    m_state = state;
    try {
        call();
    } catch (...) {
        m_state = saved;
        m_buffer.swap(buffer);
        throw;
    }
    m_state = saved;
    m_buffer.swap(buffer);
}

void DataSet::computeExtraFields(QVector<QVariant>& buffer)
{
    // Without extra fields the calc handler does not run either.
    if (m_fields.size() == m_dataFieldCount)
        return;
    buffer.resize(m_fields.size());
    for (int i = m_dataFieldCount; i < m_fields.size(); ++i) {
        const FieldSlot& slot = m_fields[i];
        if (slot.kind != FieldKind::Lookup) {
            // Calculated slots start as null, so the handler always begins from empty values.
            buffer[i] = QVariant();
            continue;
        }
        QVariantList keys;
        bool anyNull = false;
        for (const QString& k : slot.keyFields) {
            const int ki = fieldIndex(k);
            // A key field name that does not exist counts as a null key.
            keys << (ki >= 0 ? buffer[ki] : QVariant());
            anyNull = anyNull || keys.last().isNull();
        }
        // Example: key CUST_ID=7 takes resultField from the first source row whose sourceKeyFields
        // equal 7; any null key, or no source, gives null without a search.
        buffer[i] =
            (anyNull || !slot.source) ? QVariant() : slot.source->lookup(slot.sourceKeyFields, keys, slot.resultField);
    }
    // The calc handler runs after all lookups, so it can read their results.
    if (m_onCalcFields)
        withBuffer(buffer, State::CalcFields, [this] { m_onCalcFields(*this); });
}

void DataSet::setOnFilterRecord(RecordFilter filter)
{
    const bool had = bool(m_onFilterRecord);
    m_onFilterRecord = std::move(filter);
    // Rows are re-read only when a filter was or is now set, so clearing an absent filter costs
    // nothing.
    if (isActive() && (had || m_onFilterRecord))
        recordFilterChanged();
}

bool DataSet::acceptsRow(const QVector<QVariant>& values)
{
    if (!m_onFilterRecord)
        return true;
    // The copy is padded to the full field count so the filter can read calculated and lookup
    // fields; the current record is back in place once withBuffer swaps it out again.
    QVector<QVariant> buffer = values;
    buffer.resize(m_fields.size());
    computeExtraFields(buffer);
    bool accepted = false;
    withBuffer(buffer, State::Filter, [&] { accepted = m_onFilterRecord(*this); });
    return accepted;
}

void DataSet::loadRow(int row, bool afterScroll)
{
    QVector<QVariant> values;
    // A negative row or one beyond the end leaves an all-null buffer, m_row -1 and both bof and
    // eof set, the same as an empty data set.
    if (row >= 0 && fetchRow(row, values)) {
        m_row = row;
        m_buffer = values;
        m_buffer.resize(m_fields.size());
        computeExtraFields(m_buffer);
        m_bof = m_eof = false;
    } else {
        m_row = -1;
        m_buffer = QVector<QVariant>(m_fields.size());
        m_bof = m_eof = true;
    }
    notifyScrolled();
    if (afterScroll)
        fire(m_afterScroll);
}

void DataSet::fire(const Handler& handler)
{
    if (handler)
        handler(*this);
}

void DataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void DataSet::notifyScrolled()
{
    // Only a flag is kept, so enableControls sends one signal however many moves happened.
    if (m_controlsDisabled > 0)
        m_pendingScroll = true;
    else
        Q_EMIT scrolled();
}

void DataSet::notifyDataChanged()
{
    if (m_controlsDisabled > 0)
        m_pendingData = true;
    else
        Q_EMIT dataChanged();
}

void DataSet::notifyRow(RowEvent event, int row)
{
    // Row -1 (no current record) sends no event.
    if (row < 0)
        return;
    if (m_controlsDisabled > 0) {
        // The controls read everything again when they are enabled.
        m_pendingData = true;
        return;
    }
    switch (event) {
    case RowEvent::Changed:
        Q_EMIT rowChanged(row);
        break;
    case RowEvent::Inserted:
        Q_EMIT rowInserted(row);
        break;
    case RowEvent::Removed:
        Q_EMIT rowRemoved(row);
        break;
    }
}

void DataSet::enableControls()
{
    // Calls nest: only the call that brings the counter back to zero sends signals, and a call at
    // zero does nothing. Pending data also sends scrolled.
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0)
        return;
    const bool data = std::exchange(m_pendingData, false);
    const bool scroll = std::exchange(m_pendingScroll, false);
    if (data)
        Q_EMIT dataChanged();
    if (data || scroll)
        Q_EMIT scrolled();
}

void DataSet::requireActive() const
{
    if (!isActive())
        throw EngineError(QStringLiteral("%1: tabuľka nie je otvorená.").arg(displayName()));
}

bool DataSet::requireBrowse()
{
    requireActive();
    // A pending edit is posted first; if a before-post handler aborts, the caller does not move
    // and the record stays in edit.
    return !isEditing() || post();
}

void DataSet::first()
{
    if (!requireBrowse())
        return;
    loadRow(0);
    // Set after loadRow has cleared it; on an empty data set both flags are already true.
    m_bof = true;
}

void DataSet::next()
{
    if (!requireBrowse())
        return;
    // With no current record, eof is set without fetching.
    if (m_row < 0) {
        m_eof = true;
        return;
    }
    QVector<QVariant> probe;
    // The probe checks whether a next row exists; on the last row the cursor stays and only eof is
    // set, which ends loops such as forEachRecord's.
    if (fetchRow(m_row + 1, probe)) {
        loadRow(m_row + 1);
    } else {
        m_eof = true;
    }
    m_bof = false;
}

void DataSet::prior()
{
    if (!requireBrowse())
        return;
    // On row 0 the cursor stays and bof is set; eof stays true only when there is no current
    // record.
    if (m_row > 0)
        loadRow(m_row - 1);
    else
        m_bof = true;
    m_eof = false;
    if (m_row < 0)
        m_eof = true;
}

void DataSet::last()
{
    if (!requireBrowse())
        return;
    const int count = fetchCount();
    // On an empty data set count is 0, and loadRow(-1) clears the record.
    loadRow(count - 1);
    m_eof = true;
}

bool DataSet::moveTo(int row)
{
    if (!requireBrowse())
        return false;
    QVector<QVariant> probe;
    // Unlike loadRow, a missing row leaves the current record as it was.
    if (row < 0 || !fetchRow(row, probe))
        return false;
    loadRow(row);
    return true;
}

bool DataSet::isEmpty()
{
    requireActive();
    QVector<QVariant> probe;
    // A record being inserted makes the data set non-empty before anything is stored.
    return !fetchRow(0, probe) && m_state != State::Insert;
}

int DataSet::recordCount()
{
    requireActive();
    return fetchCount();
}

QVariant DataSet::valueAt(int row, int field)
{
    requireActive();
    // The current row is read from the buffer, so unposted edits and the inserted record show.
    if (row == m_row && !m_buffer.isEmpty())
        return m_buffer.value(field);
    // Below the record being inserted every row shows one further down.
    const int dataRow = m_state == State::Insert && row > m_row ? row - 1 : row;
    QVector<QVariant> values;
    if (!fetchRow(dataRow, values))
        return {};
    // Extra fields are computed only when one of them is asked for.
    if (field < m_dataFieldCount)
        return values.value(field);
    values.resize(m_fields.size());
    computeExtraFields(values);
    return values.value(field);
}

void DataSet::append()
{
    startInsert(-1);
}

void DataSet::insert()
{
    startInsert(m_row);
}

void DataSet::startInsert(int beforeRow)
{
    requireActive();
    if (!canModify())
        throw EngineError(readOnlyMessage());
    // If posting the pending edit is aborted, the insert does not start.
    if (isEditing() && !post())
        return;
    // append passes -1, which puts the new record at fetchCount(), one past the last row; insert()
    // with no current record lands there too.
    const int row = beforeRow >= 0 ? beforeRow : fetchCount();
    // Kept so that cancel() can show again the record that was current before the insert.
    m_savedBuffer = m_buffer;
    m_rowBeforeInsert = m_row;
    m_row = row;
    m_buffer = QVector<QVariant>(m_fields.size());
    m_bof = m_eof = false;
    setState(State::Insert);
    notifyRow(RowEvent::Inserted, row);
    try {
        if (m_onNewRecord)
            m_onNewRecord(*this);
        computeExtraFields(m_buffer);
    } catch (...) {
        // A failing new-record handler cancels the insert and restores the previous record before
        // the error propagates.
        cancel();
        throw;
    }
    notifyScrolled();
    fire(m_afterScroll);
}

void DataSet::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (!canModify())
        throw EngineError(readOnlyMessage());
    // Editing with no current record becomes an insert.
    if (m_row < 0) {
        insert();
        return;
    }
    m_savedBuffer = m_buffer;
    setState(State::Edit);
}

bool DataSet::post()
{
    requireActive();
    if (!isEditing())
        return true;
    try {
        if (m_beforePost)
            m_beforePost(*this);
    } catch (const DataSetAbort&) {
        return false;
    }
    // Only data fields are written; calculated and lookup slots never reach the subclass.
    const QVector<QVariant> values = m_buffer.mid(0, m_dataFieldCount);
    const int shown = m_row;
    int row = m_row;
    if (m_state == State::Insert) {
        row = writeInsert(m_row, values);
    } else {
        QList<int> changed;
        for (int i = 0; i < m_dataFieldCount; ++i)
            if (differs(values[i], m_savedBuffer.value(i)))
                changed << i;
        // An edit that changes nothing writes nothing, which keeps the list given to writeUpdate
        // non-empty.
        if (!changed.isEmpty())
            writeUpdate(m_row, values, changed);
    }
    m_state = State::Browse;
    m_savedBuffer.clear();
    // The buffer already holds what was written: it becomes the current row without reading
    // it back.
    if (row != shown) {
        // If writeInsert places the record elsewhere, for example returning 5 for a record shown
        // at row 2, the grid sees it leave its shown row and appear at the new one.
        notifyRow(RowEvent::Removed, shown);
        m_row = row;
        notifyRow(RowEvent::Inserted, row);
    }
    m_bof = m_eof = false;
    // Extra fields are recomputed from the written values before scrolled and the after-post
    // handler run.
    computeExtraFields(m_buffer);
    notifyScrolled();
    Q_EMIT stateChanged();
    notifyRow(RowEvent::Changed, row);
    fire(m_afterPost);
    return true;
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    m_buffer = m_savedBuffer;
    m_savedBuffer.clear();
    if (m_state == State::Insert) {
        const int shown = m_row;
        // The row saved by startInsert is reloaded, and after-scroll is fired by hand after
        // after-cancel because loadRow was told not to fire it.
        m_row = m_rowBeforeInsert;
        setState(State::Browse);
        notifyRow(RowEvent::Removed, shown);
        loadRow(m_row, false);
        fire(m_afterCancel);
        fire(m_afterScroll);
        return;
    }
    // A cancelled edit stays on the same row, so no after-scroll handler runs.
    setState(State::Browse);
    notifyRow(RowEvent::Changed, m_row);
    notifyScrolled();
    fire(m_afterCancel);
}

bool DataSet::remove()
{
    requireActive();
    // Deleting the record being inserted only cancels it, with no canModify check and no
    // before-delete handler.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (!canModify())
        throw EngineError(readOnlyMessage());
    if (m_row < 0)
        throw EngineError(QStringLiteral("%1: niet čo zmazať.").arg(displayName()));
    try {
        if (m_beforeDelete)
            m_beforeDelete(*this);
    } catch (const DataSetAbort&) {
        return false;
    }
    if (m_state == State::Edit) {
        // An edit of the deleted record is dropped.
        m_buffer = m_savedBuffer;
        m_savedBuffer.clear();
        setState(State::Browse);
    }
    const int row = m_row;
    writeDelete(row);
    notifyRow(RowEvent::Removed, row);
    QVector<QVariant> probe;
    // The row that moved into the deleted position becomes current. If the last row was deleted,
    // the one before it does, and deleting the only row leaves no current record.
    loadRow(fetchRow(row, probe) ? row : row - 1, false);
    fire(m_afterDelete);
    fire(m_afterScroll);
    return true;
}

int DataSet::writeInsert(int, const QVector<QVariant>&)
{
    // Data sets that do not override the write hooks refuse every change with the read-only
    // message.
    throw EngineError(readOnlyMessage());
}

void DataSet::writeUpdate(int, const QVector<QVariant>&, const QList<int>&)
{
    throw EngineError(readOnlyMessage());
}

void DataSet::writeDelete(int)
{
    throw EngineError(readOnlyMessage());
}

bool DataSet::matches(const QVector<QVariant>& row, const QList<int>& fields, const QVariantList& values,
                      int options) const
{
    // Missing wanted values count as null, and nulls match only nulls.
    for (int k = 0; k < fields.size(); ++k) {
        const QVariant& have = row.value(fields[k]);
        const QVariant& want = values.value(k);
        if (have.isNull() || want.isNull()) {
            if (have.isNull() != want.isNull())
                return false;
            continue;
        }
        const FieldType type = m_fields[fields[k]].def.type;
        if (type == FieldType::Text || type == FieldType::Memo) {
            const QString h = have.toString();
            const QString w = want.toString();
            const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // With PartialKey, text matches as a prefix: "Ab" matches "Abc".
            if ((options & PartialKey) ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                return false;
        } else if (type == FieldType::Date) {
            // The stored text is parsed whole, while wanted text is cut to its first 10 characters
            // before parsing.
            const QDate h =
                have.typeId() == QMetaType::QDate ? have.toDate() : QDate::fromString(have.toString(), Qt::ISODate);
            const QDate w = want.typeId() == QMetaType::QDate
                                ? want.toDate()
                                : QDate::fromString(want.toString().left(10), Qt::ISODate);
            if (h != w)
                return false;
        } else {
            bool ok = false;
            const double w = want.toDouble(&ok);
            // Other types compare as numbers within 1e-9, so a wanted value that does not convert
            // to a number never matches.
            if (!ok || std::abs(have.toDouble() - w) > 1e-9)
                return false;
        }
    }
    return true;
}

bool DataSet::locate(const QStringList& fieldNames, const QVariantList& values, int options)
{
    if (!requireBrowse())
        return false;
    QList<int> fields;
    // Unknown field names raise EngineError from field() instead of returning false.
    for (const QString& f : fieldNames)
        fields << field(f).index();
    QVector<QVariant> row;
    for (int r = 0; fetchRow(r, row); ++r) {
        // Extra fields are computed for each scanned row only when the last named field is a
        // calculated or lookup one.
        if (fields.last() >= m_dataFieldCount) {
            row.resize(m_fields.size());
            computeExtraFields(row);
        }
        if (matches(row, fields, values, options)) {
            loadRow(r);
            return true;
        }
    }
    return false;
}

// Unlike locate, it neither posts a pending edit nor moves, and it compares whole values
// case-sensitively; no match gives null.
QVariant DataSet::lookup(const QStringList& keyFields, const QVariantList& keyValues, const QString& resultField)
{
    requireActive();
    QList<int> fields;
    for (const QString& f : keyFields)
        fields << field(f).index();
    const int result = field(resultField).index();
    QVector<QVariant> row;
    for (int r = 0; fetchRow(r, row); ++r) {
        if (matches(row, fields, keyValues, 0)) {
            // Extra fields are computed only for the matching row, and only when the result is an
            // extra field.
            if (result >= m_dataFieldCount) {
                row.resize(m_fields.size());
                computeExtraFields(row);
            }
            return row.value(result);
        }
    }
    return {};
}
