// What userplay saw, read back from the transcript it writes: the dialogs
// with their controls and answers, the programs' exits, the programs that
// "run" answers started, and the other windows that became visible.
#ifndef TESTS_TRANSCRIPT_H
#define TESTS_TRANSCRIPT_H

#include <windows.h>

#include <string>
#include <vector>

#include "dialogs.h"

struct ScenarioExit
{
    std::string sName;
    DWORD dwPid;
    int nCode;
    size_t nDialogsBefore;                  // descriptions written before this exit
};

// A program started by a "run" answer.
struct ScenarioRunOf
{
    std::string sCommand;
    bool bStarted;
    DWORD dwPid;
    bool bEnded;
    int nCode;
    DWORD dwMilliseconds;                   // from its start to its end
};

// A look at a busy dialog (buttons shown, none enabled): the uninstaller's
// progress display.
struct ScenarioBusy
{
    DWORD dwPid;
    DWORD dwMs;                             // from the start, as a dialog's
    bool bBar;                              // a visible progress bar
    int nPosition;                          // its position; -1 without one
    size_t nDialogsBefore;                  // descriptions written before this look
};

// A dialog described before that was no longer visible.
struct ScenarioGone
{
    DWORD dwPid;
    DWORD dwMs;
    size_t nDialogsBefore;
};

struct ScenarioWindow
{
    DWORD dwPid;
    std::string sProcess;
    std::string sClass;
    std::string sTitle;
};

struct ScenarioResult
{
    bool bRan = false;                      // userplay started and ended in time
    DWORD dwUserplayCode = 0;
    bool bTimedOut = false;
    DWORD dwStartPid = 0;                   // the process of the command line
    int nUnexpected = 0;
    std::string sTranscript;                // with userplay's own output at the end
    std::vector<SeenDialog> dialogs;    // every description, in order
    std::vector<ScenarioExit> exits;        // in the order they ended
    std::vector<ScenarioRunOf> runs;
    std::vector<ScenarioWindow> windows;    // non-dialog top-level windows that became visible
    std::vector<ScenarioBusy> busy;         // in the order seen
    std::vector<ScenarioGone> gone;

    // The first description of each dialog, in order.
    std::vector<const SeenDialog*> New_Dialogs() const;
    std::vector<const SeenDialog*> Dialogs_Of(DWORD dwPid) const;
    // Exit codes of the processes of this exe file name (case ignored), in
    // the order they ended.
    std::vector<int> Exit_Codes(const std::string& sExe) const;
    std::vector<const ScenarioWindow*> Windows_Of(DWORD dwPid) const;
    // False when no exit of that process was written.
    bool Exit_Code_Of(DWORD dwPid, int* pnCode) const;
};

// Parses a transcript into pResult (adds to what it holds).
void Parse_Transcript(const std::string& sTranscript, ScenarioResult* pResult);

#endif
