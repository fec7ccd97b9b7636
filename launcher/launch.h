// The launcher's work: which switches it passes on, and the copy and start
// of the uninstaller from the temporary directory.
#ifndef SWEEPNET_LAUNCH_H
#define SWEEPNET_LAUNCH_H

#include <windows.h>

#include <stddef.h>

#include "paths.h"

enum
{
    FORWARD_COUNT = 10,
    FORWARD_SIZE = 30,
    COMMAND_LINE_SIZE = 260
};

// The private start message of the launcher's window.
const UINT WM_LAUNCH = WM_USER + 1;

// The switches to pass on, in the order met.
extern char ForwardArgs[FORWARD_COUNT][FORWARD_SIZE];
extern int ForwardCount;

// The launcher's own directory, ending in a backslash; empty when unknown.
extern char LauncherDir[PATH_SIZE];

// Empties ForwardArgs before the arguments are handled.
void Clear_Forward_Args();

// The uninstaller's command line: szDestination, one space and the forwarded
// switches separated by single spaces, as many of them, from the first, as
// fit COMMAND_LINE_SIZE characters; the others are left out whole. False,
// with szCommandLine empty, when not even szDestination and the space fit.
bool Build_Command_Line(char* szCommandLine, const char* szDestination);

// Process_Arguments (program.h) is the launcher's argument hook.

// The work of WM_LAUNCH: finds Sweepnet.exe, copies it into the temporary
// directory and starts the copy; ends by sending WM_DESTROY to hWindow.
void Launch_Uninstaller(HWND hWindow, WPARAM wParam, LPARAM lParam);

#endif
