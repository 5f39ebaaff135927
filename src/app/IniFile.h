#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A Windows-style INI file: "[Section]" lines, "Key=Value" lines, comment lines starting with
// ";" or "#". Section and key names match without regard to letter case; the order of sections
// and keys and the comment lines are kept. The file is read once when the object is made (a
// missing file reads as empty) and every write is saved at once, atomically; a failed save
// raises TVaxolException and leaves the old file whole.
class IniFile
{
public:
    explicit IniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }

    QStringList sections() const;
    // The keys of a section in file order.
    QStringList keys(const QString& section) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // The lines "Key=Value" of a section in file order (comments left out).
    QStringList sectionLines(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The value as an integer; the default when the key is missing or the value does not convert.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer value, non-zero meaning true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Raises TVaxolException when an entry would break the file's lines: a section name that is
    // empty or holds a bracket or a line break, a key that is empty, holds "=" or a line break or
    // starts like a comment or section, a value with a line break.
    void checkEntry(const QString& section, const QString& key, const QString& value) const;

    // Writes after checkEntry(); a refused entry changes nothing.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // Re-reads the file, dropping what is held in memory.
    void reload();

private:
    struct Line
    {
        QString key;   // empty for a comment or blank line
        QString value; // the comment's raw text for a comment line
    };
    struct Section
    {
        QString name;
        QList<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    const Line* findLine(const QString& section, const QString& key) const;
    void save() const;

    QString m_fileName;
    QList<Line> m_header; // comment lines before the first section
    QList<Section> m_sections;
};
