#pragma once

#include <QString>

// The seam of the progress window: a caption, one text line and a gauge with position and
// maximum. Long operations drive it; the window program shows it, vaxolctl prints it, tests
// record it. The position never goes past the maximum.
class Progress
{
public:
    virtual ~Progress() = default;

    virtual void start(const QString& caption, const QString& text, int position, int maximum);
    virtual void setCaption(const QString& caption)
    {
        m_caption = caption;
        changed();
    }
    virtual void setText(const QString& text)
    {
        m_text = text;
        changed();
    }
    virtual void setPosition(int position);
    virtual void setMaximum(int maximum);
    virtual void step() { setPosition(m_position + 1); }
    // Sets the position to the maximum and closes the window.
    virtual void finish();
    // Closes the window without filling the gauge (after an error). Not called close(), which
    // the window program's dialog already has.
    virtual void closeUnfinished()
    {
        m_open = false;
        changed();
    }

    // Asked between steps of operations that may be cancelled; default: go on.
    virtual bool cancelled() const { return false; }

    QString caption() const { return m_caption; }
    QString text() const { return m_text; }
    int position() const { return m_position; }
    int maximum() const { return m_maximum; }
    bool isOpen() const { return m_open; }

    // The progress core code uses. Never null: a silent one serves until one is installed.
    static Progress& current();
    static void setCurrent(Progress* progress);

protected:
    // Called after every change; the window program repaints here.
    virtual void changed() {}

    bool m_open = false;

private:
    QString m_caption;
    QString m_text;
    int m_position = 0;
    int m_maximum = 100;
};
