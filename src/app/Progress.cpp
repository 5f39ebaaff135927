#include "Progress.h"

#include <algorithm>

namespace {
Progress* g_current = nullptr;
}

void Progress::start(const QString& caption, const QString& text, int position, int maximum)
{
    m_open = true;
    m_caption = caption;
    m_text = text;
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
    m_position = std::min(m_position, m_maximum);
    changed();
}

void Progress::finish()
{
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
