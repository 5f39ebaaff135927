/*
 * Exports a DataSet to an Excel workbook through libxlsxwriter in constant-memory mode. write
 * creates a private temporary file beside the target, fills one sheet through the local Workbook
 * wrapper, closes it and renames it over the target. The wrapper owns the library handle and turns
 * library errors into a TVaxolException naming the target. If anything throws, the handle is freed
 * and the temporary file deleted, so the target is replaced only by a finished file. Column widths
 * come from m_widths by upper-cased field name, otherwise from the field type.
 */
#include "DataSetXlsxWriter.h"

#include "RowKeeper.h"
#include "TVaxolException.h"
#include "engine/DataSet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// Excel's longest text in a cell.
constexpr int MaxText = 32767;

// Excel's column width is counted in characters of the default font (about 7 pixels each, plus
// 5 pixels of padding).
double widthInCharacters(int pixels)
{
    // Example: 75 pixels give (75 - 5) / 7 = 10 characters; 12 pixels or fewer give the floor of
    // 1.
    return std::max(1.0, (pixels - 5) / 7.0);
}

double defaultWidth(const FieldDef& def)
{
    switch (def.type) {
    case FieldType::Text:
        // The declared size is clamped to 8..40, plus one character: size 3 gives 9 and size 100
        // gives 41.
        return std::clamp(def.size, 8, 40) + 1.0;
    case FieldType::Memo:
        return 40;
    case FieldType::Date:
        return 11;
    case FieldType::DateTime:
        return 17;
    case FieldType::Money:
    case FieldType::Float:
        return 14;
    default:
        return 10;
    }
}

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\ .
QString sheetName(const QString& fileName)
{
    // completeBaseName drops only the last suffix, so "stock[3].v2.xlsx" becomes "stock_3_.v2"
    // once the brackets are replaced.
    QString name = QFileInfo(fileName).completeBaseName();
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, QLatin1Char('_'));
    name = name.left(31).trimmed();
    // Trimming can empty a name made of spaces only; the default sheet name covers that case as
    // well as an empty base name.
    return name.isEmpty() ? QStringLiteral("Hárok1") : name;
}

class Workbook
{
public:
    // Writes into `fileName`; messages name `target`, the file the user asked for.
    Workbook(const QString& fileName, const QString& target)
        : m_tmpdir(QFile::encodeName(QDir::tempPath())), m_target(QDir::toNativeSeparators(target))
    {
        const QByteArray path = QFile::encodeName(fileName);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to the file as they are written
        options.tmpdir = m_tmpdir.data();
        // A null handle means the library could not create the workbook; this message names the
        // temporary path, not the target.
        m_book = workbook_new_opt(path.constData(), &options);
        if (!m_book)
            throw TVaxolException(
                QStringLiteral("Zošit %1 sa nepodarilo vytvoriť.").arg(QDir::toNativeSeparators(fileName)));
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book); // after an error: frees it; the file is removed by the caller
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    void close()
    {
        // errno is cleared first, so check() can tell whether a failure while closing came with a
        // system error.
        errno = 0;
        const lxw_error error = workbook_close(m_book);
        // The handle is nulled before check() may throw, so the destructor never closes it a
        // second time.
        m_book = nullptr;
        check(error);
    }

    // A failed write names the file and the system's reason (a full disk) where the library
    // failed in the file system, else the library's own text.
    void check(lxw_error error) const
    {
        if (error == LXW_NO_ERROR)
            return;
        // errno is captured before any text is built, since later calls may change it.
        const int system = errno;
        const QString reason = system != 0 ? qt_error_string(system) : QString::fromUtf8(lxw_strerror(error));
        throw TVaxolException(QStringLiteral("Zošit %1 sa nepodarilo zapísať: %2").arg(m_target, reason));
    }

private:
    // Held for the workbook's life because the options given to workbook_new_opt point into these
    // bytes.
    QByteArray m_tmpdir;
    QString m_target;
    lxw_workbook* m_book = nullptr;
};

} // namespace

void DataSetXlsxWriter::write(DataSet& dataSet, const QString& fileName) const
{
    const QFileInfo target(fileName);
    // The workbook is written under a name of its own beside the target, then renamed over it.
    QTemporaryFile aside(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // Opening creates a uniquely named file in the target's folder, so the later rename stays
    // within one file system; closing keeps the file, which the library then writes by name.
    if (!aside.open())
        throw TVaxolException(QStringLiteral("Súbor %1 sa nepodarilo zapísať: %2")
                                  .arg(QDir::toNativeSeparators(fileName), aside.errorString()));
    aside.close();

    {
        RowKeeper keeper(dataSet);
        // Row 0 holds the header, so data rows must number fewer than MaxRows; that is why the
        // message gives MaxRows - 1 as the limit.
        if (dataSet.recordCount() >= MaxRows)
            throw TVaxolException(QStringLiteral("Výsledok má %1 riadkov; zošit programu Excel pojme najviac %2. "
                                                 "Uložte ho ako textovú tabuľku (.csv).")
                                      .arg(dataSet.recordCount())
                                      .arg(MaxRows - 1));

        // Made inside the block so that on any exception its destructor frees the handle before
        // aside's destructor removes the temporary file.
        Workbook book(aside.fileName(), fileName);
        lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetName(fileName).toUtf8().constData());
        lxw_format* header = workbook_add_format(book.get());
        format_set_bold(header);
        lxw_format* money = workbook_add_format(book.get());
        format_set_num_format(money, "#,##0.00");
        lxw_format* date = workbook_add_format(book.get());
        format_set_num_format(date, "dd.mm.yyyy");
        lxw_format* dateTime = workbook_add_format(book.get());
        format_set_num_format(dateTime, "dd.mm.yyyy hh:mm:ss");

        const int fields = dataSet.fieldCount();
        for (int i = 0; i < fields; ++i) {
            const FieldDef& def = dataSet.fieldDef(i);
            // The lookup yields -1 when the upper-cased name is missing; zero or negative widths
            // also fall back to the type default.
            const int pixels = m_widths.value(def.name.toUpper(), -1);
            book.check(worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i),
                                            pixels > 0 ? widthInCharacters(pixels) : defaultWidth(def), nullptr));
        }
        worksheet_freeze_panes(sheet, 1, 0);
        for (int i = 0; i < fields; ++i)
            book.check(
                worksheet_write_string(sheet, 0, lxw_col_t(i), dataSet.fieldDef(i).name.toUtf8().constData(), header));

        // Data start below the header, and row advances together with the data set's cursor.
        lxw_row_t row = 1;
        for (dataSet.first(); !dataSet.eof(); dataSet.next(), ++row) {
            for (int i = 0; i < fields; ++i) {
                const QVariant value = dataSet.fieldValue(i);
                if (value.isNull())
                    continue;
                const lxw_col_t col = lxw_col_t(i);
                lxw_error error = LXW_NO_ERROR;
                switch (dataSet.fieldDef(i).type) {
                case FieldType::Integer:
                case FieldType::Short:
                    error = worksheet_write_number(sheet, row, col, double(value.toLongLong()), nullptr);
                    break;
                case FieldType::Float:
                    error = worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
                    break;
                case FieldType::Money:
                    error = worksheet_write_number(sheet, row, col, value.toDouble(), money);
                    break;
                case FieldType::Date: {
                    const QDate d = value.toDate();
                    // An invalid date leaves the cell empty without raising.
                    if (!d.isValid())
                        break;
                    lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                    error = worksheet_write_datetime(sheet, row, col, &when, date);
                    break;
                }
                case FieldType::DateTime: {
                    const QDateTime dt = value.toDateTime();
                    if (!dt.isValid())
                        break;
                    // Milliseconds become a fraction of a second: 12 s and 250 ms are written as
                    // 12.25.
                    lxw_datetime when{dt.date().year(),   dt.date().month(),
                                      dt.date().day(),    dt.time().hour(),
                                      dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                    error = worksheet_write_datetime(sheet, row, col, &when, dateTime);
                    break;
                }
                case FieldType::Boolean:
                    error = worksheet_write_boolean(sheet, row, col, value.toBool() ? 1 : 0, nullptr);
                    break;
                case FieldType::Text:
                case FieldType::Memo: {
                    // Text is cut to Excel's limit in UTF-16 units; an empty text writes no cell.
                    const QString text = value.toString().left(MaxText);
                    if (!text.isEmpty())
                        error = worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
                    break;
                }
                }
                // Every cell write is checked, and the first failure raises and abandons the file.
                book.check(error);
            }
        }
        // Closing writes the file out, so its errors surface here, before the rename.
        book.close();
    }

    // Replaces the target in one step (rename over it).
    if (std::rename(QFile::encodeName(aside.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw TVaxolException(QStringLiteral("Súbor %1 sa nepodarilo zapísať: %2")
                                  .arg(QDir::toNativeSeparators(fileName), qt_error_string(errno)));
    // After the rename the temporary name no longer exists, so aside is told to leave it alone on
    // destruction.
    aside.setAutoRemove(false);
    // The temporary file was private; the workbook gets the permissions of a new file.
    QFile::setPermissions(target.absoluteFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
