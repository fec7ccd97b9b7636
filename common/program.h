// What tells the two programs apart inside the shared start-up kit. Each
// program defines Program, AppInstance, AppName (mainwindow.h), its
// Process_Arguments, StartMessage and Run_Work.
#ifndef SWEEPNET_PROGRAM_H
#define SWEEPNET_PROGRAM_H

#include <windows.h>

class ArgumentTable;

struct ProgramInfo
{
    const char* szIcon;         // icon group resource
    UINT idsVersionCaption;     // caption and text of the gate's refusal
    UINT idsVersionText;
    UINT idsNotFoundCaption;    // caption and text of Show_Not_Found_Box
    UINT idsNotFoundText;
    UINT idsCaptionName;        // fills the caption's %s; 0 when the caption has none
    UINT idsNoArgsCaption;      // caption and text when the argument table cannot be made
    UINT idsNoArgsText;
    bool bRestoreRunning;       // a running instance found at start is restored, then brought forward
    const char* szInstanceName; // a mutex held for the whole run, one run at a time; null for none
};

extern const ProgramInfo Program;

// The instance handle given to WinMain; strings, dialogs and icons come from it.
extern HINSTANCE AppInstance;

// The program's argument hook: true when start-up is to go on.
bool Process_Arguments(ArgumentTable* pTable);

// The program's private start message: the window's WM_CREATE sends it to
// the window, and the program's work runs on it (mainwindow.h).
extern const UINT StartMessage;

// The program's work on StartMessage, with the window handle and the
// parameters the message brought. On every path it ends by sending
// WM_DESTROY to hWindow with the same wParam and lParam, which posts the
// quit message.
void Run_Work(HWND hWindow, WPARAM wParam, LPARAM lParam);

#endif
