#include "controls/SlovakQtTexts.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

// The standard buttons of Qt's dialogs speak Slovak, including those Qt's translation lacks.
TEST(SlovakQtTexts, StandardButtonsAreSlovak)
{
    const struct
    {
        QDialogButtonBox::StandardButton button;
        const char* english;
        const char* slovak;
    } cases[] = {
        {QDialogButtonBox::Cancel, "Cancel", "Zrušiť"}, {QDialogButtonBox::Save, "Save", "Uložiť"},
        {QDialogButtonBox::Open, "Open", "Otvoriť"},    {QDialogButtonBox::Yes, "&Yes", "Án&o"},
        {QDialogButtonBox::No, "&No", "&Nie"},
    };
    {
        SlovakQtTexts texts;
        texts.install();
        for (const auto& c : cases) {
            QDialogButtonBox box(c.button);
            EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.slovak)) << c.english;
        }
    }
    // Gone with the object: Qt's own English again.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}
