// The button pictures: each drawn at 16, 24 and 32 pixels, two looks side by
// side with the bottom-left colour transparent and the disabled look embossed
// from the normal one; each button shows the drawing its screen's density
// needs, not a smaller one enlarged.
#include "WindowFixture.h"

#include "XpmImage.h"

#include <QImage>
#include <QSet>

#include "../../classlib/pictures/CloseGlyphs.h"
#include "../../ui/pictures/AddBtn.xpm"
#include "../../ui/pictures/AddBtn24.xpm"
#include "../../ui/pictures/AddBtn32.xpm"
#include "../../ui/pictures/ConvertBtn.xpm"
#include "../../ui/pictures/ConvertBtn24.xpm"
#include "../../ui/pictures/ConvertBtn32.xpm"
#include "../../ui/pictures/DeleteBtn.xpm"
#include "../../ui/pictures/DeleteBtn24.xpm"
#include "../../ui/pictures/DeleteBtn32.xpm"
#include "../../ui/pictures/SelectBtn.xpm"
#include "../../ui/pictures/SelectBtn24.xpm"
#include "../../ui/pictures/SelectBtn32.xpm"

#include <cmath>
#include <string>

namespace {

// Two looks of 2 x 2: red over olive, then blue over olive; olive is the
// bottom-left colour.
const char* const TinyGlyph[] = {
    "4 2 3 1", ". c #808000", "r c #FF0000", "b c #0000FF", "r.b.", "..b.",
};

constexpr int Sizes[] = {16, 24, 32};

struct TPicture {
    const char* Name;
    const char* const* Drawings[3];  // at each of Sizes
};
const TPicture Pictures[] = {
    {"Add", {AddGlyph, AddGlyph24, AddGlyph32}},
    {"Delete", {DeleteGlyph, DeleteGlyph24, DeleteGlyph32}},
    {"Convert", {ConvertGlyph, ConvertGlyph24, ConvertGlyph32}},
    {"Select", {SelectGlyph, SelectGlyph24, SelectGlyph32}},
    {"Close", {CloseGlyphs[0], CloseGlyphs[1], CloseGlyphs[2]}},
};

// One look of a drawing as the library reads it: 0xAARRGGBB, transparent 0.
QImage Look(const char* const* xpm, int look) {
    const TXpmImage image = SplitGlyphLooks(ReadXpm(xpm), 2)[std::size_t(look)];
    QImage result(image.Width, image.Height, QImage::Format_ARGB32);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            result.setPixel(x, y, image.Pixels[std::size_t(y * image.Width + x)]);
    return result;
}

// Whether the opaque pixels of `look` appear unchanged somewhere in `shown`.
bool Shows(const QImage& shown, const QImage& look) {
    const QImage screen = shown.convertToFormat(QImage::Format_ARGB32);
    for (int top = 0; top + look.height() <= screen.height(); ++top) {
        for (int left = 0; left + look.width() <= screen.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < look.height(); ++y)
                for (int x = 0; same && x < look.width(); ++x)
                    same = qAlpha(look.pixel(x, y)) == 0 || screen.pixel(left + x, top + y) == look.pixel(x, y);
            if (same)
                return true;
        }
    }
    return false;
}

}  // namespace

TEST(ButtonPictures, BottomLeftColourIsTransparentAndLooksAreSplit) {
    const char* const* const tiny[] = {TinyGlyph};
    const QIcon icon = GlyphIcon(tiny, 2);
    const QImage normal = icon.pixmap(QSize(2, 2), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = icon.pixmap(QSize(2, 2), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(normal.size(), QSize(2, 2));
    EXPECT_EQ(normal.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(normal.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(normal.pixel(0, 1)), 0);
    EXPECT_EQ(disabled.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(disabled.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(disabled.pixel(1, 1)), 0);
}

// Read by Qt's own XPM reader, so the files are plain XPM to any tool.
TEST(ButtonPictures, EveryDrawingHoldsTwoSixteenColourLooksOfItsOwn) {
    for (const TPicture& picture : Pictures) {
        for (int i = 0; i < 3; ++i) {
            const int size = Sizes[i];
            SCOPED_TRACE(std::string(picture.Name) + " at " + std::to_string(size));
            const QImage image(picture.Drawings[i]);
            ASSERT_EQ(image.size(), QSize(2 * size, size));
            QSet<QRgb> colours;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < 2 * size; ++x)
                    colours.insert(image.pixel(x, y));
            EXPECT_LE(colours.size(), 16);
            // The disabled look is the normal one's dark parts in grey, each
            // with a white edge below and to the right; light parts go.
            const QRgb transparent = image.pixel(0, size - 1);
            const auto dark = [&](int x, int y) {
                return x >= 0 && y >= 0 && image.pixel(x, y) != transparent && qGray(image.pixel(x, y)) < 160;
            };
            int drawn = 0, wrong = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    drawn += image.pixel(x, y) != transparent;
                    const QRgb expected = dark(x, y)           ? qRgb(128, 128, 128)
                                          : dark(x - 1, y - 1) ? qRgb(255, 255, 255)
                                                               : transparent;
                    wrong += image.pixel(size + x, y) != expected;
                }
            }
            EXPECT_GT(drawn, size);
            EXPECT_EQ(wrong, 0) << "pixels of the disabled look not embossed from the normal one";
            // A larger drawing is drawn anew, not the 16-pixel one enlarged.
            if (size > 16) {
                const QImage enlarged = QImage(picture.Drawings[0]).scaled(2 * size, size);
                EXPECT_NE(image, enlarged.convertToFormat(image.format()));
            }
        }
    }
}

// Asked for its 16 x 16 at a device pixel ratio, a button's icon gives the
// drawing of that many device pixels, as drawn, for each look.
TEST_F(WindowTest, ButtonsCarryEachSizeOfTheirPictures) {
    TBitBtn* const buttons[] = {Form->AddBtn, Form->DeleteBtn, Form->ConvertBtn, Form->BitBtn3, Form->BitBtn1};
    struct TCase {
        qreal Ratio;
        int Drawing;  // index into Sizes
    } const cases[] = {{1.0, 0}, {1.5, 1}, {2.0, 2}};
    for (std::size_t b = 0; b < std::size(buttons); ++b) {
        const QPushButton* button = QtWidget(buttons[b]);
        EXPECT_EQ(button->iconSize(), QSize(16, 16));
        for (const TCase& row : cases) {
            for (int look = 0; look < 2; ++look) {
                SCOPED_TRACE(std::string(Pictures[b].Name) + " at " + std::to_string(row.Ratio) +
                             (look ? ", disabled" : ", normal"));
                const QPixmap pixmap =
                    button->icon().pixmap(QSize(16, 16), row.Ratio, look ? QIcon::Disabled : QIcon::Normal);
                EXPECT_EQ(pixmap.devicePixelRatio(), row.Ratio);
                EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                          Look(Pictures[b].Drawings[row.Drawing], look));
            }
        }
    }
}

// What reaches the screen: the drawing for the window's density, unscaled.
// ctest runs this at Qt's scale factors 1, 1.5 and 2.
TEST_F(WindowTest, ButtonsShowTheDrawingForTheScreensDensity) {
    TBitBtn* const buttons[] = {Form->AddBtn, Form->DeleteBtn, Form->ConvertBtn, Form->BitBtn3, Form->BitBtn1};
    const qreal ratio = QtWidget(Form.get())->devicePixelRatioF();
    int drawing = 0;
    while (drawing < 2 && Sizes[drawing] < std::lround(16 * ratio))
        ++drawing;
    for (std::size_t b = 0; b < std::size(buttons); ++b) {
        QPushButton* button = QtWidget(buttons[b]);
        for (int look = 0; look < 2; ++look) {
            SCOPED_TRACE(std::string(Pictures[b].Name) + " at " + std::to_string(ratio) +
                         (look ? ", disabled" : ", normal"));
            button->setEnabled(look == 0);
            const QImage shown = button->grab().toImage();
            EXPECT_EQ(shown.size(), (button->size() * ratio));
            EXPECT_TRUE(Shows(shown, Look(Pictures[b].Drawings[drawing], look)));
        }
        button->setEnabled(true);
    }
}
