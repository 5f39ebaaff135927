/*
 * Drives the stock window TFZasoby over two stock items that both belong to group 7 and a second
 * group with no items. It checks when edits of the inventory fields are saved, dropped or asked
 * about. Inventory fields are filled with real key clicks, and focus moves, navigator buttons,
 * switches and closing are then checked against the prompter's questions, the editing state and
 * the values stored in Zasoby.db. Charts and printouts are captured through ModalHandler and the
 * report sink, as in the goods tests.
 */
#include "GoodsStockFixture.h"
#include "ModalHandler.h"
#include "ReportTestSupport.h"

#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/DisplayFormat.h"
#include "controls/FieldEdits.h"
#include "controls/RecordNavigator.h"
#include "records/TFZasoby.h"
#include "reports/BandReport.h"
#include "views/TFChart.h"

#include <QApplication>
#include <QChart>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class TFZasobyTest : public GoodsStockFixture
{
protected:
    void SetUp() override
    {
        openStore();
        // Item 1 has warehouse March 100 and inventory March 90, and item 2 has only warehouse
        // March 50. The charts expect 90 and 100 at index 2 and a group total of 150.
        append(stock(), "Zasoby.db", {{"REF", 1}, {"FULLNAME", "Múka"}, {"PRICE3", 100}, {"IPRICE3", 90}});
        append(stock(), "Zasoby.db", {{"REF", 2}, {"FULLNAME", "Cukor"}, {"PRICE3", 50}});
        group(2, 7, "Suroviny");
        group(2, 8, "Nikto");
        append(stock(), "ZasSkup.db", {{"INTTOVAR", 1}, {"SKUPINA", 7}});
        append(stock(), "ZasSkup.db", {{"INTTOVAR", 2}, {"SKUPINA", 7}});
    }

    QPointer<TFZasoby> open()
    {
        auto* w = new TFZasoby(*m_app);
        w->resize(1200, 700);
        w->show();
        // The tests depend on focus leaving the inventory fields, so the window must really be
        // active first.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    // Types into an inventory field as the user does (the field keeps the focus).
    static void type(FieldLineEdit* edit, const char* text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    QVariant stored(int ref, const char* field) { return valueOf(stock(), "Zasoby.db", "REF", ref, field); }
};

TEST_F(TFZasobyTest, LeavingTheInventoryAsksAboutTheEdit)
{
    auto w = open();
    FieldLineEdit* march = w->inventoryEdit(QStringLiteral("IPRICE3"));
    ASSERT_NE(march, nullptr);
    EXPECT_EQ(march->text(), QStringLiteral("90"));
    EXPECT_TRUE(w->inventoryEdit(QStringLiteral("PRICE3"))->isReadOnly());
    EXPECT_FALSE(w->saveButton()->isEnabled());

    // Yes saves, No drops the edit; either way the question is the inventory's.
    for (const auto& [answer, value] : {std::pair{Prompter::Yes, 95.0}, std::pair{Prompter::No, 95.0}}) {
        prompter.clear();
        type(march, answer == Prompter::Yes ? "95" : "77");
        EXPECT_TRUE(w->saveButton()->isEnabled());
        EXPECT_TRUE(w->cancelButton()->isEnabled());
        prompter.answerNext(answer);
        // Moving the focus out of the inventory page is what triggers the save question.
        w->stockGrid()->setFocus();
        ASSERT_EQ(prompter.texts(), QStringList{QStringLiteral("Uložiť vykonané v inventáre skladu?")});
        EXPECT_EQ(prompter.shown().first().caption, QStringLiteral("Evidencia zásob"));
        EXPECT_FALSE(w->data().isEditing());
        EXPECT_DOUBLE_EQ(stored(1, "IPRICE3").toDouble(), value);
        EXPECT_EQ(march->text(), QStringLiteral("95"));
    }
    // Within the page nothing is asked.
    prompter.clear();
    type(march, "96");
    // Focus moving to another inventory field stays within the page, so no question is asked.
    w->inventoryEdit(QStringLiteral("IWEIGHT3"))->setFocus();
    EXPECT_TRUE(prompter.shown().isEmpty());
    w->saveButton()->click();
    EXPECT_DOUBLE_EQ(stored(1, "IPRICE3").toDouble(), 96);
    w->close();
}

TEST_F(TFZasobyTest, TheNavigatorPostsWhatWasTyped)
{
    auto w = open();
    // The comma is accepted as the decimal separator; the value is stored as 12.5.
    type(w->inventoryEdit(QStringLiteral("IWEIGHT4")), "12,5");
    w->toolRow()->navigator()->findChildren<QToolButton*>().at(2)->click(); // "Nasledujúci riadok"
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(w->data().stock().value(QStringLiteral("REF")).toInt(), 2);
    EXPECT_DOUBLE_EQ(stored(1, "IWEIGHT4").toDouble(), 12.5);
    EXPECT_TRUE(w->inventoryEdit(QStringLiteral("IWEIGHT4"))->text().isEmpty()); // item 2 has none

    // Text that is no number is refused with the engine's message; the row stays in edit.
    type(w->inventoryEdit(QStringLiteral("IWEIGHT4")), "abc");
    w->toolRow()->navigator()->findChildren<QToolButton*>().at(1)->click(); // "Predchádzajúci riadok"
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
    EXPECT_TRUE(w->data().isEditing());
    EXPECT_EQ(w->data().stock().value(QStringLiteral("REF")).toInt(), 2);
    // Cancelling the edit first keeps the close from asking about it.
    w->cancelButton()->click();
    w->close();
}

TEST_F(TFZasobyTest, DetailSwitchAndCloseAskAboutTheEdit)
{
    auto w = open();
    FieldLineEdit* march = w->inventoryEdit(QStringLiteral("IPRICE3"));
    type(march, "80");
    // Cancel keeps both the edit and the area.
    prompter.answerNext(Prompter::Cancel);
    // The detail switch asks its own question, worded differently from the inventory one asked on
    // close.
    w->detailSwitch()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Uložiť vykonané zmeny v zásobách ?")});
    EXPECT_TRUE(w->detailSwitch()->isChecked());
    EXPECT_TRUE(w->detailArea()->isVisible());
    EXPECT_TRUE(w->data().isEditing());
    // No drops the edit and hides the area.
    prompter.clear();
    prompter.answerNext(Prompter::No);
    w->detailSwitch()->click();
    EXPECT_FALSE(w->detailArea()->isVisible());
    EXPECT_FALSE(w->data().isEditing());
    // No dropped the typed 80, so the stored value stays the seeded 90.
    EXPECT_DOUBLE_EQ(stored(1, "IPRICE3").toDouble(), 90);
    w->detailSwitch()->click();
    EXPECT_TRUE(w->detailArea()->isVisible());

    // Closing asks instead of dropping the edit.
    prompter.clear();
    type(march, "81");
    prompter.answerNext(Prompter::Yes);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Uložiť vykonané v inventáre skladu?")});
    EXPECT_DOUBLE_EQ(stored(1, "IPRICE3").toDouble(), 81);
}

TEST_F(TFZasobyTest, GroupTotalsColumnsAndReReading)
{
    auto w = open();
    DataGrid* totals = w->totalsGrid();
    const GridColumns& columns = totals->gridModel()->columns();
    // One group-name column plus an inventory and a warehouse column for each of the twelve
    // months: 1 + 2 * 12 = 25.
    ASSERT_EQ(columns.size(), 25);
    EXPECT_EQ(columns[0].title, QStringLiteral("Skupina zásob"));
    EXPECT_EQ(columns[1].title, QStringLiteral("Január I"));
    EXPECT_EQ(columns[1].field, QStringLiteral("AIPRICE1"));
    EXPECT_EQ(columns[2].title, QStringLiteral("Január"));
    EXPECT_EQ(columns[2].field, QStringLiteral("APRICE1"));
    EXPECT_EQ(columns[9].title, QStringLiteral("Máj  I"));
    EXPECT_EQ(columns[24].title, QStringLiteral("December"));
    // Only group 7 has items, so the empty second group yields no row.
    EXPECT_EQ(totals->gridModel()->rowCount(), 1); // the group without items is left out

    // An inventory saved on the first page shows when "Sumáre" comes up again.
    w->pages()->setCurrentIndex(TFZasoby::InventoryPage);
    type(w->inventoryEdit(QStringLiteral("IPRICE3")), "10");
    w->saveButton()->click();
    w->pages()->setCurrentIndex(TFZasoby::TotalsPage);
    // Column 5 is the March inventory column (after January and February pairs). It sums item 1's
    // saved 10 and item 2's empty value to 10.
    EXPECT_EQ(totals->gridModel()->data(totals->gridModel()->index(0, 5)).toString(),
              DisplayFormat(DisplayFormat::Money).format(10.0));
    EXPECT_EQ(totals->gridModel()->data(totals->gridModel()->index(0, 0)).toString(), QStringLiteral("Suroviny"));
    w->close();
}

TEST_F(TFZasobyTest, ChartsAndPrintoutsOfTheTwelveMonths)
{
    auto w = open();
    QList<QList<double>> series;
    ModalHandler handler([&](QWidget* dialog) {
        if (auto* chart = qobject_cast<TFChart*>(dialog))
            for (QAbstractSeries* s : chart->chart()->series()) {
                QList<double> values;
                for (const QPointF& p : static_cast<QLineSeries*>(s)->points())
                    values << p.y();
                series << values;
            }
    });
    w->chartButton(0)->click();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0], (QList<double>{0, 0, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}));  // inventory
    EXPECT_EQ(series[1], (QList<double>{0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0})); // warehouse
    series.clear();
    w->pages()->setCurrentIndex(TFZasoby::TotalsPage);
    w->chartButton(1)->click();
    ASSERT_EQ(series.size(), 2);
    // The warehouse series of the group totals sums both items' March values: 100 + 50 = 150.
    EXPECT_DOUBLE_EQ(series[1][2], 150);

    for (int page : {0, 1}) {
        const QString file = path(QStringLiteral("zasoby%1.pdf").arg(page));
        int rows = 0;
        w->setReportSink([&](BandReport& report, DataSet& data) {
            ASSERT_TRUE(report.writePdf(data, file));
            rows = report.totals().rows();
        });
        w->previewButton(page)->click();
        // Each preview reports one totals row per month.
        EXPECT_EQ(rows, 12);
        const QString text = pdfText(file);
        if (!text.isNull()) {
            EXPECT_TRUE(
                text.contains(page == 0 ? QStringLiteral("Tovar: 1 Múka") : QStringLiteral("Skupina zásob: Suroviny")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("december")));
        }
    }
    w->close();
}

} // namespace
