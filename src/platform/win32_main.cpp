// The entry point of the Windows program: its arguments come from the C
// runtime, as on every other system.
#include <windows.h>

#include <cstdlib>

#include "shell/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return run_program(__argc, __argv);
}
