// The path the Windows file layer hands to the system for a path as the user
// gave it: made absolute and normalised by the system's own rules (against
// the current folder, "/" read as "\", "." and ".." resolved), then put in
// the long form so that its length does not matter. Windows only.
#pragma once

#include <filesystem>
#include <string>

std::wstring ApiPath(const std::filesystem::path& path);
