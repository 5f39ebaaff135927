#pragma once

#include <QByteArray>
#include <QString>

// A single-byte code page of dBASE files: bytes 0x00-0x7F are ASCII, the upper half comes from
// our own 128-entry tables (Qt's converters map unmappable characters to 0x1A or 0x7F and swap
// control bytes of CP852, so they are not used here).
//
// The header's language-driver byte (offset 29) selects the code page; 0 (unmarked) and bytes we
// have no table for mean CP852, the code page the warehouse program writes.
class CodePage
{
public:
    enum Id { Cp437, Cp850, Cp852, Cp1250, Cp1252 };

    // CP852 by default.
    CodePage() : CodePage(Cp852) {}
    explicit CodePage(Id id);

    static CodePage forLanguageDriver(quint8 driver);
    // The language-driver byte we write for this code page (CP852: 0x64, CP1250: 0xC8, ...).
    quint8 languageDriver() const;
    Id id() const { return m_id; }
    QString name() const;

    QString decode(const char* data, qsizetype size) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }
    // Decodes into an existing string, reusing its storage when it is not shared.
    void decodeInto(QString& out, const char* data, qsizetype size) const;

    // Characters the code page cannot represent become '?' (never the dBASE end mark 0x1A).
    QByteArray encode(const QString& text) const;
    // Character for a byte >= 0x80; bytes a code page leaves undefined map to U+0080..U+00FF.
    char16_t high(unsigned char byte) const { return m_high[byte - 0x80]; }

private:
    Id m_id;
    const char16_t* m_high;
};
