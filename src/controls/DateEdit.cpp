/*
 * Combines a line edit with a calendar button into a date field. On editingFinished, completeText
 * parses the text and rewrites it in the short date format. The calendar dialog writes a picked
 * date the same way. Both emit dateChanged only for a valid date.
 */
#include "DateEdit.h"

#include "DisplayFormat.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

DateEdit::DateEdit(QWidget* parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("…"));
    m_button->setToolTip(QStringLiteral("Kalendár"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateEdit::completeText);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
}

QDate DateEdit::complete(const QString& text, const QDate& today)
{
    // Accepts a day, an optional month and an optional 2-4 digit year, separated by '.', '-' or
    // '/' and followed by an optional dot.
    static const QRegularExpression parts(
        QStringLiteral("^\\s*(\\d{1,2})(?:\\s*[.\\-/]\\s*(\\d{1,2})(?:\\s*[.\\-/]\\s*(\\d{2,4}))?)?\\s*[.]?\\s*$"));
    const auto m = parts.match(text);
    if (!m.hasMatch())
        return {};
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).isEmpty() ? today.month() : m.captured(2).toInt();
    int year = today.year();
    if (!m.captured(3).isEmpty()) {
        year = m.captured(3).toInt();
        // Two-digit years below 50 fall in the 2000s and the rest in the 1900s: "24" gives 2024
        // and "75" gives 1975. Three- and four-digit years are taken as typed.
        if (m.captured(3).size() <= 2)
            year += year < 50 ? 2000 : 1900;
    }
    // Impossible parts such as "31.2" yield an invalid QDate.
    return QDate(year, month, day);
}

QDate DateEdit::date() const
{
    if (m_edit->text().trimmed().isEmpty())
        return {};
    // A full date in the locale's short format is tried first; completion only handles what that
    // parser rejects.
    const QDate parsed = DisplayFormat::locale().toDate(m_edit->text().trimmed(), QLocale::ShortFormat);
    return parsed.isValid() ? parsed : complete(m_edit->text(), QDate::currentDate());
}

void DateEdit::setDate(const QDate& date)
{
    m_edit->setText(date.isValid() ? DisplayFormat(DisplayFormat::Date).format(date) : QString());
}

void DateEdit::completeText()
{
    const QDate d = date();
    // Text that gives no date is left as typed and emits nothing.
    if (d.isValid()) {
        setDate(d);
        Q_EMIT dateChanged(d);
    }
}

void DateEdit::showCalendar()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("calendarDialog"));
    dialog.setWindowTitle(m_calendarTitle);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setLocale(DisplayFormat::locale());
    calendar->setFirstDayOfWeek(Qt::Monday);
    // An empty or unreadable field opens the calendar on today.
    calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Zrušiť"));
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click or Enter on a day takes it.
    connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(box);
    // Cancel or closing the dialog leaves the field and emits nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QDate picked = calendar->selectedDate();
    setDate(picked);
    Q_EMIT dateChanged(picked);
}
