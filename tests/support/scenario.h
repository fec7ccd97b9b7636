// Whole-program scenarios: a command line run through userplay.exe with a
// list of answers, and what userplay saw, parsed from its transcript
// (transcript.h).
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

#include "transcript.h"

// An environment variable for userplay and the programs it starts.
struct ScenarioVariable
{
    std::string sName;
    std::string sValue;
    bool bUtf8 = false;         // sValue in UTF-8 (else in the ANSI code page): names outside the code page
};

// Runs sCommandLine through userplay with these answers (the lines of its
// script: "press N", "ok", "escape", "enter", "close", "leave", "run CMD",
// "shot FILE"). dwTimeout is userplay's; everything is killed after it.
// The variables hold only while userplay runs, so that they can name a
// temporary directory that does not exist without moving the scenario's own
// files there; the test's own values are put back afterwards. userplay waits
// (up to the timeout) until each program named in expected (a file name such
// as "Sweepnet.exe") has started and ended.
ScenarioResult Run_Scenario(const std::string& sCommandLine, const std::vector<std::string>& answers,
                            DWORD dwTimeout = 30000, const std::vector<ScenarioVariable>& variables = {},
                            const std::vector<std::string>& expected = {});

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
