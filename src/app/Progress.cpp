/*
 * Progress stores caption, text, position and maximum, keeps the position within 0..maximum and
 * calls changed() after every update. current() returns the installed object or a static silent
 * Progress. ConsoleProgress draws one line on a terminal and rewrites it in place with a carriage
 * return and an erase-to-end escape. It skips redrawing identical text and wipes the line when the
 * progress closes or the object is destroyed.
 */
#include "Progress.h"

#include <algorithm>
#include <unistd.h>

namespace {
Progress* g_current = nullptr;
}

void Progress::start(const QString& caption, const QString& text, int position, int maximum)
{
    m_open = true;
    m_caption = caption;
    m_text = text;
    // A negative maximum becomes 0, which also forces the position to 0.
    m_maximum = std::max(0, maximum);
    m_position = std::clamp(position, 0, m_maximum);
    changed();
}

void Progress::setPosition(int position)
{
    m_position = std::clamp(position, 0, m_maximum);
    changed();
}

void Progress::setMaximum(int maximum)
{
    m_maximum = std::max(0, maximum);
    // Lowering the maximum pulls the position down with it.
    m_position = std::min(m_position, m_maximum);
    changed();
}

void Progress::finish()
{
    // changed() runs twice: once with a full bar, then once closed, which makes ConsoleProgress
    // wipe its line.
    m_position = m_maximum;
    changed();
    m_open = false;
    changed();
}

Progress& Progress::current()
{
    static Progress silent;
    return g_current ? *g_current : silent;
}

void Progress::setCurrent(Progress* progress)
{
    g_current = progress;
}

Progress* Progress::installed()
{
    // Unlike current(), null when nothing is installed.
    return g_current;
}

ConsoleProgress::ConsoleProgress(std::FILE* stream) : ConsoleProgress(stream, isatty(fileno(stream)) == 1) {}

ConsoleProgress::~ConsoleProgress()
{
    wipe();
}

QString ConsoleProgress::line(const QString& caption, const QString& text, int position, int maximum, int width)
{
    constexpr int barWidth = 20;
    // The product is taken in 64 bits against overflow. Position 50 of 200 gives 25 %, and filled
    // = 25 * 20 / 100 = 5, so five "#" and fifteen ".".
    const int percent = maximum > 0 ? int(qint64(position) * 100 / maximum) : 0;
    const int filled = percent * barWidth / 100;
    const QString gauge = QStringLiteral(" [%1%2] %3 %")
                              .arg(QString(filled, QLatin1Char('#')), QString(barWidth - filled, QLatin1Char('.')))
                              .arg(percent, 3);
    QString label = text.isEmpty() ? caption : caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    label = label.simplified();
    const int room = std::max(0, width - int(gauge.size()));
    // The gauge is 29 characters, so at width 40 there is room for 11: a longer label is cut to 10
    // characters plus an ellipsis, and the line stays exactly 40 wide.
    if (label.size() > room)
        label = label.left(std::max(0, room - 1)) + QChar(0x2026);
    return label + gauge;
}

void ConsoleProgress::changed()
{
    // Output that is not a terminal gets no drawing at all.
    if (!m_terminal)
        return;
    if (!isOpen()) {
        wipe();
        return;
    }
    const QString next = line(caption(), text(), position(), maximum());
    if (next == m_shown)
        return;
    m_shown = next;
    std::fputs(("\r" + next + "\x1b[K").toUtf8().constData(), m_stream);
    std::fflush(m_stream);
}

void ConsoleProgress::wipe()
{
    if (!m_terminal || m_shown.isEmpty())
        return;
    std::fputs("\r\x1b[K", m_stream);
    std::fflush(m_stream);
    m_shown.clear();
}
