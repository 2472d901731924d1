// One conversion: reads every listed log in order, turns each usable record
// into a track point, writes one KML document and returns the message for the
// user. Raises no errors of its own; every outcome comes back as a value. The
// output path changes only when the whole run succeeds.
#pragma once

#include "ConversionTypes.h"

TConversionOutcome RunConversion(const TConversionSettings& settings);
