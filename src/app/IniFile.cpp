/*
 * Reads an INI file into a header (lines before the first section) and a list of sections, each a
 * list of lines; a line with an empty key keeps a comment, blank or unparsable line verbatim in
 * its value, so save writes everything back in file order. Reads look sections and keys up through
 * findSection and findLine, which compare case-insensitively and return the first match. Each
 * write checks the entry, changes the model and calls save, which rebuilds the whole text and
 * replaces the file through QSaveFile.
 */
#include "IniFile.h"

#include "TVaxolException.h"
#include "engine/SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

IniFile::IniFile(const QString& fileName) : m_fileName(fileName)
{
    reload();
}

void IniFile::reload()
{
    m_header.clear();
    m_sections.clear();
    QFile file(m_fileName);
    // A file that cannot be opened leaves the model empty, with no error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString raw = lines[i];
        const QString line = raw.trimmed();
        // A file ending in a newline splits into a final empty string: "a=1\n" gives "a=1" and "",
        // and only the first is kept, so a round trip adds no blank line.
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The name between the brackets is trimmed: "[ Main ]" becomes "Main". A repeated name
            // makes a second section that lookups never reach.
            m_sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        QList<Line>& target = m_sections.isEmpty() ? m_header : m_sections.last().lines;
        const int eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 covers a line without "=" (-1) and one starting with "=" (0); both are kept
        // verbatim as keyless lines and never read as values. Keys and values are trimmed, so "Key
        // = a b " reads as key "Key", value "a b".
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) || eq <= 0)
            target.append({QString(), line});
        else
            target.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    // Reuses the const search, so both overloads match in the same way.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    // An empty key never matches, so comment and blank lines, whose key is empty, are never
    // returned as values.
    if (!s || key.isEmpty())
        return nullptr;
    for (const Line& l : s->lines)
        if (l.key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty())
                names << l.key;
    return names;
}

QStringList IniFile::sectionLines(const QString& section) const
{
    QStringList lines;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty())
                lines << l.key + QLatin1Char('=') + l.value;
    return lines;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return findLine(section, key) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Line* l = findLine(section, key);
    return l ? l->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails to convert: "12" gives 12, while "abc",
    // "1.5" or a missing key give defaultValue.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // "0" reads as false and any other integer as true; a value such as "yes" gives defaultValue.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::checkEntry(const QString& section, const QString& key, const QString& value) const
{
    const auto hasAny = [](const QString& text, const char* characters) {
        for (const char* c = characters; *c; ++c)
            if (text.contains(QLatin1Char(*c)))
                return true;
        return false;
    };
    const auto refuse = [this](const QString& what, const QString& text) {
        throw TVaxolException(QStringLiteral("%1 „%2“ sa nedá zapísať do súboru %3: porušil by jeho riadky.")
                                  .arg(what, text, QDir::toNativeSeparators(m_fileName)));
    };
    if (section.trimmed().isEmpty() || hasAny(section, "[]\r\n"))
        refuse(QStringLiteral("Sekcia"), section);
    const QString trimmedKey = key.trimmed();
    // Comment and section starters are tested on the first non-blank character, because reload
    // tests the trimmed line; an "=" anywhere would split the key when read back.
    if (trimmedKey.isEmpty() || hasAny(key, "=\r\n") || hasAny(trimmedKey.left(1), ";#["))
        refuse(QStringLiteral("Kľúč"), key);
    // Leading or trailing spaces in a value are written but trimmed away when the file is read
    // again.
    if (hasAny(value, "\r\n"))
        refuse(QStringLiteral("Hodnota"), value);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    checkEntry(section, key, value);
    Section* s = findSection(section);
    // A new section goes at the end of the file, with its name spelled as given.
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    bool found = false;
    // Only the first line matching the key is updated; the key keeps the spelling already in the
    // file.
    for (Line& l : s->lines)
        if (l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = value;
            found = true;
            break;
        }
    if (!found) {
        // New keys go after the section's last key, before trailing blank lines.
        int at = int(s->lines.size());
        // With lines [a=1, blank, blank] the loop stops at 1 and the key goes right after "a=1". A
        // comment line has a non-empty value, so it stops the loop.
        while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].value.isEmpty())
            --at;
        s->lines.insert(at, {key, value});
    }
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s)
        return;
    // Removes every line with that key, repeats included; the file is rewritten only when
    // something was removed.
    const auto removed = s->lines.removeIf([&](const Line& l) { return l.key.compare(key, Qt::CaseInsensitive) == 0; });
    if (removed)
        save();
}

void IniFile::eraseSection(const QString& section)
{
    // Every section of that name goes, with all its lines.
    const auto removed =
        m_sections.removeIf([&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
    if (removed)
        save();
}

void IniFile::save() const
{
    QString text;
    const auto writeLines = [&text](const QList<Line>& lines) {
        for (const Line& l : lines)
            text += (l.key.isEmpty() ? l.value : l.key + QLatin1Char('=') + l.value) + QLatin1Char('\n');
    };
    writeLines(m_header);
    for (const Section& s : m_sections) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        writeLines(s.lines);
    }
    const QFileInfo info(m_fileName);
    // The result is not checked: a folder that could not be made shows up as the open error below.
    QDir().mkpath(info.absolutePath());
    QSaveFile file(m_fileName);
    const QByteArray bytes = text.toUtf8();
    QString error;
    // A short write counts as a failure; commitSaveFile reports an error as text, empty on
    // success.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        error = file.errorString();
    else
        error = commitSaveFile(file);
    if (!error.isEmpty())
        throw TVaxolException(QStringLiteral("Konfiguračný súbor %1 sa nepodarilo zapísať: %2")
                                  .arg(QDir::toNativeSeparators(m_fileName), error));
}
