#pragma once

#include "FieldDef.h"
#include "Money.h"

#include <QDate>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>

class DataSet;

// Raised by DataSet::abort() from an event handler to stop the operation silently: the delete or
// post that called the handler does not happen and nothing is shown.
class DataSetAbort
{
};

// A handle to one field of a data set's current record.
class Field
{
public:
    Field(DataSet* dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    const FieldDef& def() const;
    QString name() const { return def().name; }
    FieldType type() const { return def().type; }
    int index() const { return m_index; }

    QVariant value() const;
    bool isNull() const;
    qint64 asInteger() const;
    int asShort() const { return int(asInteger()); }
    double asFloat() const;
    Money asMoney() const { return Money::fromDouble(asFloat()); }
    QString asString() const;
    QDate asDate() const;
    bool asBoolean() const;

    // Sets the value in the record buffer; the data set must be in edit or insert state (or
    // computing its calculated fields).
    void setValue(const QVariant& value);
    void setMoney(Money value) { setValue(value.toDouble()); }
    void clear() { setValue(QVariant()); }

private:
    DataSet* m_dataSet;
    int m_index;
};

// The cursor every window and operation works with, over a table or a query result: fields,
// states (browse, edit, insert), navigation, writing, locate, filter-independent lookups,
// calculated and lookup fields and events. Subclasses supply the rows.
class DataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields, Filter };
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // Open / close.
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    // Re-reads the rows and stays on the same record where it can.
    virtual void refresh();

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Fields: the data fields, then calculated and lookup fields in the order they were added.
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields.at(index).def; }
    FieldDefs fieldDefs() const;
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    bool isCalculated(int index) const { return m_fields.at(index).kind != FieldKind::Data; }
    // Raises EngineError naming the field when it does not exist.
    Field field(const QString& name);
    Field field(int index) { return Field(this, index); }
    Field operator[](const QString& name) { return field(name); }
    // Raises EngineError naming the field when it does not exist.
    QVariant value(const QString& name) const;
    // The current record's values by position.
    QVariant fieldValue(int index) const;
    void setFieldValue(int index, const QVariant& value);
    void setValue(const QString& name, const QVariant& value) { field(name).setValue(value); }

    // Calculated fields: computed by the handler whenever a record is read.
    void addCalculatedField(const FieldDef& def);
    void setOnCalcFields(std::function<void(DataSet&)> handler) { m_onCalcFields = std::move(handler); }
    // Lookup fields: the result field of the first row of `source` whose key fields equal this
    // record's key fields.
    void addLookupField(const FieldDef& def, const QStringList& keyFields, DataSet* source,
                        const QStringList& sourceKeyFields, const QString& resultField);

    // Events. A before-handler may refuse the operation: DataSet::abort() stops it silently (a
    // handler that asks the user first aborts on "No"); an EngineError it raises reaches the
    // caller with its message. Either way nothing is written.
    using Handler = std::function<void(DataSet&)>;
    void setOnNewRecord(Handler handler) { m_onNewRecord = std::move(handler); }
    void setBeforePost(Handler handler) { m_beforePost = std::move(handler); }
    void setAfterPost(Handler handler) { m_afterPost = std::move(handler); }
    void setAfterCancel(Handler handler) { m_afterCancel = std::move(handler); }
    void setBeforeDelete(Handler handler) { m_beforeDelete = std::move(handler); }
    void setAfterDelete(Handler handler) { m_afterDelete = std::move(handler); }
    // After the current record moved to another row (navigation, locate, open, refresh, a delete,
    // a cancelled insert); also while controls are disabled.
    void setAfterScroll(Handler handler) { m_afterScroll = std::move(handler); }
    [[noreturn]] static void abort() { throw DataSetAbort(); }

    // Per-record filter: while a handler is set, only rows it accepts are shown. It sees the
    // candidate row as the current record (state Filter), calculated and lookup fields included.
    // Rows are filtered when they are read (open, refresh); a row edited so that it would no
    // longer pass stays until the next refresh. Setting or clearing it re-reads an open data set.
    using RecordFilter = std::function<bool(const DataSet&)>;
    void setOnFilterRecord(RecordFilter filter);
    bool hasRecordFilter() const { return bool(m_onFilterRecord); }

    // Navigation. recNo() is 0-based; -1 when the data set is empty.
    void first();
    void prior();
    void next();
    void last();
    bool moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty();
    // While a record is inserted, recNo() is the row where it shows (rows from there on show one
    // further down until it is posted or cancelled).
    int recNo() const { return m_row; }
    // All rows (reads to the end where rows are fetched on demand); a record being inserted is
    // not counted until it is posted.
    int recordCount();
    // Rows read so far, and whether that is all of them; fetchMore() reads up to `count` more.
    // Grids use these to grow as the user scrolls.
    virtual int fetchedCount() { return recordCount(); }
    virtual bool allFetched() const { return true; }
    virtual void fetchMore(int count) { Q_UNUSED(count); }
    // The value of a field in any row as shown (the record being inserted included), without
    // moving (for grids).
    QVariant valueAt(int row, int field);

    // Writing. insert() puts the new record before the current row, append() after the last.
    // post() and remove() return false when a before-handler aborted (the record stays as it was).
    void append();
    void insert();
    void edit();
    bool post();
    void cancel();
    bool remove();
    virtual bool canModify() const { return false; }

    // Moves to the first row whose fields equal the values; false (and no move) when none.
    virtual bool locate(const QStringList& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& field, const QVariant& value, int options = 0)
    {
        return locate(QStringList{field}, QVariantList{value}, options);
    }
    // The result field of the first row whose key fields equal the values, without moving.
    virtual QVariant lookup(const QStringList& keyFields, const QVariantList& keyValues, const QString& resultField);

    // While controls are disabled, no scroll or data signals are sent.
    void disableControls() { ++m_controlsDisabled; }
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // A short name used in messages.
    virtual QString displayName() const { return objectName(); }

Q_SIGNALS:
    void stateChanged();
    void scrolled();    // the current record changed (moved, or its values were posted)
    void dataChanged(); // the rows were read again (open, close, refresh, a new master record)
    // Single rows, in the positions a grid shows (see recNo()):
    void rowChanged(int row);  // the row's values changed (a field set while editing, a post, a cancelled edit)
    void rowInserted(int row); // a row appeared here (the record being inserted, from insert() or append() on)
    void rowRemoved(int row);  // the row here went away (deleted, or a cancelled insert)
    void beforeClose();

protected:
    enum class FieldKind { Data, Calculated, Lookup };
    struct FieldSlot
    {
        FieldDef def;
        FieldKind kind = FieldKind::Data;
        QStringList keyFields;
        DataSet* source = nullptr;
        QStringList sourceKeyFields;
        QString resultField;
    };

    // Row source, supplied by subclasses.
    virtual FieldDefs doOpen() = 0; // prepares the rows and returns the data fields
    // Reads the rows once the fields are known (so the record filter can look at them).
    virtual void readRows() {}
    virtual void doClose() = 0;
    virtual bool fetchRow(int row, QVector<QVariant>& values) = 0; // false beyond the last row
    virtual int fetchCount() = 0;                                  // the number of rows
    // Writing, for data sets that can modify their rows. Values are in data-field order and have
    // been checked by the field types. Insert returns the new row's position.
    virtual int writeInsert(int beforeRow, const QVector<QVariant>& values);
    // Update gets the data fields whose values differ from the row's (never empty).
    virtual void writeUpdate(int row, const QVector<QVariant>& values, const QList<int>& changed);
    virtual void writeDelete(int row);
    // The stored form of a value for a data field, raising EngineError when it does not fit.
    virtual QVariant checkValue(int field, const QVariant& value) const;
    // The message of an edit refused because the data set cannot modify its rows.
    virtual QString readOnlyMessage() const;

    // Loads row `row` into the record buffer (or clears it), sends scrolled() and, unless told
    // otherwise, runs the after-scroll handler.
    void loadRow(int row, bool afterScroll = true);
    void setState(State state);
    void notifyDataChanged();
    int dataFieldCount() const { return m_dataFieldCount; }
    // Whether the record filter accepts a row of data-field values (true without a filter).
    bool acceptsRow(const QVector<QVariant>& values);
    // Called when the record filter was set or cleared on an open data set.
    virtual void recordFilterChanged() { refresh(); }

private:
    enum class RowEvent { Changed, Inserted, Removed };
    void computeExtraFields(QVector<QVariant>& buffer);
    void requireActive() const;
    // Posts a pending edit; false when that was refused.
    bool requireBrowse();
    void startInsert(int beforeRow);
    void notifyRow(RowEvent event, int row);
    void notifyScrolled();
    void fire(const Handler& handler);
    template <typename F> void withBuffer(QVector<QVariant>& buffer, State state, F&& call);
    bool matches(const QVector<QVariant>& row, const QList<int>& fields, const QVariantList& values, int options) const;

    QList<FieldSlot> m_fields;
    QList<FieldSlot> m_extraFields; // calculated and lookup fields, kept across open/close
    int m_dataFieldCount = 0;
    QVector<QVariant> m_buffer;
    QVector<QVariant> m_savedBuffer;
    State m_state = State::Inactive;
    int m_row = -1;
    int m_rowBeforeInsert = -1; // the current row before insert(), for cancel()
    bool m_eof = true;
    bool m_bof = true;
    int m_controlsDisabled = 0;
    bool m_pendingScroll = false;
    bool m_pendingData = false;
    std::function<void(DataSet&)> m_onCalcFields;
    Handler m_onNewRecord;
    Handler m_beforePost;
    Handler m_afterPost;
    Handler m_afterCancel;
    Handler m_beforeDelete;
    Handler m_afterDelete;
    Handler m_afterScroll;
    RecordFilter m_onFilterRecord;
};
