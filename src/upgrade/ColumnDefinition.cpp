/*
 * Parses one column definition into a field name, an upper-cased type word, a size and decimals,
 * and maps both that type word and the engine's field types onto one Type enum. The upgrade
 * compares the two through matches() to decide whether a field needs changing, builds a
 * temporarily named copy with renamedTo(), and gets an engine field from toFieldDef() when it
 * rewrites a dBASE table.
 */
#include "ColumnDefinition.h"

#include "engine/EngineError.h"
#include "engine/FieldValues.h"

#include <QStringList>

namespace {

// Compares whole words case-sensitively, so it relies on the constructor having upper-cased the
// word; any word it does not know gives None, which toFieldDef() refuses.
ColumnDefinition::Type typeOfWord(const QString& word)
{
    using Type = ColumnDefinition::Type;
    if (word.contains(QLatin1String("CHAR")) || word.contains(QLatin1String("VARCHAR")))
        return Type::String;
    if (word == QLatin1String("NUMERIC") || word == QLatin1String("DECIMAL"))
        return Type::Float;
    if (word == QLatin1String("MONEY"))
        return Type::Currency;
    if (word == QLatin1String("INTEGER"))
        return Type::Integer;
    if (word == QLatin1String("SMALLINT"))
        return Type::SmallInt;
    if (word == QLatin1String("DATE"))
        return Type::Date;
    if (word == QLatin1String("TIME"))
        return Type::Time;
    if (word == QLatin1String("TIMESTAMP"))
        return Type::DateTime;
    if (word == QLatin1String("BOOLEAN"))
        return Type::Boolean;
    return Type::None;
}

} // namespace

ColumnDefinition::ColumnDefinition(const QString& text) : m_text(text)
{
    const QChar quote = QLatin1Char('"');
    const bool quoted = text.contains(quote);
    // Splitting at quotes keeps a quoted name with blanks as one word: ' "My Field" char(10)'
    // splits into ' ', 'My Field' and ' char(10)'.
    const QStringList words = quoted ? text.split(quote) : text.split(QLatin1Char(' '));
    // Words that are only blanks separate nothing (the blanks before an opening quote).
    qsizetype nameEnd = 0;
    qsizetype searchFrom = 0;
    for (const QString& word : words) {
        // Each word is looked for from where the previous one ended, so searchFrom ends just past
        // the name; for ' NAME char(34) ' the empty first word lies at 0 and NAME at 1, leaving
        // nameEnd at 5.
        const qsizetype at = text.indexOf(word, searchFrom);
        searchFrom = at + word.size();
        if (word.trimmed().isEmpty())
            continue;
        m_fieldName = quoted ? word : word.trimmed();
        nameEnd = searchFrom;
        break;
    }
    // The closing quote of a quoted name is stepped over so that it does not become part of the
    // type word.
    if (quoted && nameEnd < text.size() && text.at(nameEnd) == quote)
        ++nameEnd;

    const QString rest = text.mid(nameEnd);
    const qsizetype open = rest.indexOf(QLatin1Char('('));
    m_typeWord = (open < 0 ? rest : rest.left(open)).trimmed().toUpper();
    m_type = typeOfWord(m_typeWord);
    if (open >= 0) {
        const qsizetype close = rest.indexOf(QLatin1Char(')'), open);
        // The numbers run to the closing parenthesis, or to the end without one; a missing part
        // reads as 0, so 'numeric(15,4)' gives 15 and 4 and 'char(34)' gives 34 and 0.
        const QStringList numbers = rest.mid(open + 1, close < 0 ? -1 : close - open - 1).split(QLatin1Char(','));
        m_size = numbers.value(0).trimmed().toInt();
        m_decimals = numbers.value(1).trimmed().toInt();
    }
}

ColumnDefinition::Type ColumnDefinition::typeOf(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::Text:
        return Type::String;
    case FieldType::Float:
        return Type::Float;
    case FieldType::Money:
        return Type::Currency;
    case FieldType::Integer:
        return Type::Integer;
    case FieldType::Short:
        return Type::SmallInt;
    case FieldType::Date:
        return Type::Date;
    case FieldType::DateTime:
        return Type::DateTime;
    case FieldType::Boolean:
        return Type::Boolean;
    case FieldType::Memo:
        return Type::None;
    }
    return Type::None;
}

bool ColumnDefinition::matches(const FieldDef& field) const
{
    // A field of size 0 matches on type alone; a Text field of size 30 against 'char(34)' does not
    // match, so the upgrade widens it.
    return typeOf(field) == m_type && (field.size == 0 || field.size == m_size);
}

QString ColumnDefinition::renamedTo(const QString& name) const
{
    QString text = m_text;
    // Only the first occurrence is replaced: ' NAME char(34) ' renamed to TMPF_NAME gives '
    // TMPF_NAME char(34) '. An empty name leaves the text unchanged.
    const qsizetype at = text.indexOf(m_fieldName);
    if (at >= 0 && !m_fieldName.isEmpty())
        text.replace(at, m_fieldName.size(), name);
    return text;
}

FieldDef ColumnDefinition::toFieldDef() const
{
    // TIME is recognised by the parser but is not turned into an engine field here, so it fails
    // like an unknown word.
    if (m_type == Type::None || m_type == Type::Time)
        throw EngineError(QStringLiteral("Neznámy typ poľa %1: %2").arg(m_fieldName, m_typeWord));
    return FieldValues::fromSqlType(m_fieldName, m_typeWord, m_size, m_decimals);
}
