// The program's own entry, which the program defines: it makes its forms and
// runs them, and its result is the process's exit code. The back end's
// process entry (main on Linux, wWinMain on Windows) makes the application
// object and calls it through RunProgram (ProcessEntry.h).
//
// The name is the one the Windows API gives its own four-argument entry, and
// mingw-w64 gives both C linkage, so the two declarations cannot meet in one
// source. That is why this declaration has a header of its own: only the
// program's entry file and classlib/ProgramEntry.cpp include it, and neither
// includes a Windows header; the Win32 process entry calls RunProgram
// instead, so no header needs to rename or hide the system's declaration.
#pragma once

int WinMain();
