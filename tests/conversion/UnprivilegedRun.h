// Conversion runs that permission bits bind even when the tests run as root:
// there the run is made by a child process as the unprivileged user nobody,
// whose outcome comes back through a pipe; as anybody else the run is made in
// this process. POSIX systems only; under Node, whose process cannot fork,
// Node itself must run as an unprivileged user.
#pragma once

#include "ConversionRun.h"

#include <filesystem>
#include <string>

// An outcome as a child process sends it back: its kind, its path and its
// text, each followed by NUL. Read back from those three fields; fields that
// do not name a kind give a kind of none, with the text kept for the message.
std::string OutcomeFields(const TConversionOutcome& outcome);
TConversionOutcome OutcomeFromFields(const std::string& kind, const std::string& path, const std::string& text);

TConversionOutcome RunAsUnprivilegedUser(const TConversionSettings& settings);

// Hands the folder and everything in it to the user RunAsUnprivilegedUser
// runs as, so that what that user may do there is what its owner may do.
// Nothing to hand over when the tests do not run as root.
void GiveToUnprivilegedUser(const std::filesystem::path& folder);
