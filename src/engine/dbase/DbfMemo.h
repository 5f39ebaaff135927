#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// The memo file beside a dBASE table: .dbt (dBASE III: 512-byte blocks, text ended by 0x1A;
// dBASE IV: block size in the header, each entry headed by FF FF 08 00 and its length) or
// .fpt (FoxPro: big-endian block size in the header, each entry headed by its type and length).
class DbfMemo
{
public:
    // Opens the memo file of tablePath (same base name, .fpt for FoxPro tables and .dbt for the
    // others, found without regard to letter case). Returns null when there is none.
    static std::unique_ptr<DbfMemo> open(const QString& tablePath, bool foxPro);

    // The raw bytes of the memo starting at block; block 0 is an empty memo. A block outside
    // the file or an entry running past its end raises EngineError naming the memo file.
    QByteArray read(quint32 block);

    QString path() const { return m_file.fileName(); }

private:
    DbfMemo(const QString& path, bool foxPro);

    QFile m_file;
    bool m_foxPro;
    quint32 m_blockSize = 512;
};
