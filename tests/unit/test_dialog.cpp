// The dialog ConfirmDialog in both roles, driven the way a user drives it,
// and the pictures it and the programs carry.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <commctrl.h>

#include "confirm_dialog.h"
#include "dialog_layout.h"
#include "dialogs.h"
#include "msgbox.h"
#include "process.h"
#include "program.h"
#include "progress.h"
#include "resource_ids.h"
#include "ui_texts.h"

namespace {

// Gives left, top, width and height rather than the four edges, so a failed comparison shows at
// once whether the place or the size is off: { 164, 124, 636, 475 } prints as "164,124 472x351".
// Rectangles are compared through this text because RECT has no equality operator of its own.
std::string Str(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + " " +
           std::to_string(rc.right - rc.left) + "x" + std::to_string(rc.bottom - rc.top);
}

// ---------------------------------------------------------------------------
// The centring computation

struct CentreCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores, as googletest requires.
    const char* szName;
    RECT rcDesktop;
    RECT rcClient;
    int nCaption;
    // Edges, not a size: right is left plus the client width, bottom is top plus the client height
    // and one caption.
    RECT rcExpected;
};

// The first row worked through: the height is 333 + 18 = 351, left is (800 - 472) / 2 = 164, top
// is (600 - 351) / 2 = 124.5, cut to 124, and the far edges are 164 + 472 = 636 and 124 + 351 =
// 475. In the oversized row (400 - 473) / 2 = -36.5 becomes -36, where rounding down would give
// -37.
const CentreCase centreCases[] = {
    { "desktop_800x600", { 0, 0, 800, 600 }, { 0, 0, 472, 333 }, 18, { 164, 124, 636, 475 } },
    { "odd_remainders_truncate", { 0, 0, 801, 601 }, { 0, 0, 470, 332 }, 18, { 165, 125, 635, 475 } },
    { "no_caption", { 0, 0, 1024, 768 }, { 0, 0, 400, 300 }, 0, { 312, 234, 712, 534 } },
    { "fills_desktop", { 0, 0, 472, 351 }, { 0, 0, 472, 333 }, 18, { 0, 0, 472, 351 } },
    // Larger than the desktop: negative halves truncate toward zero.
    { "larger_than_desktop", { 0, 0, 400, 300 }, { 0, 0, 473, 333 }, 18, { -36, -25, 437, 326 } },
    { "client_origin_ignored", { 0, 0, 800, 600 }, { 5, 7, 477, 340 }, 18, { 164, 124, 636, 475 } },
};

// googletest finds this overload by the argument's type and uses it to describe the parameter in
// its output. Without it the structure would be shown as raw bytes.
void PrintTo(const CentreCase& c, std::ostream* os)
{
    *os << c.szName;
}

class DialogCentring : public ::testing::TestWithParam<CentreCase> {};

TEST_P(DialogCentring, MovesToTheMiddleWithOneCaptionAdded)
{
    const CentreCase& c = GetParam();
    // A pure computation on the three inputs: no window is opened, so the cases hold whatever the
    // size of the real desktop.
    RECT rc = Centred_Dialog_Rect(c.rcDesktop, c.rcClient, c.nCaption);
    EXPECT_EQ(Str(c.rcExpected), Str(rc));
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogCentring, ::testing::ValuesIn(centreCases),
                         [](const ::testing::TestParamInfo<CentreCase>& info) {
                             return std::string(info.param.szName);
                         });

// ---------------------------------------------------------------------------
// The dialog in its two roles

enum Role { CONFIRM, WARNING };

void PrintTo(Role role, std::ostream* os)
{
    *os << (role == CONFIRM ? "confirm" : "warning");
}

// Both roles use the same dialog template; only the procedure chosen here makes the difference
// between them.
DLGPROC Proc_Of(Role role)
{
    return role == CONFIRM ? Confirm_Dialog_Proc : Usage_Warning_Dialog_Proc;
}

class DialogTest : public ::testing::Test
{
protected:
    // Open and Template_Client_Rect load the template from AppInstance, so it must name this test
    // program before either is called. A test outside this fixture has to see to the instance
    // itself.
    void SetUp() override { AppInstance = GetModuleHandleA(nullptr); }

    static INT_PTR Open(Role role)
    {
        // Runs the modal loop and returns only when the dialog has ended. Whatever is to answer or
        // inspect the dialog must therefore be set up before the call, or the test would wait for
        // ever.
        return DialogBoxParamA(AppInstance, ConfirmDialogName, nullptr, Proc_Of(role), 0);
    }
};

struct AnswerCase
{
    const char* szName;
    Role role;
    // Given to the answerer in this order. An answer that leaves the dialog open needs another one
    // after it, as the row with the ignored Escape shows.
    std::vector<Answer> answers;
    // The value the dialog procedure ends the dialog with, as DialogBoxParamA returns it.
    INT_PTR nResult;
    size_t nSeen;               // times the answerer found the dialog open
};

// The roles part in two places. The close box gives the confirmation a result of its own, 61536,
// but gives the warning the same 101 as Cancel. Escape leaves the confirmation open, so that row
// needs a second answer and is seen twice, while it ends the warning with 2.
const AnswerCase answerCases[] = {
    { "confirm_next", CONFIRM, { Answer::Press(IDC_NEXT) }, 100, 1 },
    { "confirm_cancel", CONFIRM, { Answer::Press(IDC_CANCEL) }, 101, 1 },
    { "confirm_close_box", CONFIRM, { Answer::Close() }, 61536, 1 },
    { "confirm_escape_ignored", CONFIRM, { Answer::Escape(), Answer::Press(IDC_CANCEL) }, 101, 2 },
    { "confirm_enter_is_next", CONFIRM, { Answer::Enter() }, 100, 1 },
    { "warning_next", WARNING, { Answer::Press(IDC_NEXT) }, 100, 1 },
    { "warning_cancel", WARNING, { Answer::Press(IDC_CANCEL) }, 101, 1 },
    { "warning_close_box", WARNING, { Answer::Close() }, 101, 1 },
    { "warning_escape", WARNING, { Answer::Escape() }, 2, 1 },
    { "warning_enter_is_next", WARNING, { Answer::Enter() }, 100, 1 },
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.szName;
}

class DialogAnswers : public DialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DialogAnswers, EndWithTheResultOfTheAnswer)
{
    const AnswerCase& c = GetParam();
    // Must exist before Open, which does not return until an answer has ended the dialog.
    DialogAnswerer answerer(c.answers);
    INT_PTR nResult = Open(c.role);
    EXPECT_EQ(c.nResult, nResult);
    // Checked with ASSERT, as the loop below relies on the looks being the expected ones.
    ASSERT_EQ(c.nSeen, answerer.Seen().size());
    // The first look must be at a new dialog and later ones at a dialog still open. For the
    // ignored Escape this expects bAgain false at look 0 and true at look 1, which proves that the
    // same dialog survived the key.
    for (size_t i = 0; i < answerer.Seen().size(); ++i)
        EXPECT_EQ(i > 0, answerer.Seen()[i].bAgain) << "look " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogAnswers, ::testing::ValuesIn(answerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             return std::string(info.param.szName);
                         });

struct TextCase
{
    const char* szName;
    Role role;
    std::string sFirst;
    std::string sSecond;
    std::string sClosing;
};

// The texts are matched to the letter, including the trailing blank of the second paragraph and
// the two blanks after the full stop in the warning. The warning leaves the second paragraph and
// the closing one empty.
const TextCase textCases[] = {
    { "confirm", CONFIRM,
      std::string("This program will uninstall ") + ComponentName + " from your system.",
      "Please save any files you do not want removed before continuing with the uninstallation. ",
      "Click Cancel button to quit the Uninstall program. Click Next to continue with the "
      "uninstallation." },
    { "warning", WARNING,
      std::string("There are other products that need the ") + ComponentName +
          ".  If you choose to remove the " + ComponentName +
          ", you may not be able to run those products.",
      "", "" },
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.szName;
}

class DialogTexts : public DialogTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DialogTexts, ShowTheRolesTextsAndHideTheCheckBoxes)
{
    const TextCase& c = GetParam();
    // One Cancel ends either role, so a single look is recorded and the same body serves both.
    DialogAnswerer answerer({ Answer::Press(IDC_CANCEL) });
    Open(c.role);
    ASSERT_EQ(1u, answerer.Seen().size());
    // A record taken while the dialog was open. The window itself is gone by now, so the checks
    // below read only this record.
    const SeenDialog& dialog = answerer.Seen()[0];
    EXPECT_EQ(UninstCaption, dialog.sCaption);
    EXPECT_EQ("&Next", dialog.Text(IDC_NEXT));
    EXPECT_EQ("&Cancel", dialog.Text(IDC_CANCEL));
    EXPECT_EQ(c.sFirst, dialog.Text(IDC_PARAGRAPH1));
    EXPECT_EQ(c.sSecond, dialog.Text(IDC_PARAGRAPH2));
    EXPECT_EQ("", dialog.Text(IDC_PARAGRAPH3));
    EXPECT_EQ(c.sClosing, dialog.Text(IDC_CLOSING));
    for (int nId : { IDC_CHECK1, IDC_CHECK2 })
    {
        // Control gives null for an id the dialog does not have. The ASSERT keeps a missing
        // control from being read through a null pointer and tells it apart from one that is
        // merely in the wrong state.
        const SeenControl* pBox = dialog.Control(nId);
        ASSERT_NE(nullptr, pBox) << nId;
        EXPECT_FALSE(pBox->bVisible) << "check box " << nId;
    }
    // The empty second and third paragraph may give their room to the first.
    for (int nId : { IDC_NEXT, IDC_CANCEL, IDC_PARAGRAPH1, IDC_CLOSING, IDC_PICTURE,
                     0xFFFF /* the separator, id -1 */ })
    {
        const SeenControl* pControl = dialog.Control(nId);
        ASSERT_NE(nullptr, pControl) << nId;
        EXPECT_TRUE(pControl->bVisible) << "control " << nId;
    }
    // The two buttons, three paragraphs, closing paragraph, picture, separator and two check boxes
    // make ten. A control added to the template fails here until the test accounts for it.
    EXPECT_EQ(10u, dialog.controls.size());
}

INSTANTIATE_TEST_SUITE_P(Roles, DialogTexts, ::testing::ValuesIn(textCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.szName);
                         });

class DialogPlacement : public DialogTest, public ::testing::WithParamInterface<Role> {};

INT_PTR CALLBACK Plain_Dialog_Proc(HWND, UINT nMessage, WPARAM, LPARAM)
{
    // Returns TRUE for WM_INITDIALOG so that the system sets the default focus, and FALSE for the
    // rest so that the default handling applies. The template's own size and texts stay untouched,
    // which makes this the neutral procedure for measuring.
    return nMessage == WM_INITDIALOG;
}

// The client rectangle the template gives before any procedure moves it.
RECT Template_Client_Rect()
{
    // Stays all zero when the dialog cannot be created; the caller sees that by its right edge not
    // being above 0.
    RECT rc = {};
    HWND hDialog = CreateDialogParamA(AppInstance, ConfirmDialogName, nullptr, Plain_Dialog_Proc, 0);
    if (hDialog)
    {
        GetClientRect(hDialog, &rc);
        DestroyWindow(hDialog);
    }
    return rc;
}

TEST_P(DialogPlacement, IsWhereTheCentringRulePutsIt)
{
    // Measured on a separate dialog that is destroyed again before the one under test opens, since
    // the dialog procedure has already moved the latter by the time it can be seen.
    RECT rcTemplate = Template_Client_Rect();
    ASSERT_GT(rcTemplate.right, 0);
    RECT rcDesktop;
    GetClientRect(GetDesktopWindow(), &rcDesktop);
    // The expectation comes from the desktop, template and caption height of the running system,
    // so the test does not depend on one screen size or font. The arithmetic of the rule itself is
    // checked by the DialogCentring cases.
    RECT rcExpected = Centred_Dialog_Rect(rcDesktop, rcTemplate, GetSystemMetrics(SM_CYCAPTION));

    DialogAnswerer answerer({ Answer::Press(IDC_CANCEL) });
    Open(GetParam());
    ASSERT_EQ(1u, answerer.Seen().size());
    const SeenDialog& dialog = answerer.Seen()[0];
    EXPECT_EQ(Str(rcExpected), Str(dialog.rcWindow))
        << "desktop " << Str(rcDesktop) << ", template client " << Str(rcTemplate);
    // The frame is not counted, so the client area shrank.
    EXPECT_LT(dialog.rcClient.right, rcTemplate.right);
    // The window was made as large as the template's client area plus one caption. Borders take
    // their share out of that, so both client dimensions must end up smaller than the template's.
    EXPECT_LT(dialog.rcClient.bottom, rcTemplate.bottom);
}

INSTANTIATE_TEST_SUITE_P(Roles, DialogPlacement, ::testing::Values(CONFIRM, WARNING),
                         [](const ::testing::TestParamInfo<Role>& info) {
                             return std::string(info.param == CONFIRM ? "confirm" : "warning");
                         });

// Runs fnLook on the dialog from inside its modal loop, then cancels it.
class DialogLook : public DialogTest, public ::testing::WithParamInterface<Role>
{
protected:
    // Blocks until the dialog has ended, so fn may capture the test's local variables by
    // reference. The faults found inside are collected by the callers and reported after the
    // return.
    void Look_Then_Cancel(std::function<void(HWND)> fn)
    {
        fnLook = fn;
        // The flag is shared by the whole class, so a value left by an earlier test has to be
        // cleared before the timer starts.
        bLooked = false;
        // A timer without a window: its callback is run by whichever message loop dispatches on
        // this thread, here the dialog's modal one. The system chooses the id, and that returned
        // id is what KillTimer needs.
        UINT_PTR nTimer = SetTimer(nullptr, 0, 30, On_Timer);
        Open(GetParam());
        KillTimer(nullptr, nTimer);
        // Fails when the dialog ended by itself before a tick found it. Without this check, a look
        // that never took place would leave the fault list empty and pass.
        EXPECT_TRUE(bLooked);
    }

private:
    static void CALLBACK On_Timer(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND hDialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), Find_Dialog, reinterpret_cast<LPARAM>(&hDialog));
        // With no visible dialog yet, the next tick tries again 30 ms later. After the look, ticks
        // that arrive before the dialog has closed are ignored.
        if (!hDialog || bLooked)
            return;
        // Set before the look, so that a tick dispatched while fnLook runs cannot start a second
        // one.
        bLooked = true;
        fnLook(hDialog);
        // Posted, not sent: the click is handled by the modal loop after this callback has
        // returned, so the dialog is not ended from within its own timer callback.
        PostMessageA(GetDlgItem(hDialog, IDC_CANCEL), BM_CLICK, 0, 0);
    }

    static BOOL CALLBACK Find_Dialog(HWND hWnd, LPARAM lParam)
    {
        // TRUE goes on to the next window of the thread. Hidden windows are passed over, so the
        // look waits until the dialog is on the screen.
        if (!Is_Dialog(hWnd) || !IsWindowVisible(hWnd))
            return TRUE;
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        // Ends the enumeration at the first match. When there is none, the caller's handle keeps
        // its null.
        return FALSE;
    }

    // Static because a timer callback is given no pointer to the test object. This allows one look
    // at a time.
    static std::function<void(HWND)> fnLook;
    static bool bLooked;
};

std::function<void(HWND)> DialogLook::fnLook;
bool DialogLook::bLooked;

TEST_P(DialogLook, CarriesTheSmallIcon)
{
    LRESULT nIcon = 0;
    // WM_GETICON answers 0 when the window has no small icon. The handle is only compared with 0
    // later, not used, since the dialog is gone by then.
    Look_Then_Cancel([&](HWND hDialog) { nIcon = SendMessageA(hDialog, WM_GETICON, ICON_SMALL, 0); });
    EXPECT_NE(0, nIcon);
}

// Laid out for the dialog's font, whichever it is: every control inside the
// client area, none over another, the bitmap in its frame, each text whole.
TEST_P(DialogLook, ShowsTheBitmapBesideTheTextsInsideTheClientArea)
{
    TemplateLayout layout;
    std::vector<std::string> faults;
    Look_Then_Cancel([&](HWND hDialog) {
        if (!SendMessageA(GetDlgItem(hDialog, IDC_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0))
            faults.push_back("the picture shows no bitmap");
        // Describe_Dialog has to run inside the look, while the window and its controls still
        // exist.
        SeenDialog dialog = Describe_Dialog(hDialog);
        const SeenControl* pPicture = dialog.Control(IDC_PICTURE);
        const SeenControl* pFirst = dialog.Control(IDC_PARAGRAPH1);
        // The right edge of a RECT lies just outside it, so a picture that ends exactly where the
        // text begins is accepted.
        if (pPicture && pFirst && pPicture->rcWindow.right > pFirst->rcWindow.left)
            faults.push_back("the picture " + Str(pPicture->rcWindow) + " is not left of the texts");
        for (const std::string& s : Layout_Faults(dialog, layout))
            faults.push_back(s);
    });
    for (const std::string& s : faults)
        ADD_FAILURE() << s;
}

TEST_P(DialogLook, ShowsEveryParagraphWholeWithoutOverlap)
{
    std::vector<std::string> faults;
    Look_Then_Cancel([&](HWND hDialog) {
        // The visible paragraphs met so far. A new one is compared only with these, so a pair is
        // tested once and a paragraph never with itself.
        std::vector<std::pair<int, RECT>> shown;
        for (int nId : { IDC_PARAGRAPH1, IDC_PARAGRAPH2, IDC_PARAGRAPH3, IDC_CLOSING })
        {
            HWND hText = GetDlgItem(hDialog, nId);
            if (!IsWindowVisible(hText))
                continue;
            RECT rc;
            // Screen coordinates, and the same for all paragraphs, so the rectangles can be
            // intersected directly.
            GetWindowRect(hText, &rc);
            for (const auto& other : shown)
            {
                RECT rcBoth;
                // IntersectRect is true only for a common area that is not empty; paragraphs that
                // merely touch do not count as overlapping.
                if (IntersectRect(&rcBoth, &rc, &other.second))
                    faults.push_back("paragraphs " + std::to_string(other.first) + " and " +
                                     std::to_string(nId) + " overlap");
            }
            shown.push_back({ nId, rc });
            char szText[1024];
            GetWindowTextA(hText, szText, sizeof(szText));
            // The control's width with no height. DT_CALCRECT together with DT_WORDBREAK keeps the
            // width for wrapping and moves the bottom down to what the text needs, drawing
            // nothing.
            RECT rcNeed = { 0, 0, rc.right - rc.left, 0 };
            HDC hDC = GetDC(hText);
            // A fresh device context holds the system font, so the control's own must be selected
            // first or the measured height would belong to another font.
            HGDIOBJ hOld = SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessageA(hText, WM_GETFONT, 0, 0)));
            DrawTextA(hDC, szText, -1, &rcNeed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
            // The font belongs to the dialog, so it is taken out of the device context again
            // before that is released.
            SelectObject(hDC, hOld);
            ReleaseDC(hText, hDC);
            if (rcNeed.bottom > rc.bottom - rc.top)
                faults.push_back("paragraph " + std::to_string(nId) + " needs " +
                                 std::to_string(rcNeed.bottom) + " pixels, has " +
                                 std::to_string(rc.bottom - rc.top));
        }
    });
    for (const std::string& s : faults)
        ADD_FAILURE() << s;
}

// Focus and a double click outside the controls erase the whole client area.
TEST_P(DialogLook, RepaintsTheClientAreaOnFocusAndDoubleClick)
{
    std::vector<std::string> faults;
    Look_Then_Cancel([&](HWND hDialog) {
        RECT rcClient;
        GetClientRect(hDialog, &rcClient);
        const UINT messages[] = { WM_SETFOCUS, WM_LBUTTONDBLCLK };
        for (UINT nMessage : messages)
        {
            // Empties the update region first, so that what GetUpdateRect reports can only come
            // from the message sent next.
            ValidateRect(hDialog, nullptr);
            // The parameter is a point two pixels inside the client area, for the double click;
            // WM_SETFOCUS has no use for it. Sent directly, the message is handled before the call
            // returns.
            SendMessageA(hDialog, nMessage, 0, MAKELPARAM(2, 2));
            RECT rcUpdate = {};
            // FALSE leaves the background alone; the test only asks which area is waiting to be
            // painted.
            GetUpdateRect(hDialog, &rcUpdate, FALSE);
            if (!EqualRect(&rcUpdate, &rcClient))
                faults.push_back("message " + std::to_string(nMessage) + " left " + Str(rcUpdate) +
                                 " to repaint, not " + Str(rcClient));
        }
    });
    for (const std::string& s : faults)
        ADD_FAILURE() << s;
}

INSTANTIATE_TEST_SUITE_P(Roles, DialogLook, ::testing::Values(CONFIRM, WARNING),
                         [](const ::testing::TestParamInfo<Role>& info) {
                             return std::string(info.param == CONFIRM ? "confirm" : "warning");
                         });

// ---------------------------------------------------------------------------
// The progress display and the display's scale

const char DPI_CHILD[] = "SWEEPNET_DPI_CHILD";

// Sets the display's scale, HKEY_CURRENT_USER\Control Panel\Desktop value
// LogPixels (Wine 8 reads it before the machine's, in Hardware Profiles),
// for the programs started while the object lives, and puts back what was.
class DisplayScaleScope
{
public:
    // Whether it worked is told by Set, not by an exception. When the key cannot be opened, hKey
    // is null and the destructor has nothing to undo.
    explicit DisplayScaleScope(DWORD dwDpi)
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        {
            hKey = nullptr;
            return;
        }
        DWORD dwType = 0;
        DWORD cbValue = sizeof(dwPrevious);
        // Reads the old value before the next statement overwrites it. A missing value leaves
        // bHadValue false, and the destructor then deletes the new one instead of writing a number
        // back.
        bHadValue = RegQueryValueExA(hKey, "LogPixels", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwPrevious),
                                     &cbValue) == ERROR_SUCCESS && dwType == REG_DWORD;
        bSet = RegSetValueExA(hKey, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwDpi),
                              sizeof(dwDpi)) == ERROR_SUCCESS;
    }
    // Runs on every way out of the enclosing block, including the early return of a failed ASSERT,
    // so the user's setting is put back then too.
    ~DisplayScaleScope()
    {
        if (!hKey)
            return;
        if (bHadValue)
            RegSetValueExA(hKey, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwPrevious),
                           sizeof(dwPrevious));
        else
            RegDeleteValueA(hKey, "LogPixels");
        RegCloseKey(hKey);
    }
    bool Set() const { return bSet; }

private:
    HKEY hKey = nullptr;
    bool bHadValue = false;
    bool bSet = false;
    DWORD dwPrevious = 0;
};

// The confirmation answered with Next and taken over by the progress display.
HWND Open_Progress_Display(int nSteps, int nFiles)
{
    // The ProgressDisplay and DialogScale tests do not derive from DialogTest, so its SetUp does
    // not run for them.
    AppInstance = GetModuleHandleA(nullptr);
    HWND hDialog;
    {
        DialogAnswerer answerer({ Answer::Press(IDC_NEXT) });
        // Hands over the dialog's window, still open, or null. The answerer lives only in this
        // inner block and is gone before the progress display begins.
        hDialog = Ask_Confirmation(nullptr);
    }
    if (hDialog)
        Begin_Progress(hDialog, nSteps, nFiles);
    // Null when the confirmation gave no window, which the callers check first. Otherwise the
    // caller has to close the display with End_Progress.
    return hDialog;
}

int Bar_Position(HWND hDialog)
{
    return static_cast<int>(SendMessageA(GetDlgItem(hDialog, IDC_PROGRESS), PBM_GETPOS, 0, 0));
}

// After Next the dialog stays, its buttons and close box disabled, its
// closing paragraph given to a bar that moves with the steps and the files
// and never back, until the end.
TEST(ProgressDisplay, MovesWithTheStepsAndFilesUntilTheEnd)
{
    HWND hDialog = Open_Progress_Display(4, 100);
    ASSERT_NE(nullptr, hDialog);
    ASSERT_TRUE(IsWindowVisible(hDialog));
    HWND hBar = GetDlgItem(hDialog, IDC_PROGRESS);
    ASSERT_NE(nullptr, hBar);
    EXPECT_TRUE(IsWindowVisible(hBar));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDialog, IDC_CLOSING)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDialog, IDC_NEXT)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDialog, IDC_CANCEL)));
    MENUITEMINFOA item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STATE;
    // FALSE asks GetSystemMenu for the window's current menu instead of resetting it, and the
    // second FALSE of the item query means that SC_CLOSE is a command id and not a position.
    ASSERT_TRUE(GetMenuItemInfoA(GetSystemMenu(hDialog, FALSE), SC_CLOSE, FALSE, &item));
    EXPECT_TRUE(item.fState & MFS_GRAYED) << "the close box is not disabled";
    char szCaption[TEXT_SIZE] = "";
    GetWindowTextA(hDialog, szCaption, sizeof(szCaption));
    EXPECT_STREQ(UninstCaption, szCaption);

    // The count of paused time is not expected to start at 0 here, as other tests in the same
    // process also pause. Only the difference is compared.
    DWORD dwPausedBefore = Progress_Paused_Ms();
    // The position before the first step, then two for each of the four steps: nine in all, of
    // which the first must be 0 and each later one greater than the one before.
    std::vector<int> positions = { Bar_Position(hDialog) };
    for (int nStep = 0; nStep < 4; ++nStep)
    {
        Progress_Step();
        positions.push_back(Bar_Position(hDialog));
        // Files between two redraws show at the next one, at most half a
        // second after the last.
        for (int i = 0; i < 25; ++i)
            Progress_File();
        // Longer than the half second between redraws, so the single file after it must bring the
        // bar up to date with the 25 before. This makes 4 * 26 = 104 files against the 100
        // announced, and the bar still has to move at the last of them.
        Progress_Pause(600);
        Progress_File();
        positions.push_back(Bar_Position(hDialog));
    }
    // Pressing the disabled buttons or the close box ends nothing.
    PostMessageA(hDialog, WM_COMMAND, IDC_CANCEL, 0);
    // Posted messages wait in the queue, so the pause comes between them and the check that the
    // dialog is still there.
    PostMessageA(hDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    Progress_Pause(50);
    // 4 * 600 + 50 = 2450 ms: the requested lengths are compared, not measured time, so a slow
    // machine does not disturb the result.
    EXPECT_EQ(4 * 600u + 50u, Progress_Paused_Ms() - dwPausedBefore) << "the pauses counted";
    EXPECT_TRUE(IsWindowVisible(hDialog));
    EXPECT_EQ(0, positions.front());
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_GT(positions[i], positions[i - 1]) << "look " << i;
    End_Progress();
    EXPECT_FALSE(IsWindow(hDialog));
}

// A dialog without the closing paragraph's place gets no bar: it goes, and
// the removal runs on without a display.
TEST(ProgressDisplay, WithoutABarTheDialogGoesAndTheCallsDoNothing)
{
    HWND hDialog = CreateDialogParamA(GetModuleHandleA(nullptr), ConfirmDialogName, nullptr, Plain_Dialog_Proc, 0);
    ASSERT_NE(nullptr, hDialog);
    // Takes away the control whose place the bar would use, which leads Begin_Progress to close
    // the dialog.
    DestroyWindow(GetDlgItem(hDialog, IDC_CLOSING));
    Begin_Progress(hDialog, 2, 10);
    EXPECT_FALSE(IsWindow(hDialog));
    DWORD dwPausedBefore = Progress_Paused_Ms();
    // Taken after Begin_Progress, so closing the dialog is not counted in the pause. The unsigned
    // subtraction below stays right even if the tick count wraps round to 0 in between.
    DWORD dwStart = GetTickCount();
    Progress_Step();
    Progress_File();
    Progress_Pause(200);
    End_Progress();
    // GetTickCount moves in steps of up to 16 ms.
    EXPECT_GE(GetTickCount() - dwStart, 184u) << "the pause is kept without a display";
    EXPECT_EQ(200u, Progress_Paused_Ms() - dwPausedBefore) << "the pause counted without a display";
}

class DialogScale : public ::testing::TestWithParam<int> {};

// Both roles and the progress display at each display scale: the template's
// dialog units grow with it, and the picture fills its frame. Wine fixes the
// scale when a process starts, so the looks run again in a child process of
// this program.
TEST_P(DialogScale, LaysOutEveryDialogAtTheDisplaysScale)
{
    int nDpi = GetParam();
    // The variable tells the two runs of this test apart: without it, set the scale and start the
    // child; with it, do the looking. It also keeps the child from starting a child of its own.
    if (!getenv(DPI_CHILD))
    {
        // Must live until Run_Capture has returned, as the child reads the scale while it starts.
        DisplayScaleScope scale(static_cast<DWORD>(nDpi));
        ASSERT_TRUE(scale.Set());
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        char szModule[MAX_PATH];
        GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
        // Selects this very case by its full name, for instance the one ending in /dpi_96, and
        // after the colon all the DialogLook tests. The quotes keep a program path with blanks in
        // one piece.
        std::string sLine = std::string("\"") + szModule + "\" --gtest_filter=" + pInfo->test_suite_name() + "."
                          + pInfo->name() + ":Roles/DialogLook.*";
        // The child inherits the environment as it is when started. The variable is removed
        // straight after the run, so the next scale starts as a parent again.
        SetEnvironmentVariableA(DPI_CHILD, "1");
        DWORD dwCode = 1;
        std::string sOutput;
        bool bRan = Run_Capture(sLine, 120000, &dwCode, &sOutput);
        SetEnvironmentVariableA(DPI_CHILD, nullptr);
        ASSERT_TRUE(bRan);
        EXPECT_EQ(0u, dwCode) << sOutput;
        // This test and the eight looks.
        EXPECT_NE(std::string::npos, sOutput.find("[  PASSED  ] 9 tests.")) << sOutput;
        return;
    }
    HDC hScreen = GetDC(nullptr);
    // Guards against a false success: if the registry value had no effect, the layout would be
    // checked at the usual scale and pass without having tested the one asked for.
    EXPECT_EQ(nDpi, GetDeviceCaps(hScreen, LOGPIXELSY)) << "the scale asked for is not the one the child runs at";
    ReleaseDC(nullptr, hScreen);
    TemplateLayout layout;
    HWND hDialog = Open_Progress_Display(2, 10);
    ASSERT_NE(nullptr, hDialog);
    Progress_Step();
    // Described before End_Progress destroys the window; the checks that follow work on the
    // record.
    SeenDialog dialog = Describe_Dialog(hDialog);
    std::vector<std::string> faults = Layout_Faults(dialog, layout);
    End_Progress();
    EXPECT_NE(nullptr, dialog.Control(IDC_PROGRESS));
    for (const std::string& sFault : faults)
        ADD_FAILURE() << "the progress display: " << sFault;
}

INSTANTIATE_TEST_SUITE_P(Scales, DialogScale, ::testing::Values(96, 120, 144, 192),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "dpi_" + std::to_string(info.param);
                         });

// ---------------------------------------------------------------------------
// The dialog font

// The test bed chooses the host font that stands in for the template's
// "MS Sans Serif" (SWEEPNET_DIALOG_FONT, DejaVu Sans when not set): the
// dialog draws with that font, not with one that Wine found by itself.
TEST(DialogFont, IsTheOneChosenForTheRun)
{
    // LF_FACESIZE is the room a LOGFONT has for a face name, 32 characters with the terminating
    // zero, so a longer name could not be asked for anyway.
    char szChosen[LF_FACESIZE] = "DejaVu Sans";
    DWORD nLength = GetEnvironmentVariableA("SWEEPNET_DIALOG_FONT", szChosen, sizeof(szChosen));
    // When the buffer is too small, GetEnvironmentVariableA returns the size it would need, which
    // is at least the buffer's size and fails here. It returns 0 when the variable is not set or
    // empty, and the default is then written again.
    ASSERT_LT(nLength, sizeof(szChosen));
    if (nLength == 0)
        lstrcpynA(szChosen, "DejaVu Sans", sizeof(szChosen));
    HWND hDialog = CreateDialogParamA(GetModuleHandleA(nullptr), ConfirmDialogName, nullptr, Plain_Dialog_Proc, 0);
    ASSERT_NE(nullptr, hDialog);
    LOGFONTA lfDialog = {};
    // Copies the font's description, so the dialog and its font may go before the comparison
    // starts.
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(hDialog, WM_GETFONT, 0, 0)), sizeof(lfDialog), &lfDialog);
    DestroyWindow(hDialog);
    // This is the name that was asked for, which stays the same whichever font really draws. That
    // is why the rest of the test compares measurements instead of names.
    EXPECT_STREQ("MS Sans Serif", lfDialog.lfFaceName);
    // The same height, weight and other attributes with only the face changed, so a difference in
    // the measurements can come only from the face.
    LOGFONTA lfChosen = lfDialog;
    lstrcpynA(lfChosen.lfFaceName, szChosen, sizeof(lfChosen.lfFaceName));

    const char szAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string sSeen[2];
    // Index 0 is the dialog's font and 1 the chosen one. Equal height and equal width over the 52
    // letters are taken as the sign of the same font.
    const LOGFONTA* fonts[2] = { &lfDialog, &lfChosen };
    HDC hDC = GetDC(nullptr);
    for (int i = 0; i < 2; ++i)
    {
        HFONT hFont = CreateFontIndirectA(fonts[i]);
        HGDIOBJ hOld = SelectObject(hDC, hFont);
        TEXTMETRICA tm;
        SIZE size;
        GetTextMetricsA(hDC, &tm);
        GetTextExtentPoint32A(hDC, szAlphabet, lstrlenA(szAlphabet), &size);
        sSeen[i] = "height " + std::to_string(tm.tmHeight) + ", alphabet " + std::to_string(size.cx);
        // A font must not be deleted while it is selected, so the old one goes back first.
        SelectObject(hDC, hOld);
        DeleteObject(hFont);
    }
    ReleaseDC(nullptr, hDC);
    EXPECT_EQ(sSeen[1], sSeen[0]) << "the dialog font is not " << szChosen;
}

// ---------------------------------------------------------------------------
// The pictures

// A resource's bytes, or an empty text when it is missing.
std::string Resource_Bytes(HMODULE hModule, LPCSTR szName, LPCSTR szType)
{
    // Each step runs only if the one before succeeded. The bytes are copied into the string, so
    // the result stays valid after the module has been freed; the loaded resource itself needs no
    // release.
    HRSRC hInfo = FindResourceA(hModule, szName, szType);
    HGLOBAL hData = hInfo ? LoadResource(hModule, hInfo) : nullptr;
    const char* pData = hData ? static_cast<const char*>(LockResource(hData)) : nullptr;
    if (!pData)
        return std::string();
    return std::string(pData, SizeofResource(hModule, hInfo));
}

// The renderings for larger display scales: the same format, 1.5 and 2
// times the size.
TEST(Pictures, TheLargerRenderingsAre8BitBitmapsOfOneAndAHalfAndTwiceTheSize)
{
    // Derived from the 121 x 260 original: 121 * 1.5 = 181.5, rounded up to 182, and 260 * 1.5 =
    // 390; twice the size is 242 x 520.
    struct { const char* szName; LONG nWidth; LONG nHeight; } renderings[] = {
        { "Insert150", 182, 390 },
        { "Insert200", 242, 520 },
    };
    for (const auto& r : renderings)
    {
        SCOPED_TRACE(r.szName);
        std::string sBytes = Resource_Bytes(GetModuleHandleA(nullptr), r.szName, RT_BITMAP);
        ASSERT_GE(sBytes.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header;
        // A bitmap resource has no file header and begins with the information header. Copying it
        // out avoids reading a structure from bytes that may not be aligned for it.
        memcpy(&header, sBytes.data(), sizeof(header));
        EXPECT_EQ(r.nWidth, header.biWidth);
        EXPECT_EQ(r.nHeight, header.biHeight);
        EXPECT_EQ(8, header.biBitCount);
        EXPECT_EQ(static_cast<DWORD>(BI_RGB), header.biCompression);
        // For 8 bits a pixel, 0 means the full palette of 256, so both spellings describe the same
        // table.
        EXPECT_TRUE(header.biClrUsed == 0 || header.biClrUsed == 256) << header.biClrUsed;
        // Rows are padded to a multiple of 4 bytes: 182 becomes 184. With a header of 40 bytes the
        // smaller rendering has 40 + 1024 + 184 * 390 = 72824 bytes.
        EXPECT_EQ(header.biSize + 256 * sizeof(RGBQUAD) + ((r.nWidth + 3) & ~3) * r.nHeight, sBytes.size());
    }
}

TEST(Pictures, InsertIsA121x260BitmapUsingAll256PaletteColours)
{
    std::string sBytes = Resource_Bytes(GetModuleHandleA(nullptr), "Insert", RT_BITMAP);
    ASSERT_GE(sBytes.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    memcpy(&header, sBytes.data(), sizeof(header));
    EXPECT_EQ(121, header.biWidth);
    EXPECT_EQ(260, header.biHeight);
    EXPECT_EQ(8, header.biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), header.biCompression);
    DWORD nColours = header.biClrUsed ? header.biClrUsed : 256;
    EXPECT_EQ(256u, nColours);

    // 124 bytes a row, of which the last 3 are padding. The loop below stops at 121, so padding
    // cannot make a palette entry look used.
    const size_t nStride = (121 + 3) & ~3;
    // The pixels follow the header and the palette: with a header of 40 bytes they begin at 40 +
    // 256 * 4 = 1064.
    const size_t nPixels = header.biSize + nColours * sizeof(RGBQUAD);
    // Checked before the loop, which reads up to the last row without testing the bounds again.
    ASSERT_GE(sBytes.size(), nPixels + nStride * 260);
    std::vector<bool> used(256, false);
    for (size_t y = 0; y < 260; ++y)
        for (size_t x = 0; x < 121; ++x)
            used[static_cast<unsigned char>(sBytes[nPixels + y * nStride + x])] = true;
    std::vector<int> unused;
    for (int i = 0; i < 256; ++i)
        if (!used[i])
            unused.push_back(i);
    EXPECT_TRUE(unused.empty()) << unused.size() << " palette entries unused, first "
                                 << (unused.empty() ? -1 : unused[0]);
}

#pragma pack(push, 2)
// The layout of an entry inside an icon group resource, 14 bytes long. Without the packing of 2
// the structure would be padded to 16, and the entries after the first would be read from the
// wrong place.
struct IconGroupEntry
{
    // A byte cannot hold 256, so 0 stands for that size, in the height as well.
    BYTE bWidth;
    BYTE bHeight;
    BYTE bColorCount;
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytesInRes;
    // The number of the RT_ICON resource that holds the image; a group contains only descriptions.
    WORD nId;
};
struct IconGroupHeader
{
    WORD idReserved;
    WORD idType;
    WORD idCount;
};
#pragma pack(pop)

struct IconCase
{
    const char* szName;
    const char* szModule;       // beside the test's folder; null for the test itself
    // Either a name or a number packed by MAKEINTRESOURCEA, so it must not be printed or compared
    // as text.
    LPCSTR szGroup;
};

const IconCase iconCases[] = {
    { "tests_uninst", nullptr, "UNINST" },
    { "sweepnet_uninst", "..\\bin\\Sweepnet.exe", "UNINST" },
    { "hopstart_1", "..\\bin\\Hopstart.exe", MAKEINTRESOURCEA(IDI_LAUNCHER) },
};

void PrintTo(const IconCase& c, std::ostream* os)
{
    *os << c.szName;
}

class IconGroups : public ::testing::TestWithParam<IconCase> {};

// Images of 16, 20, 24, 32, 40, 48 and 256 pixels in 32-bit colour with
// transparency, for each display scale, and the 32 and 16 of 16 colours
// that Windows 95 to NT 4 draw.
TEST_P(IconGroups, HoldEveryScalesSizeInTrueColourAndThe16ColourImages)
{
    const IconCase& c = GetParam();
    HMODULE hModule = GetModuleHandleA(nullptr);
    // True only for a module loaded here. The handle from GetModuleHandleA adds no reference and
    // must not be freed.
    bool bLoaded = false;
    if (c.szModule)
    {
        char szPath[MAX_PATH];
        DWORD nLength = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
        // A length of MAX_PATH means that the path was cut off.
        ASSERT_TRUE(nLength > 0 && nLength < MAX_PATH);
        std::string sPath(szPath);
        // Keeps the folder with its last backslash and appends the relative path, so the result
        // does not depend on the current directory.
        sPath = sPath.substr(0, sPath.find_last_of('\\') + 1) + c.szModule;
        // Mapped as data: the program's resources can be read without any of its code being run.
        hModule = LoadLibraryExA(sPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, hModule) << sPath;
        bLoaded = true;
    }

    std::string sGroup = Resource_Bytes(hModule, c.szGroup, RT_GROUP_ICON);
    ASSERT_GE(sGroup.size(), sizeof(IconGroupHeader));
    IconGroupHeader header;
    memcpy(&header, sGroup.data(), sizeof(header));
    // Makes sure that all the entries the header announces are there before the loop copies them.
    // Nine images need 6 + 9 * 14 = 132 bytes.
    ASSERT_GE(sGroup.size(), sizeof(header) + header.idCount * sizeof(IconGroupEntry));
    std::vector<int> trueColour;
    std::vector<int> sixteenColours;
    for (int i = 0; i < header.idCount; ++i)
    {
        IconGroupEntry entry;
        memcpy(&entry, sGroup.data() + sizeof(header) + i * sizeof(entry), sizeof(entry));
        int nSize = entry.bWidth ? entry.bWidth : 256;
        SCOPED_TRACE("image " + std::to_string(entry.nId) + ", " + std::to_string(nSize) + " pixels, "
                     + std::to_string(entry.wBitCount) + " bits");
        EXPECT_EQ(entry.bWidth, entry.bHeight);
        std::string sImage = Resource_Bytes(hModule, MAKEINTRESOURCEA(entry.nId), RT_ICON);
        EXPECT_EQ(entry.dwBytesInRes, sImage.size());
        if (entry.wBitCount == 4)
        {
            sixteenColours.push_back(nSize);
            EXPECT_EQ(16, entry.bColorCount);
            // Colour bits of 4 bpp and an AND mask below them.
            ASSERT_GE(sImage.size(), sizeof(BITMAPINFOHEADER));
            BITMAPINFOHEADER image;
            memcpy(&image, sImage.data(), sizeof(image));
            EXPECT_EQ(nSize, image.biWidth);
            // An icon's header counts the colour rows and the mask rows together, hence twice the
            // height.
            EXPECT_EQ(2 * nSize, image.biHeight);
            EXPECT_EQ(4, image.biBitCount);
            size_t nWidth = nSize;
            // Rows of both parts are rounded up to 32 bits. For 16 pixels the colours take 8 * 16
            // = 128 bytes and the mask 4 * 16 = 64, which with a header of 40 and a palette of 64
            // gives 296.
            size_t nColourBytes = ((nWidth * 4 + 31) / 32) * 4 * nWidth;
            size_t nMaskBytes = ((nWidth + 31) / 32) * 4 * nWidth;
            EXPECT_EQ(image.biSize + 16 * sizeof(RGBQUAD) + nColourBytes + nMaskBytes, sImage.size());
            continue;
        }
        ASSERT_EQ(32, entry.wBitCount);
        trueColour.push_back(nSize);
        if (nSize == 256)
        {
            // Stored as PNG, with its alpha channel (colour type 6).
            ASSERT_GE(sImage.size(), 26u);
            // The lengths are given outright because the strings compared here and in the next
            // check may hold zero bytes, at which a plain C string would end.
            EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), sImage.substr(0, 8));
            // Width and height follow the 8-byte signature and the 8 bytes of length and name of
            // the first chunk. They are stored with the high byte first, so 0, 0, 1, 0 is 256.
            EXPECT_EQ(std::string("\0\0\1\0\0\0\1\0", 8), sImage.substr(16, 8));
            EXPECT_EQ(6, sImage[25]);
            continue;
        }
        ASSERT_GE(sImage.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER image;
        memcpy(&image, sImage.data(), sizeof(image));
        EXPECT_EQ(nSize, image.biWidth);
        EXPECT_EQ(2 * nSize, image.biHeight);
        EXPECT_EQ(32, image.biBitCount);
        size_t nPixels = static_cast<size_t>(nSize) * nSize;
        // The mask is present in 32-bit images too. For 48 pixels a mask row takes 2 * 4 = 8
        // bytes, so the image has 40 + 9216 + 384 = 9640 bytes with a header of 40.
        size_t nMaskBytes = ((nSize + 31) / 32) * 4 * static_cast<size_t>(nSize);
        ASSERT_EQ(image.biSize + 4 * nPixels + nMaskBytes, sImage.size());
        // Clear and covered pixels both, and edges drawn in between.
        std::set<int> alphas;
        // Pixels are stored as blue, green, red and alpha, so alpha is the fourth byte. There is
        // no palette, and the pixels start right after the header.
        for (size_t p = 0; p < nPixels; ++p)
            alphas.insert(static_cast<unsigned char>(sImage[image.biSize + 4 * p + 3]));
        EXPECT_TRUE(alphas.count(0) && alphas.count(255) && alphas.size() > 2) << alphas.size() << " alpha values";
    }
    // Sorted because the order of the images within a group is left open. A size that is missing,
    // extra or present twice still fails the comparison.
    std::sort(trueColour.begin(), trueColour.end());
    std::sort(sixteenColours.begin(), sixteenColours.end());
    EXPECT_EQ((std::vector<int>{ 16, 20, 24, 32, 40, 48, 256 }), trueColour);
    EXPECT_EQ((std::vector<int>{ 16, 32 }), sixteenColours);
    if (bLoaded)
        FreeLibrary(hModule);
}

INSTANTIATE_TEST_SUITE_P(Modules, IconGroups, ::testing::ValuesIn(iconCases),
                         [](const ::testing::TestParamInfo<IconCase>& info) {
                             return std::string(info.param.szName);
                         });

TEST(Pictures, TheUninstallersIconLoadsByItsNameInAnyCase)
{
    HINSTANCE hSelf = GetModuleHandleA(nullptr);
    // Resource names are looked up without regard to case, so both spellings must find the same
    // group. Icons from LoadIconA are shared and need no destroying.
    EXPECT_NE(nullptr, LoadIconA(hSelf, "uninst"));
    EXPECT_NE(nullptr, LoadIconA(hSelf, "UNINST"));
}

} // namespace
