// The launcher's switches, the command line it gives the uninstaller, and
// the launch when there is no uninstaller to copy.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "args.h"
#include "cases.h"
#include "dialogs.h"
#include "files.h"
#include "keys.h"
#include "launch.h"
#include "program.h"
#include "text.h"
#include "ui_texts.h"

namespace {

// Registry key names are compared without regard to case, so this is the product key whatever case
// another place writes it in.
const char QUILAN_KEY[] = "SOFTWARE\\Kelvarin\\Quilan";

std::vector<std::string> Forwarded()
{
    std::vector<std::string> switches;
    for (int i = 0; i < ForwardCount; ++i)
        switches.push_back(ForwardArgs[i]);
    return switches;
}

// Checks each byte beyond the entries in use. A dropped switch must leave no partial copy behind
// in the next free entry.
bool Unused_Entries_Are_Zero()
{
    for (int i = ForwardCount; i < FORWARD_COUNT; ++i)
        for (int j = 0; j < FORWARD_SIZE; ++j)
            if (ForwardArgs[i][j] != '\0')
                return false;
    return true;
}

// The lengths include the slash. 29 characters are the longest switch that is forwarded; with 30
// it is dropped as a whole instead of being cut.
const std::string s29 = "/" + std::string(28, 'a');
const std::string s30 = "/" + std::string(29, 'b');

struct ArgumentsCase
{
    const char* szName;
    std::string sCommandLine;
    const char* szSlot0;        // put into slot 0 instead of the module path; null: left
    std::vector<std::string> forwarded;
    size_t nReports;
};

// Without a program name, as in slot_1_scanned, the first word of the command line is scanned like
// the rest. Any word that starts with a slash or hyphen and a v in either case counts as a version
// switch, so /verbose reports too. In eight_switches nine are given and the last is lost.
const ArgumentsCase argumentsCases[] = {
    { "no_arguments", "Hopstart.exe", nullptr, {}, 0 },
    { "quoted_path_only", "\"C:\\Program Files\\Hopstart.exe\"", nullptr, {}, 0 },
    { "plain_argument_dropped", "Hopstart.exe -x foo /y", nullptr, { "-x", "/y" }, 0 },
    { "slash_v", "Hopstart.exe /v", nullptr, {}, 1 },
    { "hyphen_capital_v", "Hopstart.exe -V", nullptr, {}, 1 },
    { "slash_version", "Hopstart.exe /version", nullptr, {}, 1 },
    { "slash_verbose", "Hopstart.exe /verbose", nullptr, {}, 1 },
    { "v_among_others", "Hopstart.exe -x /v /y", nullptr, { "-x", "/y" }, 1 },
    { "two_v_switches", "Hopstart.exe /v -x -V", nullptr, { "-x" }, 2 },
    { "lone_slash", "Hopstart.exe /", nullptr, { "/" }, 0 },
    { "lone_hyphen", "Hopstart.exe - /z", nullptr, { "-", "/z" }, 0 },
    { "v_without_switch_character", "Hopstart.exe v \\v x/v", nullptr, {}, 0 },
    { "slot_1_scanned", "/a /b", nullptr, { "/a", "/b" }, 0 },
    { "slot_1_v", "-v /b", nullptr, { "/b" }, 1 },
    { "slot_0_scanned", "Hopstart.exe /t", "/s", { "/s", "/t" }, 0 },
    { "slot_0_v", "Hopstart.exe /t", "-v", { "/t" }, 1 },
    { "switch_of_29_forwarded_whole", "Hopstart.exe " + s29 + " /y", nullptr, { s29, "/y" }, 0 },
    { "switch_of_30_dropped_not_cut", "Hopstart.exe -x " + s30 + " /y", nullptr, { "-x", "/y" }, 0 },
    { "long_v_switch_reports", "Hopstart.exe /v" + std::string(40, 'q'), nullptr, {}, 1 },
    { "eight_switches", "Hopstart.exe /1 /2 /3 /4 /5 /6 /7 /8 /9", nullptr,
      { "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8" }, 0 },
};

void PrintTo(const ArgumentsCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ProcessArguments : public ::testing::TestWithParam<ArgumentsCase>
{
protected:
    ProcessArguments() : quilan(HKEY_LOCAL_MACHINE, QUILAN_KEY) {}

    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        // The forwarded switches and their count are global, so those of the previous case would
        // otherwise show up in this one.
        Clear_Forward_Args();
        // Known contents for the boxes: no Setup.ini sits beside the tests.
        ASSERT_TRUE(Set_Dword(HKEY_LOCAL_MACHINE, QUILAN_KEY, "Version", 0x00010003));
    }

    RegistryKeyScope quilan;
};

} // namespace

TEST_P(ProcessArguments, ForwardsSwitchesAndReportsEachV)
{
    const ArgumentsCase& c = GetParam();
    ArgumentTable table(nullptr, c.sCommandLine.c_str());
    // Slot 0 is the module path, which never begins with '/' or '-'; to see
    // that the scan starts there, these cases put a switch into it.
    if (c.szSlot0)
    {
        // Overwrites the slot inside the table itself, which has no other way in the test to hold
        // a switch. The size passed along keeps the text within the slot.
        ASSERT_TRUE(Copy_Text(const_cast<char*>(table.Get_Argument(0)), ArgumentTable::SLOT_SIZE, c.szSlot0));
    }

    // No case expects more than two boxes. The third answer lets one box too many be closed and
    // counted, so the check below can report it.
    DialogAnswerer answerer({ Answer::Ok(), Answer::Ok(), Answer::Ok() });
    bool bGoOn = Process_Arguments(&table);

    EXPECT_EQ(bGoOn, c.nReports == 0) << "go on only without a version report";
    EXPECT_EQ(Forwarded(), c.forwarded);
    EXPECT_TRUE(Unused_Entries_Are_Zero());
    ASSERT_EQ(answerer.Seen().size(), c.nReports) << "one version box per v switch";
    for (const SeenDialog& box : answerer.Seen())
    {
        EXPECT_FALSE(box.bAgain) << "each box closes at its first answer";
        EXPECT_EQ(box.sCaption, LaunchCaption);
        // The text comes from the value 0x00010003 that SetUp stores: the high word is 1 and the
        // low word is 3.
        EXPECT_EQ(box.Message(), "Version 1.3.") << Transcript_Of(box);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProcessArguments, ::testing::ValuesIn(argumentsCases), Named_Case<ArgumentsCase>);

namespace {

struct CommandCase
{
    const char* szName;
    std::string sDestination;
    std::vector<std::string> switches;
    const char* szExpected;     // null: refused; empty: the plain join of the switches kept
    size_t nLength;             // of the result; 0: not checked
    // Once a switch doesn't fit, the later ones are dropped too, even if they are short enough, so
    // the ones kept are always the first nKept.
    size_t nKept;               // switches that fit, from the first; the rest is dropped whole
};

const std::string sTempCopy = "C:\\users\\root\\Temp\\Sweepnet.exe";
const std::string sDest200 = "C:\\" + std::string(184, 'd') + "\\Sweepnet.exe";   // 200 characters
const std::string s28 = "/" + std::string(27, 'c');

// Distinct switches of 29 characters: /1ccc...c, /2ccc...c and so on.
std::vector<std::string> Switches_Of_29(int nCount)
{
    std::vector<std::string> switches;
    // The length of 29 is 1 for the slash, 1 for the digit and 27 for the filling. It holds only
    // up to a count of 9, as 10 has two digits.
    for (int i = 1; i <= nCount; ++i)
        switches.push_back("/" + std::to_string(i) + std::string(27, 'c'));
    return switches;
}

// The longest result has 259 characters: 200 + 1 + 29 + 1 + 28 just fits, while a last switch of
// 29 would make 260 and is dropped, which leaves 230. With the 31 characters of sTempCopy, seven
// switches of 29 give 31 + 7 * 30 = 241 and an eighth would give 271. A destination of 259 leaves
// no room for the space behind it.
const CommandCase commandCases[] = {
    { "no_switches_ends_in_one_space", sTempCopy, {}, "C:\\users\\root\\Temp\\Sweepnet.exe ", 0, 0 },
    { "switches_joined_by_one_space", sTempCopy, { "-x", "/y" }, "C:\\users\\root\\Temp\\Sweepnet.exe -x /y", 0, 2 },
    { "one_switch", sTempCopy, { "/" }, "C:\\users\\root\\Temp\\Sweepnet.exe /", 0, 1 },
    { "exactly_259_characters", sDest200, { s29, s28 }, "", 259, 2 },
    { "260_characters_drop_the_last_switch", sDest200, { s29, s29 }, "", 230, 1 },
    { "eight_switches_of_29_drop_the_last", sTempCopy, Switches_Of_29(8), "", 241, 7 },
    { "a_short_switch_after_a_dropped_one_is_dropped_too", sDest200, { s29, s29, "/q" }, "", 230, 1 },
    { "nine_switches_of_29_after_a_short_path", "x", Switches_Of_29(9), "", 241, 8 },
    { "destination_of_258", std::string(258, 'p'), {}, "", 259, 0 },
    { "destination_of_258_drops_every_switch", std::string(258, 'p'), { "/x" }, "", 259, 0 },
    { "destination_of_259_refused", std::string(259, 'p'), {}, nullptr, 0, 0 },
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.szName;
}

// The space after the destination is there even without switches, so the first switch gets no
// separator of its own.
std::string Joined(const CommandCase& c)
{
    std::string s = c.sDestination + " ";
    for (size_t i = 0; i < c.nKept; ++i)
        s += (i > 0 ? " " : "") + c.switches[i];
    return s;
}

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

} // namespace

TEST_P(CommandLine, HoldsTheDestinationAndTheWholeSwitchesThatFit)
{
    const CommandCase& c = GetParam();
    Clear_Forward_Args();
    for (const std::string& s : c.switches)
    {
        ASSERT_TRUE(Copy_Text(ForwardArgs[ForwardCount], FORWARD_SIZE, s.c_str()));
        ++ForwardCount;
    }
    // The 16 bytes beyond the size that Build_Command_Line may use are filled with a known letter,
    // so a write past the end shows up instead of damaging other variables.
    char szCommandLine[COMMAND_LINE_SIZE + 16];
    memset(szCommandLine, 'z', sizeof(szCommandLine));
    bool bBuilt = Build_Command_Line(szCommandLine, c.sDestination.c_str());

    for (size_t i = COMMAND_LINE_SIZE; i < sizeof(szCommandLine); ++i)
        ASSERT_EQ(szCommandLine[i], 'z') << "written past the buffer at " << i;
    if (!c.szExpected)
    {
        EXPECT_FALSE(bBuilt);
        EXPECT_STREQ(szCommandLine, "") << "a refused command line is left empty";
        return;
    }
    EXPECT_TRUE(bBuilt);
    // An empty expectation stands for the plain join of the long cases.
    std::string sExpected = c.szExpected[0] ? c.szExpected : Joined(c);
    EXPECT_EQ(std::string(szCommandLine), sExpected);
    // Checks the table against itself: a wrong nKept would make the joined text differ from the
    // length worked out by hand.
    if (c.nLength)
    {
        EXPECT_EQ(sExpected.size(), c.nLength);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(commandCases), Named_Case<CommandCase>);

namespace {

// A window of the test that stands in for the launcher's own and records
// the WM_DESTROY that ends every launch.
struct DestroySeen
{
    int nCount;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because the window procedure is a plain function that Windows calls without any reference
// to the fixture.
DestroySeen destroySeen;

LRESULT CALLBACK Record_Destroy(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_DESTROY)
    {
        ++destroySeen.nCount;
        destroySeen.wParam = wParam;
        destroySeen.lParam = lParam;
        return 0;
    }
    return DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

// With NO_KEY the test writes no install path. With FILE_IN_EMPTY_DIR the path names a file in a
// directory that exists but holds nothing.
enum InstallPathKind { NO_KEY, FILE_IN_EMPTY_DIR };

struct NotFoundCase
{
    const char* szName;
    InstallPathKind installPath;
    bool bLauncherDirKnown;
    bool bDirectoryNamedLikeTheCopy;    // a directory "Sweepnet.exe" beside the launcher
};

const NotFoundCase notFoundCases[] = {
    { "nothing_anywhere", NO_KEY, true, false },
    { "install_path_dir_without_copy", FILE_IN_EMPTY_DIR, true, false },
    { "launcher_dir_unknown", NO_KEY, false, false },
    { "directory_cannot_be_copied", NO_KEY, true, true },
};

void PrintTo(const NotFoundCase& c, std::ostream* os)
{
    *os << c.szName;
}

class LaunchWithoutUninstaller : public ::testing::TestWithParam<NotFoundCase>
{
protected:
    LaunchWithoutUninstaller() : quilan(HKEY_LOCAL_MACHINE, QUILAN_KEY), hWindow(nullptr) {}

    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        Clear_Forward_Args();
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = Record_Destroy;
        wc.hInstance = AppInstance;
        wc.lpszClassName = "Launch Test Window";
        // The class stays registered for the life of the process. From the second case on this
        // call finds it already there, and the window is created from the first registration,
        // which has the same procedure.
        RegisterClassA(&wc);
        hWindow = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                  nullptr, nullptr, AppInstance, nullptr);
        ASSERT_NE(hWindow, nullptr);
        // Destroying the window in TearDown also sends WM_DESTROY, so the record still holds the
        // message of the previous case.
        destroySeen = DestroySeen{ 0, 0, 0 };
    }

    void TearDown() override
    {
        if (hWindow)
            DestroyWindow(hWindow);
        LauncherDir[0] = '\0';
    }

    RegistryKeyScope quilan;
    ScratchDir launcherDir;
    ScratchDir componentDir;
    HWND hWindow;
};

} // namespace

TEST_P(LaunchWithoutUninstaller, ShowsTheNotFoundBoxAndEnds)
{
    const NotFoundCase& c = GetParam();
    if (c.installPath == FILE_IN_EMPTY_DIR)
    {
        // Only the path is stored; Quilan.dll itself is never created, so the directory it names
        // has no uninstaller beside it.
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, QUILAN_KEY, "InstallPath", componentDir / "Quilan.dll"));
    }
    if (c.bDirectoryNamedLikeTheCopy)
    {
        // The name is present but belongs to a directory, so finding it is not enough: the copy
        // fails and the launch must end in the same box.
        ASSERT_TRUE(CreateDirectoryA((launcherDir / "Sweepnet.exe").c_str(), nullptr));
    }
    // The launcher's directory is stored with its closing backslash. An empty text stands for a
    // directory that is not known.
    std::string sLauncherDir = c.bLauncherDirKnown ? launcherDir.Path() + "\\" : "";
    ASSERT_TRUE(Copy_Text(LauncherDir, sizeof(LauncherDir), sLauncherDir.c_str()));

    DialogAnswerer answerer({ Answer::Ok() });
    // Two different numbers, so that the check below would notice if wParam and lParam were
    // swapped or replaced.
    Launch_Uninstaller(hWindow, 7, 9);

    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].sCaption, LaunchCaption);
    EXPECT_EQ(answerer.Seen()[0].Message(), NotFound) << Transcript_Of(answerer.Seen()[0]);
    // Counted before TearDown destroys the window, so the one message must come from the launch
    // itself.
    EXPECT_EQ(destroySeen.nCount, 1) << "the launch ends with WM_DESTROY";
    EXPECT_EQ(destroySeen.wParam, 7u);
    EXPECT_EQ(destroySeen.lParam, 9);
}

INSTANTIATE_TEST_SUITE_P(Table, LaunchWithoutUninstaller, ::testing::ValuesIn(notFoundCases), Named_Case<NotFoundCase>);
