// The confirmation, once answered with Next, as the display of the removal's
// progress: the same dialog, its buttons disabled, a progress bar in place
// of its closing paragraph, moving with the sequence's steps and the files
// removed. Each call is cheap: the bar is redrawn, and the dialog's messages
// handled, a few times a second at most.
#ifndef SWEEPNET_PROGRESS_H
#define SWEEPNET_PROGRESS_H

#include <windows.h>

// Takes over the open confirmation hDialog for a removal of nSteps steps and
// about nFiles files. When no progress bar can be made the dialog goes and
// the removal runs without a display; every call below then does nothing.
void Begin_Progress(HWND hDialog, int nSteps, int nFiles);

// A step of the sequence begins: the bar is brought up to date at once.
void Progress_Step();

// A file was deleted, or its deletion tried.
void Progress_File();

// Waits dwMilliseconds, handling the display's messages meanwhile.
void Progress_Pause(DWORD dwMilliseconds);

// The milliseconds of the pauses asked for since the program started: the
// share of a removal's time that is fixed waiting, not work.
DWORD Progress_Paused_Ms();

// The removal is over: the bar shows its end, and the dialog goes.
void End_Progress();

#endif
