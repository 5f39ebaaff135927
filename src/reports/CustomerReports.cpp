/*
 * Builds one of two printouts for the current customer: a card of label and value rows, or a list
 * of visits with their goals, results and topics. The constructor sets the band report's title,
 * subtitle, page header and footer, colours and variable provider. A fill method then creates the
 * in-memory row set, defines matching columns and adds the rows, and only after that is the row
 * set opened. Long texts are broken by wrap so each printed line is one row, with labels, numbers
 * and dates only on a value's first row. Print, preview and PDF all hand the same row set to the
 * band report.
 */
#include "CustomerReports.h"

#include "ReportVariables.h"
#include "app/TRukApplication.h"
#include "engine/Query.h"
#include "records/CustomerCards.h"
#include "records/RowsDataSet.h"
#include "records/VisitRules.h"

namespace {

// Characters of the value column that fit one line.
constexpr int kCardWidth = 85;
constexpr int kVisitWidth = 100;

// Gives an empty string when the query is closed or has no current record (recNo below zero), so
// an empty result reads as empty values; otherwise the field's text with surrounding blanks
// trimmed.
QString text(DataSet& d, const char* field)
{
    return d.isActive() && d.recNo() >= 0 ? d.value(QString::fromLatin1(field)).toString().trimmed() : QString();
}

QString joined(const QStringList& parts, const QString& separator)
{
    return CustomerCards::joinNonEmpty(parts, separator);
}

// A left-aligned text column that prints each value in its string form.
BandReport::Column column(const QString& title, const QString& field, double width)
{
    return {title, field, width, [](const QVariant& v) { return v.toString(); }, Qt::AlignLeft, false};
}

} // namespace

CustomerReport::CustomerReport(Kind kind, CustomerCards& data, const TRukApplication& app)
{
    Query& c = data.customers();
    const QString name = text(c, "NAME");
    const QString address = data.customerAddress();
    const QString ico = text(c, "ICO");
    m_report.setMarginsMm(10, 10, 10, 10);
    m_report.setTitle(kind == Card ? QStringLiteral("Zákaznícka karta") : QStringLiteral("Návštevy zákazníka"), 14);
    // An empty IČO contributes an empty part to the joined subtitle instead of a bare "IČO: "
    // label.
    m_report.setSubtitle(
        joined({name, address, ico.isEmpty() ? QString() : QStringLiteral("IČO: ") + ico}, QStringLiteral(", ")));
    // Two header lines: the program and the page number, then the customer's name and the print
    // date and time; the bracketed names are report variables, not literal text.
    m_report.setPageHeader({{QStringLiteral("[sProgram]"), {}, QStringLiteral("strana [Page#]")},
                            {name, {}, QStringLiteral("[Date] [Time]"), true}});
    m_report.setPageFooter({{{}, app.appTitle(), {}}});
    m_report.setTitleBackground(QColor(247, 240, 192));
    m_report.setStripeColour(QColor(238, 238, 238));
    m_report.setVerticalLines(true);
    m_report.setAllTitlesItalic(true);
    m_report.setJobName(QStringLiteral("Zákaznícke karty"));
    // The provider keeps the application's address, so the application must outlive this report;
    // each variable is answered by GetReportVariable.
    const TRukApplication* a = &app;
    m_report.setVariableProvider([a](const QString& variable) { return GetReportVariable(*a, variable); });
    // Both fill methods create m_rows, so open() has to come after them; dataSet() relies on
    // m_rows being set by the time the constructor returns.
    if (kind == Card)
        fillCard(data);
    else
        fillVisits(data);
    m_rows->open();
}

CustomerReport::~CustomerReport() = default;

DataSet& CustomerReport::dataSet()
{
    return *m_rows;
}

// Splits at line ends first, then packs blank-separated words greedily, so runs of blanks collapse
// into one. With width 5, "ab cd efghijk" gives "ab cd", "efghi", "jk": the long word flushes the
// pending line, is cut into 5-character pieces, and its remainder starts the next line. Width must
// be above zero, or the cutting loop never ends.
QStringList CustomerReport::wrap(const QString& text, int width)
{
    QStringList lines;
    // Works on a copy because the parameter is const; CRLF is turned into a single line end before
    // splitting.
    for (const QString& paragraph : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
        QString line;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            QString rest = word;
            while (rest.size() > width) { // a word longer than a line is cut
                if (!line.isEmpty())
                    lines << line, line.clear();
                lines << rest.left(width);
                rest = rest.mid(width);
            }
            if (line.isEmpty())
                line = rest;
            else if (line.size() + 1 + rest.size() <= width)
                line += QLatin1Char(' ') + rest;
            else
                lines << line, line = rest;
        }
        // Each paragraph pushes its last line even when it is empty, which keeps blank lines
        // between paragraphs.
        lines << line;
    }
    // Trailing empty lines are dropped, so an empty or blank-only text gives an empty list, which
    // the callers use to detect a missing value.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void CustomerReport::fillCard(CustomerCards& data)
{
    m_rows = std::make_unique<RowsDataSet>(
        FieldDefs{{QStringLiteral("POLOZKA"), FieldType::Text, 40}, {QStringLiteral("HODNOTA"), FieldType::Text, 200}});
    m_report.setColumns({column(QStringLiteral("Položka"), QStringLiteral("POLOZKA"), 50),
                         column(QStringLiteral("Hodnota"), QStringLiteral("HODNOTA"), 140)});
    // Each wrapped line becomes a row, and only the first carries the label; a value that wraps to
    // nothing still gets a labelled row with an empty value.
    const auto add = [this](const QString& label, const QString& value) {
        const QStringList lines = wrap(value, kCardWidth);
        if (lines.isEmpty()) {
            // A further contact that is not filled in leaves no line.
            if (!label.isEmpty())
                m_rows->addRow({label, QString()});
            return;
        }
        for (int i = 0; i < lines.size(); ++i)
            m_rows->addRow({i == 0 ? label : QString(), lines[i]});
    };
    // Gives "person, Telef: phone", leaving the phone part out when the phone is empty; the fax
    // row passes its own label.
    const auto withPhone = [](const QString& person, const QString& phone, const char* label = "Telef: ") {
        return joined({person, phone.isEmpty() ? QString() : QString::fromUtf8(label) + phone}, QStringLiteral(", "));
    };
    Query& c = data.customers();
    add(QStringLiteral("Názov firmy:"), text(c, "NAME"));
    add(QStringLiteral("IČO:"), text(c, "ICO"));
    add(QStringLiteral("DIČ:"), text(c, "DIC"));
    add(QStringLiteral("Adresa:"), data.customerAddress());
    add(QStringLiteral("Telefón:"), joined({text(c, "TEL1"), text(c, "TEL2"), text(c, "TEL3")}, QStringLiteral(", ")));
    add(QStringLiteral("Fax:"), text(c, "FAX"));
    add(QStringLiteral("E-mail:"), text(c, "EMAIL"));
    // Title and names are joined with blanks, and ", " with the function is appended only when a
    // function is filled in.
    add(QStringLiteral("Šéf:"),
        joined({text(c, "BOSS_TITUL"), text(c, "BOSS_FNAME"), text(c, "BOSS_LNAME")}, QStringLiteral(" ")) +
            (text(c, "BOSS_FUN").isEmpty() ? QString() : QStringLiteral(", ") + text(c, "BOSS_FUN")));
    Query& k = data.card();
    // Without a card, only the customer's own data and one note row print.
    if (!data.hasCard()) {
        add(QStringLiteral("Zákaznícka karta:"), QStringLiteral("nie je založená"));
        return;
    }
    add(QStringLiteral("Kategória zákazníka:"), text(k, "KATEGORIA"));
    add(QStringLiteral("Obch. námestník:"), withPhone(text(k, "OBCHNAM"), text(k, "TEL1")));
    add(QStringLiteral("Nákupca:"), withPhone(text(k, "NAKUPCA"), text(k, "TEL2")));
    add(QStringLiteral("Sortimentárka:"), withPhone(text(k, "SORTIMENT1"), text(k, "TEL3")));
    add(QStringLiteral("Ďalšie kontakty:"), withPhone(text(k, "OST1"), text(k, "TEL4")));
    add(QString(), withPhone(text(k, "OST2"), text(k, "TEL5")));
    add(QString(), withPhone(text(k, "OST3"), text(k, "FAX"), "Fax: "));
    add(QStringLiteral("E-mail karty:"), text(k, "EMAIL"));
    add(QStringLiteral("Potenciál:"), text(k, "POTENCIAL"));
    add(QStringLiteral("Využívaný potenciál:"), text(k, "VYUZITYPOT"));
    // The two memos are read without text() and so untrimmed; wrap still breaks them at their own
    // line ends into separate rows.
    add(QStringLiteral("Odbor činnosti:"), k.value(QStringLiteral("ODBOR")).toString());
    add(QStringLiteral("Iné informácie:"), k.value(QStringLiteral("INEINFO")).toString());
}

void CustomerReport::fillVisits(CustomerCards& data)
{
    m_rows = std::make_unique<RowsDataSet>(FieldDefs{{QStringLiteral("CISLO"), FieldType::Text, 10},
                                                     {QStringLiteral("DATUM"), FieldType::Text, 12},
                                                     {QStringLiteral("TEXT"), FieldType::Text, 200}});
    m_report.setColumns({column(QStringLiteral("Číslo"), QStringLiteral("CISLO"), 14),
                         column(QStringLiteral("Dátum"), QStringLiteral("DATUM"), 22),
                         column(QStringLiteral("Dôvod návštevy, témy jednania"), QStringLiteral("TEXT"), 154)});
    // Wraps to kVisitWidth less the indent, so an indented line still has at most 100 characters:
    // 94 under one six-blank indent, 88 under two. Number and date go only on the first row.
    const auto addText = [this](const QString& number, const QString& date, const QString& value,
                                const QString& indent) {
        const QStringList lines = wrap(value, kVisitWidth - int(indent.size()));
        for (int i = 0; i < lines.size(); ++i)
            m_rows->addRow({i == 0 ? number : QString(), i == 0 ? date : QString(), indent + lines[i]});
    };
    // Both queries read the visits' directory; the topics query is prepared once and reopened for
    // each visit.
    Query visits(data.visits().directory(), QStringLiteral("select * from Navstevy.db where (INTFIRMA=:INTFIRMA)\n"
                                                           "order by INTCIS"));
    Query topics(data.visits().directory(),
                 QStringLiteral("select * from Jednania.db where (INTFIRMA=:INTFIRMA) and (INTNAVSTEVA=:INTNAVSTEVA)\n"
                                "order by INTCIS"));
    visits.setParam(QStringLiteral("INTFIRMA"), data.currentCustomer(), Query::ParamType::Integer);
    visits.open();
    const QString indent = QStringLiteral("      ");
    // For each visit in INTCIS order: the reason row, the optional goal and result rows, then its
    // topics.
    for (visits.first(); !visits.eof(); visits.next()) {
        const QString number = text(visits, "INTCIS");
        addText(number, VisitRules::dateText(visits.value(QStringLiteral("DATUM")).toDate()), text(visits, "DOVOD"),
                {});
        const QString goal = visits.value(QStringLiteral("CIEL")).toString().trimmed();
        if (!goal.isEmpty())
            addText({}, {}, QStringLiteral("Cieľ návštevy: ") + goal, indent);
        const QString result = visits.value(QStringLiteral("VYSLEDOK")).toString().trimmed();
        if (!result.isEmpty())
            addText({}, {}, QStringLiteral("Výsledok návštevy: ") + result, indent);
        // Closed before re-binding, so the next open runs with the new visit's parameters.
        topics.close();
        topics.setParam(QStringLiteral("INTFIRMA"), data.currentCustomer(), Query::ParamType::Integer);
        // The visit number comes from its text form; text that is not a number becomes 0.
        topics.setParam(QStringLiteral("INTNAVSTEVA"), number.toInt(), Query::ParamType::Integer);
        topics.open();
        for (topics.first(); !topics.eof(); topics.next()) {
            // Each topic prints as "number. topic" under one indent, and its content under two.
            addText({}, {}, text(topics, "INTCIS") + QStringLiteral(". ") + text(topics, "TEMA"), indent);
            const QString content = topics.value(QStringLiteral("OBSAH")).toString().trimmed();
            if (!content.isEmpty())
                addText({}, {}, content, indent + indent);
        }
    }
    // A customer without any rows gets one explanatory row, so the printout is never empty.
    if (m_rows->rowCount() == 0)
        m_rows->addRow({QString(), QString(), QStringLiteral("Zákazník nemá zaznamenané návštevy.")});
}
