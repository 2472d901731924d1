// What the back end's process entry calls: makes the application object
// from the process's arguments, then runs the program's entry (WinMain) and
// returns its result as the exit code.
#pragma once

int RunProgram(int& argc, char** argv);
