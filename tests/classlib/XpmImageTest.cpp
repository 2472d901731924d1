// The library's XPM reader, which both back ends draw button pictures with:
// colours and None, the looks cut side by side with the bottom-left colour
// transparent, the nearest-pixel scaling, and the drawing a density takes.
#include "XpmImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Two looks of 2 x 2; the bottom-left pixel of the whole picture is 'o'.
const char* const TwoLooks[] = {
    "4 2 3 1", "o c #808000", "r c #FF0000", "b c #0000FF", "rbbo", "orrb",
};

TEST(XpmImage, LooksAreCutAndTheBottomLeftColourIsTransparentInEach) {
    const TXpmImage picture = ReadXpm(TwoLooks);
    ASSERT_EQ(picture.Width, 4);
    ASSERT_EQ(picture.Height, 2);
    EXPECT_EQ(picture.Pixels[1], 0xFF0000FFu);
    const std::vector<TXpmImage> looks = SplitGlyphLooks(picture, 2);
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0].Pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0, 0xFFFF0000u}));
    // The second look's own bottom-left is red; olive is what turns transparent.
    EXPECT_EQ(looks[1].Pixels, (std::vector<std::uint32_t>{0xFF0000FFu, 0, 0xFFFF0000u, 0xFF0000FFu}));
    EXPECT_THROW(SplitGlyphLooks(picture, 3), std::invalid_argument);
    const char* const badColour[] = {"1 1 1 1", "x c red", "x"};
    EXPECT_THROW(ReadXpm(badColour), std::invalid_argument);
}

TEST(XpmImage, NoneIsTransparentAndUnreadablePicturesAreRefused) {
    const char* const withNone[] = {"2 1 2 1", "n c None", "w c #FFFFFF", "nw"};
    EXPECT_EQ(ReadXpm(withNone).Pixels, (std::vector<std::uint32_t>{0, 0xFFFFFFFFu}));
    struct TCase {
        const char* Name;
        std::vector<const char*> Lines;
    } const cases[] = {
        {"two characters per pixel", {"1 1 1 2", "aa c #000000", "aa"}},
        {"no size", {"1 1", "a c #000000", "a"}},
        {"short row", {"2 1 1 1", "a c #000000", "a"}},
        {"pixel of no colour", {"1 1 1 1", "a c #000000", "b"}},
        {"short colour", {"1 1 1 1", "a c #00000", "a"}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_THROW(ReadXpm(row.Lines.data()), std::invalid_argument);
    }
}

TEST(XpmImage, ScalingTakesEachPixelFromTheNearestOne) {
    // 2 x 2 grown to 5 x 3: each column and row repeats its nearest source.
    const char* const square[] = {"2 2 4 1", "a c #000001", "b c #000002", "c c #000003", "d c #000004", "ab", "cd"};
    const TXpmImage picture = ReadXpm(square);
    const TXpmImage grown = ScaledXpm(picture, 5, 3);
    ASSERT_EQ(grown.Width, 5);
    ASSERT_EQ(grown.Height, 3);
    const std::uint32_t a = 0xFF000001u, b = 0xFF000002u, c = 0xFF000003u, d = 0xFF000004u;
    EXPECT_EQ(grown.Pixels, (std::vector<std::uint32_t>{a, a, b, b, b, /**/ c, c, d, d, d, /**/ c, c, d, d, d}));
    EXPECT_EQ(ScaledXpm(picture, 2, 2).Pixels, picture.Pixels);
    EXPECT_EQ(ScaledXpm(grown, 2, 2).Pixels, (std::vector<std::uint32_t>{a, b, c, d}));
}

TEST(XpmImage, ADensityTakesTheSmallestDrawingBigEnoughAndScalesOnlyPastTheLargest) {
    // One look per drawing, 2, 3 and 4 pixels square, each of its own colour;
    // the bottom-left pixel is the transparent olive.
    const char* const two[] = {"2 2 2 1", "o c #808000", "a c #000001", "aa", "oa"};
    const char* const three[] = {"3 3 2 1", "o c #808000", "b c #000002", "bbb", "bbb", "obb"};
    const char* const four[] = {"4 4 2 1", "o c #808000", "c c #000003", "cccc", "cccc", "cccc", "occc"};
    const char* const* const drawings[] = {two, three, four};
    struct TCase {
        int Size;
        int Width;
        std::uint32_t Colour;
    } const cases[] = {
        {1, 2, 0xFF000001u},  // none smaller than the first
        {2, 2, 0xFF000001u}, {3, 3, 0xFF000002u}, {4, 4, 0xFF000003u}, {6, 6, 0xFF000003u},  // the largest, scaled
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Size);
        const std::vector<TXpmImage> looks = GlyphLooksAtSize(drawings, 1, row.Size);
        ASSERT_EQ(looks.size(), 1u);
        EXPECT_EQ(looks[0].Width, row.Width);
        EXPECT_EQ(looks[0].Height, row.Width);
        EXPECT_EQ(looks[0].Pixels.front(), row.Colour);
        EXPECT_EQ(looks[0].Pixels[std::size_t(row.Width) * std::size_t(row.Width - 1)], 0u);
    }
    EXPECT_THROW(GlyphLooksAtSize({}, 1, 16), std::invalid_argument);
}

}  // namespace
