// The button pictures: each look is 16 x 16, the bottom-left colour is
// transparent, and the disabled look differs from the normal one.
#include "WindowFixture.h"

#include <QImage>
#include <QSet>

#include "../../classlib/pictures/CloseBtn.xpm"
#include "../../ui/pictures/AddBtn.xpm"
#include "../../ui/pictures/ConvertBtn.xpm"
#include "../../ui/pictures/DeleteBtn.xpm"
#include "../../ui/pictures/SelectBtn.xpm"

namespace {

// Two looks of 2 x 2: red over olive, then blue over olive; olive is the
// bottom-left colour.
const char* const TinyGlyph[] = {
    "4 2 3 1", ". c #808000", "r c #FF0000", "b c #0000FF", "r.b.", "..b.",
};

}  // namespace

TEST(ButtonPictures, BottomLeftColourIsTransparentAndLooksAreSplit)
{
    const QIcon icon = GlyphIcon(TinyGlyph, 2);
    // A fixed 32-bit format with alpha makes the pixel checks independent of the format the
    // pixmap's image comes in.
    const QImage normal = icon.pixmap(QSize(2, 2), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = icon.pixmap(QSize(2, 2), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    // Stops the test here on a wrong size, as the pixel reads below need coordinates inside the
    // image.
    ASSERT_EQ(normal.size(), QSize(2, 2));
    EXPECT_EQ(normal.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(normal.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(normal.pixel(0, 1)), 0);
    EXPECT_EQ(disabled.pixel(0, 0), qRgb(0, 0, 255));
    // Tells the bottom-left colour of the whole picture from that of a single look: the second
    // look has blue at its own bottom left. Were the transparent colour taken per look, this pixel
    // would be clear instead of blue.
    EXPECT_EQ(disabled.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(disabled.pixel(1, 1)), 0);
}

TEST(ButtonPictures, EveryPictureHoldsTwoSixteenColourLooks)
{
    const std::pair<const char*, const char* const*> pictures[] = {
        {"Add", AddGlyph}, {"Delete", DeleteGlyph}, {"Convert", ConvertGlyph},
        {"Select", SelectGlyph}, {"Close", CloseGlyph},
    };
    for (const auto& [name, xpm] : pictures) {
        SCOPED_TRACE(name);
        const QImage image(xpm);
        // The loops below read 32 by 16 pixels, so a picture of another size ends the test before
        // they run.
        ASSERT_EQ(image.size(), QSize(32, 16));
        QSet<QRgb> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                colours.insert(image.pixel(x, y));
        // The set gathers both looks together, so the limit of 16 holds for the whole picture,
        // background colour included.
        EXPECT_LE(colours.size(), 16);
        EXPECT_NE(image.copy(0, 0, 16, 16), image.copy(16, 0, 16, 16));
        // Each look draws something besides its transparent background.
        const QRgb transparent = image.pixel(0, 15);
        for (const int left : {0, 16}) {
            int drawn = 0;
            // Each comparison adds 1 for a pixel that is not background, so a look of background
            // alone leaves the count at 0.
            for (int y = 0; y < 16; ++y)
                for (int x = left; x < left + 16; ++x)
                    drawn += image.pixel(x, y) != transparent;
            EXPECT_GT(drawn, 0) << "look at " << left;
        }
    }
}

TEST_F(WindowTest, ButtonsCarryTheirPictures)
{
    const std::pair<TBitBtn*, const char* const*> buttons[] = {
        {Form->AddBtn, AddGlyph}, {Form->DeleteBtn, DeleteGlyph}, {Form->ConvertBtn, ConvertGlyph},
        {Form->BitBtn3, SelectGlyph}, {Form->BitBtn1, CloseGlyph},
    };
    for (const auto& [button, xpm] : buttons) {
        SCOPED_TRACE(button->Caption());
        EXPECT_EQ(QtWidget(button)->iconSize(), QSize(16, 16));
        // Built by the same function the tiny picture tests above, so what is checked here is
        // which picture each button carries. Both sides are drawn at the same size and mode, which
        // lets whole images be compared.
        const QIcon expected = GlyphIcon(xpm, 2);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            EXPECT_EQ(QtWidget(button)->icon().pixmap(QSize(16, 16), mode).toImage(),
                      expected.pixmap(QSize(16, 16), mode).toImage());
        }
    }
}
