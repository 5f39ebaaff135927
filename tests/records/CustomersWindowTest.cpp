/*
 * Drives the customers window TFZakazn and the visit window TFNavsteva through their widgets
 * inside a QMdiArea, over the fixture's tables. Each test opens the window with open, then presses
 * buttons, triggers actions or edits grid models. It checks the widgets, the prompter's questions
 * and the table files. Modal dialogs block inside their own event loop, so OnModal handles them
 * with a timer that acts on whichever modal widget is active. Where a closed window must be gone
 * before a check, deferred deletions are flushed with sendPostedEvents.
 */
#include "RecordsFixture.h"
#include "ReportTestSupport.h"

#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/FieldEdits.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "records/TFNavsteva.h"
#include "records/TFZakazn.h"
#include "records/TFZoltFirmy.h"
#include "reports/BandReport.h"
#include "shell/TFMain.h"
#include "views/TFChart.h"
#include "views/TFSelectType.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Runs a handler on the next modal window that shows up, then closes it (unless the handler did).
class OnModal
{
public:
    // The timer fires every 5 ms, also inside a dialog's event loop; while no modal window is
    // active a tick does nothing.
    explicit OnModal(std::function<void(QWidget*)> handler) : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            // Each modal class is recorded in order. A modal the handler leaves open is closed
            // after it, so each one is handled once.
            seen << QString::fromLatin1(w->metaObject()->className());
            m_handler(w);
            if (w->isVisible())
                w->close();
        });
        m_timer.start(5);
    }
    QStringList seen;

private:
    std::function<void(QWidget*)> m_handler;
    // The timer lives as long as the OnModal object, so handling stops when it goes out of scope.
    QTimer m_timer;
};

class CustomersWindow : public RecordsFixture
{
protected:
    // Alfa and Gama are tracked and Beta is not; only Gama has a card, with OBCHNAM set.
    void SetUp() override
    {
        RecordsFixture::SetUp();
        customer(1, "Alfa", "Y", "11111111");
        customer(3, "Gama", "Y", "33333333");
        customer(2, "Beta", "N");
        appendDb("Zakarty.db", {{"INTFIRMA", 3}, {"OBCHNAM", "Ing. Horák"}});
    }
    // The MDI area owns the windows, so deleting it destroys them before the fixture's own
    // teardown.
    void TearDown() override
    {
        delete m_mdi;
        RecordsFixture::TearDown();
    }

    // The customers window as a child window of a frame, shown.
    TFZakazn* open()
    {
        // Each test makes a fresh 1200 by 800 area, kept in m_mdi for TearDown, and shows the
        // customers child maximized in it.
        m_mdi = new QMdiArea;
        m_mdi->resize(1200, 800);
        auto* window = new TFZakazn(*m_app, m_mdi);
        m_customersChild = m_mdi->addSubWindow(window);
        m_mdi->show();
        m_customersChild->showMaximized();
        return window;
    }

    // Finds the model column of field and returns the display text of every row; if two columns
    // have the field, the last one wins.
    static QStringList shown(DataGrid* grid, const QString& field)
    {
        DataSetModel* m = grid->gridModel();
        int column = -1;
        for (int c = 0; c < m->columns().size(); ++c)
            if (m->columns()[c].field == field)
                column = c;
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, column)).toString();
        return out;
    }

    static void clickTitle(DataGrid* grid, int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        // The point is 5 pixels inside the left edge of the section and halfway down the header,
        // so the click lands on that column's title.
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Straight to the grid: the visit window may cover it in the frame.
    static void doubleClick(DataGrid* grid, const QModelIndex& index)
    {
        const QPointF at = grid->visualRect(index).center();
        // The events come in the order of a real double click: press, release, double click,
        // release. On each release no button is held.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &e);
        }
    }

    // Only a key press is sent, with no release.
    static void ctrlEnter(QWidget* w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
    }

    QMdiArea* m_mdi = nullptr;
    QMdiSubWindow* m_customersChild = nullptr;
};

TEST_F(CustomersWindow, CardPageFollowsTheCustomerAndTheCardButton)
{
    TFZakazn* w = open();
    QTabWidget* pages = w->pages();
    // Alfa has no card: no card page, "Nová karta", the print buttons off.
    EXPECT_FALSE(w->isCardPageVisible());
    EXPECT_EQ(pages->currentIndex(), TFZakazn::TurnoverPage);
    EXPECT_EQ(w->cardButton()->text(), QStringLiteral("Nová karta"));
    // The chart button is on while the turnover page is current and off on the card page, as
    // checked below.
    EXPECT_TRUE(w->chartButton()->isEnabled());
    EXPECT_FALSE(w->printCardButton()->isEnabled());
    EXPECT_TRUE(w->headerText().startsWith(QStringLiteral("Alfa\n")));

    // Gama has one.
    w->data().locateCustomer(3);
    EXPECT_TRUE(w->isCardPageVisible());
    EXPECT_EQ(w->cardButton()->text(), QStringLiteral("Vymaž kartu"));
    pages->setCurrentIndex(TFZakazn::CardPage);
    // On the card page the chart is off and both print buttons are on.
    EXPECT_FALSE(w->chartButton()->isEnabled());
    EXPECT_TRUE(w->printCardButton()->isEnabled());
    EXPECT_TRUE(w->printVisitsButton()->isEnabled());
    EXPECT_EQ(w->findChild<FieldLineEdit*>(QStringLiteral("OBCHNAM"))->text(), QStringLiteral("Ing. Horák"));

    // Deleting it from the active card page shows the turnover page.
    prompter.answerNext(Prompter::Yes);
    w->cardButton()->click();
    // The question names the current customer.
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Vymazať zákaznícku kartu pre Gama ?"));
    EXPECT_FALSE(w->isCardPageVisible());
    EXPECT_EQ(pages->currentIndex(), TFZakazn::TurnoverPage);
    EXPECT_EQ(w->cardButton()->text(), QStringLiteral("Nová karta"));

    // A new card: the page at once, empty, with the focus on the category.
    prompter.answerNext(Prompter::Yes);
    w->cardButton()->click();
    EXPECT_TRUE(w->isCardPageVisible());
    EXPECT_EQ(pages->currentIndex(), TFZakazn::CardPage);
    auto* category = pages->widget(TFZakazn::CardPage)->findChild<FieldLineEdit*>(QStringLiteral("KATEGORIA"));
    EXPECT_EQ(category->window()->focusWidget(), category);
    EXPECT_TRUE(w->findChild<FieldLineEdit*>(QStringLiteral("OBCHNAM"))->text().isEmpty());
    // Save stays off because the new card is posted at once, with nothing pending.
    EXPECT_FALSE(w->saveButton()->isEnabled());
}

TEST_F(CustomersWindow, DetailSwitchAndCloseAskAboutPendingEdits)
{
    TFZakazn* w = open();
    w->data().locateCustomer(3);
    // Save and cancel follow the pending edit: off with no edit, on once the card is in edit with
    // a changed value.
    EXPECT_FALSE(w->saveButton()->isEnabled());
    w->data().card().edit();
    w->data().card().setValue("KATEGORIA", QStringLiteral("A"));
    EXPECT_TRUE(w->saveButton()->isEnabled());
    EXPECT_TRUE(w->cancelButton()->isEnabled());

    // Cancel: the area and the edit stay.
    prompter.answerNext(Prompter::Cancel);
    // The detail button asks about pending edits first; Cancel leaves it checked and the detail
    // area shown.
    w->detailButton()->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Uložiť vykonané zmeny ?"));
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Zákazníci"));
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Yes | Prompter::No | Prompter::Cancel);
    EXPECT_TRUE(w->detailArea()->isVisible());
    EXPECT_TRUE(w->detailButton()->isChecked());
    EXPECT_TRUE(w->data().card().isEditing());

    // Cancel in the close question keeps the window with the edit.
    prompter.answerNext(Prompter::Cancel);
    // close() returns false because the close event was ignored.
    EXPECT_FALSE(m_customersChild->close());
    EXPECT_TRUE(w->data().card().isEditing());

    // Yes saves and hides the area; the button shows it again without a question.
    prompter.answerNext(Prompter::Yes);
    w->detailButton()->click();
    EXPECT_FALSE(w->detailArea()->isVisible());
    EXPECT_FALSE(w->detailButton()->isChecked());
    EXPECT_FALSE(w->data().card().isEditing());
    w->detailButton()->click();
    EXPECT_TRUE(w->detailArea()->isVisible());
    // Three questions so far: the cancelled toggle, the cancelled close and the accepted toggle.
    // Showing the area again asks nothing.
    EXPECT_EQ(prompter.shown().size(), 3);
    {
        // The Table is read in its own scope, so it is destroyed before the edits that follow.
        Table cards(m_app->databasePath(), "Zakarty.db");
        cards.open();
        EXPECT_EQ(cards.value("KATEGORIA").toString(), QStringLiteral("A"));
    }

    // No discards; the window closes.
    w->data().card().edit();
    w->data().card().setValue("KATEGORIA", QStringLiteral("B"));
    prompter.answerNext(Prompter::No);
    // No throws away the B edit, so the file still holds A.
    EXPECT_TRUE(m_customersChild->close());
    Table cards(m_app->databasePath(), "Zakarty.db");
    cards.open();
    EXPECT_EQ(cards.value("KATEGORIA").toString(), QStringLiteral("A"));
}

TEST_F(CustomersWindow, VisitsAreEnteredAndOpenedInTheVisitWindow)
{
    TFZakazn* w = open();
    w->pages()->setCurrentIndex(TFZakazn::VisitsPage);
    EXPECT_TRUE(w->newVisitAction()->isEnabled());
    EXPECT_FALSE(w->openVisitAction()->isEnabled());
    EXPECT_FALSE(w->deleteVisitAction()->isEnabled());
    // Nothing to open in an empty grid.
    ctrlEnter(w->visitGrid());
    EXPECT_FALSE(w->visitWindow());

    // The new visit row is numbered 1, dated today and still in edit, so save is on.
    w->newVisitAction()->trigger();
    DataSetModel* m = w->visitGrid()->gridModel();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(shown(w->visitGrid(), "INTCIS"), QStringList{"1"});
    EXPECT_EQ(w->data().visits().value("DATUM").toDate(), QDate::currentDate());
    EXPECT_TRUE(w->saveButton()->isEnabled());
    // Column 2 of the visit grid takes the reason; once it is set, the open action is on.
    ASSERT_TRUE(m->setData(m->index(0, 2), QStringLiteral("Predstavenie tovaru"), Qt::EditRole));
    EXPECT_TRUE(w->openVisitAction()->isEnabled());

    // Ctrl+Enter posts the visit and opens it.
    ctrlEnter(w->visitGrid());
    TFNavsteva* v = w->visitWindow();
    ASSERT_TRUE(v);
    EXPECT_FALSE(w->data().visits().isEditing());
    EXPECT_TRUE(m_app->isWindowOpen(TRukApplication::Window::Visit));
    // The visit description is the date, " - ", then the reason. Its first section gives the date
    // as the window formats it, so the title and text checks do not depend on the date format.
    const QString date = v->data().visitDescription().section(QStringLiteral(" - "), 0, 0);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Návšteva-Alfa - ") + date);
    EXPECT_EQ(v->visitDescriptionText(), date + QStringLiteral(" - Predstavenie tovaru"));
    EXPECT_EQ(m_mdi->activeSubWindow()->widget(), v);

    // Topics: numbered, the content page, posted when the window loses activation.
    EXPECT_FALSE(v->openTopicAction()->isEnabled());
    v->newTopicAction()->trigger();
    DataSetModel* tm = v->topicGrid()->gridModel();
    // Column 1 of the topic grid takes the topic, and each new topic gets the next number.
    ASSERT_TRUE(tm->setData(tm->index(0, 1), QStringLiteral("Ceny"), Qt::EditRole));
    v->newTopicAction()->trigger();
    ASSERT_TRUE(tm->setData(tm->index(1, 1), QStringLiteral("Dodacie lehoty"), Qt::EditRole));
    EXPECT_EQ(shown(v->topicGrid(), "INTCIS"), (QStringList{"1", "2"}));
    EXPECT_TRUE(v->deleteTopicAction()->isEnabled());
    // Opening a topic switches to the content page for the current topic, the second.
    v->openTopicAction()->trigger();
    EXPECT_EQ(v->pages()->currentIndex(), TFNavsteva::ContentPage);
    EXPECT_EQ(v->topicDescriptionText(), date + QStringLiteral(" - 2. Dodacie lehoty"));
    v->contentMemo()->setPlainText(QStringLiteral("Do 14 dní."));
    v->goalMemo()->setPlainText(QStringLiteral("Nová zmluva"));
    EXPECT_TRUE(v->saveButton()->isEnabled());
    // Activating the customers child posts the visit window's pending edits. The file then holds
    // both topics, the first with no content.
    m_mdi->setActiveSubWindow(m_customersChild);
    EXPECT_FALSE(v->data().editState().isEditing());
    {
        Table topics(m_app->databasePath(), "Jednania.db");
        topics.open();
        EXPECT_EQ(column(topics, "TEMA"), (QStringList{"Ceny", "Dodacie lehoty"}));
        EXPECT_EQ(column(topics, "OBSAH"), (QStringList{"", "Do 14 dní."}));
    }

    // A second visit, saved without a reason; a double click opens it in the same window.
    w->newVisitAction()->trigger();
    // Alfa's second visit gets number 2. Saving it without a reason gives the default reason seen
    // below.
    EXPECT_EQ(w->data().visits().value("INTCIS").toInt(), 2);
    w->saveButton()->click();
    EXPECT_FALSE(w->data().visits().isEditing());
    // Row 1 is the second visit; the open visit window is reused and switched to it.
    doubleClick(w->visitGrid(), m->index(1, 0));
    EXPECT_EQ(w->visitWindow(), v);
    EXPECT_EQ(v->data().visit(), 2);
    EXPECT_TRUE(v->visitDescriptionText().endsWith(QStringLiteral(" - Neznámy")));
    EXPECT_FALSE(v->data().hasTopics());

    // The visit window deletes no visit, silently.
    EXPECT_FALSE(v->data().visits().remove());
    EXPECT_TRUE(prompter.shown().isEmpty());

    // Its close question: Cancel keeps the edits and the window; No closes it.
    v->goalMemo()->setPlainText(QStringLiteral("Ukážky"));
    // The visit window is the widget of its MDI child, and closing that child brings up the
    // window's save question.
    auto* child = qobject_cast<QMdiSubWindow*>(v->parentWidget());
    ASSERT_TRUE(child);
    prompter.answerNext(Prompter::Cancel);
    EXPECT_FALSE(child->close());
    EXPECT_EQ(prompter.shown().last().text, QStringLiteral("Uložiť vykonané zmeny v evidencii návštevy ?"));
    EXPECT_EQ(prompter.shown().last().caption, QStringLiteral("Návšteva zákazníka"));
    EXPECT_TRUE(v->data().visits().isEditing());
    prompter.answerNext(Prompter::No);
    EXPECT_TRUE(child->close());
    // The closed child is deleted later, so deferred deletes are flushed before checking that the
    // window pointer and the open flag are cleared.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->visitWindow());
    EXPECT_FALSE(m_app->isWindowOpen(TRukApplication::Window::Visit));
}

TEST_F(CustomersWindow, DeletingAVisitFromThePopUpMenuAsksAboutItsTopics)
{
    // Alfa has one visit with one topic, and it is opened in the visit window before being
    // deleted.
    appendDb("Navstevy.db", {{"INTFIRMA", 1}, {"INTCIS", 1}, {"DOVOD", "Prvá"}});
    appendDb("Jednania.db", {{"INTFIRMA", 1}, {"INTNAVSTEVA", 1}, {"INTCIS", 1}, {"TEMA", "Ceny"}});
    TFZakazn* w = open();
    EXPECT_TRUE(w->deleteVisitAction()->isEnabled());
    w->openVisitAction()->trigger();
    ASSERT_TRUE(w->visitWindow());
    // Yes to the visit and No to its topics, so nothing is deleted and the visit window stays.
    prompter.answerNext(Prompter::Yes);
    prompter.answerNext(Prompter::No);
    w->deleteVisitAction()->trigger();
    EXPECT_EQ(shown(w->visitGrid(), "DOVOD"), QStringList{"Prvá"});
    EXPECT_TRUE(w->visitWindow());
    prompter.answerNext(Prompter::Yes);
    prompter.answerNext(Prompter::Yes);
    w->deleteVisitAction()->trigger();
    EXPECT_TRUE(shown(w->visitGrid(), "DOVOD").isEmpty());
    // The visit window showed the deleted visit: it closes.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->visitWindow());
    EXPECT_FALSE(w->deleteVisitAction()->isEnabled());
    EXPECT_FALSE(w->openVisitAction()->isEnabled());
    // Four questions: two for each delete attempt.
    EXPECT_EQ(prompter.shown().size(), 4);
}

TEST_F(CustomersWindow, MonthlyTurnoverTotalsOrderingAndChart)
{
    // The weights 8 and 1234.5 add up to 1242.5, shown with a group separator, a decimal comma,
    // two places and kg.
    sale(1, 2, 800, 20, 8);
    sale(1, 5, 500, 50, 1234.5);
    TFZakazn* w = open();
    DataGrid* months = w->monthGrid();
    EXPECT_EQ(shown(months, "NMESIAC"), (QStringList{"február", "máj"}));
    EXPECT_EQ(w->findChild<FieldLineEdit*>(QStringLiteral("HMOTNOST"))->text(),
              QStringLiteral("1") + DisplayFormat::locale().groupSeparator() + QStringLiteral("242,50 kg"));
    clickTitle(months, 2); // "Zisk", descending
    EXPECT_EQ(shown(months, "NMESIAC"), (QStringList{"máj", "február"}));
    // Column 0 sorts by month. Column 1 sorts by turnover descending, 800 in February before 500
    // in May, so both give the same order.
    clickTitle(months, 0);
    EXPECT_EQ(shown(months, "NMESIAC"), (QStringList{"február", "máj"}));
    clickTitle(months, 1);
    EXPECT_EQ(shown(months, "NMESIAC"), (QStringList{"február", "máj"}));

    // The chart draws the twelve months of the customer, whatever the grid's order.
    clickTitle(months, 2);
    QList<QPointF> points;
    QStringList names;
    // The type dialog is accepted first. Then the chart's series names and the points of its first
    // series are read before it is closed.
    OnModal modal([&](QWidget* m) {
        if (auto* select = qobject_cast<TFSelectType*>(m)) {
            select->okButton()->click();
        } else if (auto* chart = qobject_cast<TFChart*>(m)) {
            for (auto* s : chart->chart()->series())
                names << s->name();
            points = static_cast<QLineSeries*>(chart->chart()->series().first())->points();
        }
    });
    w->chartButton()->click();
    EXPECT_EQ(modal.seen, (QStringList{"TFSelectType", "TFChart"}));
    EXPECT_EQ(names, (QStringList{"Obraty", "Zisk", "Hmotnosť"}));
    // There are twelve points, with x the month and y the turnover; a month without sales, such as
    // December, is 0.
    ASSERT_EQ(points.size(), 12);
    EXPECT_EQ(points[1], QPointF(2, 800));
    EXPECT_EQ(points[4], QPointF(5, 500));
    EXPECT_EQ(points[11], QPointF(12, 0));

    // A customer without sales: no months, empty totals.
    w->data().locateCustomer(3);
    EXPECT_TRUE(shown(months, "NMESIAC").isEmpty());
    EXPECT_TRUE(w->findChild<FieldLineEdit*>(QStringLiteral("OBRAT"))->text().isEmpty());
}

TEST_F(CustomersWindow, GroupsAreAddedAndTheKeyRefusesASecondMembership)
{
    appendDb("Cisel.db", {{"DRUH", 1}, {"KOD", 1}, {"NAZOV", "Sever"}});
    appendDb("Cisel.db", {{"DRUH", 1}, {"KOD", 2}, {"NAZOV", "Juh"}});
    TFZakazn* w = open();
    w->pages()->setCurrentIndex(TFZakazn::GroupsPage);
    ChoiceBox* choice = w->groupChoice();
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    const auto choose = [&](const QString& name) {
        w->addGroupButton()->click();
        choice->setCurrentIndex(choice->findText(name));
        Q_EMIT choice->activated(choice->currentIndex());
    };
    choose(QStringLiteral("Sever"));
    EXPECT_EQ(shown(w->groupGrid(), "NAZOV"), QStringList{"Sever"});
    // A second Sever is refused by the key with an error, and the row stays in insert.
    choose(QStringLiteral("Sever"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Error);
    EXPECT_EQ(w->data().groups().state(), DataSet::State::Insert);
    w->removeGroupButton()->click(); // drops the refused row
    choose(QStringLiteral("Juh"));
    EXPECT_EQ(shown(w->groupGrid(), "NAZOV"), (QStringList{"Sever", "Juh"}));
    w->removeGroupButton()->click();
    EXPECT_EQ(shown(w->groupGrid(), "NAZOV").size(), 1);
    EXPECT_EQ(prompter.shown().size(), 1);
}

TEST_F(CustomersWindow, FirmOfTheAccountingProgramIsChosenAndUnlinked)
{
    // Firms 20 and 30 share Alfa's ICO, so the dialog opens on 20, the first of them by key.
    writeFirms({"20|11111111|SK2020|Alfa Ďurčová s.r.o.|Štúrova 5|Žilina|01001",
                "10|99999999|SK1010|Beta Šťastný|Hlavná 1|Košice|04001",
                "30|11111111|SK3030|Alfa pobočka|Nová 2|Šaľa|92701"});
    TFZakazn* w = open();
    EXPECT_TRUE(w->chooseFirmButton()->isEnabled());
    EXPECT_TRUE(w->unlinkButton()->isEnabled());
    QString current;
    QString afterOrder;
    OnModal modal([&](QWidget* m) {
        auto* dialog = qobject_cast<TFZoltFirmy*>(m);
        if (!dialog)
            return;
        // Inside the modal, the handler records the chosen firm, sorts by the town column, reads
        // the towns and accepts.
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Výber firmy z programu ZOLT"));
        current = dialog->chosenFirm();
        clickTitle(dialog->grid(), 3); // "Obec"
        afterOrder = shown(dialog->grid(), "CITY").join(QLatin1Char(','));
        dialog->okButton()->click();
    });
    w->chooseFirmButton()->click();
    // Opened on the first firm with the customer's ICO, then ordered by the town.
    EXPECT_EQ(current, QStringLiteral("20"));
    EXPECT_EQ(afterOrder, QStringLiteral("Košice,Šaľa,Žilina"));
    // The linked firm is shown in the group box named Zolt, and the current customer does not
    // change.
    auto* box = w->findChild<QGroupBox*>(QStringLiteral("Zolt"));
    EXPECT_EQ(box->findChild<FieldLineEdit*>(QStringLiteral("NAME"))->text(), QStringLiteral("Alfa Ďurčová s.r.o."));
    EXPECT_EQ(box->findChild<FieldLineEdit*>(QStringLiteral("CITY"))->text(), QStringLiteral("Žilina"));
    EXPECT_EQ(w->data().currentCustomer(), 1);

    w->unlinkButton()->click();
    EXPECT_TRUE(box->findChild<FieldLineEdit*>(QStringLiteral("NAME"))->text().isEmpty());
    EXPECT_TRUE(box->findChild<FieldLineEdit*>(QStringLiteral("ICO"))->text().isEmpty());
    // The unlink is checked in the file: Alfa's record has no firm key left.
    Table z(m_app->databasePath(), "Zakazn.db");
    z.setIndexFieldNames("INTFIRMA");
    z.open();
    ASSERT_TRUE(z.findKey({1}));
    EXPECT_TRUE(z.value("ZOLTINTFIRMA").toString().isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(CustomersWindow, MissingFirmTableOrAccountingPath)
{
    // With the firms table removed, the error shows on open and again in the dialog, which lists
    // no rows, so accepting links nothing.
    removeFirms();
    TFZakazn* w = open();
    EXPECT_EQ(prompter.texts(), QStringList{"ZOLT databáza nie je prístupná!"});
    EXPECT_TRUE(w->chooseFirmButton()->isEnabled());
    // The dialog says it again and lists nothing; the customer stays unlinked.
    int rows = -1;
    OnModal modal([&](QWidget* m) {
        if (auto* dialog = qobject_cast<TFZoltFirmy*>(m)) {
            rows = dialog->grid()->gridModel()->rowCount();
            dialog->okButton()->click();
        }
    });
    w->chooseFirmButton()->click();
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(prompter.texts().size(), 2);
    EXPECT_TRUE(w->data().customers().value("ZOLTINTFIRMA").isNull());
}

class WithoutAccounting : public CustomersWindow
{
protected:
    void SetUp() override
    {
        // The flag is set before the base SetUp runs, and the assertion below shows that the
        // fixture then has no accounting path.
        m_withZolt = false;
        CustomersWindow::SetUp();
    }
};

TEST_F(WithoutAccounting, LinkButtonsAreDisabled)
{
    ASSERT_TRUE(m_app->getZoltYearPath().isEmpty());
    TFZakazn* w = open();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(w->chooseFirmButton()->isEnabled());
    EXPECT_FALSE(w->unlinkButton()->isEnabled());
}

TEST_F(CustomersWindow, CardAndVisitsPrintouts)
{
    // Gama gets a visit with a topic, so both printouts have content to check.
    appendDb("Navstevy.db",
             {{"INTFIRMA", 3}, {"INTCIS", 1}, {"DATUM", QDate(2024, 3, 5)}, {"DOVOD", "Ponuka"}, {"CIEL", "Zmluva"}});
    appendDb("Jednania.db",
             {{"INTFIRMA", 3}, {"INTNAVSTEVA", 1}, {"INTCIS", 1}, {"TEMA", "Zľavy"}, {"OBSAH", "Päť percent."}});
    TFZakazn* w = open();
    w->data().locateCustomer(3);
    w->pages()->setCurrentIndex(TFZakazn::CardPage);
    QStringList texts;
    // The sink takes the place of printing. Each report is written to a numbered PDF and its text
    // is extracted; a null text means the extractor is not there.
    w->setReportSink([&](BandReport& report, DataSet& data) {
        const QString file = m_dir.file(QStringLiteral("tlac%1.pdf").arg(texts.size()));
        ASSERT_TRUE(report.writePdf(data, file));
        texts << pdfText(file);
    });
    w->printCardButton()->click();
    w->printVisitsButton()->click();
    ASSERT_EQ(texts.size(), 2);
    if (texts[0].isNull())
        GTEST_SKIP() << "pdftotext is missing";
    for (const char* part : {"Zákaznícka karta", "Gama", "Obch. námestník:", "Ing. Horák", "IČO:", "33333333"})
        EXPECT_TRUE(texts[0].contains(QString::fromUtf8(part))) << part;
    for (const char* part :
         {"Návštevy zákazníka", "Gama", "Ponuka", "Cieľ návštevy: Zmluva", "1. Zľavy", "Päť percent."})
        EXPECT_TRUE(texts[1].contains(QString::fromUtf8(part))) << part;
}

TEST_F(CustomersWindow, MainWindowCommandOpensOneWindowAndTheFlagsFollowTheWindows)
{
    appendDb("Navstevy.db", {{"INTFIRMA", 1}, {"INTCIS", 1}, {"DOVOD", "Prvá"}});
    TRukApplication::Options options;
    options.iniFileName = iniFile();
    options.aliasFileName = aliasFile();
    // The main window is built from the fixture's ini and alias files. The customers command is
    // triggered twice to check that only one window opens.
    TFMain main(options);
    main.createDataModules();
    QAction* command = main.findChild<QAction*>(QStringLiteral("MM_Zakaznici"));
    ASSERT_TRUE(command && command->isEnabled());
    command->trigger();
    command->trigger();
    const QList<TFZakazn*> windows = main.findChildren<TFZakazn*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(main.app().isWindowOpen(TRukApplication::Window::Customers));
    TFZakazn* w = windows.first();
    w->openVisitAction()->trigger();
    ASSERT_TRUE(w->visitWindow());
    EXPECT_TRUE(main.app().isWindowOpen(TRukApplication::Window::Visit));
    // Two MDI children: the customers window and the visit window.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);

    // The visit window stays when the customers window closes; each flag follows its window.
    main.mdiArea()->subWindowList().first()->close();
    // Deferred deletes are flushed, so each window's flag is cleared once that window is really
    // gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.app().isWindowOpen(TRukApplication::Window::Customers));
    EXPECT_TRUE(main.app().isWindowOpen(TRukApplication::Window::Visit));
    main.mdiArea()->closeAllSubWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.app().isWindowOpen(TRukApplication::Window::Visit));
}

} // namespace
