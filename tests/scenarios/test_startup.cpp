// Sweepnet.exe from start to exit code under each Windows version, with no
// component installed: the gate, the single-instance rule, and arguments.
// Also a check of the fixture itself, which the other scenarios stand on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "process.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

// One row drives one run: the test sets the Windows version from it, starts the program, answers
// the box, and compares the text and exit code with the row's last two fields. StartupByVersion
// and the suites derived from it all take their parameter in this form, so a new field has to make
// sense for each of them.
struct VersionCase
{
    const char* szName;
    const char* szVersion;      // Wine's Version value; empty for Wine's default
    const char* szMessage;      // the one box the run shows
    int nExitCode;
};

// GoogleTest finds this overload by argument type and prints the row's name in its messages;
// without it a failing case would be shown as raw bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.szName;
}

// PassingCases below picks rows 1 to 5 by index, so the order matters: a row inserted at the front
// would shift the refused win31 row into the passing set, and a row appended here reaches only
// StartupByVersion until it is added there too.
const VersionCase VersionCases[] = {
    { "win31", "win31", UninstWrongVersion, -1 },
    { "win95", "win95", NoGameDir, 0 },
    { "win98", "win98", NoGameDir, 0 },
    { "nt40", "nt40", NoGameDir, 0 },
    { "default", "", NoGameDir, 0 },
    { "win10", "win10", NoGameDir, 0 },
};

// The versions whose gate lets the program run.
const VersionCase PassingCases[] = {
    VersionCases[1], VersionCases[2], VersionCases[3], VersionCases[4], VersionCases[5],
};

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within its suite, so every szName has to keep to that.
std::string Case_Name(const ::testing::TestParamInfo<VersionCase>& info)
{
    return info.param.szName;
}

// The one box of a run with nothing installed, answered with OK: its caption,
// its text, an OK button only, and the exit code; the program's own window
// never shows.
void Expect_One_Box(const ScenarioResult& run, const std::string& sMessage, int nExitCode)
{
    // A fatal failure in a helper returns only from the helper; the wrapper makes this function
    // return as well. Callers that go on after Expect_One_Box therefore still run their own checks
    // when it stops early.
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    // Fatal, because the next line takes the first element and would read past an empty vector.
    ASSERT_EQ(1u, dialogs.size());
    const SeenDialog& box = *dialogs[0];
    // The box must belong to the process that was started, not to some other process of the run.
    EXPECT_EQ(run.dwStartPid, box.dwProcessId);
    EXPECT_EQ(UninstCaption, box.sCaption);
    EXPECT_EQ(sMessage, box.Message());
    EXPECT_EQ("OK", box.Text(IDOK));
    EXPECT_EQ(1, box.Button_Count());
    int nCode = 0;
    ASSERT_TRUE(run.Exit_Code_Of(run.dwStartPid, &nCode));
    EXPECT_EQ(nExitCode, nCode);
    EXPECT_TRUE(run.Windows_Of(run.dwStartPid).empty()) << "the program's own window became visible";
}

// The fixture is cleaned before a test as well as after it, so that remains of an earlier run that
// was broken off cannot make the component look installed. Nothing is installed here, which is why
// the passing versions end in NoGameDir.
class StartupByVersion : public ::testing::TestWithParam<VersionCase>
{
protected:
    void SetUp() override { Clean_Fixture(FixtureOptions()); }
    void TearDown() override { Clean_Fixture(FixtureOptions()); }
};

TEST_P(StartupByVersion, ShowsOneBoxAndEnds)
{
    const VersionCase& c = GetParam();
    // Must be constructed before the run and live through it. As a local of the body it is
    // destroyed before TearDown cleans the fixture.
    WindowsVersionScope version(c.szVersion);
    ScenarioResult run = Run_Scenario(Quote(Sweepnet_Exe()), { "ok" });
    SCENARIO_TRACE(run);
    Expect_One_Box(run, c.szMessage, c.nExitCode);
    // Comparing the whole vector also proves that exactly one Sweepnet.exe ran: a second process
    // would add an element even if its code were the same.
    EXPECT_EQ(std::vector<int>{ c.nExitCode }, run.Exit_Codes("Sweepnet.exe"));
    // Wider than the check in Expect_One_Box, which asks only about the windows of the started
    // process.
    EXPECT_TRUE(run.windows.empty());
}

// The prefix, suite, test and row name make up the full name, for example
// Versions/StartupByVersion.ShowsOneBoxAndEnds/win31, which is what a test filter has to match.
INSTANTIATE_TEST_SUITE_P(Versions, StartupByVersion, ::testing::ValuesIn(VersionCases), Case_Name);

// A class of its own gives the test its own suite, which can be instantiated with other rows; the
// cleaning is inherited, while the tests of StartupByVersion are not repeated for it.
class SecondInstance : public StartupByVersion
{
};

// A second Sweepnet.exe started while the first one's box is open finds the
// first one's window, ends at once with 0 and shows nothing; the first one
// then goes on as before.
TEST_P(SecondInstance, EndsAtOnceAndShowsNothing)
{
    const VersionCase& c = GetParam();
    WindowsVersionScope version(c.szVersion);
    // Both answers go to the same box: the first starts the second program while the box stays
    // open, and only then does "ok" close it. In the other order there would be no first instance
    // left to find.
    ScenarioResult run = Run_Scenario(Quote(Sweepnet_Exe()), { "run " + Quote(Sweepnet_Exe()), "ok" });
    SCENARIO_TRACE(run);
    Expect_One_Box(run, c.szMessage, c.nExitCode);
    ASSERT_NO_FATAL_FAILURE(Expect_Run_Ended_Silently(run));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((std::vector<int>{ 0, 0 }), run.Exit_Codes("Sweepnet.exe"));
    // The first box was answered only after the second program had ended.
    ASSERT_EQ(1u, run.New_Dialogs().size());
    EXPECT_EQ((std::vector<std::string>{ "run " + Quote(Sweepnet_Exe()), "ok" }), run.New_Dialogs()[0]->answers);
}

// The win31 row cannot be used here: its run ends with -1, while the test expects 0 from both
// programs.
INSTANTIATE_TEST_SUITE_P(Versions, SecondInstance, ::testing::ValuesIn(PassingCases), Case_Name);

// The name of the uninstaller's instance mutex under each version: in the
// session's namespace where Windows has one.
const char* Instance_Mutex_Of(const VersionCase& c)
{
    // Copied into a string so that the comparison below is by content and not by pointer. An empty
    // version, Wine's default, is treated like win10: both get the "Local\" prefix, while win95,
    // win98 and nt40 get the bare name.
    std::string sVersion = c.szVersion;
    bool bNamespace = sVersion.empty() || sVersion == "win10";
    return bNamespace ? "Local\\Kelvarin Quilan Uninstall" : "Kelvarin Quilan Uninstall";
}

class HeldInstanceMutex : public StartupByVersion
{
};

// While another process holds the mutex (an uninstaller that has not yet
// made its window), the run ends at once with 0 and shows nothing.
TEST_P(HeldInstanceMutex, EndsTheRunAtOnce)
{
    const VersionCase& c = GetParam();
    WindowsVersionScope version(c.szVersion);
    // Created after the version is set and before the program starts. The named mutex exists as
    // long as a handle to it is open, so this handle has to stay open for the whole run.
    HANDLE hMutex = CreateMutexA(nullptr, TRUE, Instance_Mutex_Of(c));
    ASSERT_NE(nullptr, hMutex);
    // No answers are passed, since no box is expected.
    ScenarioResult run = Run_Scenario(Quote(Sweepnet_Exe()), {});
    // Closed before the first check that can leave the body, so a failure cannot leave the mutex
    // behind for the later tests in this process.
    CloseHandle(hMutex);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_TRUE(run.New_Dialogs().empty());
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    EXPECT_TRUE(run.windows.empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, HeldInstanceMutex, ::testing::ValuesIn(PassingCases), Case_Name);

// Holds no expected message or exit code; the test derives both from szVersion.
struct ArgumentCase
{
    const char* szName;
    const char* szVersion;
    const char* szArguments;
};

void PrintTo(const ArgumentCase& c, std::ostream* os)
{
    *os << c.szName;
}

// An empty version again means Wine's default. The "quoted" row reaches the program as a quoted
// path with a space in it, an empty quoted argument and a switch, three arguments in all. The last
// row shows that arguments do not get the program past the version gate either.
const ArgumentCase ArgumentCases[] = {
    { "switches", "", "/v -x /y" },
    { "plain_words", "", "foo bar" },
    { "quoted", "", "\"C:\\Program Files\\Kelvarin\\Quilan\" \"\" /s" },
    { "many_tokens", "", "a b c d e f g h i j k l m n" },
    { "long_token", "",
      "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx next" },
    { "switches_win95", "win95", "/v -x /y" },
    { "switches_nt40", "nt40", "-uninstall /q" },
    { "win31_switches", "win31", "/v foo" },
};

std::string Argument_Case_Name(const ::testing::TestParamInfo<ArgumentCase>& info)
{
    return info.param.szName;
}

class StartupArguments : public ::testing::TestWithParam<ArgumentCase>
{
protected:
    void SetUp() override { Clean_Fixture(FixtureOptions()); }
    void TearDown() override { Clean_Fixture(FixtureOptions()); }
};

// Whatever follows the program's path, the run is the run without it.
TEST_P(StartupArguments, ChangeNothing)
{
    const ArgumentCase& c = GetParam();
    WindowsVersionScope version(c.szVersion);
    bool bWin31 = std::string(c.szVersion) == "win31";
    // The arguments are appended as they stand after one space. Quoting them here would turn the
    // several tokens of a row into one.
    ScenarioResult run = Run_Scenario(Quote(Sweepnet_Exe()) + " " + c.szArguments, { "ok" });
    SCENARIO_TRACE(run);
    Expect_One_Box(run, bWin31 ? UninstWrongVersion : NoGameDir, bWin31 ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartupArguments, ::testing::ValuesIn(ArgumentCases), Argument_Case_Name);

// --- the fixture ------------------------------------------------------------

class FixtureInstall : public ::testing::Test
{
protected:
    // Cleans first and reads the Shell Folders values afterwards, so that values left by an
    // earlier, broken-off install are not taken for the machine's own. The test changes these
    // values and compares them with this record at the end.
    void SetUp() override
    {
        Clean_Fixture(options);
        bHadUserPrograms = Get_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Programs", &sUserPrograms);
        bHadCommonPrograms = Get_String(HKEY_LOCAL_MACHINE, FixtureShellFoldersKey, "Common Programs", &sCommonPrograms);
        bHadDesktop = Get_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Desktop", &sDesktop);
    }
    // Needed although the test cleans for itself, because a failed ASSERT leaves the body before
    // it gets there.
    void TearDown() override { Clean_Fixture(options); }

    // Matches a whole line, not a part of one. The line break put in front of the report lets its
    // first line match too: in "a\nb\n" both "a" and "b" are found, but a line "ab" would not
    // satisfy a search for "a". The last line of the report must end in a line break to be found.
    bool Reported(const std::string& sReport, const std::string& sLine)
    {
        return ("\n" + sReport).find("\n" + sLine + "\n") != std::string::npos;
    }

    // Presence is compared as well as content: a value that did not exist before the install must
    // be gone again, not merely empty.
    void Expect_Shell_Folders_Restored()
    {
        std::string sValue;
        EXPECT_EQ(bHadUserPrograms, Get_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Programs", &sValue));
        if (bHadUserPrograms)
        {
            EXPECT_EQ(sUserPrograms, sValue);
        }
        EXPECT_EQ(bHadCommonPrograms, Get_String(HKEY_LOCAL_MACHINE, FixtureShellFoldersKey, "Common Programs", &sValue));
        if (bHadCommonPrograms)
        {
            EXPECT_EQ(sCommonPrograms, sValue);
        }
        EXPECT_EQ(bHadDesktop, Get_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Desktop", &sValue));
        if (bHadDesktop)
        {
            EXPECT_EQ(sDesktop, sValue);
        }
    }

    // Shared by SetUp, the test and TearDown. The test sets its fields before installing, so the
    // final clean works with the same options as the install.
    FixtureOptions options;
    bool bHadUserPrograms = false;
    bool bHadCommonPrograms = false;
    std::string sUserPrograms;
    std::string sCommonPrograms;
    bool bHadDesktop = false;
    std::string sDesktop;
};

TEST_F(FixtureInstall, InstallsWhatItSaysAndCleansItAway)
{
    options.nUsageSubkeys = 2;
    options.bOtherProduct = true;
    options.bParentNotEmpty = true;
    options.bSiblingFolder = true;
    options.bExtraFiles = true;
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    // Twice, as scenarios may: the values kept for the clean stay the first ones.
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;

    std::string sDir = Fixture_Component_Dir(options);
    EXPECT_EQ(Fixture_Program_Files() + "\\Kelvarin\\Quilan", sDir);
    // A snapshot: the checks down to the canaries read this text, not the machine, so it must be
    // taken after the second install.
    std::string sReport = Report_Fixture(options);
    SCOPED_TRACE("report:\n" + sReport);
    for (const std::string& sName : options.listedFiles)
        EXPECT_TRUE(Reported(sReport, "present file   " + sDir + "\\" + sName)) << sName;
    EXPECT_TRUE(Reported(sReport, "present file   " + sDir + "\\Sweepnet.RML"));
    EXPECT_TRUE(Reported(sReport, "present file   " + sDir + "\\Notes.txt"));
    EXPECT_TRUE(Reported(sReport, "present file   " + Fixture_Program_Files() + "\\Kelvarin\\Keep.txt"));
    for (const std::string& sName : Fixture_Link_Files())
        EXPECT_TRUE(Reported(sReport, "present file   " + Fixture_Link_Dir(options) + "\\" + sName)) << sName;
    EXPECT_TRUE(Reported(sReport, "present file   " + Fixture_Programs_Dir(options) + "\\Accessories\\Notepad.lnk"));
    // The report gives numbers in hexadecimal and in decimal; the 2 is the nUsageSubkeys set
    // above.
    EXPECT_TRUE(Reported(sReport, "present value  HKLM\\SOFTWARE\\Kelvarin\\Quilan \"Usage\" = 0x00000002 (2)"));
    EXPECT_TRUE(Reported(sReport, "present key    HKLM\\SOFTWARE\\Kelvarin\\Quilan\\Product2"));
    EXPECT_TRUE(Reported(sReport, "present key    HKLM\\SOFTWARE\\Kelvarin\\Zerovo"));
    EXPECT_TRUE(Reported(sReport, "present value  HKLM\\SOFTWARE\\Kelvarin\\Signup \"InternetPath\" = \""
                                      + Fixture_Link_Dir(options) + "\""));
    EXPECT_TRUE(Reported(sReport, "present value  HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QUILAN "
                                  "\"UninstallString\" = \"" + sDir + "\\Hopstart.exe\""));
    // Each class is checked in both directions: from its CLSID to the server and the ProgID, and
    // from the plain and the versioned ProgID back to the CLSID.
    for (const FixtureClass& c : FixtureClasses)
    {
        EXPECT_TRUE(Reported(sReport, std::string("present key    HKCR\\CLSID\\") + c.szClsid + "\\InprocServer32"));
        EXPECT_TRUE(Reported(sReport, std::string("present key    HKCR\\CLSID\\") + c.szClsid + "\\ProgID"));
        EXPECT_TRUE(Reported(sReport, std::string("present key    HKCR\\") + c.szProgId + "\\CLSID"));
        EXPECT_TRUE(Reported(sReport, std::string("present key    HKCR\\") + c.szVersionedProgId + "\\CLSID"));
    }
    EXPECT_TRUE(Reported(sReport, "present value  HKCU\\" + std::string(FixtureShellFoldersKey) + " \"Programs\" = \""
                                      + Fixture_Programs_Dir(options) + "\""));
    EXPECT_TRUE(Reported(sReport, "present value  HKLM\\" + std::string(FixtureShellFoldersKey)
                                      + " \"Common Programs\" = \"" + Fixture_Programs_Dir(options) + "\""));
    EXPECT_TRUE(Reported(sReport, "present value  HKCU\\" + std::string(FixtureShellFoldersKey) + " \"Desktop\" = \""
                                      + Fixture_Desktop_Dir(options) + "\""));
    for (const FixtureCanary& canary : Fixture_Canaries(options))
    {
        std::string sBytes;
        EXPECT_TRUE(Read_File(canary.sPath, &sBytes) && sBytes == canary.sBytes) << canary.sPath;
    }

    // The programs are the build's, and the list names every listed file
    // with CR LF.
    std::string sBuilt, sCopied, sList;
    ASSERT_TRUE(Read_File(Bin_Dir() + "\\Sweepnet.exe", &sBuilt));
    ASSERT_TRUE(Read_File(sDir + "\\Sweepnet.exe", &sCopied));
    // Compared inside EXPECT_TRUE, so that a mismatch does not print the bytes of both programs.
    EXPECT_TRUE(sBuilt == sCopied);
    ASSERT_TRUE(Read_File(sDir + "\\Sweepnet.RML", &sList));
    std::string sExpected;
    for (const std::string& sName : options.listedFiles)
        sExpected += sName + "\r\n";
    EXPECT_EQ(sExpected, sList);
    std::string sPath;
    ASSERT_TRUE(Get_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", &sPath));
    EXPECT_TRUE(File_Exists(sPath)) << sPath;

    // The keys are where the programs read them: on 64-bit Windows in the
    // 32-bit view, as a 32-bit installer writes them, and not in the 64-bit one.
    if (Is_64_Bit_Windows())
    {
        // The view flags name the registry view outright, so the result does not depend on whether
        // this test program is itself a 32-bit or a 64-bit build.
        for (const char* szKey : { FixtureQuilanKey, FixtureSignupKey })
        {
            EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, szKey, KEY_WOW64_32KEY)) << szKey;
            EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, szKey, KEY_WOW64_64KEY)) << szKey;
        }
        std::string sEntry = std::string(FixtureUninstallKey) + "\\QUILAN";
        EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sEntry, KEY_WOW64_32KEY));
        EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, sEntry, KEY_WOW64_64KEY));
        std::string sClass = std::string("Software\\Classes\\CLSID\\") + FixtureClasses[0].szClsid;
        EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sClass, KEY_WOW64_32KEY));
        EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, sClass, KEY_WOW64_64KEY));
    }

    // Called here and not left to TearDown, so that its result can be examined.
    Clean_Fixture(options);
    std::string sAfter = Report_Fixture(options);
    SCOPED_TRACE("report after the clean:\n" + sAfter);
    // Only the Shell Folders values are left, and they are the ones from before.
    size_t nPresent = 0;
    // Counts the hits by searching again from one past the last one. In "present file a\npresent
    // key b\n" they are at 0 and 15, and the search from 16 finds nothing and ends the loop with
    // nPresent at 2.
    for (size_t i = 0; (i = sAfter.find("present ", i)) != std::string::npos; ++i)
        ++nPresent;
    // Each flag counts as 0 or 1: a machine that had "Programs" and "Desktop" but no "Common
    // Programs" must show 2 entries.
    EXPECT_EQ(size_t(bHadUserPrograms) + size_t(bHadCommonPrograms) + size_t(bHadDesktop), nPresent);
    EXPECT_FALSE(Dir_Exists(Fixture_Program_Files() + "\\Kelvarin"));
    EXPECT_FALSE(Dir_Exists(options.sProgramsRoot));
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, FixtureMakerKey));
    for (const FixtureCanary& canary : Fixture_Canaries(options))
        EXPECT_FALSE(File_Exists(canary.sPath)) << canary.sPath;
    EXPECT_FALSE(Dir_Exists(Fixture_Desktop_Dir(options)));
    Expect_Shell_Folders_Restored();
}

struct ListCase
{
    const char* szName;
    FixtureOptions::ListKind kind;
    const char* szExpected;     // the list's bytes; null when there is no list
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.szName;
}

// The options are a member so that TearDown cleans with the values the test has set.
class FixtureList : public ::testing::TestWithParam<ListCase>
{
protected:
    void SetUp() override { Clean_Fixture(options); }
    void TearDown() override { Clean_Fixture(options); }
    FixtureOptions options;
};

TEST_P(FixtureList, WritesTheListAsAsked)
{
    options.list = GetParam().kind;
    // Two fixed names, so that the expected bytes can be written out in ListCases.
    options.listedFiles = { "A.dll", "b.txt" };
    options.bShellFolders = false;
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    std::string sList;
    bool bThere = Read_File(Fixture_Component_Dir(options) + "\\Sweepnet.RML", &sList);
    // A null szExpected means that the file must not exist, whereas "" means that it must exist
    // and be empty; the two cases have to stay apart.
    if (!GetParam().szExpected)
        EXPECT_FALSE(bThere);
    else
    {
        ASSERT_TRUE(bThere);
        EXPECT_EQ(GetParam().szExpected, sList);
    }
    // The listed files are installed whatever the list is like, even when there is none.
    EXPECT_TRUE(File_Exists(Fixture_Component_Dir(options) + "\\A.dll"));
}

const ListCase ListCases[] = {
    { "crlf", FixtureOptions::LIST_CRLF, "A.dll\r\nb.txt\r\n" },
    { "lf", FixtureOptions::LIST_LF, "A.dll\nb.txt\n" },
    { "empty", FixtureOptions::LIST_EMPTY, "" },
    { "none", FixtureOptions::LIST_NONE, nullptr },
};

// The lambda does the work of Case_Name for this parameter type, giving names such as
// Lists/FixtureList.WritesTheListAsAsked/crlf.
INSTANTIATE_TEST_SUITE_P(Lists, FixtureList, ::testing::ValuesIn(ListCases),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.szName); });

} // namespace
