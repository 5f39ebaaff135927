#pragma once

#include "app/EditState.h"

#include <QObject>
#include <QString>
#include <memory>

class Table;

// The data and actions of the visit window ("Návšteva"): the visits (the whole NAVSTEVY by
// INTFIRMA, INTCIS), positioned on the visit being edited, and that visit's negotiation topics
// as a detail table. A visit cannot be deleted here (refused silently); new topics are numbered
// per visit.
class VisitData : public QObject
{
    Q_OBJECT

public:
    explicit VisitData(const QString& databasePath, QObject* parent = nullptr);
    ~VisitData() override;

    // Raises EngineError when a table cannot be opened.
    void open();
    void close();

    Table& visits() { return *m_visits; }
    Table& topics() { return *m_topics; }
    // The topic and the visit, saved (topic first) and cancelled together; the close question
    // "Uložiť vykonané zmeny v evidencii návštevy ?".
    EditState& editState() { return m_editState; }

    // Pending edits are posted first; then the table is read again (visits added meanwhile) and
    // positioned on the visit; false (and the caption left) when it is not there.
    bool openVisit(int customer, int visit, const QString& customerName);
    // "Návšteva-" + the customer's name + " - " + the visit's date.
    const QString& caption() const { return m_caption; }
    int customer() const;
    int visit() const;

    // The descriptions shown above the pages.
    QString visitDescription() const;
    QString topicDescription() const;

    bool hasTopics();
    void newTopic();
    // Deletes the current topic without a question.
    void deleteTopic();

    // Posts the pending edits of the topic and then of the visit (when the window loses
    // activation); a refusal is shown and the record stays in edit state.
    bool postPending() { return m_editState.save(); }

Q_SIGNALS:
    // The window shows another visit.
    void visitChanged();

private:
    QString m_databasePath;
    std::unique_ptr<Table> m_visits;
    std::unique_ptr<Table> m_topics;
    EditState m_editState;
    QString m_caption;
};
