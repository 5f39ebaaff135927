#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers every modal window that shows up while it lives: the handler sees the window (and
// accepts, fills or closes it); a window the handler leaves open is closed. Records the class of
// each window.
class ModalHandler
{
public:
    explicit ModalHandler(std::function<void(QWidget*)> handler = {}) : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            seen << QString::fromLatin1(w->metaObject()->className());
            if (m_handler)
                m_handler(w);
            if (w->isVisible())
                w->close();
        });
        m_timer.start(5);
    }

    QStringList seen;

private:
    std::function<void(QWidget*)> m_handler;
    QTimer m_timer;
};
