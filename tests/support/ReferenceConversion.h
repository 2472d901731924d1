// The conversion's rules written out plainly, as the reference that the
// fast conversion is held against: std::string lines, fields split by the
// plain splitting rule, numbers read character by character in the manner of
// atol and of scanf's %lf, the degrees-and-minutes and feet formulas as the
// rules state them, and printf's %.6f. Slow and obvious on purpose: it shares
// no code with the conversion but its settings type.
#pragma once

#include "ConversionTypes.h"

#include <string>
#include <vector>

// The lines a reader returns from a file's bytes: the data up to the first
// Ctrl-Z, carriage returns removed, cut after each line feed and after every
// 255 characters.
std::vector<std::string> ReferenceLines(std::string bytes);

// The coordinate lines (each with CR LF) a run over the logs, in order,
// writes with the settings' altitude source, forced feet and offset.
std::string ReferenceCoordinates(const std::vector<std::string>& logs, const TConversionSettings& settings);
