// Writes a run's track points as the document's coordinate lines, each one
// late: a point is written when the next one is put, or when the log ends,
// so that its formatting does not wait for the arithmetic that made it: the
// processor overlaps that arithmetic with the next line's reading.
#pragma once

#include "KmlTrackDocument.h"
#include "files/ByteStreams.h"

class TTrackPointWriter {
public:
    explicit TTrackPointWriter(TOutputStream& output) : Output(output) {}
    TTrackPointWriter(const TTrackPointWriter&) = delete;
    TTrackPointWriter& operator=(const TTrackPointWriter&) = delete;

    // Writes the point held back, if any, and holds this one back. Inlined,
    // with the write, so that the record loop formats its usual point
    // without a call.
    [[gnu::always_inline]] void Put(const TTrackPoint& point) {
        WriteHeld();
        Held = point;
        Holding = true;
    }

    // Writes the point held back, if any, at the end of a log. False when a
    // write has failed, now or before.
    bool Flush() {
        WriteHeld();
        Holding = false;
        return !Output.Failed();
    }

    // A write has failed: the document cannot be completed.
    bool Failed() const { return Output.Failed(); }

private:
    [[gnu::always_inline]] void WriteHeld() {
        if (Holding) {
            WriteKmlPoint(Output, Held.Longitude, Held.Latitude, Held.Altitude);
        }
    }

    TOutputStream& Output;
    TTrackPoint Held{};
    bool Holding = false;
};
