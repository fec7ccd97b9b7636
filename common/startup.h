// The start that both programs' WinMain share, before each goes its own way.
#ifndef SWEEPNET_STARTUP_H
#define SWEEPNET_STARTUP_H

#include <windows.h>

// In order: when a window of the class AppName exists, another instance is
// at work; it is brought to the user (restored first when
// Program.bRestoreRunning) and this one ends with 0. When the Windows-version
// gate refuses, the run ends with -1. When the argument table cannot be
// made, Program's box for it is shown and the run ends with 0. True, with
// ArgumentTablePtr made from the command line, when start-up goes on; false,
// with *pnExit what WinMain returns, when it ends.
bool Start_Program(HINSTANCE hInstance, int* pnExit);

#endif
