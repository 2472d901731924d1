// The conversion as the web page's worker calls it: the run of the desktop,
// over the same byte streams, with the inputs on a file system that reads the
// browser's File objects where they lie, and the document kept as the list of
// blocks the stream writes (Module.documentBlocks), which the worker hands to
// the browser as it is: a file in memory would grow by copying and hold the
// document several times over; or, where the worker asks, written block by
// block into a file of the origin's private file system. Beside the
// outcome's kind, the run leaves the path it names (Module.outcomePath), what
// it made of each input (Module.made) and a thinned sample of the track for
// drawing (Module.track). The worker's script turns the path back into the
// name the user knows, and the page words the message.
#include "ConversionChannels.h"
#include "KmlFileName.h"
#include "Utf8Path.h"
#include "ZOffsetText.h"

#include <emscripten/emscripten.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The bodies of EM_JS are JavaScript, which clang-format would take for C++:
// each is kept out of its reach, between clang-format off and on.

// Reads from the File that WORKERFS mounted at the descriptor, where it lies,
// and tells the page how many bytes the run has read so far. The browser is
// asked for a few mebibytes at a time (ReadAheadBytes), as each request
// costs far more than the bytes it brings; the stream's blocks are served
// from that. A File the browser can no longer read (removed or changed since
// it was chosen) fails the read, as a read error does on the desktop,
// instead of ending the whole run. Each buffer is let go at once, by handing
// it to a message port whose other end is closed: left to the collector, a
// run over a large log held hundreds of megabytes of them.
// clang-format off
EM_JS(int, ReadFromBrowserFile, (int descriptor, char* buffer, int count), {
    const ReadAheadBytes = 8 * 1024 * 1024;
    try {
        const stream = FS.getStream(descriptor);
        const file = stream.node.contents;
        if (!Module.fileReader) {
            Module.fileReader = new FileReaderSync();
            Module.blockSink = new MessageChannel();
            Module.blockSink.port2.close();
        }
        let ahead = stream.readAhead;
        if (!ahead || stream.position < ahead.start || stream.position >= ahead.start + ahead.bytes.length) {
            if (ahead) {
                Module.blockSink.port1.postMessage(null, [ahead.bytes.buffer]);
                stream.readAhead = null;
            }
            const end = Math.min(stream.position + Math.max(count, ReadAheadBytes), file.size);
            if (end <= stream.position) {
                return 0;
            }
            const block = Module.fileReader.readAsArrayBuffer(file.slice(stream.position, end));
            ahead = stream.readAhead = { start: stream.position, bytes: new Uint8Array(block) };
        }
        const from = stream.position - ahead.start;
        const read = Math.min(count, ahead.bytes.length - from);
        HEAPU8.set(ahead.bytes.subarray(from, from + read), buffer);
        stream.position += read;
        Module.onBytesRead(read);
        return read;
    } catch (error) {
        return -1;
    }
});
// clang-format on

std::ptrdiff_t ReadInput(std::intptr_t input, char* buffer, std::size_t count) {
    return ReadFromBrowserFile(static_cast<int>(input), buffer, static_cast<int>(count));
}

// When the worker has set Module.documentSink ({ access, at }: a
// FileSystemSyncAccessHandle of a file of the origin's private file system
// and the offset to write at), each block goes straight into that file as it
// is made and the tab keeps no copy; otherwise the blocks are kept in
// Module.documentBlocks.
// clang-format off
EM_JS(void, StartDocumentBlocks, (), {
    if (Module.documentSink) {
        Module.documentSink.access.truncate(0);
        Module.documentSink.at = 0;
    } else {
        Module.documentBlocks = [];
    }
});
// clang-format on

// False when the block could not be kept: no memory left for it, or the
// file refused some of its bytes (no room on the disk).
// clang-format off
EM_JS(int, AppendDocumentBlock, (const char* data, int count), {
    try {
        const sink = Module.documentSink;
        if (sink) {
            const written = sink.access.write(HEAPU8.subarray(data, data + count), { at: sink.at });
            sink.at += written;
            return written === count ? 1 : 0;
        }
        Module.documentBlocks.push(HEAPU8.slice(data, data + count));
        return 1;
    } catch (error) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, DropDocumentBlocks, (), {
    if (Module.documentSink) {
        try {
            Module.documentSink.access.truncate(0);
        } catch (error) {
            // The worker removes the file anyway.
        }
        Module.documentSink.at = 0;
    } else {
        Module.documentBlocks = null;
    }
});
// clang-format on

bool AppendDocument(const char* data, std::size_t count) {
    return AppendDocumentBlock(data, static_cast<int>(count)) != 0;
}

// What the run made, for the page: Module.made = { inputs: [{ records,
// points }, ...], records, points }, an entry for each input the run opened,
// in order. Counts reach JavaScript as doubles, exact below 2^53.
// clang-format off
EM_JS(void, StartMade, (double records, double points),
      { Module.made = { inputs: [], records: records, points: points }; });
EM_JS(void, AddInputMade, (double records, double points),
      { Module.made.inputs.push({ records: records, points: points }); });
// clang-format on

// The sample of the track as Module.track, a Float64Array of longitude,
// latitude and altitude for each point, copied out of the module's memory;
// empty when no point was written.
// clang-format off
EM_JS(void, SetTrack, (const double* values, int count),
      { Module.track = HEAPF64.slice(values >> 3, (values >> 3) + count); });
// clang-format on

void HandOverMade(const TConversionOutcome& outcome, const TTrackSample& sample) {
    const TInputMade total = TotalMade(outcome);
    StartMade(static_cast<double>(total.Records), static_cast<double>(total.TrackPoints));
    for (const TInputMade& made : outcome.InputsMade) {
        AddInputMade(static_cast<double>(made.Records), static_cast<double>(made.TrackPoints));
    }
    std::vector<double> values;
    const std::vector<TSampledPoint> points = sample.Points();
    values.reserve(3 * points.size());
    for (const TSampledPoint& point : points) {
        values.insert(values.end(), {point.Longitude, point.Latitude, point.Altitude});
    }
    SetTrack(values.data(), static_cast<int>(values.size()));
}

// The outcome's path as Module.outcomePath, UTF-8 text; empty when it names
// no file.
// clang-format off
EM_JS(void, SetOutcomePath, (const char* path), { Module.outcomePath = UTF8ToString(path); });
// clang-format on

// The outcome's kind as the page's script names it.
const char* KindName(TOutcomeKind kind) {
    switch (kind) {
    case TOutcomeKind::Complete: return "complete";
    case TOutcomeKind::OutputIsAnInput: return "outputIsAnInput";
    case TOutcomeKind::OutputNotOpened: return "outputNotOpened";
    case TOutcomeKind::InputNotOpened: return "inputNotOpened";
    case TOutcomeKind::ReadFailed: return "readFailed";
    case TOutcomeKind::WriteFailed: return "writeFailed";
    }
    return "unknown";
}

}  // namespace

extern "C" {

// Runs one conversion and returns the name of its outcome's kind
// ("complete", "inputNotOpened", ...; see KindName), leaving
// Module.outcomePath, Module.made and Module.track (see HandOverMade). inputs
// holds the input paths, each followed by a line feed; zOffset is the ZOffset
// box's text, read as the window reads it.
EMSCRIPTEN_KEEPALIVE const char* ConvertLogs(const char* inputs, const char* output, const char* description,
                                             int altitudeSource, int forceFeet, const char* zOffset) {
    TConversionSettings settings;
    for (std::string_view rest = inputs; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        settings.InputFiles.push_back(PathFromUtf8(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    settings.OutputFile = PathFromUtf8(output);
    settings.Description = description;
    settings.AltitudeSource = static_cast<TAltitudeSource>(altitudeSource);
    settings.ForceFeet = forceFeet != 0;
    settings.ZOffset = ReadZOffset(zOffset);

    const TConversionChannels channels = {ReadInput, StartDocumentBlocks, AppendDocument, DropDocumentBlocks};
    TTrackSample sample;
    const TConversionOutcome outcome = RunConversion(settings, sample, channels);
    HandOverMade(outcome, sample);
    SetOutcomePath(Utf8FromPath(outcome.Path).c_str());
    return KindName(outcome.Kind);
}

// The output name as the window completes a chosen name: ".kml" appended
// when the name has no extension.
EMSCRIPTEN_KEEPALIVE const char* CompleteOutputName(const char* name) {
    static std::string completed;
    completed = AppendKmlExtension(name, "/\\");
    return completed.c_str();
}
}
