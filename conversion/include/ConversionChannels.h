// The run of ConversionRun.h for a front end whose files are not the
// system's, as the web page's are: the inputs are opened with the system's
// calls but read through the caller's ReadInput, and the document goes to
// the caller block by block, in order, instead of into a file. The output
// path then only names the document in messages; an empty one is refused as
// a file that cannot be opened. What the caller keeps of a document the run
// dropped is the caller's: the run never leaves part of one behind.
#pragma once

#include "ConversionTypes.h"
#include "TrackSample.h"

#include <cstddef>
#include <cstdint>

struct TConversionChannels {
    // Reads up to count bytes of the input open as input, as the system's
    // read does: the number read, 0 at the end, -1 on an error.
    std::ptrdiff_t (*ReadInput)(std::intptr_t input, char* buffer, std::size_t count);
    // Called once the output is open, before the first block.
    void (*StartDocument)();
    // Keeps the next block; false when it cannot (no memory, no room), which
    // fails the run as a full disk does.
    bool (*AppendDocument)(const char* data, std::size_t count);
    // Called when a run that started the document fails.
    void (*DropDocument)();
};

// One run at a time: the channels stand in for the system's file calls
// until it returns.
TConversionOutcome RunConversion(const TConversionSettings& settings, TTrackSample& sample,
                                 const TConversionChannels& channels);
