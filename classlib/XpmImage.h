// Reads the XPM pictures that buttons carry (one character per pixel, colours
// given as #RRGGBB or None) into 32-bit pixels, cuts such a picture into its
// looks (a button's picture holds its normal and disabled look side by side,
// each as wide as the picture is high), and picks among the sizes a picture
// is drawn at the one a screen's density needs.
#pragma once

#include <cstdint>
#include <span>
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

// The looks of the drawing to show at `size` pixels square, of drawings
// listed from the smallest: the first at least `size` high, as drawn; else
// the largest, scaled to `size`. Throws std::invalid_argument for no drawing.
std::vector<TXpmImage> GlyphLooksAtSize(std::span<const char* const* const> drawings, int count, int size);
