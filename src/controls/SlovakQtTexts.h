#pragma once

#include <QTranslator>

// Qt's own dialogs (file, folder, print, message boxes) in Slovak: Qt's Slovak translation from
// the system's translations folder, and over it the standard buttons' texts that that
// translation lacks ("Cancel" of the file dialog stayed English without them).
class SlovakQtTexts : public QTranslator
{
public:
    // Loads Qt's Slovak translation and installs both on the application.
    void install();

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    QTranslator m_qtbase;
};
