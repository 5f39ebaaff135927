// The transfer dialog, offscreen: the working store and the remembered movement types shown,
// ticking in order, OK and cancel.
#include "AppFixture.h"

#include "app/Registry.h"
#include "controls/DataGrid.h"
#include "tools/demo/DemoWarehouse.h"
#include "transfer/TDMY.h"
#include "transfer/TdmoImp.h"
#include "transfer/TfrmImpStockDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class TransferDialog : public AppFixture
{
protected:
    TransferDialog()
    {
        writeIni(s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=12\nObchodnik=0\n0TransferMove='V'\n"));
        DemoWarehouse::Options options;
        options.issueLines = 50;
        DemoWarehouse::generate(path(s("wh")), options);
        app = makeApp();
        Registry::setValue(app->getDirKey(), s("Sklad"), path(s("wh")));
        prompter.clear();
    }

    // The row of a movement type in the dialog's grid.
    static int rowOf(TdmoImp& data, const char* code)
    {
        for (int r = 0; r < data.moveTypes().recordCount(); ++r)
            if (data.moveTypes().valueAt(r, 0).toString() == s(code))
                return r;
        return -1;
    }

    std::unique_ptr<TRukApplication> app;
};

TEST_F(TransferDialog, OkWritesTheTicksInTheirOrderAndSwitchesTheStore)
{
    TdmoImp data(*app);
    ASSERT_TRUE(data.prepareWarehouseQueries());
    TDMY transfer(*app);
    TfrmImpStockDlg dialog(*app, data, transfer);
    EXPECT_EQ(dialog.windowTitle(), s("Prenos údajov zo skladu"));
    // The closed drop-down shows the store's code and name on one line.
    const QString shown = dialog.storeCombo()->currentText();
    EXPECT_TRUE(shown.startsWith(s("12  ")) && shown.size() > 4) << shown.toStdString();
    EXPECT_EQ(dialog.tickedRows(), QList<int>{rowOf(data, "V")});
    EXPECT_EQ(dialog.moveGrid()->currentIndex().row(), rowOf(data, "V"));

    // Tick VR, untick V and tick it again: V comes after VR. Then choose the store SUVE.
    dialog.setTicked(rowOf(data, "VR"), true);
    dialog.setTicked(rowOf(data, "V"), false);
    dialog.setTicked(rowOf(data, "V"), true);
    dialog.storeCombo()->setCurrentIndex(dialog.storeCombo()->findText(s("SUVE"), Qt::MatchStartsWith));
    dialog.okButton()->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(app->ini().readString(app->databaseName(), s("0TransferMove")), s("'VR'"));
    EXPECT_EQ(app->ini().readString(app->databaseName(), s("1TransferMove")), s("'V'"));
    EXPECT_EQ(transfer.selectedMoveTypes(), (QStringList{s("VR"), s("V")}));
    EXPECT_EQ(app->stockId(), s("SUVE"));
    EXPECT_FALSE(data.stores().isActive()); // closing the dialog closes the stores
}

TEST_F(TransferDialog, CancelChangesNothing)
{
    TdmoImp data(*app);
    ASSERT_TRUE(data.prepareWarehouseQueries());
    TDMY transfer(*app);
    TfrmImpStockDlg dialog(*app, data, transfer);
    dialog.setTicked(rowOf(data, "V"), false);
    dialog.setTicked(rowOf(data, "VF"), true);
    dialog.cancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(TdmoImp::readMoveKeys(app->ini(), app->databaseName()), QStringList{s("V")});
    EXPECT_TRUE(transfer.selectedMoveTypes().isEmpty());
    EXPECT_EQ(app->stockId(), s("12"));
}

TEST_F(TransferDialog, OkWithoutAMovementTypeIsRefusedAndChangesNothing)
{
    TdmoImp data(*app);
    ASSERT_TRUE(data.prepareWarehouseQueries());
    TDMY transfer(*app);
    TfrmImpStockDlg dialog(*app, data, transfer);
    dialog.setTicked(rowOf(data, "V"), false);
    dialog.storeCombo()->setCurrentIndex(dialog.storeCombo()->findText(s("SUVE")));
    dialog.okButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.texts(), QStringList{s("Vyberte aspoň jeden druh pohybu.")});
    EXPECT_EQ(TdmoImp::readMoveKeys(app->ini(), app->databaseName()), QStringList{s("V")});
    EXPECT_EQ(app->stockId(), s("12"));

    // Ticking one afterwards lets the dialog close.
    dialog.setTicked(rowOf(data, "VF"), true);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(transfer.selectedMoveTypes(), QStringList{s("VF")});
}

TEST_F(TransferDialog, RunTransferDialog)
{
    TDMY transfer(*app);
    // A wrong warehouse folder: the message and no dialog.
    Registry::setValue(app->getDirKey(), s("Sklad"), path(s("db")));
    EXPECT_FALSE(TfrmImpStockDlg::runTransferDialog(*app, transfer));
    EXPECT_EQ(prompter.shown().size(), 1);

    // A warehouse without s_divis: the engine's message instead of the dialog.
    Registry::setValue(app->getDirKey(), s("Sklad"), path(s("wh")));
    QFile::remove(path(s("wh/s_divis.dbf")));
    prompter.clear();
    EXPECT_FALSE(TfrmImpStockDlg::runTransferDialog(*app, transfer));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains(s("s_divis"), Qt::CaseInsensitive));

    // The dialog shown modally and closed with "&Preniesť".
    DemoWarehouse::generate(path(s("wh")), {});
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TfrmImpStockDlg*>(w))
                dialog->okButton()->click();
    });
    EXPECT_TRUE(TfrmImpStockDlg::runTransferDialog(*app, transfer));
    EXPECT_EQ(transfer.selectedMoveTypes(), QStringList{s("V")});
}

} // namespace
