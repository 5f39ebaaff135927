// Enters a customer card, two visits and their topics through the customers and visit windows of
// the program on an installation (the demo one), takes pictures of both windows and writes the
// card and visits printouts as PDF:
//   VAXOL_INI=<demo>/Vaxol.ini customers_demo OUT_DIR
// Questions are answered Yes. Run it under the offscreen platform or a virtual display.

#include "WindowDemo.h"
#include "app/Prompter.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/FieldEdits.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "records/TFNavsteva.h"
#include "records/TFZakazn.h"
#include "reports/BandReport.h"
#include "shell/TFMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

namespace {

using windowdemo::Session;
using windowdemo::settle;
using windowdemo::shot;

// Types the text key by key into the widget that has the focus, as the user does.
void type(QWidget* w, const QString& text)
{
    // The focus is set first so the events reach the widget as typed input. Each character is sent
    // as a press and a release with key code 0, so the widget sees only the character's text.
    w->setFocus();
    for (QChar ch : text) {
        // A newline becomes a Return press carrying "\r", with no release. This is how the ODBOR
        // text below ends up on two lines.
        if (ch == QLatin1Char('\n')) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(w, &press);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
    // Key events alone do not make a line edit emit editingFinished. Emitting it here lets
    // whatever listens to it run, as if the user had left the field.
    if (auto* line = qobject_cast<QLineEdit*>(w))
        Q_EMIT line->editingFinished();
}

void typeField(QWidget* page, const char* field, const QString& text)
{
    // Fields are found by object name. A missing one is reported on stderr and skipped, so the
    // rest of the card is still typed.
    auto* w = page->findChild<QWidget*>(QString::fromLatin1(field));
    if (!w) {
        std::fprintf(stderr, "pole %s chýba\n", field);
        return;
    }
    type(w, text);
}

// A grid cell written as its editor writes it.
void setCell(DataGrid* grid, int row, int column, const QString& text)
{
    // The row and column are model coordinates. The callers pass column 2 for a visit's reason and
    // column 1 for a topic's name.
    DataSetModel* m = grid->gridModel();
    m->setData(m->index(row, column), text, Qt::EditRole);
}

void ctrlEnter(QWidget* w)
{
    // Only the press is sent. The caller then looks for the visit window that this key should have
    // opened.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(w, &press);
}

// The topics and contents lists run in parallel: contents[t] is typed after topics[t] is opened,
// so both must have the same length.
struct Visit
{
    QString reason;
    QStringList topics;
    QStringList contents;
    QString goal;
    QString result;
};

} // namespace

int main(int argc, char** argv)
{
    // A session that is not ready ends with 2. A window that did not open ends with 1.
    Session session(argc, argv, "customers_demo");
    if (!session.ready())
        return 2;
    TFMain& main = *session.main;
    ScriptedPrompter& prompter = session.prompter;
    // settle() lets the events of the menu action run before the customers window is looked up.
    main.findChild<QAction*>(QStringLiteral("MM_Zakaznici"))->trigger();
    settle();
    auto* w = main.findChild<TFZakazn*>();
    if (!w) {
        // The prompter's texts are printed so that a message shown instead of the window can be
        // seen.
        std::fprintf(stderr, "okno zákazníkov sa neotvorilo: %s\n", qPrintable(prompter.texts().join(u'\n')));
        return 1;
    }
    // This sub-window is kept so it can be made active again before each new visit and before the
    // customer pictures.
    QMdiSubWindow* customersChild = main.mdiArea()->activeSubWindow();
    // A customer with sales in the year, so that the turnover page shows something too.
    CustomerCards& d = w->data();
    // The loop walks at most 300 customers until one has turnover rows. If none has, the customer
    // reached when the loop stops is used.
    for (int i = 0; i < 300 && d.turnover().recordCount() == 0 && !d.customers().eof(); ++i)
        d.customers().next();
    std::printf("zákazník %d %s\n", d.currentCustomer(), qPrintable(d.customerName()));

    // The card.
    if (!d.hasCard())
        w->cardButton()->click();
    // The fields are typed on the card page whether the card existed already or was just made by
    // the button.
    QWidget* card = w->pages()->widget(TFZakazn::CardPage);
    typeField(card, "KATEGORIA", QStringLiteral("A kľúčový"));
    typeField(card, "OBCHNAM", QStringLiteral("Ing. Peter Šimko"));
    typeField(card, "TEL1", QStringLiteral("0905 123 456"));
    typeField(card, "NAKUPCA", QStringLiteral("Mária Kováčová"));
    typeField(card, "TEL2", QStringLiteral("0907 222 333"));
    typeField(card, "SORTIMENT1", QStringLiteral("Ján Horváth"));
    typeField(card, "TEL3", QStringLiteral("037 655 44 11"));
    typeField(card, "OST1", QStringLiteral("Účtovníčka: Eva Nová"));
    typeField(card, "TEL4", QStringLiteral("037 655 44 12"));
    // POTENCIAL and VYUZITYPOT are typed as bare digits, with no separators.
    typeField(card, "POTENCIAL", QStringLiteral("1500000"));
    typeField(card, "VYUZITYPOT", QStringLiteral("900000"));
    typeField(card, "ODBOR", QStringLiteral("Veľkoobchod s nápojmi a potravinami.\nŠtyri predajne v Nitre a okolí."));
    typeField(card, "INEINFO", QStringLiteral("Platí do 14 dní. Dodávky preferuje v utorok ráno."));
    // Saving here, before the visits, keeps the typed card apart from the visit work that follows.
    w->saveButton()->click();

    const QList<Visit> visits{{QStringLiteral("Predstavenie nového sortimentu"),
                               {QStringLiteral("Cenník na budúci rok"), QStringLiteral("Dodacie lehoty")},
                               {QStringLiteral("Ceny sa zvýšia o 3 %, pri odbere nad 500 kusov zľava 2 %."),
                                QStringLiteral("Dodanie do 48 hodín, v sezóne do 72 hodín.")},
                               QStringLiteral("Predstaviť minerálne vody a džúsy, dohodnúť cenník."),
                               QStringLiteral("Cenník prijatý, skúšobná objednávka 20 paliet.")},
                              {QStringLiteral("Reklamácia dodávky a objednávka na december"),
                               {QStringLiteral("Reklamácia rozbitých fliaš"), QStringLiteral("Vianočná objednávka")},
                               {QStringLiteral("Uznaná reklamácia 36 fliaš, dobropis vystavíme."),
                                QStringLiteral("Objednávka 40 paliet s dodaním do 15. decembra.")},
                               QStringLiteral("Vybaviť reklamáciu, získať vianočnú objednávku."),
                               QStringLiteral("Reklamácia uzavretá, objednávka potvrdená.")}};
    // After the loop, v holds the last visit window, which the pictures below use. The list has
    // two visits, and each opening is checked, so v is set by then.
    TFNavsteva* v = nullptr;
    for (const Visit& visit : visits) {
        // The customers window is made active again before its new-visit action, because a visit
        // window was opened since.
        main.mdiArea()->setActiveSubWindow(customersChild);
        w->newVisitAction()->trigger();
        // The new visit's record number is passed as the grid row, so it must equal that row in
        // the grid's model.
        const int row = d.visits().recNo();
        setCell(w->visitGrid(), row, 2, visit.reason);
        ctrlEnter(w->visitGrid());
        settle();
        v = w->visitWindow();
        if (!v) {
            std::fprintf(stderr, "okno návštevy sa neotvorilo\n");
            return 1;
        }
        for (int t = 0; t < visit.topics.size(); ++t) {
            v->newTopicAction()->trigger();
            // The new topic's name goes into column 1 of its row. The topic is then opened and its
            // content typed into the memo.
            setCell(v->topicGrid(), v->data().topics().recNo(), 1, visit.topics[t]);
            v->openTopicAction()->trigger();
            type(v->contentMemo(), visit.contents[t]);
        }
        // The goal page is shown before typing into the goal and result memos.
        v->pages()->setCurrentIndex(TFNavsteva::GoalPage);
        type(v->goalMemo(), visit.goal);
        type(v->resultMemo(), visit.result);
        v->saveButton()->click();
    }
    // Only the last visit's window is pictured, once on its topics page and once on its goal page.
    v->pages()->setCurrentIndex(TFNavsteva::TopicsPage);
    shot(&main, session.file(QStringLiteral("visit-window.png")));
    v->pages()->setCurrentIndex(TFNavsteva::GoalPage);
    shot(&main, session.file(QStringLiteral("visit-window-goal.png")));

    main.mdiArea()->setActiveSubWindow(customersChild);
    w->pages()->setCurrentIndex(TFZakazn::VisitsPage);
    shot(&main, session.file(QStringLiteral("customers-visits.png")));
    w->pages()->setCurrentIndex(TFZakazn::TurnoverPage);
    shot(&main, session.file(QStringLiteral("customers-turnover.png")));
    w->pages()->setCurrentIndex(TFZakazn::CardPage);
    shot(&main, session.file(QStringLiteral("customers-card.png")));

    QStringList pdfs;
    // The sink names the file by how many PDFs came before it: the first is card.pdf and any later
    // one is visits.pdf. The order of the two clicks below therefore decides the names.
    w->setReportSink([&](BandReport& report, DataSet& data) {
        const QString file = session.file(pdfs.isEmpty() ? QStringLiteral("card.pdf") : QStringLiteral("visits.pdf"));
        windowdemo::writePdf(report, data, file);
        pdfs << file;
    });
    w->printCardButton()->click();
    w->printVisitsButton()->click();
    // The exit code is 0 whatever the sink wrote.
    return 0;
}
