// One conversion: reads every listed log in order, turns each usable record
// into a track point, writes one KML document and returns how it ended (its
// kind, the file it names, the window's message), with the records read and
// the points written of each input. Raises no errors of its own; every
// outcome comes back as a value. The output path changes only when the whole
// run succeeds.
#pragma once

#include "ConversionTypes.h"
#include "TrackSample.h"

TConversionOutcome RunConversion(const TConversionSettings& settings);

// The same run, gathering a thinned sample of the track it writes into
// sample (started afresh) for a caller that draws it.
TConversionOutcome RunConversion(const TConversionSettings& settings, TTrackSample& sample);
