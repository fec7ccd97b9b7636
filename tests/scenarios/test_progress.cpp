// The uninstall as its user watches it: the first dialog comes to the front,
// and once Next is pressed the confirmation stays on screen as the display
// of the removal's progress until the end box.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

// The launcher ends at once; the uninstaller it starts must be let to take
// the foreground, and its first dialog take it.
TEST(Foreground, IsTheFirstDialogStartedThroughTheUninstallEntry)
{
    FixtureOptions options;
    options.nUsageSubkeys = 1;      // the first dialog is then the usage warning
    Clean_Fixture(options);
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    std::string sCommand;
    ASSERT_TRUE(Get_String(HKEY_LOCAL_MACHINE, std::string(FixtureUninstallKey) + "\\QUILAN", "UninstallString",
                           &sCommand));
    ScenarioResult run = Run_Scenario(sCommand, { "press 100", "press 101" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    for (const SeenDialog* pDialog : dialogs)
    {
        EXPECT_EQ("Sweepnet.exe", pDialog->sProcess);
        EXPECT_TRUE(pDialog->bForeground) << "the dialog seen at " << pDialog->dwSeenMs
                                          << " ms is not the foreground window";
        // Wine makes a new dialog the foreground window in any case, but
        // draws it inactive unless it was brought to the front.
        EXPECT_TRUE(pDialog->bDrawnActive) << "the dialog seen at " << pDialog->dwSeenMs << " ms is drawn inactive";
    }
    Clean_Fixture(options);
}

const int LISTED_FILES = 10000;
// The uninstaller redraws a few times a second; its one pause that handles
// no messages, before the link folder's top goes, takes 1000 ms.
const DWORD LONGEST_UNSEEN_MS = 1600;

TEST(Progress, ShowsFromNextToTheEndBoxAndOnlyGrows)
{
    FixtureOptions options;
    for (int i = 0; i < LISTED_FILES; ++i)
    {
        char szName[32];
        snprintf(szName, sizeof(szName), "part%06d.dat", i);
        options.listedFiles.push_back(szName);
    }
    Clean_Fixture(options);
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    ScratchDir scratch;
    std::string sProgram = scratch / "Sweepnet.exe";
    ASSERT_TRUE(CopyFileA((Bin_Dir() + "\\Sweepnet.exe").c_str(), sProgram.c_str(), FALSE)) << sProgram;

    ScenarioResult run = Run_Scenario(Quote(sProgram), { "press 100", "ok" }, 120000);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    ASSERT_EQ(2u, run.dialogs.size()) << "a dialog was described again: it took an answer while busy";
    const SeenDialog& confirm = *dialogs[0];
    const SeenDialog& box = *dialogs[1];
    EXPECT_EQ(Uninstalled, box.Message());

    // Between the confirmation's answer and the end box: looks at the busy
    // confirmation, each with its progress bar, none far from the one before.
    ASSERT_FALSE(run.busy.empty()) << "the confirmation was never seen busy";
    DWORD dwBefore = confirm.dwSeenMs;
    int nPosition = 0;
    int nMoves = 0;
    for (const ScenarioBusy& look : run.busy)
    {
        SCOPED_TRACE("the look at " + std::to_string(look.dwMs) + " ms");
        EXPECT_EQ(confirm.dwProcessId, look.dwPid);
        EXPECT_EQ(1u, look.nDialogsBefore) << "not between the confirmation and the end box";
        EXPECT_TRUE(look.bBar) << "no progress bar";
        EXPECT_GE(look.nPosition, nPosition) << "the bar went back";
        EXPECT_LE(look.dwMs - dwBefore, LONGEST_UNSEEN_MS) << "nothing seen since " << dwBefore << " ms";
        nMoves += look.nPosition > nPosition ? 1 : 0;
        nPosition = look.nPosition;
        dwBefore = look.dwMs;
    }
    EXPECT_GE(nMoves, 3) << "the bar moved only " << nMoves << " times";
    EXPECT_GE(nPosition, 900) << "the bar's last position";
    // The confirmation goes only for the end box.
    ASSERT_FALSE(run.gone.empty());
    const ScenarioGone& gone = run.gone.front();
    EXPECT_EQ(1u, gone.nDialogsBefore);
    EXPECT_LE(gone.dwMs - dwBefore, LONGEST_UNSEEN_MS);
    EXPECT_LE(box.dwSeenMs - gone.dwMs, 1000u) << "nothing on screen between the progress and the end box";

    Expect_Pauses(run, 2500);
    Expect_Component_Removed(options, {});
    Clean_Fixture(options);
}

} // namespace
