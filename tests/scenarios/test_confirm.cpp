// Sweepnet.exe on an installed component up to the point where removal
// starts: the usage warning, the main confirmation, and the runs that end
// before it (no list, no component directory). Every "no" must leave the
// install as it was. The program runs from a copy outside the component
// directory, as the launcher starts it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "component_state.h"
#include "dialog_layout.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "process.h"
#include "resource_ids.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

// Control ids of ConfirmDialog; the separator's -1 reads as 65535.
const int IdNext = IDC_NEXT;
const int IdCancel = IDC_CANCEL;
const int IdFirst = IDC_PARAGRAPH1;
const int IdSecond = IDC_PARAGRAPH2;
const int IdEmpty = IDC_PARAGRAPH3;
const int IdClosing = IDC_CLOSING;
const int IdCheck1 = IDC_CHECK1;
const int IdCheck2 = IDC_CHECK2;
const int IdPicture = IDC_PICTURE;
const int IdSeparator = 0xFFFF;

enum Role { WARNING, CONFIRM };

const char* Role_Name(Role role)
{
    return role == WARNING ? "the usage warning" : "the confirmation";
}

// One description of ConfirmDialog in a role, texts and visibility as the
// user sees them.
void Expect_Role(const SeenDialog& dialog, Role role)
{
    SCOPED_TRACE(Role_Name(role));
    EXPECT_EQ(UninstCaption, dialog.sCaption);
    EXPECT_EQ("&Next", dialog.Text(IdNext));
    EXPECT_EQ("&Cancel", dialog.Text(IdCancel));
    EXPECT_EQ(role == WARNING ? WarningFirst : ConfirmFirst, dialog.Text(IdFirst));
    EXPECT_EQ(role == WARNING ? "" : ConfirmSecond, dialog.Text(IdSecond));
    EXPECT_EQ("", dialog.Text(IdEmpty));
    EXPECT_EQ(role == WARNING ? "" : ConfirmClosing, dialog.Text(IdClosing));
    for (int nId : { IdNext, IdCancel, IdFirst, IdClosing, IdPicture })
    {
        const SeenControl* pControl = dialog.Control(nId);
        ASSERT_TRUE(pControl) << "no control " << nId;
        EXPECT_TRUE(pControl->bVisible) << "control " << nId << " is hidden";
    }
    // The empty paragraphs give their room to a text above that needs it,
    // as many lines as the dialog's font makes it.
    TemplateLayout layout;
    for (const std::string& sFault : Layout_Faults(dialog, layout))
        ADD_FAILURE() << sFault;
    for (int nId : { IdCheck1, IdCheck2 })
    {
        const SeenControl* pControl = dialog.Control(nId);
        ASSERT_TRUE(pControl) << "no check box " << nId;
        EXPECT_FALSE(pControl->bVisible) << "check box " << nId << " is visible";
    }
}

// Which role a description shows, told by its first paragraph.
bool Role_Of(const SeenDialog& dialog, Role* pRole)
{
    if (dialog.sCaption != UninstCaption || dialog.Control(IdFirst) == nullptr)
        return false;
    if (dialog.Text(IdFirst) == WarningFirst)
        *pRole = WARNING;
    else if (dialog.Text(IdFirst) == ConfirmFirst)
        *pRole = CONFIRM;
    else
        return false;
    return true;
}

// Runs the uninstaller from a copy in a scratch directory.
class ConfirmRun
{
public:
    ConfirmRun()
    {
        sCopy = scratch / "Sweepnet.exe";
        bCopied = CopyFileA(Sweepnet_Exe().c_str(), sCopy.c_str(), FALSE) != 0;
    }

    ScenarioResult Run(const std::vector<std::string>& answers)
    {
        EXPECT_TRUE(bCopied) << "cannot copy " << Sweepnet_Exe() << " to " << sCopy;
        return Run_Scenario(Quote(sCopy), answers, 20000);
    }

    const ScratchDir& Scratch() const { return scratch; }

private:
    ScratchDir scratch;
    std::string sCopy;
    bool bCopied;
};

// The run ended by itself with exit code 0, every dialog had its answer, and
// the program's own window never showed.
void Expect_Clean_End(const ScenarioResult& run)
{
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_EQ(0u, run.dwUserplayCode);
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    EXPECT_TRUE(run.Windows_Of(run.dwStartPid).empty()) << "the program's own window became visible";
    for (const SeenDialog& dialog : run.dialogs)
    {
        EXPECT_EQ(run.dwStartPid, dialog.dwProcessId) << "a dialog of another process: " << dialog.sProcess;
    }
}

// The install is as the fixture made it, usage subkeys included.
void Expect_Install_Kept(const FixtureOptions& options)
{
    Expect_Nothing_Removed(options);
    if (options.bQuilanKey)
    {
        EXPECT_EQ(options.nUsageSubkeys, Subkey_Count(HKEY_LOCAL_MACHINE, FixtureQuilanKey));
    }
}

// --- the dialogs ------------------------------------------------------------

struct Seen
{
    Role role;
    bool bAgain;            // the same dialog, still open after its answer
};

struct DialogCase
{
    const char* szName;
    int nUsageSubkeys;
    int nUsageValue;        // "Usage" as written by the install; -1: the number of subkeys
    std::vector<std::string> answers;
    std::vector<Seen> seen; // every description, in order; the run ends after the last
};

void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.szName;
}

const DialogCase DialogCases[] = {
    // Other products use the component: the warning comes first, and its
    // Cancel or close box ends the run; the count is put right first.
    { "warning_cancel", 2, -1, { "press 101" }, { { WARNING, false } } },
    { "warning_cancel_wrong_usage", 2, 5, { "press 101" }, { { WARNING, false } } },
    { "warning_close", 2, -1, { "close" }, { { WARNING, false } } },
    { "warning_close_usage_missing", 2, -2, { "close" }, { { WARNING, false } } },
    // Escape in the warning goes on to the confirmation.
    { "warning_escape_then_confirm_cancel", 2, -1, { "escape", "press 101" },
      { { WARNING, false }, { CONFIRM, false } } },
    // No other product: the confirmation comes first.
    { "confirm_cancel", 0, -1, { "press 101" }, { { CONFIRM, false } } },
    { "confirm_cancel_stale_usage", 0, 5, { "press 101" }, { { CONFIRM, false } } },
    { "confirm_close", 0, -1, { "close" }, { { CONFIRM, false } } },
    // Escape in the confirmation does nothing: the dialog stays open.
    { "confirm_escape_ignored_then_cancel", 0, -1, { "escape", "press 101" },
      { { CONFIRM, false }, { CONFIRM, true } } },
};

std::string Dialog_Case_Name(const ::testing::TestParamInfo<DialogCase>& info)
{
    return info.param.szName;
}

class ConfirmDialogs : public ::testing::TestWithParam<DialogCase>
{
protected:
    void SetUp() override
    {
        const DialogCase& c = GetParam();
        options.nUsageSubkeys = c.nUsageSubkeys;
        if (c.nUsageValue == -2)
            options.bUsageValue = false;
        else if (c.nUsageValue >= 0)
        {
            options.bUsageFromSubkeys = false;
            options.dwUsage = static_cast<unsigned long>(c.nUsageValue);
        }
        Clean_Fixture(options);
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    }
    void TearDown() override { Clean_Fixture(options); }

    FixtureOptions options;
};

// The dialogs come in the order and roles given, each with its texts, no
// message box follows, nothing is removed, and "Usage" matches the products
// that use the component.
TEST_P(ConfirmDialogs, EndWithNothingRemoved)
{
    const DialogCase& c = GetParam();
    ConfirmRun program;
    ScenarioResult run = program.Run(c.answers);
    SCENARIO_TRACE(run);
    Expect_Clean_End(run);

    ASSERT_EQ(c.seen.size(), run.dialogs.size()) << "dialogs and boxes seen";
    std::vector<std::string> given;
    for (size_t i = 0; i < c.seen.size(); ++i)
    {
        SCOPED_TRACE("description " + std::to_string(i + 1));
        const SeenDialog& dialog = run.dialogs[i];
        Role role = CONFIRM;
        ASSERT_TRUE(Role_Of(dialog, &role)) << "not ConfirmDialog: \"" << dialog.sCaption << "\" / \""
                                            << dialog.Text(IdFirst) << "\"";
        EXPECT_EQ(c.seen[i].role, role) << "expected " << Role_Name(c.seen[i].role);
        EXPECT_EQ(c.seen[i].bAgain, dialog.bAgain);
        Expect_Role(dialog, role);
        given.insert(given.end(), dialog.answers.begin(), dialog.answers.end());
    }
    EXPECT_EQ(c.answers, given) << "every answer went to these dialogs";

    Expect_Install_Kept(options);
    DWORD dwUsage = 0xFFFFFFFF;
    EXPECT_TRUE(Get_Dword(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "Usage", &dwUsage));
    EXPECT_EQ(static_cast<DWORD>(c.nUsageSubkeys), dwUsage);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmDialogs, ::testing::ValuesIn(DialogCases), Dialog_Case_Name);

// --- runs that end before the confirmation ------------------------------------

struct BoxCase
{
    const char* szName;
    FixtureOptions::ListKind list;
    bool bSignupKey;
    int nUsageSubkeys;      // when not 0 the warning comes first and is answered Next
    const char* szMessage;
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.szName;
}

const BoxCase BoxCases[] = {
    { "list_missing", FixtureOptions::LIST_NONE, true, 0, NoList },
    { "list_lf_only", FixtureOptions::LIST_LF, true, 0, NoList },
    { "list_empty", FixtureOptions::LIST_EMPTY, true, 0, NoList },
    { "list_missing_after_warning", FixtureOptions::LIST_NONE, true, 2, NoList },
    // No Signup key: no component directory is known, so no list is looked for.
    { "no_signup_key", FixtureOptions::LIST_CRLF, false, 0, NoGameDir },
};

std::string Box_Case_Name(const ::testing::TestParamInfo<BoxCase>& info)
{
    return info.param.szName;
}

class ConfirmNotReached : public ::testing::TestWithParam<BoxCase>
{
protected:
    void SetUp() override
    {
        const BoxCase& c = GetParam();
        options.list = c.list;
        options.bSignupKey = c.bSignupKey;
        options.nUsageSubkeys = c.nUsageSubkeys;
        Clean_Fixture(options);
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    }
    void TearDown() override { Clean_Fixture(options); }

    FixtureOptions options;
};

// One message box with only OK under the uninstaller's caption, no
// confirmation, nothing removed.
TEST_P(ConfirmNotReached, ShowsOneBoxAndRemovesNothing)
{
    const BoxCase& c = GetParam();
    std::vector<std::string> answers;
    if (c.nUsageSubkeys != 0)
        answers.push_back("press 100");
    answers.push_back("ok");
    ConfirmRun program;
    ScenarioResult run = program.Run(answers);
    SCENARIO_TRACE(run);
    Expect_Clean_End(run);

    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(answers.size(), dialogs.size());
    ASSERT_EQ(answers.size(), run.dialogs.size()) << "a dialog was still open after its answer";
    if (c.nUsageSubkeys != 0)
    {
        Role role = CONFIRM;
        ASSERT_TRUE(Role_Of(*dialogs[0], &role));
        EXPECT_EQ(WARNING, role);
        Expect_Role(*dialogs[0], WARNING);
    }
    const SeenDialog& box = *dialogs.back();
    EXPECT_EQ(UninstCaption, box.sCaption);
    EXPECT_EQ(c.szMessage, box.Message());
    EXPECT_EQ("OK", box.Text(IDOK));
    EXPECT_EQ(1, box.Button_Count());
    EXPECT_EQ("<none>", box.Text(IdFirst)) << "the box is ConfirmDialog";

    Expect_Install_Kept(options);
}

INSTANTIATE_TEST_SUITE_P(Installs, ConfirmNotReached, ::testing::ValuesIn(BoxCases), Box_Case_Name);

// --- the confirmation on the screen -----------------------------------------

// A 24-bit bottom-up BMP as userplay writes it.
struct Shot
{
    int nWidth = 0;
    int nHeight = 0;
    std::string sPixels;
    size_t nRowBytes = 0;

    bool Load(const std::string& sFile)
    {
        std::string sBytes;
        if (!Read_File(sFile, &sBytes) || sBytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
            return false;
        BITMAPFILEHEADER bfh;
        BITMAPINFOHEADER bih;
        memcpy(&bfh, sBytes.data(), sizeof(bfh));
        memcpy(&bih, sBytes.data() + sizeof(bfh), sizeof(bih));
        if (bfh.bfType != 0x4D42 || bih.biBitCount != 24 || bih.biCompression != BI_RGB || bih.biWidth <= 0
            || bih.biHeight <= 0)
            return false;
        nWidth = bih.biWidth;
        nHeight = bih.biHeight;
        nRowBytes = (static_cast<size_t>(nWidth) * 3 + 3) & ~size_t(3);
        if (bfh.bfOffBits > sBytes.size() || sBytes.size() - bfh.bfOffBits < nRowBytes * nHeight)
            return false;
        sPixels = sBytes.substr(bfh.bfOffBits, nRowBytes * nHeight);
        return true;
    }

    // The colour at x, y from the top left, as 0xRRGGBB.
    unsigned long Pixel(int x, int y) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(sPixels.data())
                               + (nHeight - 1 - y) * nRowBytes + x * 3;
        return (static_cast<unsigned long>(p[2]) << 16) | (p[1] << 8) | p[0];
    }

    // The colours inside rc (window coordinates), clipped to the shot.
    std::set<unsigned long> Colours(const RECT& rc) const
    {
        std::set<unsigned long> colours;
        for (int y = std::max(0L, rc.top); y < std::min(static_cast<long>(nHeight), rc.bottom); ++y)
            for (int x = std::max(0L, rc.left); x < std::min(static_cast<long>(nWidth), rc.right); ++x)
                colours.insert(Pixel(x, y));
        return colours;
    }
};

RECT Offset(const RECT& rc, const RECT& rcWindow)
{
    return RECT{ rc.left - rcWindow.left, rc.top - rcWindow.top, rc.right - rcWindow.left, rc.bottom - rcWindow.top };
}

const char* Control_Name(int nId)
{
    switch (nId)
    {
    case IdNext: return "Next";
    case IdCancel: return "Cancel";
    case IdFirst: return "first paragraph";
    case IdSecond: return "second paragraph";
    case IdEmpty: return "empty paragraph";
    case IdClosing: return "closing paragraph";
    case IdPicture: return "picture";
    case IdSeparator: return "separator";
    default: return "another control";
    }
}

class ConfirmOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clean_Fixture(options);
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    }
    void TearDown() override { Clean_Fixture(options); }

    FixtureOptions options;
};

// The confirmation as drawn: laid out for the dialog's font (Expect_Role:
// inside the client area after the move, nothing overlapping, the picture in
// its frame), the picture shows a picture, the paragraphs show text, the
// empty one, where it is left, shows nothing.
TEST_F(ConfirmOnScreen, ShowsPictureAndTextsInPlace)
{
    ConfirmRun program;
    const std::string sShot = program.Scratch() / "confirm.bmp";
    ScenarioResult run = program.Run({ "shot " + sShot, "press 101" });
    SCENARIO_TRACE(run);
    Expect_Clean_End(run);
    ASSERT_EQ(1u, run.dialogs.size());
    const SeenDialog& dialog = run.dialogs[0];
    Expect_Role(dialog, CONFIRM);

    const RECT& rcWindow = dialog.rcWindow;
    const SeenControl* pPicture = dialog.Control(IdPicture);
    const SeenControl* pFirst = dialog.Control(IdFirst);
    ASSERT_TRUE(pPicture && pFirst);
    EXPECT_LE(pPicture->rcWindow.right, pFirst->rcWindow.left) << "the picture is not left of the texts";

    Shot shot;
    ASSERT_TRUE(shot.Load(sShot)) << "no screenshot in " << sShot;
    EXPECT_EQ(rcWindow.right - rcWindow.left, shot.nWidth);
    EXPECT_EQ(rcWindow.bottom - rcWindow.top, shot.nHeight);
    EXPECT_GT(shot.Colours(Offset(pPicture->rcWindow, rcWindow)).size(), 16u) << "the picture is not drawn";
    for (int nId : { IdFirst, IdSecond, IdClosing, IdNext, IdCancel })
        EXPECT_GE(shot.Colours(Offset(dialog.Control(nId)->rcWindow, rcWindow)).size(), 2u)
            << Control_Name(nId) << " shows nothing";
    if (dialog.Control(IdEmpty)->bVisible)
    {
        EXPECT_EQ(1u, shot.Colours(Offset(dialog.Control(IdEmpty)->rcWindow, rcWindow)).size())
            << "the empty paragraph shows something";
    }
}

} // namespace
