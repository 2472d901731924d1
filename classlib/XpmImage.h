// Reads the XPM pictures that buttons carry (one character per pixel, colours
// given as #RRGGBB or None) into 32-bit pixels, and cuts such a picture into
// its looks: a button's picture holds its normal and disabled look side by
// side, each as wide as the picture is high.
#pragma once

#include <cstdint>
#include <vector>

struct TXpmImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;  // 0xAARRGGBB, rows top to bottom; None is 0
};

// Throws std::invalid_argument for a picture it cannot read.
TXpmImage ReadXpm(const char* const* xpm);

// The looks of a picture holding `count` of them side by side, with the colour
// of the picture's bottom-left pixel made fully transparent in each.
std::vector<TXpmImage> SplitGlyphLooks(const TXpmImage& picture, int count);

// The picture at another size, each pixel taken from the nearest one of the
// original, so that the sharp edges of a 16-colour picture stay sharp.
TXpmImage ScaledXpm(const TXpmImage& picture, int width, int height);
