/*
 * Keeps the installed report output in a raw, non-owning pointer. While none is set, current()
 * hands out a static instance whose print and preview only show an error.
 */
#include "ReportOutput.h"

#include "app/Prompter.h"

namespace {
ReportOutput* g_current = nullptr;

void refuse()
{
    Prompter::current().error(QStringLiteral("Tlač a náhľad zostáv nie sú v tomto programe k dispozícii."));
}
} // namespace

bool ReportOutput::print(BandReport&, DataSet&)
{
    refuse();
    return false;
}

void ReportOutput::preview(BandReport&, DataSet&, QWidget*)
{
    refuse();
}

ReportOutput& ReportOutput::current()
{
    static ReportOutput refusing;
    return g_current ? *g_current : refusing;
}

void ReportOutput::setCurrent(ReportOutput* output)
{
    g_current = output;
}
