#include "mainwindow.h"

#include "program.h"

namespace {

// Room the class reserves in each window; the programs never read or write
// it, but the class has always been registered with it.
const int WINDOW_EXTRA_BYTES = 4;

} // namespace

MainWindow* MainWindowPtr = nullptr;

void Setup_Window_Class(HINSTANCE hInstance)
{
    WNDCLASSA wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Main_Window_Proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = WINDOW_EXTRA_BYTES;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(hInstance, Program.szIcon);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = AppName;
    if (!RegisterClassA(&wc))
        ExitProcess(0);
}

MainWindow::MainWindow(HINSTANCE hInstance) : hWnd(nullptr)
{
    HWND hCreated = CreateWindowExA(0, AppName, AppName, WS_OVERLAPPEDWINDOW,
                                    CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                                    nullptr, nullptr, hInstance, this);
    if (!hCreated)
        ExitProcess(0);
    hWnd = hCreated;
}

LRESULT MainWindow::Window_Proc(HWND hWindow, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // The start message is a program's own number, so it cannot be a case label.
    if (nMessage == StartMessage)
    {
        Run_Work(hWindow, wParam, lParam);
        return 0;
    }
    switch (nMessage)
    {
    case WM_CREATE:
        // Sent, not posted: the whole work runs inside the window's creation.
        SendMessageA(hWindow, StartMessage, wParam, lParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hWindow, nMessage, wParam, lParam);
    }
}

LRESULT CALLBACK Main_Window_Proc(HWND hWindow, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (MainWindowPtr)
        return MainWindowPtr->Window_Proc(hWindow, nMessage, wParam, lParam);
    if (nMessage != WM_CREATE)
        return DefWindowProcA(hWindow, nMessage, wParam, lParam);
    const CREATESTRUCTA* pCreate = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    MainWindowPtr = static_cast<MainWindow*>(pCreate->lpCreateParams);
    return MainWindowPtr->Window_Proc(hWindow, nMessage, wParam, lParam);
}

int Run_Message_Loop()
{
    MSG msg = {};
    BOOL bResult;
    while ((bResult = GetMessageA(&msg, nullptr, 0, 0)) != 0)
    {
        // GetMessageA answers -1 on an error, which must not spin the loop.
        if (bResult == -1)
            return 0;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
