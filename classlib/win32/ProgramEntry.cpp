// The process entry of the Windows program: makes the application object and
// hands over to the program's own entry, WinMain, whose result is the exit code.
#include "Win32Handles.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    char* argv[] = {nullptr};
    TApplication application(argc, argv);
    return WinMain();
}
