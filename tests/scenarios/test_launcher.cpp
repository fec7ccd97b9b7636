// Hopstart.exe from start to exit code: the full uninstall through it under
// each Windows version, what the uninstaller it starts receives, where it
// looks for Sweepnet.exe, the temporary directory it copies into, its
// version report, its gate, and a second launcher started while it works.
//
// Where a scenario needs to see how the uninstaller was started, the test
// tool standin.exe takes Sweepnet.exe's place: it appends its command line,
// module path and current directory to the file that SWEEPNET_STANDIN_RECORD
// names and exits 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "process.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

const char LauncherClass[] = "Sweepnet Launcher";
const char RecordVariable[] = "SWEEPNET_STANDIN_RECORD";

// The temporary directory that the test and the programs it starts share,
// ending in a backslash.
std::string Temp_Dir()
{
    char szTemp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof(szTemp), szTemp);
    return std::string(szTemp, n < sizeof(szTemp) ? n : 0);
}

std::string Temp_Copy()
{
    return Temp_Dir() + "Sweepnet.exe";
}

// The launcher's fallback: TEMP below the Windows directory.
std::string Windows_Temp_Dir()
{
    char szWindows[MAX_PATH];
    UINT n = GetWindowsDirectoryA(szWindows, sizeof(szWindows));
    std::string s(szWindows, n < sizeof(szWindows) ? n : 0);
    if (s.empty() || s.back() != '\\')
        s += "\\";
    return s + "TEMP\\";
}

std::string Current_Dir()
{
    char szDir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof(szDir), szDir);
    return std::string(szDir, n < sizeof(szDir) ? n : 0);
}

std::string Standin_Exe()
{
    return Test_Dir() + "\\standin.exe";
}

std::string Bytes_Of(const std::string& sPath)
{
    std::string s;
    if (!Read_File(sPath, &s))
        return "<no file " + sPath + ">";
    return s;
}

// The stand-in's bytes with a marker after the image, so that a copy tells
// which of several stand-ins it was made from (what follows a PE image does
// not change how it runs).
bool Install_Standin(const std::string& sPath, const std::string& sMarker = std::string())
{
    std::string sBytes;
    if (!Read_File(Standin_Exe(), &sBytes))
        return false;
    if (!sMarker.empty())
        sBytes += "\r\nstand-in " + sMarker + "\r\n";
    return Write_File(sPath, sBytes);
}

struct StandinStart
{
    std::string sCommand;
    std::string sModule;
    std::string sDirectory;
};

// The stand-in's record file, in a directory of its own.
class StandinRecord
{
public:
    StandinRecord() : sPath(scratch / "record.txt") {}

    ScenarioVariable Variable() const { return ScenarioVariable{ RecordVariable, sPath }; }

    std::vector<StandinStart> Starts() const
    {
        std::vector<StandinStart> starts;
        std::string sText;
        if (!Read_File(sPath, &sText))
            return starts;
        for (const std::string& sLine : Lines_Of(sText))
        {
            if (sLine.compare(0, 8, "command=") == 0)
                starts.push_back(StandinStart{ sLine.substr(8), "", "" });
            else if (!starts.empty() && sLine.compare(0, 7, "module=") == 0)
                starts.back().sModule = sLine.substr(7);
            else if (!starts.empty() && sLine.compare(0, 10, "directory=") == 0)
                starts.back().sDirectory = sLine.substr(10);
        }
        return starts;
    }

    // A started stand-in that userplay had no time to see may still be
    // writing when userplay ends.
    std::vector<StandinStart> Wait_For(size_t nCount) const
    {
        for (int i = 0; i < 100 && Starts().size() < nCount; ++i)
            Sleep(50);
        return Starts();
    }

private:
    ScratchDir scratch;
    std::string sPath;
};

// Nothing installed and no copy in either temporary directory before and
// after each test.
class LauncherScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bWindowsTempExisted = Dir_Exists(Windows_Temp_Dir());
        Clean();
    }

    void TearDown() override
    {
        Clean();
        if (!bWindowsTempExisted)
            RemoveDirectoryA(Windows_Temp_Dir().c_str());
    }

    void Clean()
    {
        for (const std::string& sPath : extraFiles)
            DeleteFileA(sPath.c_str());
        Clean_Fixture(options);
        DeleteFileA(Temp_Copy().c_str());
        DeleteFileA((Windows_Temp_Dir() + "Sweepnet.exe").c_str());
    }

    void Install()
    {
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    }

    // The fixture with the stand-in as the component's Sweepnet.exe.
    void Install_With_Standin()
    {
        ASSERT_NO_FATAL_FAILURE(Install());
        ASSERT_TRUE(Install_Standin(Component_File("Sweepnet.exe")));
    }

    std::string Component_File(const std::string& sName) const
    {
        return Fixture_Component_Dir(options) + "\\" + sName;
    }

    // A file outside the fixture's own that Clean removes.
    std::string Extra_File(const std::string& sPath)
    {
        extraFiles.push_back(sPath);
        return sPath;
    }

    FixtureOptions options;
    StandinRecord record;
    std::vector<std::string> extraFiles;
    bool bWindowsTempExisted = false;
};

int Start_Exit_Code(const ScenarioResult& run)
{
    int nCode = 12345;
    EXPECT_TRUE(run.Exit_Code_Of(run.dwStartPid, &nCode)) << "the launcher's end is not in the transcript";
    return nCode;
}

// The launcher's one box: caption, text and an OK button only.
void Expect_Box(const SeenDialog& box, const std::string& sCaption, const std::string& sMessage)
{
    EXPECT_EQ(sCaption, box.sCaption);
    EXPECT_EQ(sMessage, box.Message());
    EXPECT_EQ("OK", box.Text(IDOK));
    EXPECT_EQ(1, box.Button_Count());
}

// A run of the launcher that started nothing: no uninstaller ran, no copy
// is in the temporary directory, and the stand-in wrote nothing.
void Expect_Nothing_Started(const ScenarioResult& run, const StandinRecord& record)
{
    EXPECT_TRUE(run.Exit_Codes("Sweepnet.exe").empty());
    EXPECT_FALSE(File_Exists(Temp_Copy())) << Temp_Copy();
    EXPECT_TRUE(record.Starts().empty());
}

// What a run that must start the uninstaller's copy waits for: the stand-in,
// which may start and end in one moment.
const std::vector<std::string> StandinStarts = { "Sweepnet.exe" };

// The launcher ended with 0 and showed nothing; the stand-in ran once, from
// sCopy, which holds sSourceBytes.
void Expect_Started_Once(const ScenarioResult& run, const StandinRecord& record, const std::string& sCopy,
                         const std::string& sSourceBytes)
{
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_TRUE(run.dialogs.empty());
    EXPECT_TRUE(run.windows.empty());
    std::vector<StandinStart> starts = record.Wait_For(1);
    ASSERT_EQ(1u, starts.size());
    // Wine gives the module's name as the disk spells it (C:\windows\temp
    // for the launcher's C:\windows\TEMP); Windows file names ignore case.
    EXPECT_EQ(0, lstrcmpiA(sCopy.c_str(), starts[0].sModule.c_str()))
        << "the stand-in ran from " << starts[0].sModule << ", not from " << sCopy;
    EXPECT_TRUE(Bytes_Of(sCopy) == sSourceBytes) << sCopy << " is not the copy expected";
}

// Where the first transcript line that begins with sLineStart is; npos when
// there is none.
size_t Position_Of(const std::string& sTranscript, const std::string& sLineStart)
{
    return ("\n" + sTranscript).find("\n" + sLineStart);
}

// --- the full uninstall through Hopstart.exe, under each version ------------

const VersionCase VersionCases[] = {
    { "win95", "win95" },
    { "win98", "win98" },
    { "nt40", "nt40" },
    { "default", "" },
    { "win10", "win10" },
};

class LauncherUninstall : public LauncherScenario, public ::testing::WithParamInterface<VersionCase>
{
};

// As the uninstall entry starts it: Hopstart.exe in the component directory,
// no arguments. The launcher ends while the uninstaller's confirmation is
// still open (it is left unanswered for a while first); the uninstaller runs
// from the copy in the temporary directory, removes everything, the two
// programs' directory included, and the copy stays.
TEST_P(LauncherUninstall, RemovesEverythingFromTheTemporaryCopy)
{
    WindowsVersionScope version(GetParam().szVersion);
    ASSERT_NO_FATAL_FAILURE(Install());
    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")), { "leave", "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Hopstart.exe"));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_TRUE(run.Dialogs_Of(run.dwStartPid).empty()) << "the launcher showed a box";
    size_t nLauncherEnd = Position_Of(run.sTranscript, "exit name=\"Hopstart.exe\"");
    size_t nGoOn = Position_Of(run.sTranscript, "answer press 100");
    ASSERT_NE(std::string::npos, nLauncherEnd);
    ASSERT_NE(std::string::npos, nGoOn);
    EXPECT_LT(nLauncherEnd, nGoOn) << "the launcher waited for the uninstaller";

    // The confirmation and the success message, both the uninstaller's.
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    for (const SeenDialog* pDialog : dialogs)
    {
        EXPECT_EQ("Sweepnet.exe", pDialog->sProcess);
        EXPECT_NE(run.dwStartPid, pDialog->dwProcessId);
        EXPECT_EQ(UninstCaption, pDialog->sCaption);
    }
    EXPECT_EQ("&Next", dialogs[0]->Text(100));
    EXPECT_EQ(Uninstalled, dialogs[1]->Message());
    EXPECT_TRUE(run.windows.empty());

    Expect_Pauses(run, 2500);
    Expect_Component_Removed(options);
    EXPECT_FALSE(Dir_Exists(Fixture_Component_Dir(options)));
    // The copy that ran is the build's uninstaller, and it stays.
    ASSERT_TRUE(File_Exists(Temp_Copy())) << Temp_Copy();
    EXPECT_TRUE(Bytes_Of(Temp_Copy()) == Bytes_Of(Sweepnet_Exe())) << Temp_Copy() << " is not the build's uninstaller";
}

INSTANTIATE_TEST_SUITE_P(Versions, LauncherUninstall, ::testing::ValuesIn(VersionCases),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.szName); });

// --- what the uninstaller receives -------------------------------------------

struct ReceiveCase
{
    const char* szName;
    const char* szArguments;    // after the launcher's path
    const char* szForwarded;    // what follows the copy's path and one space
};

void PrintTo(const ReceiveCase& c, std::ostream* os)
{
    *os << c.szName;
}

const ReceiveCase ReceiveCases[] = {
    { "no_arguments", "", "" },
    { "switches_and_a_word", " -x foo /y", "-x /y" },
    { "lone_slash_and_hyphen", " / -", "/ -" },
};

class LauncherReceives : public LauncherScenario, public ::testing::WithParamInterface<ReceiveCase>
{
};

// The copy's path unquoted, one space and the switches; its module file is
// the copy; its current directory is the launcher's. The component is left
// as it was.
TEST_P(LauncherReceives, CopyPathAndSwitches)
{
    const ReceiveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")) + c.szArguments, {}, 30000,
                                      { record.Variable() }, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Temp_Copy(), Bytes_Of(Standin_Exe())));
    StandinStart start = record.Starts()[0];
    EXPECT_EQ(Temp_Copy() + " " + c.szForwarded, start.sCommand);
    EXPECT_EQ(Current_Dir(), start.sDirectory);
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    Expect_Nothing_Removed(options);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LauncherReceives, ::testing::ValuesIn(ReceiveCases),
                         [](const ::testing::TestParamInfo<ReceiveCase>& info) { return std::string(info.param.szName); });

// Eight switches of 29 characters do not all fit the 260-character command
// line behind the copy's path: the copy starts all the same, with the
// switches that fit from the first, the others left out whole.
TEST_F(LauncherScenario, SwitchesThatDoNotFitAreLeftOutWholeFromTheLast)
{
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    std::string sArguments;
    std::vector<std::string> switches;
    for (int i = 1; i <= 8; ++i)
    {
        switches.push_back("/" + std::to_string(i) + std::string(27, 's'));
        sArguments += " " + switches.back();
    }
    std::string sExpected = Temp_Copy() + " ";
    for (size_t i = 0; i < switches.size(); ++i)
    {
        std::string sLonger = sExpected + (i > 0 ? " " : "") + switches[i];
        if (sLonger.size() > 259)
            break;
        sExpected = sLonger;
    }
    ASSERT_LT(sExpected.size(), (Temp_Copy() + sArguments).size()) << "every switch fits; the test shows nothing";

    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")) + sArguments, {}, 30000,
                                      { record.Variable() }, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Temp_Copy(), Bytes_Of(Standin_Exe())));
    EXPECT_EQ(sExpected, record.Starts()[0].sCommand);
    Expect_Nothing_Removed(options);
}

// --- where Sweepnet.exe is looked for ------------------------------------------

enum InstallPathKind
{
    FILE_IN_COMPONENT,      // ...\Quilan\Quilan.dll, as the installer writes it
    DIR_WITHOUT_BACKSLASH,  // ...\Quilan
    DIR_WITH_BACKSLASH,     // ...\Quilan\ .
    BARE_NAME,              // Quilan.dll: the root of the current drive is searched
    NO_VALUE                // the key without "InstallPath"
};

enum Source
{
    FROM_COMPONENT,         // the component directory's Sweepnet.exe
    FROM_PARENT,            // the one in the component directory's parent
    FROM_BESIDE,            // the one beside the launcher
    FROM_NOWHERE
};

struct CandidateCase
{
    const char* szName;
    InstallPathKind path;
    bool bInComponent;
    bool bInParent;
    bool bBeside;
    const char* szLauncherBelow;    // folders between the scratch directory and the launcher, or null
    Source expected;
};

void PrintTo(const CandidateCase& c, std::ostream* os)
{
    *os << c.szName;
}

// A name of 8.3 form is its own short form, so that ten of them give a short
// path as long as the long one.
const char LongName[] = "\\A Directory Whose Name Alone Is Longer Than Any Argument Slot Holds";
const char ManyLevels[] = "\\Levels01\\Levels02\\Levels03\\Levels04\\Levels05\\Levels06\\Levels07\\Levels08"
                          "\\Levels09\\Levels10";

const CandidateCase CandidateCases[] = {
    { "file_in_component", FILE_IN_COMPONENT, true, true, true, nullptr, FROM_COMPONENT },
    { "file_in_directory_without_copy", FILE_IN_COMPONENT, false, true, true, nullptr, FROM_BESIDE },
    { "directory_without_backslash", DIR_WITHOUT_BACKSLASH, true, true, true, nullptr, FROM_PARENT },
    { "directory_without_backslash_parent_empty", DIR_WITHOUT_BACKSLASH, true, false, true, nullptr, FROM_BESIDE },
    { "directory_with_backslash", DIR_WITH_BACKSLASH, true, true, true, nullptr, FROM_COMPONENT },
    { "bare_file_name", BARE_NAME, true, true, true, nullptr, FROM_BESIDE },
    { "no_value", NO_VALUE, true, true, true, nullptr, FROM_BESIDE },
    { "no_value_deep_launcher", NO_VALUE, true, true, true, LongName, FROM_BESIDE },
    // Even the short form of the launcher's path is longer than an argument
    // slot: its own folder is still known.
    { "no_value_launcher_short_path_too_long", NO_VALUE, true, true, true, ManyLevels, FROM_BESIDE },
    { "nowhere", FILE_IN_COMPONENT, false, false, false, nullptr, FROM_NOWHERE },
};

class LauncherCandidate : public LauncherScenario, public ::testing::WithParamInterface<CandidateCase>
{
};

// The launcher runs from a directory of its own; each possible source holds
// a stand-in marked with its place, so the copy tells which one was taken.
TEST_P(LauncherCandidate, TakesTheCopyItShould)
{
    const CandidateCase& c = GetParam();
    options.bPrograms = false;
    ASSERT_NO_FATAL_FAILURE(Install());
    std::string sComponent = Fixture_Component_Dir(options);
    switch (c.path)
    {
    case FILE_IN_COMPONENT:
        break;      // the fixture's own value
    case DIR_WITHOUT_BACKSLASH:
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", sComponent));
        break;
    case DIR_WITH_BACKSLASH:
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", sComponent + "\\"));
        break;
    case BARE_NAME:
        ASSERT_FALSE(File_Exists("\\Sweepnet.exe")) << "the current drive's root holds a Sweepnet.exe";
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", "Quilan.dll"));
        break;
    case NO_VALUE:
        ASSERT_TRUE(Delete_Value(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath"));
        break;
    }
    ScratchDir scratch;
    std::string sLauncherDir = scratch.Path();
    if (c.szLauncherBelow)
    {
        sLauncherDir += c.szLauncherBelow;
        ASSERT_TRUE(Make_Dirs(sLauncherDir));
    }
    std::string sLauncher = sLauncherDir + "\\Hopstart.exe";
    ASSERT_TRUE(CopyFileA(Hopstart_Exe().c_str(), sLauncher.c_str(), FALSE));
    const std::string sSources[] = { Component_File("Sweepnet.exe"),
                                     Extra_File(Fixture_Maker_Dir(options) + "\\Sweepnet.exe"),
                                     sLauncherDir + "\\Sweepnet.exe" };
    const bool bPresent[] = { c.bInComponent, c.bInParent, c.bBeside };
    const char* const szMarkers[] = { "component", "parent", "beside" };
    for (int i = 0; i < 3; ++i)
    {
        if (bPresent[i])
        {
            ASSERT_TRUE(Install_Standin(sSources[i], szMarkers[i])) << sSources[i];
        }
    }

    ScenarioResult run = Run_Scenario(Quote(sLauncher), { "ok" }, 30000, { record.Variable() },
                                      c.expected == FROM_NOWHERE ? std::vector<std::string>() : StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    if (c.expected == FROM_NOWHERE)
    {
        std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
        ASSERT_EQ(1u, dialogs.size());
        EXPECT_EQ(run.dwStartPid, dialogs[0]->dwProcessId);
        Expect_Box(*dialogs[0], LaunchCaption, NotFound);
        EXPECT_EQ(0, Start_Exit_Code(run));
        EXPECT_TRUE(run.windows.empty());
        Expect_Nothing_Started(run, record);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Temp_Copy(), Bytes_Of(sSources[c.expected])));
    EXPECT_EQ(Temp_Copy() + " ", record.Starts()[0].sCommand);
}

INSTANTIATE_TEST_SUITE_P(Sources, LauncherCandidate, ::testing::ValuesIn(CandidateCases),
                         [](const ::testing::TestParamInfo<CandidateCase>& info) { return std::string(info.param.szName); });

// --- the temporary directory -----------------------------------------------------

class LauncherTempDir : public LauncherScenario
{
protected:
    void SetUp() override
    {
        LauncherScenario::SetUp();
        ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    }

    // The launcher in the component directory, run with TMP and TEMP set to
    // sTemp.
    ScenarioResult Run_With_Temp(const std::string& sTemp, const std::vector<std::string>& answers,
                                 const std::vector<std::string>& expected = {})
    {
        return Run_Scenario(Quote(Component_File("Hopstart.exe")), answers, 30000,
                            { record.Variable(), { "TMP", sTemp }, { "TEMP", sTemp } }, expected);
    }
};

// A missing temporary directory is made (one level) and the copy goes there.
TEST_F(LauncherTempDir, MissingIsCreatedAndUsed)
{
    ScratchDir parent;
    std::string sTemp = parent / "Missing";
    ScenarioResult run = Run_With_Temp(sTemp, {}, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_TRUE(Dir_Exists(sTemp));
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, sTemp + "\\Sweepnet.exe", Bytes_Of(Standin_Exe())));
    EXPECT_EQ(sTemp + "\\Sweepnet.exe ", record.Starts()[0].sCommand);
    EXPECT_FALSE(File_Exists(Temp_Copy())) << Temp_Copy();
}

// Two missing levels are not made: the not-found box names the temporary
// directory, and nothing is copied or started.
TEST_F(LauncherTempDir, MissingTwoLevelsIsReported)
{
    ScratchDir parent;
    std::string sTemp = parent / "Missing\\Below";
    ScenarioResult run = Run_With_Temp(sTemp, { "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(1u, dialogs.size());
    Expect_Box(*dialogs[0], LaunchCaption, "Could not find " + sTemp + "\\.");
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_FALSE(Dir_Exists(parent / "Missing"));
    Expect_Nothing_Started(run, record);
}

// When the temporary directory is the one the uninstaller is taken from, the
// copy goes to TEMP below the Windows directory instead of onto itself.
TEST_F(LauncherTempDir, SourceDirectoryGivesWayToWindowsTemp)
{
    ScenarioResult run = Run_With_Temp(Fixture_Component_Dir(options), {}, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy = Windows_Temp_Dir() + "Sweepnet.exe";
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, sCopy, Bytes_Of(Standin_Exe())));
    EXPECT_EQ(sCopy + " ", record.Starts()[0].sCommand);
    EXPECT_TRUE(Bytes_Of(Component_File("Sweepnet.exe")) == Bytes_Of(Standin_Exe()));
}

// How long the temporary directory's path may be: the copy's path in it
// and the space after it must fit the command line. The length counts the
// closing backslash that GetTempPathA adds.
struct TempLengthCase
{
    const char* szName;
    size_t nLength;
    bool bFromTemp;             // else from TEMP below the Windows directory
    bool bExists;               // the directory is there; else it is not made either
};

void PrintTo(const TempLengthCase& c, std::ostream* os)
{
    *os << c.szName;
}

const TempLengthCase TempLengthCases[] = {
    { "length_246_copy_of_258_is_used", 246, true, true },
    { "length_246_missing_is_made_and_used", 246, true, false },
    { "length_247_copy_of_259_leaves_no_room_for_the_space", 247, false, true },
    { "length_248_copy_does_not_fit_a_path", 248, false, true },
    { "length_250_missing_is_not_made", 250, false, false },
};

class LauncherTempLength : public LauncherTempDir, public ::testing::WithParamInterface<TempLengthCase>
{
};

TEST_P(LauncherTempLength, StartsTheCopyFromWhereItFits)
{
    const TempLengthCase& c = GetParam();
    ScratchDir parent;
    std::string sTemp = parent.Path() + "\\";
    ASSERT_LT(sTemp.size() + 1, c.nLength);
    sTemp += std::string(c.nLength - 1 - sTemp.size(), 'x');
    if (c.bExists)
    {
        ASSERT_TRUE(Make_Dirs(sTemp)) << sTemp;
    }
    ScenarioResult run = Run_With_Temp(sTemp, {}, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy = (c.bFromTemp ? sTemp + "\\" : Windows_Temp_Dir()) + "Sweepnet.exe";
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, sCopy, Bytes_Of(Standin_Exe())));
    EXPECT_EQ(sCopy + " ", record.Starts()[0].sCommand);
    EXPECT_EQ(c.bFromTemp, File_Exists(sTemp + "\\Sweepnet.exe"));
    EXPECT_EQ(c.bExists || c.bFromTemp, Dir_Exists(sTemp));
    DeleteFileA((sTemp + "\\Sweepnet.exe").c_str());
}

INSTANTIATE_TEST_SUITE_P(Lengths, LauncherTempLength, ::testing::ValuesIn(TempLengthCases),
                         [](const ::testing::TestParamInfo<TempLengthCase>& info) { return std::string(info.param.szName); });

// The temporary directory is the source directory in other letters, or by
// another way of writing it: its full path is compared with the source's,
// letter case ignored, and the copy goes to TEMP below the Windows
// directory instead of onto itself. The uninstaller is left whole.
struct SameDirCase
{
    const char* szName;
    bool bLower;                // in small letters
    bool bDotted;               // with a "\." level
};

void PrintTo(const SameDirCase& c, std::ostream* os)
{
    *os << c.szName;
}

const SameDirCase SameDirCases[] = {
    { "other_letters", true, false },
    { "dot_level", false, true },
    { "other_letters_and_dot_level", true, true },
};

class LauncherSameDir : public LauncherTempDir, public ::testing::WithParamInterface<SameDirCase>
{
};

TEST_P(LauncherSameDir, IsTakenForTheSourceDirectory)
{
    const SameDirCase& c = GetParam();
    std::string sTemp = Fixture_Component_Dir(options);
    if (c.bDotted)
    {
        size_t nCut = sTemp.find_last_of('\\');
        sTemp = sTemp.substr(0, nCut) + "\\." + sTemp.substr(nCut);
    }
    if (c.bLower)
        CharLowerA(&sTemp[0]);
    ScenarioResult run = Run_With_Temp(sTemp, {}, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy = Windows_Temp_Dir() + "Sweepnet.exe";
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, sCopy, Bytes_Of(Standin_Exe())));
    EXPECT_TRUE(Bytes_Of(Component_File("Sweepnet.exe")) == Bytes_Of(Standin_Exe()))
        << "the component's uninstaller was damaged";
}

INSTANTIATE_TEST_SUITE_P(Spellings, LauncherSameDir, ::testing::ValuesIn(SameDirCases),
                         [](const ::testing::TestParamInfo<SameDirCase>& info) { return std::string(info.param.szName); });

// A copy left by an earlier run is overwritten.
TEST_F(LauncherTempDir, EarlierCopyIsOverwritten)
{
    ASSERT_TRUE(Write_File(Temp_Copy(), "the copy of an earlier run\r\n"));
    ScenarioResult run =
        Run_Scenario(Quote(Component_File("Hopstart.exe")), {}, 30000, { record.Variable() }, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Temp_Copy(), Bytes_Of(Standin_Exe())));
}

// --- the version report ------------------------------------------------------------

struct ReportCase
{
    const char* szName;
    const char* szSwitch;
    const char* szSetupIni;     // Setup.ini beside the launcher; null for none
    const char* szMessage;
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.szName;
}

const ReportCase ReportCases[] = {
    { "registry", "/v", nullptr, "Version 1.3." },
    { "setup_ini", "/v", "[Setup]\r\nVersion=2.5\r\n", "Version 2.5." },
    { "setup_ini_zero", "-V", "[Setup]\r\nVersion=0.0\r\n", "Version 1.3." },
};

class LauncherVersionReport : public LauncherScenario, public ::testing::WithParamInterface<ReportCase>
{
};

// The box, and nothing copied or started. While the box is open a second
// launcher with the same switch is started: had the first made its window,
// the second would find it, show it and end; instead it shows its own box.
TEST_P(LauncherVersionReport, ShowsTheVersionAndStartsNothing)
{
    const ReportCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    if (c.szSetupIni)
    {
        ASSERT_TRUE(Write_File(Component_File("Setup.ini"), c.szSetupIni));
    }
    std::string sCommand = Quote(Component_File("Hopstart.exe")) + " " + c.szSwitch;
    ScenarioResult run = Run_Scenario(sCommand, { "run " + sCommand, "ok", "ok" }, 30000, { record.Variable() });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    ASSERT_EQ(1u, run.runs.size());
    const ScenarioRunOf& second = run.runs[0];
    ASSERT_TRUE(second.bStarted);
    ASSERT_TRUE(second.bEnded);
    EXPECT_EQ(run.dwStartPid, dialogs[0]->dwProcessId);
    EXPECT_EQ(second.dwPid, dialogs[1]->dwProcessId);
    for (const SeenDialog* pDialog : dialogs)
        Expect_Box(*pDialog, LaunchCaption, c.szMessage);
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_EQ(0, second.nCode);
    EXPECT_TRUE(run.windows.empty());
    Expect_Nothing_Started(run, record);
}

INSTANTIATE_TEST_SUITE_P(Sources, LauncherVersionReport, ::testing::ValuesIn(ReportCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.szName); });

// --- the gate, and a second launcher ----------------------------------------------

struct GateCase
{
    const char* szName;
    const char* szArguments;
};

void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << c.szName;
}

const GateCase GateCases[] = {
    { "no_arguments", "" },
    { "version_switch", " /v" },
};

class LauncherGate : public LauncherScenario, public ::testing::WithParamInterface<GateCase>
{
};

// Under Win32s the launcher refuses before it looks at its arguments.
TEST_P(LauncherGate, RefusesWin31)
{
    WindowsVersionScope version("win31");
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")) + GetParam().szArguments, { "ok" },
                                      30000, { record.Variable() });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(1u, dialogs.size());
    Expect_Box(*dialogs[0], GateCaption, LaunchWrongVersion);
    EXPECT_EQ(-1, Start_Exit_Code(run));
    EXPECT_TRUE(run.windows.empty());
    Expect_Nothing_Started(run, record);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LauncherGate, ::testing::ValuesIn(GateCases),
                         [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.szName); });

// A launcher started while the first one's not-found box is open finds the
// first one's hidden window, shows it and ends with 0, showing nothing of its
// own; the first one then ends as before.
TEST_F(LauncherScenario, SecondLauncherShowsTheFirstOnesWindow)
{
    ScratchDir launcherDir;
    std::string sLauncher = launcherDir / "Hopstart.exe";
    ASSERT_TRUE(CopyFileA(Hopstart_Exe().c_str(), sLauncher.c_str(), FALSE));
    ScenarioResult run = Run_Scenario(Quote(sLauncher), { "run " + Quote(sLauncher), "ok" }, 30000,
                                      { record.Variable() });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ(run.dwStartPid, dialogs[0]->dwProcessId);
    Expect_Box(*dialogs[0], LaunchCaption, NotFound);
    EXPECT_EQ((std::vector<std::string>{ "run " + Quote(sLauncher), "ok" }), dialogs[0]->answers);

    ASSERT_NO_FATAL_FAILURE(Expect_Run_Ended_Silently(run));

    std::vector<const ScenarioWindow*> windows = run.Windows_Of(run.dwStartPid);
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ(LauncherClass, windows[0]->sClass);
    EXPECT_EQ(LauncherClass, windows[0]->sTitle);
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_EQ((std::vector<int>{ 0, 0 }), run.Exit_Codes("Hopstart.exe"));
    Expect_Nothing_Started(run, record);
}

// The uninstall entry used again while the first uninstaller is still
// open: the running copy cannot be overwritten, so the second launcher shows
// the not-found box and starts nothing. The first one, cancelled, removes
// nothing.
TEST_F(LauncherScenario, RunningCopyIsNotOverwritten)
{
    ASSERT_NO_FATAL_FAILURE(Install());
    std::string sLauncher = Quote(Component_File("Hopstart.exe"));
    ScenarioResult run = Run_Scenario(sLauncher, { "run " + sLauncher, "ok", "press 101" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    ASSERT_EQ(1u, run.runs.size());
    const ScenarioRunOf& second = run.runs[0];
    ASSERT_TRUE(second.bStarted);
    ASSERT_TRUE(second.bEnded);
    EXPECT_EQ(0, second.nCode);
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    EXPECT_EQ("Sweepnet.exe", dialogs[0]->sProcess);
    EXPECT_EQ("&Cancel", dialogs[0]->Text(101));
    EXPECT_EQ(second.dwPid, dialogs[1]->dwProcessId);
    Expect_Box(*dialogs[1], LaunchCaption, NotFound);
    EXPECT_EQ((std::vector<int>{ 0, 0 }), run.Exit_Codes("Hopstart.exe"));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    Expect_Nothing_Removed(options);
    EXPECT_TRUE(Bytes_Of(Temp_Copy()) == Bytes_Of(Sweepnet_Exe()));
}

} // namespace
