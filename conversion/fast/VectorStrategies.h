// Which instruction sets beyond the baseline the kernels may use: the
// compiler's side (which sets are built) and the processor's (which run).
//
// On x86-64 with GCC or Clang, AVX2 kernels and AVX-512 kernels are built
// beside the SSE2 and portable ones, each in functions that carry their own
// target attribute (never whole files built for a wider set, so that inline
// helpers shared with the plain kernels stay plain).
//
// The wide kernels are small enough that their 32- and 64-byte vectors stay
// in registers: GCC for 64-bit Windows does not align the stack for spilling
// them, so keep it that way (the Windows build's object code has no 32- or
// 64-byte stack access in them today; the blank paths save the 16-byte
// registers the 64-bit Windows calling convention keeps, with unaligned
// stores, which any stack takes).
//
// The processor side is split in two: VectorSupportOf decides from the
// feature bits alone, so it can be held against the bits of real processors;
// ReadProcessorBits reads this processor's.
#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
// SSE2 kernels: the build targets SSE2, as every x86-64 build does.
#define ALTROVA_SSE2_STRATEGIES 1
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ALTROVA_AVX2_STRATEGIES 1
// The instruction sets an AVX2 kernel is compiled for.
#define ALTROVA_AVX2_TARGET __attribute__((target("avx2,bmi")))
#define ALTROVA_AVX512_STRATEGIES 1
// The instruction sets an AVX-512 kernel is compiled for.
#define ALTROVA_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

// The processor's feature bits that the choice reads. All zero where the
// processor does not report them (no leaf 7, or no XGETBV without OSXSAVE).
struct TProcessorBits {
    std::uint32_t Leaf1Ecx;    // CPUID leaf 1, ECX
    std::uint32_t Leaf7Ebx;    // CPUID leaf 7 subleaf 0, EBX
    std::uint32_t Leaf7Ecx;    // CPUID leaf 7 subleaf 0, ECX
    std::uint64_t SavedState;  // XCR0: the register state the system saves on a task switch
};

// The wider kernel sets a processor can run.
struct TVectorSupport {
    // AVX2 with BMI1 and POPCNT (as every processor with AVX2 has), and the
    // system saves the YMM registers.
    bool Avx2;
    // All of Avx2, and AVX512F, AVX512BW, AVX512DQ, AVX512VL, AVX512VBMI2 and
    // BMI2 (every processor with VBMI2 has the rest), and the system saves
    // the opmask and ZMM registers.
    bool Avx512;

    bool operator==(const TVectorSupport&) const = default;
};

// What the bits allow, whatever this build has.
TVectorSupport VectorSupportOf(const TProcessorBits& bits);

// This processor's bits; all zero where no wider kernel is built.
TProcessorBits ReadProcessorBits();
