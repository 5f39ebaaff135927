// The main of the test programs that make widgets: the offscreen platform unless another one is
// asked for, one QApplication for all their tests, and the window program's report output.

#include "controls/ReportPrinter.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QtReportOutput reportOutput;
    ReportOutputGuard reportOutputGuard(reportOutput);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
