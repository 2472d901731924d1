// The process entry of the Linux program.
#include "ProcessEntry.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
