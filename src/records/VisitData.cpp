/*
 * Owns the visits table (Navstevy.db) and its topics table (Jednania.db) in one database folder
 * and links them as master and detail, so the topics follow the current visit. openVisit posts
 * pending edits, rereads and positions the visits, sets the caption and emits visitChanged.
 * customer() and visit() read the current visit's keys; they feed the numbering of new topics and
 * the guard in newTopic. An EditState group saves and cancels the topic before the visit.
 */
#include "VisitData.h"

#include "VisitRules.h"
#include "app/Prompter.h"
#include "engine/EngineError.h"
#include "engine/Table.h"

namespace {
const QString kIntfirma = QStringLiteral("INTFIRMA");
const QString kIntcis = QStringLiteral("INTCIS");
} // namespace

VisitData::VisitData(const QString& databasePath, QObject* parent)
    : QObject(parent), m_databasePath(databasePath),
      m_visits(std::make_unique<Table>(databasePath, QStringLiteral("Navstevy.db"))),
      m_topics(std::make_unique<Table>(databasePath, QStringLiteral("Jednania.db")))
{
    m_visits->setObjectName(QStringLiteral("Navsteva"));
    m_visits->setIndexFieldNames(QStringLiteral("INTFIRMA;INTCIS"));
    // Each time a visit is posted, an empty date or reason gets its default value first.
    m_visits->setBeforePost([](DataSet& d) { VisitRules::applyDefaults(d); });
    // The window edits one visit; it never deletes one.
    m_visits->setBeforeDelete([](DataSet&) { DataSet::abort(); });

    m_topics->setObjectName(QStringLiteral("Jednania"));
    m_topics->setIndexFieldNames(QStringLiteral("INTFIRMA;INTNAVSTEVA;INTCIS"));
    // Topics are limited to those whose INTFIRMA and INTNAVSTEVA equal the current visit's
    // INTFIRMA and INTCIS.
    m_topics->setMasterSource(m_visits.get(), QStringLiteral("INTFIRMA;INTCIS"),
                              QStringLiteral("INTFIRMA;INTNAVSTEVA"));
    // A new topic takes its keys from the current visit. Its number is that visit's highest stored
    // topic number plus one, so stored topics 1, 2 and 4 give 5.
    m_topics->setOnNewRecord([this](DataSet& d) {
        const int c = customer();
        const int v = visit();
        d.setValue(kIntfirma, c);
        d.setValue(QStringLiteral("INTNAVSTEVA"), v);
        d.setValue(kIntcis, VisitRules::nextTopicNumber(m_databasePath, c, v));
    });

    m_editState.addGroup(
        {m_topics.get(), m_visits.get()},
        {QStringLiteral("Uložiť vykonané zmeny v evidencii návštevy ?"), QStringLiteral("Návšteva zákazníka")});
}

VisitData::~VisitData()
{
    // The detail table is closed before its master.
    close();
}

void VisitData::open()
{
    m_visits->open();
    m_topics->open();
}

void VisitData::close()
{
    m_topics->close();
    m_visits->close();
}

bool VisitData::openVisit(int customer, int visit, const QString& customerName)
{
    // A refused save stops the switch, and the window stays on the visit it showed.
    if (m_editState.isEditing() && !m_editState.save())
        return false;
    if (!m_visits->isActive())
        open();
    // The visits are reread before locate so that a visit stored elsewhere since opening can be
    // found.
    m_visits->refresh();
    if (!m_visits->locate(QStringList{kIntfirma, kIntcis}, QVariantList{customer, visit}))
        return false;
    m_caption = QStringLiteral("Návšteva-") + customerName + QStringLiteral(" - ") +
                VisitRules::dateText(m_visits->value(QStringLiteral("DATUM")).toDate());
    Q_EMIT visitChanged();
    return true;
}

int VisitData::customer() const
{
    // With no open table or no current row this gives 0, and so does visit().
    return m_visits->isActive() && m_visits->recNo() >= 0 ? int(m_visits->value(kIntfirma).toLongLong()) : 0;
}

int VisitData::visit() const
{
    return m_visits->isActive() && m_visits->recNo() >= 0 ? int(m_visits->value(kIntcis).toLongLong()) : 0;
}

QString VisitData::visitDescription() const
{
    return VisitRules::visitDescription(*m_visits);
}

QString VisitData::topicDescription() const
{
    return VisitRules::topicDescription(m_visits->value(QStringLiteral("DATUM")).toDate(), *m_topics);
}

bool VisitData::hasTopics()
{
    return m_topics->isActive() && !m_topics->isEmpty();
}

void VisitData::newTopic()
{
    // Visit numbers start at 1, so 0 means no visit is positioned and no topic can be added.
    if (visit() <= 0)
        return;
    // Pending topic edits are saved first; when the save is refused, nothing is appended.
    if (m_topics->isEditing() && !m_editState.save())
        return;
    m_topics->append();
}

void VisitData::deleteTopic()
{
    // A topic that was appended but never posted is simply discarded, because there is no stored
    // record to delete.
    if (m_topics->state() == DataSet::State::Insert) {
        m_topics->cancel();
        return;
    }
    if (!hasTopics())
        return;
    // Pending changes are dropped so that the stored record is the one removed.
    if (m_topics->isEditing())
        m_topics->cancel();
    try {
        m_topics->remove();
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
    }
}
