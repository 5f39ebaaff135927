/*
 * Marks a file as archived by storing a stamp of its modification time in milliseconds and its
 * size (for example "5000:12") in a user extended attribute. isSet compares the stored stamp with
 * a fresh one.
 */
#include "exchange/ArchiveAttribute.h"

#include <QFile>
#include <QFileInfo>

#include <sys/xattr.h>

namespace {
constexpr char AttributeName[] = "user.vaxol.archived";

// What a file looks like now: modification time in milliseconds and size.
QByteArray stamp(const QString& path)
{
    const QFileInfo info(path);
    return QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ':' + QByteArray::number(info.size());
}
} // namespace

bool ArchiveAttribute::isSet(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // A stored value longer than this buffer makes getxattr fail, and the file then counts as
    // changed.
    char value[64];
    const ssize_t length = getxattr(name.constData(), AttributeName, value, sizeof value);
    // A missing attribute, a file system without extended attributes and any other failure all
    // count as set.
    if (length < 0)
        return true;
    return QByteArray(value, length) != stamp(path);
}

bool ArchiveAttribute::clear(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray value = stamp(path);
    return setxattr(name.constData(), AttributeName, value.constData(), size_t(value.size()), 0) == 0;
}
