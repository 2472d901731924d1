#include "ConversionRun.h"

#include "KmlTrackDocument.h"
#include "RecordJudge.h"
#include "RecordLines.h"
#include "TrackPointWriter.h"
#include "Utf8Path.h"
#include "files/ByteStreams.h"
#include "files/PlatformFiles.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window's words for each kind of outcome.
std::string WindowText(TOutcomeKind kind, const std::filesystem::path& path) {
    switch (kind) {
    case TOutcomeKind::Complete: return "Conversion Complete";
    case TOutcomeKind::OutputIsAnInput: return "Unable to write " + Utf8FromPath(path) + ": it is also an input";
    case TOutcomeKind::OutputNotOpened:
    case TOutcomeKind::InputNotOpened: return "Unable to open " + Utf8FromPath(path);
    case TOutcomeKind::ReadFailed: return "Unable to read " + Utf8FromPath(path);
    case TOutcomeKind::WriteFailed: return "Unable to write " + Utf8FromPath(path);
    }
    return {};
}

// The outcome of a run that ended so, with what it had made until then.
TConversionOutcome Outcome(TOutcomeKind kind, const std::filesystem::path& path, std::vector<TInputMade> made = {}) {
    const bool complete = kind == TOutcomeKind::Complete;
    return {WindowText(kind, path), complete ? "Altrova" : "Altrova Error", !complete, std::move(made), kind, path};
}

// Replacing an input by the document would destroy the log, perhaps the
// user's only copy: the same file, under whatever name, is refused.
bool OutputIsAnInput(const TConversionSettings& settings) {
    const std::optional<PlatformFiles::TFileIdentity> output = PlatformFiles::IdentityOf(settings.OutputFile);
    // Without this return, an input that also has no identity would count as a match, since two
    // empty optionals compare equal.
    if (!output) {
        return false;
    }
    for (const std::filesystem::path& path : settings.InputFiles) {
        if (PlatformFiles::IdentityOf(path) == output) {
            return true;
        }
    }
    return false;
}

// The points of a run that is sampled: each written, and taken by the sample.
class TSampledTrackPointWriter {
public:
    TSampledTrackPointWriter(TTrackPointWriter& points, TTrackSample& sample) : Points(points), Sample(sample) {}

    [[gnu::always_inline]] void Put(const TTrackPoint& point) {
        Points.Put(point);
        Sample.Add(point.Longitude, point.Latitude, point.Altitude);
    }
    bool Failed() const { return Points.Failed(); }

private:
    TTrackPointWriter& Points;
    TTrackSample& Sample;
};

// The records of one log, read until its end or a failed write, each usable
// one put to points; counts them as it goes. One loop for both kinds of
// writer, so that a run without a sample does not test for one per point.
// Each kind's loop stays a function of its own: inlined side by side into
// the run, the usual loop ran about 5 % slower in the benchmark.
template <class TPoints>
[[gnu::noinline]] TInputMade ConvertRecords(TRecordLines& lines, TRecordRules& rules, TPoints& points) {
    TInputMade made;
    TRecordLine record;
    TTrackPoint point;
    while (!points.Failed() && lines.Next(record)) {
        ++made.Records;
        if (JudgeRecord(record, rules, point)) {
            points.Put(point);
            ++made.TrackPoints;
        }
    }
    return made;
}

TConversionOutcome Run(const TConversionSettings& settings, TTrackSample* sample) {
    if (OutputIsAnInput(settings)) {
        return Outcome(TOutcomeKind::OutputIsAnInput, settings.OutputFile);
    }
    TOutputStream output;
    if (!output.Open(settings.OutputFile)) {
        return Outcome(TOutcomeKind::OutputNotOpened, settings.OutputFile);
    }
    WriteKmlHeader(output, settings.Description, settings.AltitudeSource);

    TRecordRules rules(settings);
    TTrackPointWriter points(output);
    std::optional<TSampledTrackPointWriter> sampledPoints;
    if (sample) {
        sample->Restart();
        sampledPoints.emplace(points, *sample);
    }
    std::vector<TInputMade> made;
    made.reserve(settings.InputFiles.size());
    TInputStream input;
    for (const std::filesystem::path& path : settings.InputFiles) {
        if (!input.Open(path)) {
            return Outcome(TOutcomeKind::InputNotOpened, path, std::move(made));
        }
        TRecordLines lines(input);
        BeginLog(rules, lines.Header());
        made.push_back(sampledPoints ? ConvertRecords(lines, rules, *sampledPoints)
                                     : ConvertRecords(lines, rules, points));
        if (!points.Flush()) {
            return Outcome(TOutcomeKind::WriteFailed, settings.OutputFile, std::move(made));
        }
        if (input.Failed()) {
            return Outcome(TOutcomeKind::ReadFailed, path, std::move(made));
        }
        input.Close();
    }

    WriteKmlFooter(output);
    if (!output.Commit()) {
        return Outcome(TOutcomeKind::WriteFailed, settings.OutputFile, std::move(made));
    }
    return Outcome(TOutcomeKind::Complete, {}, std::move(made));
}

}  // namespace

TConversionOutcome RunConversion(const TConversionSettings& settings) { return Run(settings, nullptr); }

TConversionOutcome RunConversion(const TConversionSettings& settings, TTrackSample& sample) {
    return Run(settings, &sample);
}
