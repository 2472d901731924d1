// The form in which a path is handed to the Windows file API so that it may
// be of any length. Without it the API refuses paths of more than 260
// characters. The long form is "\\?\C:\..." for a drive and
// "\\?\UNC\server\share\..." for a network share; the system takes it
// literally: it resolves no "." or "..", turns no "/" into "\", drops no
// trailing dot or space and maps no device name such as NUL. So the long form
// is made only from a path that is already absolute and normalised (as
// GetFullPathNameW gives it) and does not end in a device name; any other path
// is handed back unchanged, and the system treats it exactly as it always has.
// Standard library only, so that it is tested on every platform.
#pragma once

#include <string>
#include <string_view>

// True for a path that the system already takes literally: "\\?\..." or
// "\??\...". Such a path must not be normalised again.
bool IsLiteralPathForm(std::wstring_view path);

// True when the name, with any extension and trailing spaces or dots, is one
// the system maps to a device in every folder: CON, PRN, AUX, NUL, COM0-9,
// LPT0-9 (and the superscript digits 1-3), CONIN$, CONOUT$.
bool IsDeviceName(std::wstring_view name);

// True when the whole path is such a name ("NUL", "con.kml", "COM1:"), with
// no folder before it: the device itself, opened as it stands in any current
// folder, as "/dev/null" is on POSIX systems.
bool IsDevicePath(std::wstring_view path);

// The long form of an absolute, normalised drive or network path ("C:\a\b",
// "\\server\share\a"); every other path unchanged.
std::wstring LongPathForm(std::wstring_view fullPath);
