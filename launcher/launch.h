// The launcher's work: which switches it passes on, and the copy and start
// of the uninstaller from the temporary directory.
#ifndef SWEEPNET_LAUNCH_H
#define SWEEPNET_LAUNCH_H

#include <windows.h>

enum
{
    FORWARD_COUNT = 10,
    FORWARD_SIZE = 30
};

extern char ForwardArgs[FORWARD_COUNT][FORWARD_SIZE];
extern int ForwardCount;
extern char LauncherDir[260];

// Process_Arguments (program.h) is the launcher's argument hook.
void Launch_Uninstaller(HWND hWindow, WPARAM wParam, LPARAM lParam);

#endif
