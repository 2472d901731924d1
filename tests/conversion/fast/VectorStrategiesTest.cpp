/*
 * Checks VectorSupportOf, which turns a processor's feature words and saved register state into
 * two answers: whether the AVX2 kernels and whether the AVX-512 kernels may run. BitsOf builds
 * those words from a list of named features, so the first two tests run the same on any machine.
 * The first sets whole processors against expected answers, the second takes single bits away from
 * a full set to show which answer depends on which bit. The last one feeds in the words
 * ReadProcessorBits finds on the running machine.
 */
#include "fast/VectorStrategies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

// The feature bits by name, as the processor manuals number them, so that
// each row below reads as the feature list of a real processor.
enum TFeature {
    // CPUID leaf 1, ECX
    Sse3,
    Ssse3,
    Sse41,
    Sse42,
    Popcnt,
    Xsave,
    OsXsave,
    Avx,
    // CPUID leaf 7, EBX
    Bmi1,
    Avx2,
    Bmi2,
    Avx512F,
    Avx512Dq,
    Avx512Cd,
    Avx512Bw,
    Avx512Vl,
    // CPUID leaf 7, ECX
    Avx512Vbmi,
    Avx512Vbmi2,
};

// The enumerators' own values are not bit positions; the switch maps each to its register word and
// bit. The saved state is passed apart from the features, so a row can pair a processor with a
// system that saves less than it has.
TProcessorBits BitsOf(std::initializer_list<TFeature> features, std::uint64_t savedState) {
    TProcessorBits bits{0, 0, 0, savedState};
    for (const TFeature feature : features) {
        // There is no default: an enumerator added without a case here would set no bit, and its
        // row would describe a lesser processor than it lists.
        switch (feature) {
        case Sse3: bits.Leaf1Ecx |= 1u << 0; break;
        case Ssse3: bits.Leaf1Ecx |= 1u << 9; break;
        case Sse41: bits.Leaf1Ecx |= 1u << 19; break;
        case Sse42: bits.Leaf1Ecx |= 1u << 20; break;
        case Popcnt: bits.Leaf1Ecx |= 1u << 23; break;
        case Xsave: bits.Leaf1Ecx |= 1u << 26; break;
        case OsXsave: bits.Leaf1Ecx |= 1u << 27; break;
        case Avx: bits.Leaf1Ecx |= 1u << 28; break;
        case Bmi1: bits.Leaf7Ebx |= 1u << 3; break;
        case Avx2: bits.Leaf7Ebx |= 1u << 5; break;
        case Bmi2: bits.Leaf7Ebx |= 1u << 8; break;
        case Avx512F: bits.Leaf7Ebx |= 1u << 16; break;
        case Avx512Dq: bits.Leaf7Ebx |= 1u << 17; break;
        case Avx512Cd: bits.Leaf7Ebx |= 1u << 28; break;
        case Avx512Bw: bits.Leaf7Ebx |= 1u << 30; break;
        // The literal has to be unsigned, as bit 31 is the sign bit of an int.
        case Avx512Vl: bits.Leaf7Ebx |= 1u << 31; break;
        case Avx512Vbmi: bits.Leaf7Ecx |= 1u << 1; break;
        case Avx512Vbmi2: bits.Leaf7Ecx |= 1u << 6; break;
        }
    }
    return bits;
}

// XCR0 as systems set it: x87 and SSE state; with AVX's upper YMM halves;
// with AVX-512's opmask and ZMM state too.
constexpr std::uint64_t SseSaved = 0x3;
constexpr std::uint64_t YmmSaved = 0x7;
// YmmSaved plus 0x20 for the opmasks, 0x40 for the upper halves of ZMM0-15 and 0x80 for ZMM16-31;
// bits 3 and 4 stay clear.
constexpr std::uint64_t ZmmSaved = 0xE7;

// Real processors' feature sets, and systems that save less than the
// processor has, against the kernel sets they may run.
TEST(VectorStrategies, SupportFollowsTheFeatureBitsOfRealProcessors) {
    struct TRow {
        const char* Name;
        TProcessorBits Bits;
        TVectorSupport Expected;
    };
    const std::initializer_list<TFeature> haswell = {Sse3,    Ssse3, Sse41, Sse42, Popcnt, Xsave,
                                                     OsXsave, Avx,   Bmi1,  Avx2,  Bmi2};
    // Everything the AVX-512 set asks for except VBMI2, so only the AVX2 set is expected.
    const std::initializer_list<TFeature> skylakeX = {Sse3,     Ssse3,    Sse41,    Sse42,   Popcnt, Xsave,
                                                      OsXsave,  Avx,      Bmi1,     Avx2,    Bmi2,   Avx512F,
                                                      Avx512Dq, Avx512Cd, Avx512Bw, Avx512Vl};
    const std::initializer_list<TFeature> iceLake = {Sse3,     Ssse3,    Sse41,    Sse42,    Popcnt,     Xsave,
                                                     OsXsave,  Avx,      Bmi1,     Avx2,     Bmi2,       Avx512F,
                                                     Avx512Dq, Avx512Cd, Avx512Bw, Avx512Vl, Avx512Vbmi, Avx512Vbmi2};
    // Expected gives AVX2 first, then AVX-512. Masking ZmmSaved leaves 0xC7 without the opmasks
    // and 0x67 without ZMM16-31; both still contain 0x7, so AVX2 stays. Some rows differ from
    // Haswell in more than one bit, as the one without BMI1 also lacks BMI2; the next test
    // separates such bits.
    const TRow rows[] = {
        {"SSE2 only (first x86-64 processors)", BitsOf({}, 0), {false, false}},
        {"SSE4.2 and POPCNT, no AVX (Nehalem)", BitsOf({Sse3, Ssse3, Sse41, Sse42, Popcnt}, 0), {false, false}},
        {"AVX without AVX2 (Sandy Bridge)",
         BitsOf({Sse3, Ssse3, Sse41, Sse42, Popcnt, Xsave, OsXsave, Avx}, YmmSaved),
         {false, false}},
        {"AVX2 (Haswell)", BitsOf(haswell, YmmSaved), {true, false}},
        {"AVX2 under a system without XSAVE (OSXSAVE clear)",
         BitsOf({Sse3, Ssse3, Sse41, Sse42, Popcnt, Xsave, Avx, Bmi1, Avx2, Bmi2}, 0),
         {false, false}},
        {"AVX2 under a system that saves no YMM state", BitsOf(haswell, SseSaved), {false, false}},
        {"AVX2 with BMI1 hidden by a virtual machine",
         BitsOf({Sse3, Ssse3, Sse41, Sse42, Popcnt, Xsave, OsXsave, Avx, Avx2}, YmmSaved),
         {false, false}},
        {"AVX-512 without VBMI2 (Skylake-X)", BitsOf(skylakeX, ZmmSaved), {true, false}},
        {"AVX-512 F and CD only (Knights Landing)",
         BitsOf({Sse3, Ssse3, Sse41, Sse42, Popcnt, Xsave, OsXsave, Avx, Bmi1, Avx2, Bmi2, Avx512F, Avx512Cd},
                ZmmSaved),
         {true, false}},
        {"AVX-512 with VBMI2 (Ice Lake, Zen 4)", BitsOf(iceLake, ZmmSaved), {true, true}},
        {"Ice Lake under a system that saves no ZMM state", BitsOf(iceLake, YmmSaved), {true, false}},
        {"Ice Lake under a system that saves ZMM but not the opmasks",
         BitsOf(iceLake, ZmmSaved & ~0x20u),
         {true, false}},
        {"Ice Lake under a system that saves only ZMM0-15", BitsOf(iceLake, ZmmSaved & ~0x80u), {true, false}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TVectorSupport support = VectorSupportOf(row.Bits);
        EXPECT_EQ(support.Avx2, row.Expected.Avx2);
        EXPECT_EQ(support.Avx512, row.Expected.Avx512);
    }
}

// Every bit that a set needs is needed: with any one of them cleared from
// an Ice Lake, the set no longer runs.
TEST(VectorStrategies, EachNeededBitIsNeeded) {
    const TProcessorBits iceLake = BitsOf({Sse3, Ssse3, Sse41, Sse42, Popcnt, Xsave, OsXsave, Avx, Bmi1, Avx2, Bmi2,
                                           Avx512F, Avx512Dq, Avx512Cd, Avx512Bw, Avx512Vl, Avx512Vbmi, Avx512Vbmi2},
                                          ZmmSaved);
    struct TRow {
        const char* Name;
        // A pointer to member, so one loop can clear a bit in whichever register word the row
        // names.
        std::uint32_t TProcessorBits::*Word;
        std::uint32_t Bit;
        // Only the AVX2 answer varies between rows: AVX-512 also needs all that AVX2 needs, so it
        // is lost in every one.
        bool Avx2Stays;
    };
    const TRow rows[] = {
        {"POPCNT", &TProcessorBits::Leaf1Ecx, 1u << 23, false},
        {"OSXSAVE", &TProcessorBits::Leaf1Ecx, 1u << 27, false},
        {"AVX", &TProcessorBits::Leaf1Ecx, 1u << 28, false},
        {"BMI1", &TProcessorBits::Leaf7Ebx, 1u << 3, false},
        {"AVX2", &TProcessorBits::Leaf7Ebx, 1u << 5, false},
        {"BMI2", &TProcessorBits::Leaf7Ebx, 1u << 8, true},
        {"AVX512F", &TProcessorBits::Leaf7Ebx, 1u << 16, true},
        {"AVX512DQ", &TProcessorBits::Leaf7Ebx, 1u << 17, true},
        {"AVX512BW", &TProcessorBits::Leaf7Ebx, 1u << 30, true},
        {"AVX512VL", &TProcessorBits::Leaf7Ebx, 1u << 31, true},
        {"AVX512VBMI2", &TProcessorBits::Leaf7Ecx, 1u << 6, true},
    };
    // Must hold first, or the rows below could find AVX-512 missing for some reason other than the
    // cleared bit. The parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    ASSERT_EQ(VectorSupportOf(iceLake), (TVectorSupport{true, true}));
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // A fresh copy for each row, so that cleared bits do not add up.
        TProcessorBits bits = iceLake;
        bits.*row.Word &= ~row.Bit;
        EXPECT_EQ(VectorSupportOf(bits), (TVectorSupport{row.Avx2Stays, false}));
    }
    // Clearing 0x4 turns 0xE7 into 0xE3 and ends both sets; clearing 0x20 gives 0xC7 and ends only
    // AVX-512. Hence the comparison with 0x4 below.
    for (const std::uint64_t state : {0x2u, 0x4u, 0x20u, 0x40u, 0x80u}) {
        // The message prints the state in decimal, so 0x80 shows as 128.
        SCOPED_TRACE(testing::Message() << "saved state without bit " << state);
        TProcessorBits bits = iceLake;
        bits.SavedState &= ~state;
        EXPECT_EQ(VectorSupportOf(bits), (TVectorSupport{state > 0x4, false}));
    }
}

// This processor's bits, read for real, give the support the compiler's own
// detection finds (which also asks whether the system saves the registers).
TEST(VectorStrategies, ThisProcessorsBitsAgreeWithTheCompilersDetection) {
    const TVectorSupport support = VectorSupportOf(ReadProcessorBits());
#if defined(ALTROVA_AVX2_STRATEGIES)
    __builtin_cpu_init();
    // AVX2 alone is not enough: the kernels' set also takes in BMI1 and POPCNT, matching the rows
    // above that lose AVX2 support.
    EXPECT_EQ(support.Avx2,
              __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt"));
    // BMI2 is asked for here and not above, because losing it costs only the AVX-512 set.
    EXPECT_EQ(support.Avx512, support.Avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
                                  __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2"));
#else
    // In a build without these strategies neither set may be reported, whatever the processor has.
    EXPECT_EQ(support, (TVectorSupport{false, false}));
#endif
}

}  // namespace
