// The one source that sees the program's entry (WinMain) and the application
// object together; it includes no Windows header (see ProgramEntry.h).
#include "ProgramEntry.h"

#include "Application.h"
#include "ProcessEntry.h"

int RunProgram(int& argc, char** argv) {
    TApplication application(argc, argv);
    return WinMain();
}
