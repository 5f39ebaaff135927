/*
 * Registers the report command, which writes one of five monthly-turnover printouts to a PDF file.
 * It also builds the Qt application object that every command runs under. makeApplication runs
 * before parsing and chooses a GUI application only when the command line asks for a printout,
 * because the report callback refuses to run under a plain core application. The callback opens
 * the installation read-only and loads MonthlyTurnoverData. It can then move to a month and
 * re-sort one set, hands the data to MonthlyTurnoverReport to write the PDF, and prints the page
 * and row counts.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "views/MonthlyTurnoverData.h"
#include "views/MonthlyTurnoverReport.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <cstring>
#include <map>
#include <memory>

namespace vaxolctl {

// argc is taken by reference because the Qt application constructors keep it and strip the
// arguments Qt recognises. Only argv[1] is compared with "report", while "--pdf" or "--pdf=..." is
// looked for anywhere. So "vaxolctl summary-query --pdf a.pdf" gets a GUI application and
// "vaxolctl summaries" gets a core one.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    // Printouts need fonts, so the report command and every command asked for a PDF run a GUI
    // application, offscreen unless a display is there.
    bool printout = argc > 1 && std::strcmp(argv[1], "report") == 0;
    for (int i = 1; i < argc && !printout; ++i)
        printout = std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0;
    if (!printout)
        return std::make_unique<QCoreApplication>(argc, argv);
    // The platform must be set before QGuiApplication is constructed. An explicit QT_QPA_PLATFORM,
    // or any X11 or Wayland display, leaves the choice to Qt.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

void addReportCommand(CLI::App& app)
{
    // The values CLI11 parses into; a month of 0 means no --month was given.
    struct Options
    {
        ApplicationOptions application;
        std::string name;
        int month = 0;
        std::string order;
        std::string pdf;
    };
    // Held in a shared_ptr so the parsed values outlive this function and can be read by the
    // callback when CLI11 parses.
    auto options = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("report", "Tlačová zostava mesačných obratov do súboru PDF");
    options->application.addTo(*cmd, ApplicationOptions::Access::Read);
    // The keys match the IsMember list of the name option, so names.at in the callback cannot miss
    // for a parsed name.
    const std::map<std::string, MonthlyTurnoverData::Set> names{
        {"yearly", MonthlyTurnoverData::Months},
        {"customers", MonthlyTurnoverData::Customers},
        {"goods", MonthlyTurnoverData::Goods},
        {"customer-groups", MonthlyTurnoverData::CustomerGroups},
        {"goods-groups", MonthlyTurnoverData::GoodsGroups}};
    cmd->add_option("name", options->name, "yearly, customers, goods, customer-groups alebo goods-groups")
        ->required()
        ->check(CLI::IsMember({"yearly", "customers", "goods", "customer-groups", "goods-groups"}));
    cmd->add_option("--month", options->month, "Mesiac mesačnej zostavy (1 až 12; inak prvý mesiac so sumármi)")
        ->check(CLI::Range(1, 12));
    cmd->add_option("--order", options->order, "Pole, podľa ktorého sa zostava zoradí (ako klik na titulok stĺpca)");
    cmd->add_option("--pdf", options->pdf, "Výstupný súbor PDF")->required();
    // options and names are captured by value: the shared_ptr keeps the parsed values alive, and
    // the map is copied into the callback.
    cmd->callback([options, names] {
        runCommand([&] {
            // A PDF printout needs the GUI application that makeApplication creates; under a plain
            // QCoreApplication the command stops here.
            if (!QGuiApplication::instance() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                throw TVaxolException(QStringLiteral("Zostava potrebuje grafické prostredie."));
            const auto application = options->application.open();
            const MonthlyTurnoverData::Set which = names.at(options->name);
            MonthlyTurnoverData data(application->getStockPath(), application->databasePath());
            data.open();
            // With --month, the months set is moved to that month's MESIAC row and followMonth is
            // called. A month with no row is an error rather than an empty report.
            if (options->month > 0) {
                Query& months = data.months();
                if (!months.locate(QStringLiteral("MESIAC"), options->month))
                    throw TVaxolException(QStringLiteral("Mesiac %1 nemá žiadne obraty.").arg(options->month));
                data.followMonth();
            }
            if (!options->order.empty()) {
                // Upper-cased, so "--order name" matches the field NAME.
                const QString field = QString::fromStdString(options->order).toUpper();
                // Name, code and month fields give ascending true; any other field, such as a sum,
                // gives false. setOrder receives the negation, so "--order name" passes false and
                // a sum field passes true.
                const bool ascending = field == QLatin1String("NMESIAC") || field == QLatin1String("MESIAC") ||
                                       field == QLatin1String("NAME") || field == QLatin1String("SHORTNAME") ||
                                       field == QLatin1String("FULLNAME") || field == QLatin1String("INTTOVAR") ||
                                       field == QLatin1String("SKUPINA") || field == QLatin1String("NAZOV");
                // MESIAC is let through even when the chosen set has no such field.
                if (!data.set(which).hasField(field) && field != QLatin1String("MESIAC"))
                    throw TVaxolException(QStringLiteral("Pole %1 v zostave nie je.").arg(field));
                // The current detail month is read before setOrder. For the months set, that
                // month's row is found again and followed afterwards, so re-sorting does not
                // change which month the data follows.
                const int month = data.detailMonth();
                data.setOrder(which, field, !ascending);
                if (which == MonthlyTurnoverData::Months && month > 0) {
                    data.months().locate(QStringLiteral("MESIAC"), month);
                    data.followMonth();
                }
            }
            MonthlyTurnoverReport report(which, data, *application);
            QString error;
            const QString file = QString::fromStdString(options->pdf);
            if (!report.writePdf(file, &error))
                throw TVaxolException(QStringLiteral("Súbor %1 sa nedá zapísať: %2").arg(file, error));
            // Prints the name, the page count and the row count of the report's totals, e.g.
            // "Zostava goods: 3 strán, 120 riadkov v out.pdf".
            printOut(QStringLiteral("Zostava %1: %2 strán, %3 riadkov v %4")
                         .arg(QString::fromStdString(options->name), QString::number(report.report().pageCount()),
                              QString::number(report.report().totals().rows()), file));
        });
    });
}

} // namespace vaxolctl
