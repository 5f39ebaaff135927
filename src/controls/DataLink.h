#pragma once

#include "engine/DataSet.h"

#include <QObject>
#include <QPointer>
#include <functional>

// Binds one field editor to a field of a data set: shows the current record's value when the
// data set scrolls or changes, and writes what the user typed into the record (putting the data
// set into edit state first). Refused values are reported through the Prompter and the editor
// shows the record's value again.
class DataLink : public QObject
{
    Q_OBJECT

public:
    using Show = std::function<void(const QVariant&)>;

    DataLink(QObject* owner, Show show);

    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const { return m_dataSet; }
    void setField(const QString& field);
    QString field() const { return m_field; }
    bool canEdit() const;

    // The user started typing: puts the data set into edit state without showing the stored
    // value over what is being typed.
    void startEdit();
    // The editor's value changed by the user; false when it was refused (and reported).
    bool write(const QVariant& value);
    // Shows the current value again.
    void refresh();

private:
    // Runs a change of the record; a refused one is reported, the stored value shown again and
    // false returned.
    bool guarded(const std::function<void()>& change);

    QPointer<DataSet> m_dataSet;
    QString m_field;
    Show m_show;
    bool m_writing = false;
};
