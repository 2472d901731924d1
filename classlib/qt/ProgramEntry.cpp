// The process entry: makes the application object and hands over to the
// program's own entry, WinMain, whose result is the exit code.
#include "Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    return WinMain();
}
