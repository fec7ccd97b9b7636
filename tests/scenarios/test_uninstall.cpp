// Sweepnet.exe on an installed component, started as the launcher starts it
// (a copy outside the component directory) and confirmed: what goes, what
// stays, and what the user reads, under Windows NT and Windows 98.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "process.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

const int NextButton = 100;         // of the confirmation dialog

struct UninstallCase
{
    const char* szName;
    const char* szAnswer;       // to the confirmation
    bool bExtraFiles;           // unlisted files and a subfolder in the component directory
    bool bOthers;               // another product's key, a non-empty parent, a sibling
                                // link folder, and a file outside that the list names
    const char* szLinkFolder;   // below Programs\Kelvarin
    const char* szHeldFile;     // a listed file held open during the run, or null
    const char* szReadOnlyFile; // a listed file marked read-only, or null
    bool bFromComponent;        // started by hand from the component directory
};

void PrintTo(const UninstallCase& c, std::ostream* os)
{
    *os << c.szName;
}

const UninstallCase UninstallCases[] = {
    { "next", "press 100", true, false, "Vodavi", nullptr, nullptr, false },
    // Enter at once goes to the default button.
    { "enter", "enter", false, false, "Vodavi", nullptr, nullptr, false },
    { "others_stay", "press 100", false, true, "Vodavi", nullptr, nullptr, false },
    // What cannot go stays, and the box says where.
    { "held_file", "press 100", false, false, "Vodavi", "Wirebox.dll", nullptr, false },
    { "read_only_file", "press 100", false, false, "Vodavi", nullptr, "Readme.txt", false },
    // Its own running file cannot go.
    { "from_component_directory", "press 100", false, false, "Vodavi", nullptr, nullptr, true },
    // Three levels below the Programs folder: two passes and the final
    // look at Programs\Kelvarin, which then holds nothing and goes too.
    { "deep_link", "press 100", false, false, "Games\\Vodavi", nullptr, nullptr, false },
};

typedef std::tuple<UninstallCase, VersionCase> UninstallParam;

class Uninstall : public ::testing::TestWithParam<UninstallParam>
{
protected:
    void SetUp() override
    {
        const UninstallCase& c = std::get<0>(GetParam());
        options.bExtraFiles = c.bExtraFiles;
        options.bOtherProduct = c.bOthers;
        options.bParentNotEmpty = c.bOthers;
        options.bSiblingFolder = c.bOthers;
        options.bOutsideFiles = c.bOthers;
        options.bListOutside = c.bOthers;
        options.sLinkFolder = c.szLinkFolder;
        Clean_Fixture(options);
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
        if (c.bFromComponent)
        {
            sProgram = Fixture_Component_Dir(options) + "\\Sweepnet.exe";
            return;
        }
        // Where the launcher would have put it: outside the component.
        sProgram = scratch / "Sweepnet.exe";
        ASSERT_TRUE(CopyFileA((Bin_Dir() + "\\Sweepnet.exe").c_str(), sProgram.c_str(), FALSE)) << sProgram;
    }

    void TearDown() override
    {
        Release_Held();
        Clean_Fixture(options);
    }

    // Opens the file as another program that uses it would: shared for
    // reading only, so that it can be neither deleted nor written meanwhile.
    bool Hold(const std::string& sPath)
    {
        hHeld = CreateFileA(sPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        return hHeld != INVALID_HANDLE_VALUE;
    }

    void Release_Held()
    {
        if (hHeld != INVALID_HANDLE_VALUE)
            CloseHandle(hHeld);
        hHeld = INVALID_HANDLE_VALUE;
    }

    FixtureOptions options;
    ScratchDir scratch;
    std::string sProgram;
    HANDLE hHeld = INVALID_HANDLE_VALUE;
};

TEST_P(Uninstall, RemovesTheComponentAndKeepsTheRest)
{
    const UninstallCase& c = std::get<0>(GetParam());
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    std::vector<std::string> kept;
    if (c.szHeldFile)
    {
        kept.push_back(c.szHeldFile);
        ASSERT_TRUE(Hold(Fixture_Component_Dir(options) + "\\" + c.szHeldFile)) << c.szHeldFile;
    }
    if (c.szReadOnlyFile)
    {
        kept.push_back(c.szReadOnlyFile);
        std::string sPath = Fixture_Component_Dir(options) + "\\" + c.szReadOnlyFile;
        ASSERT_TRUE(SetFileAttributesA(sPath.c_str(), FILE_ATTRIBUTE_READONLY)) << sPath;
    }
    if (c.bFromComponent)
        kept.push_back("Sweepnet.exe");

    ScenarioResult run = Run_Scenario(Quote(sProgram), { c.szAnswer, "ok" });
    // Let go before looking, so that a deletion merely pending on the
    // handle would show as a missing file.
    Release_Held();
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    // The confirmation, answered once, then the success message; nothing else.
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    const SeenDialog& confirm = *dialogs[0];
    EXPECT_EQ(run.dwStartPid, confirm.dwProcessId);
    EXPECT_EQ(UninstCaption, confirm.sCaption);
    ASSERT_NE(nullptr, confirm.Control(NextButton));
    EXPECT_EQ(std::vector<std::string>{ c.szAnswer }, confirm.answers);
    const SeenDialog& box = *dialogs[1];
    EXPECT_EQ(run.dwStartPid, box.dwProcessId);
    EXPECT_FALSE(box.bAgain);
    EXPECT_EQ(UninstCaption, box.sCaption);
    // A file that could not go keeps the component directory, and the box
    // says where it is.
    EXPECT_EQ(kept.empty() ? std::string(Uninstalled) : Not_All_Removed(Fixture_Component_Dir(options)), box.Message());
    EXPECT_EQ(1, box.Button_Count());
    EXPECT_EQ(2u, run.dialogs.size()) << "a dialog was described again: it did not take its answer";
    int nCode = -2;
    ASSERT_TRUE(run.Exit_Code_Of(run.dwStartPid, &nCode));
    EXPECT_EQ(0, nCode);

    // Both pauses when the top of the link folder goes, else the one
    // before the parent directories.
    Expect_Pauses(run, c.bOthers ? 1500 : 2500);
    Expect_Component_Removed(options, kept);
    EXPECT_TRUE(File_Exists(sProgram)) << "the running copy stays where it was started";
}

INSTANTIATE_TEST_SUITE_P(Cases, Uninstall,
                         ::testing::Combine(::testing::ValuesIn(UninstallCases), ::testing::ValuesIn(NtAnd98Versions)),
                         Named_Case_Under<UninstallCase>);

} // namespace
