// Eight bytes at a time: loading and storing a word of text, and exact masks of
// the bytes that equal a given value (0x80 in each such byte, 0 elsewhere, with
// no false hits from carries). Byte i of the text is bits 8i..8i+7 of the word
// on every platform.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ByteWords {

using TWord = std::uint64_t;

inline constexpr TWord LowBits = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr TWord OnesPerByte = 0x0101010101010101ULL;

inline TWord Reordered(TWord word) {
    if constexpr (std::endian::native == std::endian::big) {
        TWord swapped = 0;
        for (int i = 0; i < 8; ++i) {
            swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFF);
        }
        return swapped;
    }
    return word;
}

inline TWord Load(const char* text) {
    TWord word;
    std::memcpy(&word, text, sizeof word);
    return Reordered(word);
}

inline void Store(char* text, TWord word) {
    word = Reordered(word);
    std::memcpy(text, &word, sizeof word);
}

// Stores the low four bytes of a word of text.
inline void StoreHalf(char* text, std::uint32_t half) {
    if constexpr (std::endian::native == std::endian::big) {
        half = static_cast<std::uint32_t>(Reordered(half) >> 32);
    }
    std::memcpy(text, &half, sizeof half);
}

// 0x80 in every byte that is zero. Per byte, (b & 0x7F) + 0x7F stays below
// 0x100, so no carry reaches the next byte.
inline TWord ZeroBytes(TWord word) { return ~(((word & LowBits) + LowBits) | word | LowBits); }

inline TWord BytesEqualTo(TWord word, unsigned char value) { return ZeroBytes(word ^ (OnesPerByte * value)); }

// How many bytes a mask marks.
inline unsigned MarkedCount(TWord mask) { return static_cast<unsigned>(((mask >> 7) * OnesPerByte) >> 56); }

// The bytes below byte index (0 to 7).
inline TWord BytesBelow(unsigned index) { return (TWord{1} << (8 * index)) - 1; }

// The word with the marked bytes taken out and the bytes above them moved
// down; the top bytes become zero.
inline TWord WithoutMarkedBytes(TWord word, TWord mask) {
    while (mask != 0) {
        const auto index = static_cast<unsigned>(63 - std::countl_zero(mask)) / 8;  // highest first
        const TWord below = BytesBelow(index);
        word = (word & below) | ((word >> 8) & ~below);
        mask &= below;
    }
    return word;
}

}  // namespace ByteWords
