#include "progress.h"

#include <commctrl.h>

#include "confirm_dialog.h"
#include "program.h"
#include "resource_ids.h"

namespace {

// The steps fill this share of the bar, the files the rest: a removal of
// few files spends most of its time in the steps' fixed pauses.
const int STEPS_SHARE = 400;
const int PROGRESS_RANGE = 1000;
// At most this often the bar is redrawn for the files, so that the display
// costs the removal nothing worth measuring.
const DWORD REDRAW_INTERVAL_MS = 500;
// The bar's height, in dialog units (the height Windows' guidelines give).
const int BAR_HEIGHT = 8;

HWND hProgressDialog;
HWND hBar;
int nStepCount;
int nFileCount;
int nStepsBegun;
int nFilesDone;
int nShown;
DWORD dwShownAt;
DWORD dwPausedMs;

int Position()
{
    int nSteps = nStepCount > 0 ? MulDiv(STEPS_SHARE, nStepsBegun < nStepCount ? nStepsBegun : nStepCount, nStepCount)
                                : STEPS_SHARE;
    int nFiles = nFileCount > 0 ? MulDiv(PROGRESS_RANGE - STEPS_SHARE,
                                         nFilesDone < nFileCount ? nFilesDone : nFileCount, nFileCount)
                                : 0;
    return nSteps + nFiles;
}

// Whatever the dialog was sent or posted meanwhile: a repaint, the user's
// clicks on the disabled buttons, another program's look at it.
void Handle_Messages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!Handle_Dialog_Message(hProgressDialog, &msg))
            return;
}

void Show(int nPosition)
{
    if (nPosition > nShown)
    {
        nShown = nPosition;
        SendMessageA(hBar, PBM_SETPOS, static_cast<WPARAM>(nShown), 0);
    }
    Handle_Messages();
    dwShownAt = GetTickCount();
}

} // namespace

void Begin_Progress(HWND hDialog, int nSteps, int nFiles)
{
    hProgressDialog = hDialog;
    nStepCount = nSteps;
    nFileCount = nFiles;
    nStepsBegun = 0;
    nFilesDone = 0;
    nShown = 0;
    HWND hClosing = GetDlgItem(hDialog, IDC_CLOSING);
    RECT rcBar = { 0, 0, 0, BAR_HEIGHT };
    hBar = nullptr;
    if (hClosing && MapDialogRect(hDialog, &rcBar))
    {
        RECT rcClosing;
        GetWindowRect(hClosing, &rcClosing);
        MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&rcClosing), 2);
        InitCommonControls();
        hBar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, rcClosing.left, rcClosing.top,
                               rcClosing.right - rcClosing.left, rcBar.bottom, hDialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PROGRESS)), AppInstance, nullptr);
    }
    if (!hBar)
    {
        DestroyWindow(hDialog);
        hProgressDialog = nullptr;
        return;
    }
    SendMessageA(hBar, PBM_SETRANGE, 0, MAKELPARAM(0, PROGRESS_RANGE));
    EnableWindow(GetDlgItem(hDialog, IDC_NEXT), FALSE);
    EnableWindow(GetDlgItem(hDialog, IDC_CANCEL), FALSE);
    EnableMenuItem(GetSystemMenu(hDialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    ShowWindow(hClosing, SW_HIDE);
    ShowWindow(hBar, SW_SHOW);
    Show(0);
}

void Progress_Step()
{
    if (!hProgressDialog)
        return;
    ++nStepsBegun;
    Show(Position());
}

void Progress_File()
{
    if (!hProgressDialog)
        return;
    ++nFilesDone;
    if (GetTickCount() - dwShownAt >= REDRAW_INTERVAL_MS)
        Show(Position());
}

void Progress_Pause(DWORD dwMilliseconds)
{
    dwPausedMs += dwMilliseconds;
    if (!hProgressDialog)
    {
        Sleep(dwMilliseconds);
        return;
    }
    DWORD dwStart = GetTickCount();
    for (DWORD dwPassed = 0; dwPassed < dwMilliseconds; dwPassed = GetTickCount() - dwStart)
    {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, dwMilliseconds - dwPassed, QS_ALLINPUT);
        Handle_Messages();
    }
}

DWORD Progress_Paused_Ms()
{
    return dwPausedMs;
}

void End_Progress()
{
    if (!hProgressDialog)
        return;
    Show(PROGRESS_RANGE);
    UpdateWindow(hProgressDialog);
    DestroyWindow(hProgressDialog);
    hProgressDialog = nullptr;
    hBar = nullptr;
}
