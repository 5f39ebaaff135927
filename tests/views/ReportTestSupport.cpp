/*
 * Runs poppler's command-line tools on PDF files when they are found on the PATH, and fills the
 * code list with numbered goods groups for long reports. pdfText and pdfInfo return empty results
 * when their tool is missing, so callers can skip checks. pdfInfo keeps a nonzero exit apart from
 * a missing tool. looksLikePdf reads the whole file and checks only its opening and closing marks.
 */
#include "ReportTestSupport.h"

#include "TestSupport.h"
#include "engine/Table.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

bool hasTool(const char* name)
{
    // findExecutable searches the PATH; an empty path means the tool is not installed.
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace

QString pdfText(const QString& file)
{
    if (!hasTool("pdftotext"))
        return {};
    return QString::fromUtf8(
        testsupport::runProcess(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
            .out);
}

std::optional<PdfInfo> pdfInfo(const QString& file)
{
    if (!hasTool("pdfinfo"))
        return std::nullopt;
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("pdfinfo"), {file});
    PdfInfo info;
    // On a failed run the info still comes back, with pages -1 and an empty size, unlike the
    // nullopt for a missing tool.
    if (r.exitCode != 0)
        return info;
    const QString text = QString::fromUtf8(r.out);
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    // A line such as "Page size: 595.276 x 841.89 pts" gives 595.276 by 841.89; only the first
    // match is read.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch())
        info.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return info;
}

bool looksLikePdf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // Trimming lets a newline after %%EOF still pass.
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

void addGoodsGroups(const QString& databaseDir, int count)
{
    Table cisel(databaseDir, QStringLiteral("Cisel.db"));
    cisel.open();
    for (int i = 1; i <= count; ++i) {
        // Each pass appends and posts one row with DRUH 0, code i and name "Skupina i".
        cisel.append();
        cisel.setValue(QStringLiteral("DRUH"), 0);
        cisel.setValue(QStringLiteral("KOD"), i);
        cisel.setValue(QStringLiteral("NAZOV"), QStringLiteral("Skupina %1").arg(i));
        cisel.post();
    }
}
