// One conversion: reads every listed log in order, turns each usable record
// into a track point, writes one KML document and returns the message for the
// user. Raises no errors of its own; every outcome comes back as a value. The
// output path changes only when the whole run succeeds.
#pragma once

#include "ConversionTypes.h"
#include "DegreesMinutes.h"

TConversionOutcome RunConversion(const TConversionSettings& settings);

// A whole altitude in feet to metres: x / 3.2808 + 0.5, cut toward zero.
std::int32_t FeetToMetres(std::int32_t feet);
