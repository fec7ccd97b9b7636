// Whole-program scenarios: a command line run through userplay.exe with a
// list of answers, and what userplay saw, parsed from its transcript.
//
//   ScenarioResult run = Run_Scenario(Quote(Sweepnet_Exe()), { "ok" });
//   SCENARIO_TRACE(run);                  // the transcript comes with every failure
//   ASSERT_EQ(1u, run.New_Dialogs().size());
//   EXPECT_EQ("Cannot find Game Directory.", run.New_Dialogs()[0]->Message());
//   EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
#ifndef TESTS_SCENARIO_H
#define TESTS_SCENARIO_H

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ScenarioControl
{
    int nId;
    std::string sClass;
    std::string sText;
    bool bVisible;
    RECT rcWindow;
};

// One description of a dialog; a dialog still open after an answer is
// described again (bAgain).
struct ScenarioDialog
{
    DWORD dwPid;
    std::string sProcess;
    bool bAgain;
    std::string sCaption;
    RECT rcWindow;
    RECT rcClient;
    std::vector<ScenarioControl> controls;
    std::vector<std::string> answers;       // given to it after this description
    bool bUnexpected;                       // no answer was left: closed with the close box
    DWORD dwSeenMs;                         // from the start to this description; answered right after

    const ScenarioControl* Control(int nId) const;
    std::string Text(int nId) const;        // "<none>" when there is no such control
    std::string Message() const { return Text(0xFFFF); }   // a message box's text
    int Button_Count() const;               // visible Button controls
};

struct ScenarioExit
{
    std::string sName;
    DWORD dwPid;
    int nCode;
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
    std::vector<ScenarioDialog> dialogs;    // every description, in order
    std::vector<ScenarioExit> exits;        // in the order they ended
    std::vector<ScenarioRunOf> runs;
    std::vector<ScenarioWindow> windows;    // non-dialog top-level windows that became visible

    // The first description of each dialog, in order.
    std::vector<const ScenarioDialog*> New_Dialogs() const;
    std::vector<const ScenarioDialog*> Dialogs_Of(DWORD dwPid) const;
    // Exit codes of the processes of this exe file name (case ignored), in
    // the order they ended.
    std::vector<int> Exit_Codes(const std::string& sExe) const;
    std::vector<const ScenarioWindow*> Windows_Of(DWORD dwPid) const;
    // False when no exit of that process was written.
    bool Exit_Code_Of(DWORD dwPid, int* pnCode) const;
};

// An environment variable for userplay and the programs it starts.
struct ScenarioVariable
{
    std::string sName;
    std::string sValue;
};

// Runs sCommandLine through userplay with these answers (the lines of its
// script: "press N", "ok", "escape", "enter", "close", "leave", "run CMD",
// "shot FILE"). dwTimeout is userplay's; everything is killed after it.
// The variables hold only while userplay runs, so that they can name a
// temporary directory that does not exist without moving the scenario's own
// files there; the test's own values are put back afterwards.
ScenarioResult Run_Scenario(const std::string& sCommandLine, const std::vector<std::string>& answers,
                            DWORD dwTimeout = 30000, const std::vector<ScenarioVariable>& variables = {});

// Parses a transcript (Run_Scenario does this).
void Parse_Transcript(const std::string& sTranscript, ScenarioResult* pResult);

std::string Sweepnet_Exe();                 // the built program in bin\ .
std::string Hopstart_Exe();
std::string Quote(const std::string& sPath);

// userplay ran and ended in time, and every dialog had an answer left.
void Expect_Ran(const ScenarioResult& run);

// The uninstaller's pauses: at least dwMinimum ms from the answer that let
// the removal start (the description before the last box's) to the last box.
// The polling only adds to what is measured.
void Expect_Pauses(const ScenarioResult& run, DWORD dwMinimum);

// The one program that a "run" answer started ended by itself, within 5 s,
// with exit code 0, and showed no dialog and no window: a second instance
// that found the first.
void Expect_Run_Ended_Silently(const ScenarioResult& run);

// Adds the transcript to every failure in the current scope.
#define SCENARIO_TRACE(result) SCOPED_TRACE("userplay transcript:\n" + (result).sTranscript)

#endif
