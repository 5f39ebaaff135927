#pragma once

// What the programs share that drive the program's windows on an installation (the demo one) to
// take pictures of them and write their printouts: the application under the offscreen platform
// (unless another is set), the output folder from the command line, questions answered Yes, and
// the main window over the installation of VAXOL_INI at 1280x800.

#include "app/Prompter.h"
#include "reports/BandReport.h"
#include "shell/TFMain.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

namespace windowdemo {

inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

inline bool shot(QWidget* window, const QString& file)
{
    settle();
    // A palette of 256 colours keeps the pictures small enough for the repository.
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const bool saved = image.save(file, "PNG", 9);
    std::printf("%s %s\n", saved ? "uložené" : "CHYBA", qPrintable(file));
    return saved;
}

inline bool writePdf(BandReport& report, DataSet& data, const QString& file)
{
    QString error;
    const bool written = report.writePdf(data, file, &error);
    std::printf("%s %s %s\n", written ? "uložené" : "CHYBA", qPrintable(file), qPrintable(error));
    return written;
}

class Session
{
    // Declared first: the application outlives the windows and the prompter.
    bool m_platform;
    QApplication m_app;
    QDir m_out;

public:
    Session(int& argc, char** argv, const char* program)
        : m_platform(offscreenUnlessSet()), m_app(argc, argv),
          m_out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString())
    {
        if (argc < 2) {
            std::fprintf(stderr, "použitie: %s PRIEČINOK\n", program);
            return;
        }
        QDir().mkpath(m_out.path());
        prompter.setDefaultAnswer(Prompter::Yes);
        main = std::make_unique<TFMain>();
        if (!main->createDataModules()) {
            std::fprintf(stderr, "%s\n", qPrintable(prompter.texts().join(u'\n')));
            main.reset();
            return;
        }
        main->resize(1280, 800);
        main->show();
        main->activateWindow();
        settle();
    }
    ~Session()
    {
        if (!prompter.shown().isEmpty())
            std::printf("otázky a správy:\n%s\n", qPrintable(prompter.texts().join(u'\n')));
    }

    // False when the command line or the installation was wrong (the message was printed).
    bool ready() const { return main != nullptr; }
    QString file(const QString& name) const { return m_out.filePath(name); }

    ScriptedPrompter prompter;

private:
    PrompterGuard m_guard{prompter};

public:
    std::unique_ptr<TFMain> main;

private:
    static bool offscreenUnlessSet()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
};

} // namespace windowdemo
