/*
 * Tests the console progress gauge, the guard that installs a progress object as the current one,
 * and the scripted progress used by other tests. The line format is checked case by case. Output
 * written to a temporary file is read back to check drawing in place on a terminal and silence
 * elsewhere.
 */
#include "app/Progress.h"

#include <QString>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

struct LineCase
{
    const char* caption;
    const char* text;
    int position;
    int maximum;
    int width;
    const char* expected;
};

// Flushes and rewinds the temporary file, then reads all of it back as UTF-8, so the test sees
// exactly what the progress wrote.
QString written(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    QByteArray bytes;
    char buffer[256];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, qsizetype(n));
    return QString::fromUtf8(bytes);
}

} // namespace

TEST(ConsoleProgressTest, LineShowsCaptionTextBarAndPerCentCutToTheWidth)
{
    // A line is the caption, a colon and the text when both are present, then a 20-cell bar and a
    // right-aligned percentage; e.g. 1 of 4 fills 5 of the 20 cells and shows 25 %.
    const LineCase cases[] = {
        {"Prenos", "Pohyby", 50, 100, 79, "Prenos: Pohyby [##########..........]  50 %"},
        {"Prenos", "", 0, 100, 79, "Prenos [....................]   0 %"},
        {"", "Sumáre", 3, 3, 79, "Sumáre [####################] 100 %"},
        // An empty gauge (maximum 0) shows 0 % instead of dividing by zero.
        {"Reindex", "", 0, 0, 79, "Reindex [....................]   0 %"},
        // A long text is cut so that the gauge stays on one line of the given width.
        {"Import dátových súborov", "Importujem súbor Pohyby.db", 1, 4, 40, "Import dát… [#####...............]  25 %"},
    };
    for (const LineCase& c : cases) {
        const QString line = ConsoleProgress::line(QString::fromUtf8(c.caption), QString::fromUtf8(c.text), c.position,
                                                   c.maximum, c.width);
        EXPECT_EQ(line, QString::fromUtf8(c.expected));
        // However much is cut, the line never exceeds the requested width.
        EXPECT_LE(line.size(), c.width);
    }
}

TEST(ConsoleProgressTest, DrawsInPlaceOnATerminalAndWipesTheLineAtTheEnd)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        // The second argument marks the stream as a terminal: each update then starts with a
        // carriage return, and no newline is ever written.
        ConsoleProgress progress(file, true);
        progress.start(QStringLiteral("Prenos"), QString(), 0, 2);
        progress.step();
        progress.step();
        progress.finish();
    }
    const QString out = written(file);
    std::fclose(file);
    EXPECT_TRUE(out.startsWith(QStringLiteral("\rPrenos [")));
    EXPECT_TRUE(out.contains(QStringLiteral(" 50 %")));
    EXPECT_TRUE(out.contains(QStringLiteral("100 %")));
    // The finished operation leaves an empty line for the messages and results after it.
    EXPECT_TRUE(out.endsWith(QStringLiteral("\r\x1b[K")));
    EXPECT_FALSE(out.contains(QLatin1Char('\n')));
}

TEST(ConsoleProgressTest, WritesNothingWhenTheStreamIsNoTerminal)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        ConsoleProgress progress(file, false);
        // The guard makes this progress current, so calls through Progress::current reach it;
        // since it is not on a terminal, it writes nothing.
        ProgressGuard guard(progress);
        Progress::current().start(QStringLiteral("Prenos"), QStringLiteral("Pohyby"), 0, 10);
        Progress::current().step();
    }
    EXPECT_TRUE(written(file).isEmpty());
    std::fclose(file);
}

TEST(ProgressGuardTest, RestoresTheProgressInstalledBefore)
{
    ScriptedProgress outer;
    ScriptedProgress inner;
    {
        ProgressGuard first(outer);
        {
            ProgressGuard second(inner);
            EXPECT_EQ(&Progress::current(), &inner);
        }
        EXPECT_EQ(&Progress::current(), &outer);
    }
    // Once the outermost guard is gone, no progress is installed at all.
    EXPECT_EQ(Progress::installed(), nullptr);
}

TEST(ScriptedProgressTest, AnswersCancelledAfterTheScriptedSteps)
{
    ScriptedProgress progress;
    // cancelled turns true once the steps taken reach cancelAfterSteps, here after the second
    // step.
    progress.cancelAfterSteps = 2;
    progress.start(QStringLiteral("Reindex"), QString(), 0, 5);
    progress.step();
    EXPECT_FALSE(progress.cancelled());
    progress.step();
    EXPECT_TRUE(progress.cancelled());
}
