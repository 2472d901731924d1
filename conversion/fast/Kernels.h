// The table of kernels: for each instruction set the fast paths are built
// for, one set of kernels that do the same jobs and give the same results.
// One set is chosen once a process (ActiveKernels), and every caller goes
// through it: the record loop's ScanRecordLayout and ScanBlockLine, the input
// stream's line copies and its removal of carriage returns.
//
// The sets, plainest first:
//   "portable"  8-byte words in plain integer arithmetic, on every processor
//               (WebAssembly has this one alone);
//   "sse2"      16-byte vectors, where the build targets SSE2 (every x86-64);
//   "avx2"      32-byte vectors with BMI1 and POPCNT;
//   "avx512"    the AVX2 set with an AVX-512 (VBMI2) block line scan.
// The wider two are built on x86-64 with GCC or Clang (VectorStrategies.h)
// and run where the processor and the system support them.
//
// The active set is the widest available one, unless the environment
// variable ALTROVA_PLAIN_VECTORS is set (to any value): then it is the
// plainest set the build targets, SSE2 on x86-64, so that a run and its
// measurements cover that set on any machine. The portable set is never
// chosen where SSE2 is built: it stays available for the tests.
//
// Two small fast paths choose at compile time instead and are not in the
// table: the rounding of a coordinate pair (SixDecimalFormat.h) and the
// digits of a decimal number (DigitWords.h) are inlined into each field,
// where an indirect call would cost more than the work, and their only
// choice is SSE2 or portable, which the target fixes. Their tests hold each
// form that is built against the portable one.
#pragma once

#include "fast/LineBuffer.h"
#include "fast/RecordLayout.h"
#include "fast/VectorStrategies.h"

#include <cstddef>
#include <span>

struct TKernels {
    // The set's name, as above.
    const char* Name;
    // ScanRecordLayout: lays out a record line held in the line buffer.
    void (*ScanRecordLayout)(const char (&line)[LineBufferSize], TRecordLayout& layout);
    // ScanBlockLine: lays out a record line where it lies in the input block.
    std::size_t (*ScanBlockLine)(const char* text, TRecordLayout& layout);
    // A line copy (LineCopies.h): copies up to the first line end.
    std::size_t (*CopyLine)(char* dest, const char* src);
    // Removes the carriage returns of a block (CarriageReturns.h).
    char* (*RemoveCarriageReturns)(char* firstReturn, char* end);
};

// The built sets a processor with the given support runs, plainest first.
std::span<const TKernels> KernelsFor(TVectorSupport support);

// The set a process chooses: the widest of KernelsFor(support), or the
// plainest the build targets when plain vectors are asked for.
const TKernels& ChooseKernels(TVectorSupport support, bool plainVectorsAsked);

// The set in force: chosen once, as the process starts, from this processor
// and ALTROVA_PLAIN_VECTORS (unless a test put another in force).
const TKernels& ActiveKernels();

// Puts a set in force for its lifetime, for tests that run whole
// conversions under each available set; restores the one before after.
// Not for use while another thread converts.
class TKernelsInForce {
public:
    explicit TKernelsInForce(const TKernels& kernels);
    ~TKernelsInForce();
    TKernelsInForce(const TKernelsInForce&) = delete;
    TKernelsInForce& operator=(const TKernelsInForce&) = delete;

private:
    TKernels Before;
};
