#pragma once

#include <QByteArray>
#include <QString>

// Names as the archive stores them. A file is stored under its absolute path in lower case with
// "\" as separator, the same on every installation. The bytes of a name are UTF-8 (our system's
// code page); bytes that are not UTF-8 (names written by an installation with a single-byte code
// page) are read one character per byte, so that every byte stays a distinct character.
class ArchiveName
{
public:
    static QString stored(const QString& absolutePath);

    static QByteArray encode(const QString& name);
    static QString decode(const QByteArray& bytes);
};
