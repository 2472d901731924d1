// Where a form's window goes on the offscreen platform's one 1600 x 1000
// screen: the design's place, or moved just enough to fit.
#include "WindowFixture.h"

#include <QScreen>

// A form keeps its place when it fits in the screen's available area and
// moves just enough to fit otherwise.
TEST(FormPlacement, AFormMovesOnlyAsFarAsItMustToFitTheScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1600, 1000));
    struct TCase {
        const char* Name;
        TFormDesign Design;
        QRect Expected;
    };
    const TCase cases[] = {
        {"fits", {.Caption = "a", .Left = 730, .Top = 210, .Width = 577, .Height = 397}, {730, 210, 577, 397}},
        {"past the right edge",
         {.Caption = "b", .Left = 1300, .Top = 210, .Width = 577, .Height = 397},
         {1023, 210, 577, 397}},
        {"past the bottom right corner",
         {.Caption = "c", .Left = 1500, .Top = 900, .Width = 577, .Height = 397},
         {1023, 603, 577, 397}},
        {"above and left of the screen",
         {.Caption = "d", .Left = -100, .Top = -30, .Width = 577, .Height = 397},
         {0, 0, 577, 397}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form(c.Design);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(QtWidget(&form)));
        EXPECT_EQ(QtWidget(&form)->frameGeometry(), c.Expected);
    }
}
