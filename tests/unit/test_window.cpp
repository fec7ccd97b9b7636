// The hidden-window frame: the class, the creation with its work nested in
// WM_CREATE, the dispatch to Window_Proc and the message loop. The test is
// the program: its start message and its work, which notes what it sees; a
// hook notes every message the system sends to the window.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cases.h"
#include "mainwindow.h"
#include "process.h"
#include "program.h"

const ProgramInfo Program = { nullptr, 0, 0, 0, 0, 0, 0, 0, false, nullptr };
HINSTANCE AppInstance = nullptr;
char AppName[100] = "Sweepnet Frame Test";
bool Process_Arguments(ArgumentTable*) { return true; }

namespace {

const UINT WM_WORK = WM_USER + 100;

// One run of the work, as the frame started it.
struct Worked
{
    HWND hWindow;
    const MainWindow* pObject;
    HWND hWndField;             // the object's hWnd at that moment
    bool bVisible;
    WPARAM wParam;
    LPARAM lParam;
    bool bQuitPosted;           // after its WM_DESTROY
    const void* pCreateParam;   // lParam read as a creation record
};

// One message sent to a window of the test's class, as the system
// delivered it to the class's window procedure.
struct Delivered
{
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    const MainWindow* pBound;   // MainWindowPtr when it arrived
    bool bVisible;
    const void* pCreateParam;   // WM_CREATE only: what its creation record carries
};

std::vector<Worked> worked;
std::vector<Delivered> delivered;

// False: the work leaves the window alone, as a message posted to it
// later must not end the loop the test runs.
bool bWorkEnds = true;

bool Quit_Posted()
{
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

} // namespace

extern const UINT StartMessage = WM_WORK;

void Run_Work(HWND hWindow, WPARAM wParam, LPARAM lParam)
{
    // Inside the window's creation (hWnd not yet set) lParam can only be
    // WM_CREATE's, read as its creation record.
    HWND hWndField = MainWindowPtr ? MainWindowPtr->hWnd : nullptr;
    bool bCreating = MainWindowPtr && !hWndField && lParam;
    worked.push_back(Worked{ hWindow, MainWindowPtr, hWndField, IsWindowVisible(hWindow) != 0, wParam, lParam, false,
                             bCreating ? reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams : nullptr });
    size_t nIndex = worked.size() - 1;
    if (!bWorkEnds)
        return;
    SendMessageA(hWindow, WM_DESTROY, wParam, lParam);
    worked[nIndex].bQuitPosted = Quit_Posted();
}

namespace {

bool Is_Test_Window(HWND hWindow)
{
    char szClass[100];
    return GetClassNameA(hWindow, szClass, sizeof(szClass)) > 0 && strcmp(szClass, AppName) == 0;
}

LRESULT CALLBACK Note_Delivery(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMessage = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && Is_Test_Window(pMessage->hwnd))
        delivered.push_back(Delivered{ pMessage->message, pMessage->wParam, pMessage->lParam, MainWindowPtr,
                                       IsWindowVisible(pMessage->hwnd) != 0,
                                       pMessage->message == WM_CREATE
                                           ? reinterpret_cast<const CREATESTRUCTA*>(pMessage->lParam)->lpCreateParams
                                           : nullptr });
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

BOOL CALLBACK Collect_Test_Window(HWND hWindow, LPARAM lParam)
{
    if (Is_Test_Window(hWindow))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWindow);
    return TRUE;
}

size_t Index_Of(const std::vector<UINT>& messages, UINT nMessage)
{
    return static_cast<size_t>(std::find(messages.begin(), messages.end(), nMessage) - messages.begin());
}

std::vector<UINT> Delivered_Messages()
{
    std::vector<UINT> messages;
    for (const Delivered& d : delivered)
        messages.push_back(d.nMessage);
    return messages;
}

// Each test registers the class, watches its windows and leaves nothing
// behind: no window, no class, no quit message in the queue.
class Frame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        worked.clear();
        delivered.clear();
        bWorkEnds = true;
        MainWindowPtr = nullptr;
        hInstance = GetModuleHandleA(nullptr);
        Setup_Window_Class(hInstance);
        hHook = SetWindowsHookExA(WH_CALLWNDPROC, Note_Delivery, nullptr, GetCurrentThreadId());
        ASSERT_NE(hHook, nullptr);
    }

    void TearDown() override
    {
        UnhookWindowsHookEx(hHook);
        MainWindowPtr = nullptr;
        std::vector<HWND> windows;
        EnumThreadWindows(GetCurrentThreadId(), Collect_Test_Window, reinterpret_cast<LPARAM>(&windows));
        for (HWND hWindow : windows)
            DestroyWindow(hWindow);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
        UnregisterClassA(AppName, hInstance);
    }

    HINSTANCE hInstance;
    HHOOK hHook;
};

} // namespace

TEST_F(Frame, TheWorkRunsInsideCreationAndTheLoopOnlyCollectsTheQuit)
{
    MainWindow window(hInstance);

    // The work ran and ended before construction returned.
    std::vector<UINT> messages = Delivered_Messages();
    size_t nCreate = Index_Of(messages, WM_CREATE);
    size_t nWork = Index_Of(messages, WM_WORK);
    size_t nDestroy = Index_Of(messages, WM_DESTROY);
    ASSERT_LT(nCreate, messages.size());
    ASSERT_LT(nWork, messages.size()) << "the private message was sent inside WM_CREATE";
    ASSERT_LT(nDestroy, messages.size());
    ASSERT_EQ(worked.size(), 1u) << "the private message ran the work once";
    EXPECT_EQ(nWork, nCreate + 1);
    EXPECT_EQ(nDestroy, nWork + 1);

    // The work had the window handle from its message, not from the object.
    const Worked& work = worked[0];
    EXPECT_EQ(work.hWndField, nullptr) << "hWnd is still null while the work runs";
    EXPECT_NE(work.hWindow, nullptr);
    EXPECT_EQ(work.hWindow, window.hWnd);
    EXPECT_EQ(work.pObject, &window);
    EXPECT_EQ(MainWindowPtr, &window);

    // WM_CREATE's wParam and lParam are passed on: lParam is the creation
    // record that carries the object. (A hook sees its own copy of that
    // record, so the addresses are compared from the work on.)
    EXPECT_EQ(work.wParam, delivered[nCreate].wParam);
    EXPECT_EQ(delivered[nCreate].pCreateParam, &window);
    EXPECT_EQ(work.pCreateParam, &window) << "the work's lParam is WM_CREATE's creation record";
    EXPECT_EQ(delivered[nWork].lParam, work.lParam);
    EXPECT_EQ(delivered[nDestroy].wParam, work.wParam);
    EXPECT_EQ(delivered[nDestroy].lParam, work.lParam);

    EXPECT_TRUE(work.bQuitPosted) << "the quit message is posted inside creation";
    EXPECT_TRUE(Quit_Posted()) << "and still waiting when construction returns";

    EXPECT_EQ(Run_Message_Loop(), 0);
    EXPECT_FALSE(Quit_Posted()) << "the loop took the quit message";

    // The window stays, never destroyed by the frame.
    EXPECT_TRUE(IsWindow(window.hWnd));
}

TEST_F(Frame, MessagesBeforeCreateNeverReachWindowProc)
{
    MainWindow window(hInstance);

    // The system did send messages before WM_CREATE ...
    std::vector<UINT> messages = Delivered_Messages();
    size_t nCreate = Index_Of(messages, WM_CREATE);
    ASSERT_LT(nCreate, messages.size());
    ASSERT_LT(Index_Of(messages, WM_NCCREATE), nCreate);

    // ... and none of them found an object bound, so none went past
    // Main_Window_Proc; the object was bound from WM_CREATE on.
    for (size_t i = 0; i < nCreate; ++i)
        EXPECT_EQ(delivered[i].pBound, nullptr) << "message " << delivered[i].nMessage << " came before WM_CREATE";
    for (size_t i = nCreate + 1; i < delivered.size(); ++i)
        EXPECT_EQ(delivered[i].pBound, &window) << "message " << delivered[i].nMessage;
    EXPECT_GT(Index_Of(messages, WM_WORK), nCreate) << nCreate << " message(s) came before WM_CREATE";
    Run_Message_Loop();
}

TEST_F(Frame, WithoutABoundObjectMessagesTakeTheDefaultHandling)
{
    HWND hPlain = CreateWindowExA(0, "STATIC", "plain", 0, 0, 0, 10, 10, nullptr, nullptr, hInstance, nullptr);
    ASSERT_NE(hPlain, nullptr);
    char szText[32] = "";
    // WM_GETTEXT's default answer proves DefWindowProcA handled it.
    EXPECT_EQ(Main_Window_Proc(hPlain, WM_GETTEXT, sizeof(szText), reinterpret_cast<LPARAM>(szText)), 5);
    EXPECT_STREQ(szText, "plain");
    EXPECT_EQ(Main_Window_Proc(hPlain, WM_USER + 7, 1, 2), 0);
    EXPECT_EQ(Main_Window_Proc(hPlain, WM_WORK, 1, 2), 0);
    EXPECT_TRUE(worked.empty()) << "no object is bound, so the frame does not start the work";
    EXPECT_EQ(MainWindowPtr, nullptr);
    DestroyWindow(hPlain);
}

TEST_F(Frame, TheWindowIsNeverVisible)
{
    MainWindow window(hInstance);
    for (const Delivered& d : delivered)
        EXPECT_FALSE(d.bVisible) << "visible during message " << d.nMessage;
    ASSERT_EQ(worked.size(), 1u);
    EXPECT_FALSE(worked[0].bVisible) << "visible during the work";
    std::vector<UINT> messages = Delivered_Messages();
    EXPECT_EQ(Index_Of(messages, WM_SHOWWINDOW), messages.size()) << "nothing showed it";
    EXPECT_FALSE(IsWindowVisible(window.hWnd));
    Run_Message_Loop();
    EXPECT_FALSE(IsWindowVisible(window.hWnd));
}

TEST_F(Frame, ClassAndWindowAreSetUpAsTheProgramsNeed)
{
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(hInstance, AppName, &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 4);
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(wc.lpszMenuName, nullptr);

    MainWindow window(hInstance);
    LONG nStyle = GetWindowLongA(window.hWnd, GWL_STYLE);
    EXPECT_EQ(nStyle & WS_OVERLAPPEDWINDOW, static_cast<LONG>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(nStyle & WS_VISIBLE, 0);
    EXPECT_EQ(GetWindowLongA(window.hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    char szTitle[100];
    GetWindowTextA(window.hWnd, szTitle, sizeof(szTitle));
    EXPECT_STREQ(szTitle, AppName) << "the class name is the title too";
    EXPECT_EQ(FindWindowA(AppName, nullptr), window.hWnd) << "a second instance finds it by its class";
    EXPECT_EQ(GetParent(window.hWnd), nullptr);
    Run_Message_Loop();
}

TEST_F(Frame, TheLoopDispatchesWhatWasPostedAndReturnsTheQuitCode)
{
    MainWindow window(hInstance);
    EXPECT_EQ(Run_Message_Loop(), 0);

    // The private message, posted, reaches the work through the class's
    // procedure and the frame only when the loop dispatches it.
    worked.clear();
    bWorkEnds = false;
    PostMessageA(window.hWnd, WM_WORK, 11, 22);
    PostQuitMessage(7);
    EXPECT_TRUE(worked.empty());
    EXPECT_EQ(Run_Message_Loop(), 7);
    ASSERT_EQ(worked.size(), 1u) << "the posted message was dispatched";
    EXPECT_EQ(worked[0].wParam, 11u);
    EXPECT_EQ(worked[0].lParam, 22);
}

TEST_F(Frame, OtherMessagesTakeTheDefaultHandlingOnceBound)
{
    MainWindow window(hInstance);
    Run_Message_Loop();
    char szTitle[100] = "";
    EXPECT_EQ(SendMessageA(window.hWnd, WM_GETTEXT, sizeof(szTitle), reinterpret_cast<LPARAM>(szTitle)),
              static_cast<LRESULT>(strlen(AppName)));
    EXPECT_STREQ(szTitle, AppName);
    EXPECT_EQ(worked.size(), 1u) << "only the private message starts the work";
}

namespace {

// A frame that cannot be set up ends the process at once with code 0 and
// shows nothing. Run in a child process of this program.
const char FAILURE_CHILD[] = "SWEEPNET_FRAME_FAILURE";

struct FailureCase
{
    const char* szName;
    bool bRegisterFirst;    // true: the class is registered twice; false: never
};

const FailureCase failureCases[] = {
    { "class_cannot_be_registered", true },
    { "window_cannot_be_created", false },
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.szName;
}

class FrameFailure : public ::testing::TestWithParam<FailureCase> {};

} // namespace

TEST_P(FrameFailure, EndsTheProcessWithCodeZero)
{
    const FailureCase& c = GetParam();
    HINSTANCE hInstance = GetModuleHandleA(nullptr);
    if (getenv(FAILURE_CHILD))
    {
        if (c.bRegisterFirst)
        {
            Setup_Window_Class(hInstance);
            printf("frame-child: class registered\n");
            fflush(stdout);
            Setup_Window_Class(hInstance);
        }
        else
        {
            printf("frame-child: creating without a class\n");
            fflush(stdout);
            MainWindow window(hInstance);
        }
        printf("frame-child: still running\n");
        return;
    }

    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    char szModule[MAX_PATH];
    GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    std::string sLine = std::string("\"") + szModule + "\" --gtest_filter=" + pInfo->test_suite_name()
                      + "." + pInfo->name();
    SetEnvironmentVariableA(FAILURE_CHILD, "1");
    DWORD dwCode = 255;
    std::string sOutput;
    bool bEnded = Run_Capture(sLine, 60000, &dwCode, &sOutput);
    SetEnvironmentVariableA(FAILURE_CHILD, nullptr);
    ASSERT_TRUE(bEnded) << sOutput;
    EXPECT_EQ(dwCode, 0u) << sOutput;
    EXPECT_NE(sOutput.find(c.bRegisterFirst ? "class registered" : "creating without"), std::string::npos)
        << "the child reached the failing step:\n" << sOutput;
    EXPECT_EQ(sOutput.find("still running"), std::string::npos) << sOutput;
    EXPECT_EQ(sOutput.find("[  PASSED  ]"), std::string::npos) << "the process ended at once:\n" << sOutput;
    EXPECT_TRUE(worked.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FrameFailure, ::testing::ValuesIn(failureCases), Named_Case<FailureCase>);
