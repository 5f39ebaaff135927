/*
 * Builds the visit window: three tabs (the topic grid, the content memo of the current topic, and
 * the visit's goal and result memos in a splitter) over a tool row whose navigator walks the
 * topics table. Grids and memos are bound to the visits and topics tables of VisitData, and the
 * two share one edit state behind "Uložiť zmeny" and "Zrušiť zmeny". Scrolling or editing either
 * table refreshes the bold description labels. A state change refreshes which topic menu actions
 * are enabled. After open() gives the one window, showVisit() positions the data. Losing
 * activation posts pending edits, and closing asks the edit state first.
 */
#include "TFNavsteva.h"

#include "app/TRukApplication.h"
#include "controls/DataGrid.h"
#include "controls/EditStateButtons.h"
#include "controls/FieldEdits.h"
#include "controls/FormPlacement.h"
#include "controls/RecordNavigator.h"
#include "engine/Table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The label starts empty; updateDescriptions() fills it each time either table scrolls or changes.
QLabel* descriptionLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

FieldMemo* memo(DataSet* data, const char* field, QWidget* parent)
{
    auto* m = new FieldMemo(parent);
    // The memo's object name is the field name itself, for example "OBSAH".
    m->setObjectName(QString::fromLatin1(field));
    m->bind(data, QString::fromLatin1(field));
    return m;
}

} // namespace

TFNavsteva::TFNavsteva(TRukApplication& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Návšteva"));
    setAttribute(Qt::WA_DeleteOnClose);
    // If open() raises, the constructor raises before the window-open flag is set, so the flag
    // stays untouched.
    m_data = std::make_unique<VisitData>(app.databasePath());
    m_data->open();
    DataSet* visits = &m_data->visits();
    DataSet* topics = &m_data->topics();

    // The tool row.
    auto* tools = new QHBoxLayout;
    m_navigator = new RecordNavigator(this);
    // The navigator moves over the topics, not over the visits.
    m_navigator->setDataSet(topics);
    m_save = new QPushButton(QStringLiteral("Uložiť zmeny"), this);
    m_cancel = new QPushButton(QStringLiteral("Zrušiť zmeny"), this);
    m_close = new QPushButton(QStringLiteral("  Zavri"), this);
    tools->addWidget(m_navigator);
    tools->addWidget(m_save);
    tools->addWidget(m_cancel);
    tools->addStretch(1);
    tools->addWidget(m_close);
    // Both buttons follow the single edit state of VisitData, so they cover topic and visit edits
    // together.
    EditStateButtons::bind(m_data->editState(), m_save, m_cancel);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    m_pages = new QTabWidget(this);
    // "Témy jednania".
    auto* topicsPage = new QWidget;
    auto* topicsLayout = new QVBoxLayout(topicsPage);
    // This is the first of two visit labels, the other on the goal page; both always show the same
    // text, and visitDescriptionText() reads this one.
    m_visitLabels << descriptionLabel(topicsPage);
    topicsLayout->addWidget(m_visitLabels.last());
    m_topicGrid = new DataGrid(topicsPage);
    m_topicGrid->setObjectName(QStringLiteral("Jednania"));
    m_topicGrid->setDataSet(topics);
    m_topicGrid->setColumns({{QStringLiteral("Číslo témy"), QStringLiteral("INTCIS"), 80, DisplayFormat::Code, true},
                             {QStringLiteral("Téma"), QStringLiteral("TEMA"), 500, DisplayFormat::Plain, false}});
    m_topicGrid->setReadOnly(false);
    // Editing starts on the edit key or a typed key; double click is not an edit trigger and is
    // left to openTopic().
    m_topicGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The filter catches Ctrl+Enter on the grid; see eventFilter().
    m_topicGrid->installEventFilter(this);
    connect(m_topicGrid, &QAbstractItemView::doubleClicked, this, [this] { openTopic(); });
    m_topicMenu = new QMenu(m_topicGrid);
    m_newTopic = m_topicMenu->addAction(QStringLiteral("&Nová téma jednania"), this, &TFNavsteva::newTopic);
    m_openTopic = m_topicMenu->addAction(QStringLiteral("&Otvor tému jednania"), this, &TFNavsteva::openTopic);
    m_deleteTopic = m_topicMenu->addAction(QStringLiteral("&Vymaž tému jednania"), this, &TFNavsteva::deleteTopic);
    m_topicGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_topicGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The actions are refreshed just before the popup, so their enabled states match the data
        // at that moment.
        updateTopicMenu();
        m_topicMenu->popup(m_topicGrid->viewport()->mapToGlobal(at));
    });
    topicsLayout->addWidget(m_topicGrid, 1);
    m_pages->addTab(topicsPage, QStringLiteral("Témy jednania"));

    // "Obsah jednania".
    auto* contentPage = new QWidget;
    auto* contentLayout = new QVBoxLayout(contentPage);
    m_topicLabel = descriptionLabel(contentPage);
    contentLayout->addWidget(m_topicLabel);
    m_content = memo(topics, "OBSAH", contentPage);
    contentLayout->addWidget(m_content, 1);
    m_pages->addTab(contentPage, QStringLiteral("Obsah jednania"));

    // "Cieľ a výsledok návštevy".
    auto* goalPage = new QWidget;
    auto* goalLayout = new QVBoxLayout(goalPage);
    m_visitLabels << descriptionLabel(goalPage);
    goalLayout->addWidget(m_visitLabels.last());
    m_splitter = new QSplitter(Qt::Vertical, goalPage);
    m_splitter->setObjectName(QStringLiteral("CielVysledok"));
    // Neither group box can be dragged down to zero height.
    m_splitter->setChildrenCollapsible(false);
    const struct
    {
        const char* caption;
        const char* field;
        FieldMemo** memo;
    } memos[] = {{" Cieľ návštevy", "CIEL", &m_goal}, {"Výsledok návštevy", "VYSLEDOK", &m_result}};
    for (const auto& m : memos) {
        auto* box = new QGroupBox(QString::fromUtf8(m.caption), m_splitter);
        auto* boxLayout = new QVBoxLayout(box);
        *m.memo = memo(visits, m.field, box);
        boxLayout->addWidget(*m.memo);
    }
    goalLayout->addWidget(m_splitter, 1);
    m_pages->addTab(goalPage, QStringLiteral("Cieľ a výsledok návštevy"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages, 1);
    layout->addLayout(tools);

    for (DataSet* d : {visits, topics}) {
        connect(d, &DataSet::scrolled, this, &TFNavsteva::updateDescriptions);
        connect(d, &DataSet::dataChanged, this, &TFNavsteva::updateDescriptions);
        connect(d, &DataSet::rowChanged, this, &TFNavsteva::updateDescriptions);
        connect(d, &DataSet::stateChanged, this, &TFNavsteva::updateTopicMenu);
    }
    // Adding or removing topic rows changes hasTopics(), so a data change of the topics also
    // refreshes the menu.
    connect(topics, &DataSet::dataChanged, this, &TFNavsteva::updateTopicMenu);
    updateTopicMenu();

    // The flag is set only once construction has succeeded; the destructor clears it.
    m_app.setWindowOpen(TRukApplication::Window::Visit, true);
    FormPlacement::attach(this, app.getFormsKey(), QStringLiteral("Navstevy"));
}

TFNavsteva::~TFNavsteva()
{
    // The tables are closed before the flag is cleared.
    m_data->close();
    m_app.setWindowOpen(TRukApplication::Window::Visit, false);
}

// Returns the first visit window found, either among the MDI child windows or among the top-level
// widgets, so at most one is created through here.
TFNavsteva* TFNavsteva::open(TRukApplication& app, QMdiArea* mdi)
{
    if (mdi) {
        for (QMdiSubWindow* sub : mdi->subWindowList())
            if (auto* existing = qobject_cast<TFNavsteva*>(sub->widget()))
                return existing;
    } else {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* existing = qobject_cast<TFNavsteva*>(w))
                return existing;
    }
    auto* window = new TFNavsteva(app);
    if (mdi) {
        QMdiSubWindow* sub = mdi->addSubWindow(window);
        // The window deletes itself on close. Its frame is removed when the window is destroyed.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
        connect(sub, &QMdiSubWindow::windowStateChanged, window,
                [window](Qt::WindowStates before, Qt::WindowStates now) {
                    // Only a change from active to inactive counts. An MDI child is not a window
                    // of its own, so changeEvent() never sees this.
                    if (before.testFlag(Qt::WindowActive) && !now.testFlag(Qt::WindowActive))
                        window->deactivated();
                });
    }
    return window;
}

bool TFNavsteva::showVisit(int customer, int visit, const QString& customerName)
{
    // On failure nothing in the window changes and it is not shown.
    if (!m_data->openVisit(customer, visit, customerName))
        return false;
    setWindowTitle(m_data->caption());
    // The labels and the menu are refreshed explicitly after positioning, and the window starts on
    // the topics page.
    m_pages->setCurrentIndex(TopicsPage);
    updateDescriptions();
    updateTopicMenu();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showMaximized();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        show();
        raise();
        activateWindow();
    }
    return true;
}

QString TFNavsteva::visitDescriptionText() const
{
    // Both visit labels carry the same text, so the first stands for both.
    return m_visitLabels.first()->text();
}

QString TFNavsteva::topicDescriptionText() const
{
    return m_topicLabel->text();
}

void TFNavsteva::updateDescriptions()
{
    const QString visit = m_data->visitDescription();
    for (QLabel* l : std::as_const(m_visitLabels))
        l->setText(visit);
    m_topicLabel->setText(m_data->topicDescription());
}

void TFNavsteva::updateTopicMenu()
{
    const bool any = m_data->hasTopics();
    // Opening and deleting need at least one topic. A new topic needs visit() above zero.
    m_openTopic->setEnabled(any);
    m_deleteTopic->setEnabled(any);
    m_newTopic->setEnabled(m_data->visit() > 0);
}

void TFNavsteva::newTopic()
{
    // Switches to the topics page first, so the new row appears in the visible grid that then gets
    // focus.
    m_pages->setCurrentIndex(TopicsPage);
    m_data->newTopic();
    m_topicGrid->setFocus();
}

void TFNavsteva::openTopic()
{
    // With no topic there is nothing to show, so the page stays as it is.
    if (!m_data->hasTopics())
        return;
    m_pages->setCurrentIndex(ContentPage);
    m_content->setFocus();
}

void TFNavsteva::deleteTopic()
{
    m_data->deleteTopic();
    // A deletion may remove the last topic, which disables open and delete.
    updateTopicMenu();
}

void TFNavsteva::deactivated()
{
    // What an editor holds goes into the record before the record is posted.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    m_data->postPending();
}

bool TFNavsteva::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_topicGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl+Enter or Ctrl+Return is consumed and opens the topic. Plain Enter goes on to
        // the grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            openTopic();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFNavsteva::changeEvent(QEvent* event)
{
    // A window of its own (without the frame's child windows) loses activation here.
    if (event->type() == QEvent::ActivationChange && isWindow() && !isActiveWindow())
        deactivated();
    QWidget::changeEvent(event);
}

void TFNavsteva::closeEvent(QCloseEvent* event)
{
    // A refused close keeps the window. An accepted one deletes it, and the destructor closes the
    // tables.
    if (!m_data->editState().queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
