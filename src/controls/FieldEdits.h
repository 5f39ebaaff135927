#pragma once

#include "DataLink.h"
#include "DateEdit.h"
#include "DisplayFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

class DataSet;

// Field editors bound to the current record of a data set through a DataLink. Typing puts the
// data set into edit state; the value goes into the record when the editor loses focus (the
// memo and the check box at once).

// A read-only line edit shows the value in its display format (by default the field's: money
// in the currency format, dates in the short date format, other values plain); an editable one
// shows the plain value that is typed over.
class FieldLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FieldLineEdit(QWidget* parent = nullptr);
    void bind(DataSet* dataSet, const QString& field);
    void bind(DataSet* dataSet, const QString& field, const DisplayFormat& format);
    DataLink* link() const { return m_link; }
    // Writes what the user typed and has not yet left into the record (as leaving the editor
    // does); false when the value was refused. A window calls it before it posts the record
    // from elsewhere (a navigator button takes no focus).
    bool commit();

private:
    void show(const QVariant& value);

    DataLink* m_link;
    DisplayFormat m_format;
    bool m_ownFormat = false;
};

class FieldMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit FieldMemo(QWidget* parent = nullptr);
    void bind(DataSet* dataSet, const QString& field);

private:
    DataLink* m_link;
    bool m_showing = false;
};

class FieldDateEdit : public DateEdit
{
    Q_OBJECT
public:
    explicit FieldDateEdit(QWidget* parent = nullptr);
    void bind(DataSet* dataSet, const QString& field);

private:
    DataLink* m_link;
};

class FieldCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    // `checkedValue`/`uncheckedValue`: what the field holds ("Y"/"N" for text flags).
    explicit FieldCheckBox(const QString& text, QWidget* parent = nullptr);
    void bind(DataSet* dataSet, const QString& field, const QVariant& checkedValue = QStringLiteral("Y"),
              const QVariant& uncheckedValue = QStringLiteral("N"));

private:
    DataLink* m_link;
    QVariant m_checked;
    QVariant m_unchecked;
    bool m_showing = false;
};

// A drop-down that shows a name from a lookup data set and stores its key in the field (e.g. the
// group code of CISEL for SKUPINA).
class FieldLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit FieldLookupCombo(QWidget* parent = nullptr);
    void bind(DataSet* dataSet, const QString& field, DataSet* lookup, const QString& keyField,
              const QString& displayField);
    // Reads the lookup rows again.
    void reloadItems();

private:
    DataLink* m_link;
    QPointer<DataSet> m_lookup;
    QString m_keyField;
    QString m_displayField;
    bool m_showing = false;
};
