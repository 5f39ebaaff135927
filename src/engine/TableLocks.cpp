#include "TableLocks.h"

#include "EngineError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
struct Holders
{
    int shared = 0;
    bool exclusive = false;
};

QHash<QString, Holders>& registry()
{
    static QHash<QString, Holders> map;
    return map;
}

EngineError busy(const QString& path)
{
    return EngineError(
        QStringLiteral("Tabuľka %1 je otvorená inde v programe.").arg(QDir::toNativeSeparators(path)));
}
} // namespace

QString TableLocks::key(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toLower();
}

void TableLocks::acquire(const QString& path, Mode mode)
{
    Holders& h = registry()[key(path)];
    if (h.exclusive || (mode == Mode::Exclusive && h.shared > 0))
        throw busy(path);
    if (mode == Mode::Exclusive)
        h.exclusive = true;
    else
        ++h.shared;
}

void TableLocks::release(const QString& path, Mode mode)
{
    auto it = registry().find(key(path));
    if (it == registry().end())
        return;
    if (mode == Mode::Exclusive)
        it->exclusive = false;
    else if (it->shared > 0)
        --it->shared;
    if (!it->exclusive && it->shared == 0)
        registry().erase(it);
}

void TableLocks::requireFree(const QString& path)
{
    if (isOpen(path))
        throw busy(path);
}

bool TableLocks::isOpen(const QString& path) { return registry().contains(key(path)); }
