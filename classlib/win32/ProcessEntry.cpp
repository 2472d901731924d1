// The process entry of the Windows program. The Unicode entry takes no
// arguments of ours: the program reads none.
#include "Win32Api.h"

#include "ProcessEntry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    char* argv[] = {nullptr};
    return RunProgram(argc, argv);
}
