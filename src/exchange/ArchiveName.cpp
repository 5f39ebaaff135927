/*
 * Normalises file names for the archive, writes them as UTF-8, and reads stored bytes back as
 * UTF-8, falling back to Latin-1.
 */
#include "exchange/ArchiveName.h"

#include <QDir>
#include <QStringDecoder>

QString ArchiveName::stored(const QString& absolutePath)
{
    // cleanPath drops "." segments, ".." segments and repeated slashes, so "/Data/./A.DBF" is
    // stored as "\data\a.dbf".
    QString name = QDir::cleanPath(absolutePath).toLower();
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name;
}

QByteArray ArchiveName::encode(const QString& name)
{
    return name.toUtf8();
}

QString ArchiveName::decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return name;
}
