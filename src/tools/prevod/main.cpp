// prevod: the stock converter that the stock transfer starts.
//   prevod STOCKDIR TRANSFERDIR -T
// reads the warehouse tables of STOCKDIR and writes YTOVARY.DBF and YPOHYBY.DBF into TRANSFERDIR.
#include "engine/EngineError.h"
#include "transfer/StockConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

namespace {

// Appends the line break and writes UTF-8, flushing at once so that the start message is out
// before the conversion runs and the lines of both streams keep their order.
void print(FILE* stream, const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList dirs;
    bool transfer = false;
    // The switch may stand anywhere and in any case ("-t" or "/T"). Every other argument counts as
    // a directory, in order, so "prevod A -T B" also works.
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.compare(QLatin1String("-T"), Qt::CaseInsensitive) == 0 ||
            arg.compare(QLatin1String("/T"), Qt::CaseInsensitive) == 0)
            transfer = true;
        else
            dirs << arg;
    }
    // Exit code 2 marks wrong usage: the switch is missing, or there are not exactly two
    // directories.
    if (!transfer || dirs.size() != 2) {
        print(stderr, QStringLiteral("Použitie: prevod ADRESÁR_ZÁSOB ADRESÁR_PRENOSU -T"));
        return 2;
    }
    // The converter gets forward-slash paths. The messages show the directories as typed.
    const QString stockDir = QDir::fromNativeSeparators(dirs[0]);
    const QString transferDir = QDir::fromNativeSeparators(dirs[1]);
    try {
        print(stdout, QStringLiteral("Prevod zásob z %1 do %2 ...").arg(dirs[0], dirs[1]));
        const StockConverter::Counts counts = StockConverter::convert(stockDir, transferDir);
        print(stdout, QStringLiteral("Karty: %1, pohyby: %2. Prevod skončil.").arg(counts.cards).arg(counts.lines));
        return 0;
    } catch (const EngineError& e) {
        print(stderr, e.message());
        return 1;
    }
}
