// Completing the output name chosen in the save dialog: a name without an
// extension gets ".kml". A name has an extension when a full stop follows its
// last folder separator, so a full stop in a folder name does not count and a
// name ending in a full stop has one. Any extension blocks the completion.
#pragma once

#include <string>
#include <string_view>

bool HasExtension(std::string_view path, std::string_view folderSeparators);
std::string AppendKmlExtension(std::string_view path, std::string_view folderSeparators);
