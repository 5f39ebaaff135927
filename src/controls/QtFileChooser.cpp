/*
 * Shows a QFileDialog for a FileChooser request and returns the first selected path, or an empty
 * string on cancel. The request's filter is converted to Qt's form, and the mode is set from the
 * request's kind. While the dialog is open, the default suffix follows the filter the user picks.
 */
#include "QtFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

QString QtFileChooser::qtFilter(const QString& filter)
{
    // The original filters pair a description and a pattern with "|"; Qt takes the description
    // with the pattern in parentheses, filters separated by ";;".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, and an odd trailing part is dropped. "Text|*.txt" gives "Text
    // (*.txt)"; a description that already holds "(" is kept as it stands.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        out << (description.contains(QLatin1Char('('))
                    ? description
                    : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    // A non-empty filter without "|" is passed on as one Qt filter.
    if (out.isEmpty() && !filter.trimmed().isEmpty())
        out << filter.trimmed();
    return out.join(QStringLiteral(";;"));
}

QString QtFileChooser::suffixOf(const QString& qtFilter)
{
    // Matches only a single "(*.ext)" at the end. "(*.xls *.xlsx)" or "(*.*)" give an empty
    // suffix, and the request's default is used instead.
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)\\s*$"));
    const QRegularExpressionMatch m = single.match(qtFilter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString QtFileChooser::choose(const Request& request)
{
    QFileDialog dialog(m_parent, request.caption, request.directory, qtFilter(request.filter));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A name typed without an extension gets the one of the chosen filter ("*.xlsx" -> "xlsx").
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
        const QString suffix = suffixOf(filter);
        dialog.setDefaultSuffix(suffix.isEmpty() ? request.defaultSuffix : suffix);
    });
    switch (request.kind) {
    case Kind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case Kind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case Kind::Folder:
        // A folder choice keeps the dialog's default accept mode.
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // A cancelled dialog, or one with no selection, returns an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
