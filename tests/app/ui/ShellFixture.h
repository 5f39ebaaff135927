#pragma once

#include "AppFixture.h"

#include "app/FileChooser.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <functional>

// The installation of AppFixture for the windows of the application shell: the database
// "Vaxol" with the year 2024 and the store "01" prepared, and a scripted file chooser.
class ShellFixture : public AppFixture
{
protected:
    ShellFixture();

    TRukApplication::Options options() const;
    // Creates the store-and-year directory from the templates (as a selection does).
    void prepareStore(const QString& year, const QString& store) const;
    // A store folder without tables.
    void makeStoreFolder(const QString& databaseDir, const QString& year, const QString& store) const;

    // The texts a drop-down offers, in order.
    static QStringList comboItems(const QComboBox* combo);

    // Handles the next modal dialog of the given class once it shows; a missing dialog fails the
    // test and every open dialog is rejected, so that the test does not hang.
    template <typename Dialog> static void onNextDialog(std::function<void(Dialog&)> handle)
    {
        QTimer::singleShot(0, [handle] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                handle(*dialog);
                return;
            }
            ADD_FAILURE() << "the expected dialog is not shown";
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
                    open->reject();
        });
    }

    ScriptedFileChooser chooser;

private:
    FileChooserGuard m_chooserGuard{chooser};
};
