/*
 * Keeps a widget and one field of a data set's current record in step through a DataLink. Each
 * constructor creates the link with a callback that puts a value into the widget, and connects the
 * widget's change signal to a write back through the link. The memo, check box and combo set
 * m_showing while that callback updates the widget, so their change handlers don't write the shown
 * value straight back. The line edit writes only on editingFinished or commit, and when read-only
 * it chooses a display format for the shown value.
 */
#include "FieldEdits.h"

#include "DisplayFormat.h"
#include "engine/DataSet.h"

#include <QDate>

namespace {
// A null value shows as empty text. A double uses the display locale with up to 15 significant
// digits and has its group separators removed: 1234.5 under a locale with comma decimals shows
// "1234,5", which commit turns back into "1234.5".
QString plainText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return DisplayFormat::locale().toString(v.toDouble(), 'g', 15).remove(DisplayFormat::locale().groupSeparator());
    return v.toString();
}
} // namespace

FieldLineEdit::FieldLineEdit(QWidget* parent) : QLineEdit(parent)
{
    m_link = new DataLink(this, [this](const QVariant& v) { show(v); });
    // textEdited comes only from the user's typing and not from setText, so showing a value never
    // starts an edit; the first keystroke does.
    connect(this, &QLineEdit::textEdited, m_link, &DataLink::startEdit);
    connect(this, &QLineEdit::editingFinished, this, &FieldLineEdit::commit);
}

bool FieldLineEdit::commit()
{
    // isModified is false after setText and after an earlier commit, so leaving an untouched
    // editor writes nothing and reports success.
    if (!isModified())
        return true;
    // Cleared before writing, so a repeated editingFinished or commit call doesn't write the same
    // text twice.
    setModified(false);
    QString t = text();
    if (m_link->dataSet() && m_link->dataSet()->hasField(m_link->field())) {
        const FieldType type = m_link->dataSet()->fieldDef(m_link->dataSet()->fieldIndex(m_link->field())).type;
        // Float and money fields take text with a '.' decimal point, so the locale's decimal point
        // is swapped in: "12,50" becomes "12.50". Text for other field types is written as typed.
        if (type == FieldType::Float || type == FieldType::Money)
            t.replace(DisplayFormat::locale().decimalPoint(), QStringLiteral("."));
    }
    return m_link->write(t);
}

void FieldLineEdit::show(const QVariant& value)
{
    // An editable edit shows the plain value, because the user types over it and it is written
    // back; only read-only edits use a display format.
    if (!isReadOnly()) {
        setText(plainText(value));
        return;
    }
    DisplayFormat format = m_format;
    DataSet* ds = m_link->dataSet();
    // Without a format of its own from bind, the format follows the field's type. m_format is kept
    // when the data set is missing, inactive or lacks the field.
    if (!m_ownFormat && ds && ds->isActive() && ds->hasField(m_link->field())) {
        switch (ds->fieldDef(ds->fieldIndex(m_link->field())).type) {
        case FieldType::Money:
            format = DisplayFormat::Money;
            break;
        case FieldType::Date:
            format = DisplayFormat::Date;
            break;
        default:
            format = DisplayFormat::Plain;
        }
    }
    setText(format.format(value));
}

void FieldLineEdit::bind(DataSet* dataSet, const QString& field)
{
    // The two-argument bind drops any format that an earlier three-argument bind set.
    m_ownFormat = false;
    m_link->setField(field);
    m_link->setDataSet(dataSet);
    // Read-only is decided after both field and data set are set. The refresh that follows depends
    // on it, because show formats only read-only edits.
    setReadOnly(!m_link->canEdit());
    m_link->refresh();
}

void FieldLineEdit::bind(DataSet* dataSet, const QString& field, const DisplayFormat& format)
{
    bind(dataSet, field);
    m_format = format;
    m_ownFormat = true;
    // Refreshes again because the refresh inside bind(dataSet, field) ran before m_format and
    // m_ownFormat were set.
    m_link->refresh();
}

FieldMemo::FieldMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    m_link = new DataLink(this, [this](const QVariant& v) {
        m_showing = true;
        // Replaced only when the text differs, so a refresh with an unchanged value doesn't reset
        // the cursor.
        if (toPlainText() != v.toString())
            setPlainText(v.toString());
        m_showing = false;
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Each change the user makes is written at once, not on leaving the memo.
        if (!m_showing)
            m_link->write(toPlainText());
    });
}

void FieldMemo::bind(DataSet* dataSet, const QString& field)
{
    m_link->setField(field);
    m_link->setDataSet(dataSet);
    setReadOnly(!m_link->canEdit());
}

FieldDateEdit::FieldDateEdit(QWidget* parent) : DateEdit(parent)
{
    m_link = new DataLink(this, [this](const QVariant& v) { setDate(v.toDate()); });
    // Each date change is written through the link at once.
    connect(this, &DateEdit::dateChanged, this, [this](const QDate& d) { m_link->write(d); });
}

void FieldDateEdit::bind(DataSet* dataSet, const QString& field)
{
    m_link->setField(field);
    m_link->setDataSet(dataSet);
}

FieldCheckBox::FieldCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    m_link = new DataLink(this, [this](const QVariant& v) {
        m_showing = true;
        // A value counts as checked only when its text equals checkedValue. With the defaults,
        // "N", "" and null all show unchecked.
        setChecked(!v.isNull() && v.toString() == m_checked.toString());
        m_showing = false;
    });
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_link->write(on ? m_checked : m_unchecked);
    });
}

void FieldCheckBox::bind(DataSet* dataSet, const QString& field, const QVariant& checkedValue,
                         const QVariant& uncheckedValue)
{
    m_checked = checkedValue;
    m_unchecked = uncheckedValue;
    m_link->setField(field);
    m_link->setDataSet(dataSet);
    // A field that can't be edited disables the box.
    setEnabled(m_link->canEdit());
}

FieldLookupCombo::FieldLookupCombo(QWidget* parent) : QComboBox(parent)
{
    m_link = new DataLink(this, [this](const QVariant& v) {
        m_showing = true;
        // Keys are compared as text, and the last matching item wins. A null value or no match
        // gives index -1, which clears the selection.
        int found = -1;
        for (int i = 0; i < count(); ++i)
            if (!v.isNull() && itemData(i).toString() == v.toString())
                found = i;
        setCurrentIndex(found);
        m_showing = false;
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1, from clear or from finding no match, writes nothing.
        if (!m_showing && index >= 0)
            m_link->write(itemData(index));
    });
}

void FieldLookupCombo::bind(DataSet* dataSet, const QString& field, DataSet* lookup, const QString& keyField,
                            const QString& displayField)
{
    m_lookup = lookup;
    m_keyField = keyField;
    m_displayField = displayField;
    // The items are loaded before the link gets its field and data set, so the link's first
    // refresh can select among them.
    reloadItems();
    m_link->setField(field);
    m_link->setDataSet(dataSet);
}

void FieldLookupCombo::reloadItems()
{
    // clear() and addItem change the current index. Without m_showing, the first added item would
    // be written to the field.
    m_showing = true;
    clear();
    if (m_lookup && m_lookup->isActive()) {
        const int key = m_lookup->fieldIndex(m_keyField);
        const int name = m_lookup->fieldIndex(m_displayField);
        // When either field is missing from the lookup (index -1), no rows are added.
        for (int r = 0, n = m_lookup->recordCount(); r < n && key >= 0 && name >= 0; ++r)
            addItem(m_lookup->valueAt(r, name).toString(), m_lookup->valueAt(r, key));
    }
    m_showing = false;
    // Re-selects, in the new list, the item for the field's current value.
    m_link->refresh();
}
