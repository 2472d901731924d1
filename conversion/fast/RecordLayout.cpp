/*
 * Binds the shared line walks to each instruction set's marks and offers them as plain functions.
 * An entry takes comma places on the short path and, at a stop that path cannot end on, hands the
 * word number and the commas found so far to its set's blank path, which finishes the same layout.
 * No state is kept between calls. Apart from the scans, a helper closes up the blanks inside one
 * field.
 */
#include "fast/RecordLayout.h"

#include "fast/RecordLayoutWalk.h"

using namespace RecordLayoutWalk;

// Each set's kernels: the walks of RecordLayoutWalk.h instantiated with the
// set's marks, in functions that carry the set's target attribute.

namespace {

ALTROVA_KERNEL ALTROVA_OUT_OF_LINE void
ScanBlanksFromPortable(const char (&line)[LineBufferSize], TRecordLayout& layout, std::size_t word, std::size_t found) {
    ScanBlanksFrom<TPortableMarks>(line, layout, word, found);
}

// The entry returns this result unchanged, so a 0 from here still means the line was not taken.
ALTROVA_KERNEL ALTROVA_OUT_OF_LINE std::size_t ScanBlockBlanksFromPortable(const char* text, TRecordLayout& layout,
                                                                           std::size_t word, std::size_t found) {
    return ScanBlockBlanksFrom<TPortableMarks>(text, layout, word, found);
}

#if defined(ALTROVA_SSE2_STRATEGIES)
ALTROVA_KERNEL ALTROVA_OUT_OF_LINE void ScanBlanksFromSse2(const char (&line)[LineBufferSize], TRecordLayout& layout,
                                                           std::size_t word, std::size_t found) {
    ScanBlanksFrom<TSse2Marks>(line, layout, word, found);
}

ALTROVA_KERNEL ALTROVA_OUT_OF_LINE std::size_t ScanBlockBlanksFromSse2(const char* text, TRecordLayout& layout,
                                                                       std::size_t word, std::size_t found) {
    return ScanBlockBlanksFrom<TSse2Marks>(text, layout, word, found);
}
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
// Being out of line, this is not built as part of its entry and has to carry the AVX2 attribute
// itself.
ALTROVA_AVX2_TARGET ALTROVA_KERNEL ALTROVA_OUT_OF_LINE void
ScanBlanksFromAvx2(const char (&line)[LineBufferSize], TRecordLayout& layout, std::size_t word, std::size_t found) {
    ScanBlanksFrom<TAvx2Marks>(line, layout, word, found);
}

ALTROVA_AVX2_TARGET ALTROVA_KERNEL ALTROVA_OUT_OF_LINE std::size_t
ScanBlockBlanksFromAvx2(const char* text, TRecordLayout& layout, std::size_t word, std::size_t found) {
    return ScanBlockBlanksFrom<TAvx2Marks>(text, layout, word, found);
}
#endif

}  // namespace

ALTROVA_KERNEL void ScanRecordLayoutPortable(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    ScanLine<TPortableMarks, ScanBlanksFromPortable>(line, layout);
}

ALTROVA_KERNEL std::size_t ScanBlockLinePortable(const char* text, TRecordLayout& layout) {
    // The qualifier names the walk's template; the global ScanBlockLine goes through the active
    // kernel set instead.
    return RecordLayoutWalk::ScanBlockLine<TPortableMarks, ScanBlockBlanksFromPortable>(text, layout);
}

#if defined(ALTROVA_SSE2_STRATEGIES)
ALTROVA_KERNEL void ScanRecordLayoutSse2(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    ScanLine<TSse2Marks, ScanBlanksFromSse2>(line, layout);
}

ALTROVA_KERNEL std::size_t ScanBlockLineSse2(const char* text, TRecordLayout& layout) {
    return RecordLayoutWalk::ScanBlockLine<TSse2Marks, ScanBlockBlanksFromSse2>(text, layout);
}
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
ALTROVA_AVX2_TARGET ALTROVA_KERNEL void ScanRecordLayoutAvx2(const char (&line)[LineBufferSize],
                                                             TRecordLayout& layout) {
    ScanLine<TAvx2Marks, ScanBlanksFromAvx2>(line, layout);
}

ALTROVA_AVX2_TARGET ALTROVA_KERNEL std::size_t ScanBlockLineAvx2(const char* text, TRecordLayout& layout) {
    return RecordLayoutWalk::ScanBlockLine<TAvx2Marks, ScanBlockBlanksFromAvx2>(text, layout);
}
#endif

// Moves the non-blank bytes down over the blanks; out never passes in, so no byte is overwritten
// before it is read. With begin 2 and end 6 in "x, 1 2,y", the text becomes "12" at places 2 and
// 3, and the comma at 6 stays. The layout's blank map is not updated.
TFieldText StripFieldInPlace(char* line, std::size_t begin, std::size_t end) {
    char* const text = line + begin;
    char* out = text;
    for (const char* in = text; in != line + end; ++in) {
        if (*in != ' ' && *in != '\t') {
            *out++ = *in;
        }
    }
    return {text, out};
}
