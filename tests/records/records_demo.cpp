// Makes goods and stock groups through the code-lists window on an installation (the demo one),
// puts items into them through the goods and stock windows, takes pictures of the three windows
// and writes their printouts as PDF:
//   VAXOL_INI=<demo>/Vaxol.ini records_demo OUT_DIR
// Questions are answered Yes. Run it under the offscreen platform or a virtual display.

#include "ModalHandler.h"
#include "WindowDemo.h"
#include "app/Prompter.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/FieldEdits.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "records/GoodsReportDialog.h"
#include "records/GroupMembershipPage.h"
#include "records/TFCisel.h"
#include "records/TFTovary.h"
#include "records/TFZasoby.h"
#include "reports/BandReport.h"
#include "shell/TFMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <cstdio>

namespace {

using windowdemo::Session;
using windowdemo::settle;
using windowdemo::shot;

int column(DataGrid* grid, const char* field)
{
    const GridColumns& columns = grid->gridModel()->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == QLatin1String(field))
            return i;
    return -1;
}

// A new group typed into a page of the code-lists window and saved with its button.
void typeGroup(TFCisel* w, int kind, const QString& name)
{
    if (w->data().groups(kind).locate(QStringLiteral("NAZOV"), name))
        return;
    DataGrid* grid = w->grid(kind);
    w->pages()->setCurrentIndex(kind);
    grid->setFocus();
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(grid, &insert);
    DataSetModel* m = grid->gridModel();
    m->setData(m->index(m->currentRow(), column(grid, "NAZOV")), name, Qt::EditRole);
    w->saveButton(kind)->click();
}

// Puts the current item into the named group through the page's buttons and drop-down, unless
// it is there already (a second run on the same installation).
void joinGroup(GroupMembershipPage* page, GroupMembership& data, const QString& group)
{
    const int index = page->groupList()->findText(group);
    if (index < 0) {
        std::fprintf(stderr, "skupina %s chýba v zozname\n", qPrintable(group));
        return;
    }
    const QVariant code = page->groupList()->itemData(index);
    Query& rows = data.rows();
    for (rows.first(); !rows.eof(); rows.next())
        if (rows.value(QStringLiteral("SKUPINA")).toString() == code.toString())
            return;
    try {
        page->addGroup();
        page->chooseGroup(index);
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    }
}

// The printout a window sends to its sink goes into a PDF file.
auto pdfSink(const QString& file, QStringList& written)
{
    return [file, &written](BandReport& report, DataSet& data) {
        if (windowdemo::writePdf(report, data, file))
            written << file;
    };
}

template <class Window> Window* openWindow(TFMain& main, const char* command)
{
    main.findChild<QAction*>(QString::fromLatin1(command))->trigger();
    settle();
    auto* w = main.findChild<Window*>();
    if (!w)
        std::fprintf(stderr, "okno %s sa neotvorilo\n", command);
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    Session session(argc, argv, "records_demo");
    if (!session.ready())
        return 2;
    TFMain& main = *session.main;
    QStringList pdfs;

    // Groups typed into the code lists.
    auto* cisel = openWindow<TFCisel>(main, "MM_Ciselniky");
    if (!cisel)
        return 1;
    for (const char* name : {"Akciový tovar", "Novinky", "Sezónny tovar"})
        typeGroup(cisel, TFCisel::GoodsGroupsPage, QString::fromUtf8(name));
    for (const char* name : {"Hlavný sklad", "Predajňa"})
        typeGroup(cisel, TFCisel::StockGroupsPage, QString::fromUtf8(name));
    typeGroup(cisel, TFCisel::CustomerGroupsPage, QStringLiteral("Veľkoobchod"));
    cisel->pages()->setCurrentIndex(TFCisel::GoodsGroupsPage);
    shot(&main, session.file(QStringLiteral("code-lists.png")));
    cisel->setReportSink(pdfSink(session.file(QStringLiteral("goods-groups.pdf")), pdfs));
    cisel->reportButton(TFCisel::GoodsGroupsPage)->click();
    main.mdiArea()->activeSubWindow()->close();
    settle();

    // Goods: the first nine items go into the three new groups, three each.
    const QStringList goodsGroups{QStringLiteral("Akciový tovar"), QStringLiteral("Novinky"),
                                  QStringLiteral("Sezónny tovar")};
    auto* goods = openWindow<TFTovary>(main, "MM_Tovary");
    if (!goods)
        return 1;
    Query& items = goods->data().goods();
    items.first();
    for (int i = 0; i < 9 && !items.eof(); ++i, items.next()) {
        settle();
        joinGroup(goods->groupsPage(), goods->data().groups(), goodsGroups[i / 3]);
    }
    items.first();
    items.next();
    for (int page = 0; page < GoodsData::PageCount; ++page)
        goods->pageBox(GoodsData::Page(page))->setChecked(true);
    goods->pages()->setCurrentIndex(0);
    shot(&main, session.file(QStringLiteral("goods.png")));
    goods->pages()->setCurrentIndex(goods->pages()->count() - 1);
    shot(&main, session.file(QStringLiteral("goods-groups-page.png")));
    // Each printout is chosen in the window's question of which printout.
    for (const auto& [choice, file] : {std::pair{GoodsReportDialog::GoodsList, "goods-list.pdf"},
                                       std::pair{GoodsReportDialog::ProductionCosts, "production-costs.pdf"}}) {
        goods->setReportSink(pdfSink(session.file(QString::fromLatin1(file)), pdfs));
        ModalHandler answer([choice = choice](QWidget* w) {
            if (auto* d = qobject_cast<GoodsReportDialog*>(w)) {
                d->button(choice)->setChecked(true);
                d->okButton()->click();
            }
        });
        goods->printReport(true);
    }
    main.mdiArea()->activeSubWindow()->close();
    settle();

    // Stock: the items alternate between the two stock groups.
    auto* stock = openWindow<TFZasoby>(main, "MM_Zasoby");
    if (!stock)
        return 1;
    Query& cards = stock->data().stock();
    cards.first();
    for (int i = 0; i < 40 && !cards.eof(); ++i, cards.next()) {
        settle();
        joinGroup(stock->groupsPage(), stock->data().groups(),
                  i % 2 ? QStringLiteral("Predajňa") : QString::fromUtf8("Hlavný sklad"));
    }
    stock->data().refreshTotals();
    cards.first();
    stock->pages()->setCurrentIndex(TFZasoby::InventoryPage);
    shot(&main, session.file(QStringLiteral("stock.png")));
    stock->pages()->setCurrentIndex(TFZasoby::TotalsPage);
    shot(&main, session.file(QStringLiteral("stock-totals.png")));
    stock->setReportSink(pdfSink(session.file(QStringLiteral("stock-item.pdf")), pdfs));
    stock->printMonths(false, true);
    stock->setReportSink(pdfSink(session.file(QStringLiteral("stock-totals.pdf")), pdfs));
    stock->printMonths(true, true);

    return pdfs.size() == 5 ? 0 : 1;
}
