// The colour dialog of the editor starts with the 16 custom colours kept in
// [Misc] CustomColor and, on OK, keeps the ones the user set there; Cancel
// keeps the list as it was.
#include "app/AppSettings.h"
#include "app/ui/ChoiceDialogHandler.h"
#include "common/gwCommonFunc.h"

#include "ModalSupport.h"
#include "TestSupport.h"

#include <QColorDialog>

#include <gtest/gtest.h>

TEST(CustomColors, TheDialogStartsWithTheKeptColoursAndOkKeepsTheNewOnes) {
    TestEnvironment env;
    const QString config = env.folders().configFile();
    QStringList kept = DefaultCustomColors();
    kept[0] = "ColorA=0000FF"; // the platform value: blue first, so this is red
    kept[15] = "ColorP=FF8000";
    SaveCustomColors(config, kept);

    TChoiceDialogHandler handler;
    handler.SetCustomColors(LoadCustomColors(config));
    ChoiceHandler* previous = SetChoiceHandler(&handler);

    // OK: the dialog showed the kept colours; the one the user set stays.
    QColor first;
    QColor last;
    OnNextModal<QColorDialog>([&](QColorDialog& d) {
        first = QColorDialog::customColor(0);
        last = QColorDialog::customColor(15);
        QColorDialog::setCustomColor(1, QColor(0x12, 0x34, 0x56));
        d.setCurrentColor(QColor(0, 255, 0));
        d.accept();
    });
    std::uint32_t color = clNone;
    ASSERT_TRUE(ChooseColor(color));
    EXPECT_EQ(color, RGBColor(0, 255, 0));
    EXPECT_EQ(first, QColor(255, 0, 0));
    EXPECT_EQ(last, QColor(0, 0x80, 0xFF));
    QStringList expected = kept;
    expected[1] = "ColorB=563412";
    EXPECT_EQ(handler.CustomColors(), expected);

    // Cancel: whatever was set in the dialog is not kept.
    OnNextModal<QColorDialog>([](QColorDialog& d) {
        QColorDialog::setCustomColor(2, QColor(1, 2, 3));
        d.reject();
    });
    EXPECT_FALSE(ChooseColor(color));
    EXPECT_EQ(handler.CustomColors(), expected);

    // What is written at exit reads back the same.
    SaveCustomColors(config, handler.CustomColors());
    EXPECT_EQ(LoadCustomColors(config), expected);
    SetChoiceHandler(previous);
}
