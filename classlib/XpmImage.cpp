/*
 * Text drawings become arrays of pixels here, and those are then cut, keyed for transparency and
 * resized. GlyphLooksAtSize runs the whole chain: it reads drawings in turn until one is high
 * enough, splits that one, and scales only when none was. Each step returns a new picture and
 * leaves its input unchanged, so nothing is shared between calls. Input that fails a check throws
 * std::invalid_argument, and no partial picture is returned.
 */
#include "XpmImage.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace {

std::uint32_t ReadXpmColour(const char* colour) {
    if (std::strcmp(colour, "None") == 0 || std::strcmp(colour, "none") == 0)
        return 0;
    unsigned rgb = 0;
    if (colour[0] != '#' || std::strlen(colour) != 7 || std::sscanf(colour + 1, "%6x", &rgb) != 1)
        throw std::invalid_argument(std::string("unsupported XPM colour ") + colour);
    // The top byte makes the colour opaque: #FF8000 becomes 0xFFFF8000, and black stays distinct
    // from the 0 that None gives.
    return 0xFF000000u | rgb;
}

}  // namespace

TXpmImage ReadXpm(const char* const* xpm) {
    TXpmImage image;
    int colours = 0, charsPerPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &image.Width, &image.Height, &colours, &charsPerPixel) != 4 ||
        image.Width <= 0 || image.Height <= 0 || colours <= 0 || charsPerPixel != 1)
        throw std::invalid_argument("unsupported XPM header");

    std::map<char, std::uint32_t> palette;
    // Strings follow in a fixed order: the header at 0, the colours from 1 to colours, then the
    // pixel rows from 1 + colours.
    for (int i = 1; i <= colours; ++i) {
        const char* line = xpm[i];
        char colour[32] = {};
        // The first character is the palette key and may itself be a blank, so scanning starts
        // after it. The limit of 31 leaves room for the terminating zero.
        if (line[0] == '\0' || std::sscanf(line + 1, " c %31s", colour) != 1)
            throw std::invalid_argument("unsupported XPM colour line");
        palette[line[0]] = ReadXpmColour(colour);
    }

    image.Pixels.reserve(std::size_t(image.Width) * std::size_t(image.Height));
    for (int y = 0; y < image.Height; ++y) {
        const char* row = xpm[1 + colours + y];
        if (std::strlen(row) < std::size_t(image.Width))
            throw std::invalid_argument("short XPM row");
        for (int x = 0; x < image.Width; ++x) {
            const auto colour = palette.find(row[x]);
            if (colour == palette.end())
                throw std::invalid_argument("XPM pixel of no colour");
            image.Pixels.push_back(colour->second);
        }
    }
    return image;
}

std::vector<TXpmImage> SplitGlyphLooks(const TXpmImage& picture, int count) {
    if (count < 1 || picture.Width % count != 0)
        throw std::invalid_argument("a picture's looks must be equally wide");
    const int width = picture.Width / count;
    // Taken once from the whole picture, so every look is keyed by the first look's corner, not by
    // its own.
    const std::uint32_t transparent = picture.Pixels[std::size_t(picture.Height - 1) * std::size_t(picture.Width)];
    std::vector<TXpmImage> looks;
    for (int look = 0; look < count; ++look) {
        TXpmImage image{width, picture.Height, {}};
        image.Pixels.reserve(std::size_t(width) * std::size_t(picture.Height));
        for (int y = 0; y < picture.Height; ++y) {
            const std::uint32_t* row = picture.Pixels.data() + std::size_t(y) * std::size_t(picture.Width);
            image.Pixels.insert(image.Pixels.end(), row + look * width, row + (look + 1) * width);
        }
        for (std::uint32_t& pixel : image.Pixels) {
            if (pixel == transparent)
                pixel = 0;
        }
        looks.push_back(std::move(image));
    }
    return looks;
}

TXpmImage ScaledXpm(const TXpmImage& picture, int width, int height) {
    if (width == picture.Width && height == picture.Height)
        return picture;
    TXpmImage scaled{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    for (int y = 0; y < height; ++y) {
        // Samples at pixel centres in whole numbers: from 16 rows to 24, rows 0, 1, 2 and 23 read
        // rows 0, 1, 1 and 15.
        const int fromY = (2 * y + 1) * picture.Height / (2 * height);
        for (int x = 0; x < width; ++x) {
            const int fromX = (2 * x + 1) * picture.Width / (2 * width);
            scaled.Pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                picture.Pixels[std::size_t(fromY) * std::size_t(picture.Width) + std::size_t(fromX)];
        }
    }
    return scaled;
}

std::vector<TXpmImage> GlyphLooksAtSize(std::span<const char* const* const> drawings, int count, int size) {
    if (drawings.empty())
        throw std::invalid_argument("a picture needs one drawing at least");
    TXpmImage drawing;
    for (const char* const* xpm : drawings) {
        drawing = ReadXpm(xpm);
        if (drawing.Height >= size)
            return SplitGlyphLooks(drawing, count);
    }
    // The loop left the last drawing here. With heights 16, 24 and 32, size 20 returned the 24
    // unscaled above, while size 48 scales the 32.
    std::vector<TXpmImage> looks = SplitGlyphLooks(drawing, count);
    for (TXpmImage& look : looks)
        look = ScaledXpm(look, size, size);
    return looks;
}
