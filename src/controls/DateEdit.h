#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A date field that completes partly typed dates when the user leaves it: a day alone takes the
// current month and year, a day and month the current year ("5" → 5.<month>.<year>,
// "5.3" → 5.3.<year>, "5.3.24" → 5.3.2024). A side button opens a calendar dialog with the
// title the window gives ("Od dátumu", "Po dátum"; "Vyber dátum" unless told). An empty field is
// no date; text that is no date stays as typed and date() is invalid.
class DateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& date);
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_button; }
    void setCalendarTitle(const QString& title) { m_calendarTitle = title; }
    const QString& calendarTitle() const { return m_calendarTitle; }
    // Opens the calendar dialog (the side button does this); a date picked there is taken.
    void showCalendar();

    // The completion rule, for any "today".
    static QDate complete(const QString& text, const QDate& today);

Q_SIGNALS:
    void dateChanged(const QDate& date);

private:
    void completeText();

    QLineEdit* m_edit;
    QToolButton* m_button;
    QString m_calendarTitle = QStringLiteral("Vyber dátum");
};
