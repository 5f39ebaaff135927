#pragma once

#include "VisitData.h"

#include <QWidget>
#include <memory>

class DataGrid;
class FieldMemo;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class RecordNavigator;
class TRukApplication;

// "Návšteva": one visit of a customer, opened from the customers window. Its negotiation
// topics with their content, and the goal and result of the visit divided by a splitter. Pending
// edits are posted when the window loses activation; the close question asks about the rest.
// Layouts are kept under "Navstevy".
class TFNavsteva : public QWidget
{
    Q_OBJECT

public:
    enum Page { TopicsPage, ContentPage, GoalPage };

    // Opens the tables (raises EngineError when one cannot be opened) and sets the window-open
    // flag, which the destructor clears.
    explicit TFNavsteva(TRukApplication& app, QWidget* parent = nullptr);
    ~TFNavsteva() override;

    // The visit window that is open, or a new one: an MDI child of `mdi`, or a window of its own.
    static TFNavsteva* open(TRukApplication& app, QMdiArea* mdi);

    // Shows a visit: positions the tables, sets the caption and brings the window up. False
    // when the visit is not there (or pending edits were refused).
    bool showVisit(int customer, int visit, const QString& customerName);

    VisitData& data() { return *m_data; }
    QTabWidget* pages() const { return m_pages; }
    DataGrid* topicGrid() const { return m_topicGrid; }
    FieldMemo* contentMemo() const { return m_content; }
    FieldMemo* goalMemo() const { return m_goal; }
    FieldMemo* resultMemo() const { return m_result; }
    QSplitter* memoSplitter() const { return m_splitter; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QAction* newTopicAction() const { return m_newTopic; }
    QAction* openTopicAction() const { return m_openTopic; }
    QAction* deleteTopicAction() const { return m_deleteTopic; }
    QString visitDescriptionText() const;
    QString topicDescriptionText() const;

    void newTopic();
    void openTopic();
    void deleteTopic();
    // The window lost activation: the topic's and the visit's edits are posted.
    void deactivated();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateDescriptions();
    void updateTopicMenu();

    TRukApplication& m_app;
    std::unique_ptr<VisitData> m_data;
    QTabWidget* m_pages;
    DataGrid* m_topicGrid;
    FieldMemo* m_content;
    FieldMemo* m_goal;
    FieldMemo* m_result;
    QSplitter* m_splitter;
    QList<QLabel*> m_visitLabels;
    QLabel* m_topicLabel;
    RecordNavigator* m_navigator;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QPushButton* m_close;
    QMenu* m_topicMenu;
    QAction* m_newTopic;
    QAction* m_openTopic;
    QAction* m_deleteTopic;
};
