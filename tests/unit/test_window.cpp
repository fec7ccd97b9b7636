// The hidden-window frame: the class, the creation with its work nested in
// WM_CREATE, the dispatch to Window_Proc and the message loop. The program
// supplies its own Window_Proc that follows the frame and notes what it sees.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mainwindow.h"
#include "process.h"
#include "program.h"

const ProgramInfo Program = { nullptr, 0, 0, 0, 0, 0 };
HINSTANCE AppInstance = nullptr;
char AppName[100] = "Sweepnet Frame Test";
bool Process_Arguments(ArgumentTable*) { return true; }

namespace {

const UINT WM_WORK = WM_USER + 100;

// One message as Window_Proc received it.
struct Received
{
    UINT nMessage;
    HWND hWindow;
    const MainWindow* pObject;
    HWND hWndField;             // the object's hWnd at that moment
    bool bVisible;
    WPARAM wParam;
    LPARAM lParam;
    bool bQuitPosted;           // WM_WORK only: after its WM_DESTROY
};

std::vector<Received> received;

// Every message sent to a window of the test's class, as the system
// delivered it to the class's window procedure.
std::vector<UINT> delivered;

bool Quit_Posted()
{
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

Received Note(const MainWindow* pObject, HWND hWindow, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return Received{ nMessage, hWindow, pObject, pObject->hWnd, IsWindowVisible(hWindow) != 0,
                     wParam, lParam, false };
}

} // namespace

LRESULT MainWindow::Window_Proc(HWND hWindow, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    received.push_back(Note(this, hWindow, nMessage, wParam, lParam));
    switch (nMessage)
    {
    case WM_CREATE:
        SendMessageA(hWindow, WM_WORK, wParam, lParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_WORK:
    {
        size_t nIndex = received.size() - 1;
        SendMessageA(hWindow, WM_DESTROY, wParam, lParam);
        received[nIndex].bQuitPosted = Quit_Posted();
        return 0;
    }
    default:
        return DefWindowProcA(hWindow, nMessage, wParam, lParam);
    }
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
        delivered.push_back(pMessage->message);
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

// Each test registers the class, watches its windows and leaves nothing
// behind: no window, no class, no quit message in the queue.
class Frame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        received.clear();
        delivered.clear();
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

    std::vector<UINT> Received_Messages() const
    {
        std::vector<UINT> messages;
        for (const Received& r : received)
            messages.push_back(r.nMessage);
        return messages;
    }

    HINSTANCE hInstance;
    HHOOK hHook;
};

} // namespace

TEST_F(Frame, TheWorkRunsInsideCreationAndTheLoopOnlyCollectsTheQuit)
{
    MainWindow window(hInstance);

    // The work ran and ended before construction returned.
    std::vector<UINT> messages = Received_Messages();
    size_t nCreate = Index_Of(messages, WM_CREATE);
    size_t nWork = Index_Of(messages, WM_WORK);
    size_t nDestroy = Index_Of(messages, WM_DESTROY);
    ASSERT_LT(nCreate, messages.size());
    ASSERT_LT(nWork, messages.size()) << "the private message was sent inside WM_CREATE";
    ASSERT_LT(nDestroy, messages.size());
    EXPECT_EQ(nCreate, 0u) << "WM_CREATE is the first message Window_Proc sees";
    EXPECT_EQ(nWork, nCreate + 1);
    EXPECT_EQ(nDestroy, nWork + 1);

    // The work had the window handle from its message, not from the object.
    const Received& work = received[nWork];
    EXPECT_EQ(work.hWndField, nullptr) << "hWnd is still null while the work runs";
    EXPECT_NE(work.hWindow, nullptr);
    EXPECT_EQ(work.hWindow, window.hWnd);
    EXPECT_EQ(work.pObject, &window);
    EXPECT_EQ(MainWindowPtr, &window);

    // WM_CREATE's wParam and lParam are passed on: lParam is the creation
    // record that carries the object.
    EXPECT_EQ(work.wParam, received[nCreate].wParam);
    EXPECT_EQ(work.lParam, received[nCreate].lParam);
    EXPECT_EQ(received[nDestroy].lParam, work.lParam);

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
    size_t nCreate = Index_Of(delivered, WM_CREATE);
    ASSERT_LT(nCreate, delivered.size());
    ASSERT_LT(Index_Of(delivered, WM_NCCREATE), nCreate);
    std::vector<UINT> early(delivered.begin(), delivered.begin() + nCreate);

    // ... and none of them came to Window_Proc.
    std::vector<UINT> messages = Received_Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(Index_Of(messages, WM_NCCREATE), messages.size());
    EXPECT_EQ(Index_Of(messages, WM_GETMINMAXINFO), messages.size());
    EXPECT_EQ(Index_Of(messages, WM_NCCALCSIZE), messages.size())
        << early.size() << " message(s) came before WM_CREATE";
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
    EXPECT_TRUE(received.empty()) << "no object is bound, so Window_Proc is not called";
    EXPECT_EQ(MainWindowPtr, nullptr);
    DestroyWindow(hPlain);
}

TEST_F(Frame, TheWindowIsNeverVisible)
{
    MainWindow window(hInstance);
    for (const Received& r : received)
        EXPECT_FALSE(r.bVisible) << "visible during message " << r.nMessage;
    EXPECT_EQ(Index_Of(delivered, WM_SHOWWINDOW), delivered.size()) << "nothing showed it";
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

    received.clear();
    PostMessageA(window.hWnd, WM_USER + 5, 11, 22);
    PostQuitMessage(7);
    EXPECT_EQ(Run_Message_Loop(), 7);
    std::vector<UINT> messages = Received_Messages();
    EXPECT_NE(Index_Of(messages, WM_USER + 5), messages.size()) << "the posted message was dispatched";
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
    EXPECT_TRUE(received.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FrameFailure, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.szName; });
