#pragma once

#include <QSizeF>
#include <QString>
#include <optional>

// Helpers of the report tests: what poppler's tools read from a PDF, and a long list to print.

// The text of a PDF (pdftotext -layout), or a null string when the tool is missing.
QString pdfText(const QString& file);

// What pdfinfo says of a PDF: its page count and the size of its first page in points; pages
// is -1 when pdfinfo does not take the file as a PDF. Empty when the tool is missing.
struct PdfInfo
{
    int pages = -1;
    QSizeF pageSize;
};
std::optional<PdfInfo> pdfInfo(const QString& file);

// The file starts as a PDF and ends with its end-of-file mark.
bool looksLikePdf(const QString& file);

// Goods groups "Skupina 1" to "Skupina <count>" (codes 1 to count) in the code list of a
// database directory.
void addGoodsGroups(const QString& databaseDir, int count);
