#include "fast/Kernels.h"

#include "fast/CarriageReturns.h"
#include "fast/LineCopies.h"
#include "fast/RecordLayoutAvx512.h"

#include <cstdlib>
#include <iterator>

namespace {

// What a set needs of the processor beyond the build's target.
enum class TNeeds { Nothing, Avx2, Avx512 };

struct TBuiltSet {
    TKernels Kernels;
    TNeeds Needs;
};

// Plainest first; each set needs at least what the one before does.
constexpr TBuiltSet BuiltSets[] = {
    {{"portable", ScanRecordLayoutPortable, ScanBlockLinePortable, CopyUpToLineEndPortable,
      RemoveCarriageReturnsPortable},
     TNeeds::Nothing},
#if defined(ALTROVA_SSE2_STRATEGIES)
    {{"sse2", ScanRecordLayoutSse2, ScanBlockLineSse2, CopyUpToLineEndSse2, RemoveCarriageReturnsSse2},
     TNeeds::Nothing},
#endif
#if defined(ALTROVA_AVX2_STRATEGIES)
    {{"avx2", ScanRecordLayoutAvx2, ScanBlockLineAvx2, CopyUpToLineEndAvx2, RemoveCarriageReturnsAvx2}, TNeeds::Avx2},
#endif
#if defined(ALTROVA_AVX512_STRATEGIES)
    {{"avx512", ScanRecordLayoutAvx2, ScanBlockLineAvx512, CopyUpToLineEndAvx2, RemoveCarriageReturnsAvx2},
     TNeeds::Avx512},
#endif
};

constexpr std::size_t BuiltCount = std::size(BuiltSets);

// The kernels alone, in the same order, for the spans handed out.
struct TBuiltKernels {
    TKernels Sets[BuiltCount];
};

constexpr TBuiltKernels MakeBuiltKernels() {
    TBuiltKernels built{};
    for (std::size_t i = 0; i < BuiltCount; ++i) {
        built.Sets[i] = BuiltSets[i].Kernels;
    }
    return built;
}

constexpr TBuiltKernels Built = MakeBuiltKernels();

// The plainest set the build targets: SSE2 where it is built.
#if defined(ALTROVA_SSE2_STRATEGIES)
constexpr std::size_t PlainSet = 1;
#else
constexpr std::size_t PlainSet = 0;
#endif

bool Runs(TNeeds needs, TVectorSupport support) {
    switch (needs) {
    case TNeeds::Nothing: return true;
    case TNeeds::Avx2: return support.Avx2;
    case TNeeds::Avx512: return support.Avx512;
    }
    return false;
}

// The set in force. Starts as the plain set, which every processor the
// build targets runs, so that even a call made before the choice below (from
// another file's start-up) is safe.
constinit TKernels InForce = Built.Sets[PlainSet];

// Chosen once, as the process starts: asking on every line costs more than
// many a scan step.
const bool Chosen = [] {
    InForce = ChooseKernels(VectorSupportOf(ReadProcessorBits()), std::getenv("ALTROVA_PLAIN_VECTORS") != nullptr);
    return true;
}();

}  // namespace

std::span<const TKernels> KernelsFor(TVectorSupport support) {
    std::size_t count = 0;
    while (count < BuiltCount && Runs(BuiltSets[count].Needs, support)) {
        ++count;
    }
    return {Built.Sets, count};
}

const TKernels& ChooseKernels(TVectorSupport support, bool plainVectorsAsked) {
    return plainVectorsAsked ? Built.Sets[PlainSet] : KernelsFor(support).back();
}

const TKernels& ActiveKernels() { return InForce; }

TKernelsInForce::TKernelsInForce(const TKernels& kernels) : Before(InForce) { InForce = kernels; }

TKernelsInForce::~TKernelsInForce() { InForce = Before; }

// The entry points of the callers: one call through the set in force.

void ScanRecordLayout(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    InForce.ScanRecordLayout(line, layout);
}

std::size_t ScanBlockLine(const char* text, TRecordLayout& layout) { return InForce.ScanBlockLine(text, layout); }

char* RemoveCarriageReturns(char* firstReturn, char* end) { return InForce.RemoveCarriageReturns(firstReturn, end); }
