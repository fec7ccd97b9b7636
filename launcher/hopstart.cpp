// The launcher's entry point: one instance at a time, the Windows-version
// gate, the switches, and the hidden window inside whose creation the
// uninstaller is copied and started.
#include <windows.h>

#include "args.h"
#include "launch.h"
#include "mainwindow.h"
#include "paths.h"
#include "program.h"
#include "startup.h"

namespace {

HINSTANCE PrevInstance = nullptr;
int CmdShow = 0;        // kept; the window is never shown

void Free_Argument_Table()
{
    delete ArgumentTablePtr;
    ArgumentTablePtr = nullptr;
}

} // namespace

extern const UINT StartMessage = WM_LAUNCH;

void Run_Work(HWND hWindow, WPARAM wParam, LPARAM lParam)
{
    Launch_Uninstaller(hWindow, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow)
{
    AppInstance = hInstance;
    PrevInstance = hPrevInstance;
    CmdShow = nCmdShow;

    Clear_Forward_Args();
    int nExit = 0;
    if (!Start_Program(hInstance, &nExit))
        return nExit;

    if (!Process_Arguments(ArgumentTablePtr))
    {
        Free_Argument_Table();
        return 0;
    }

    // Kept past the table: the uninstaller beside the launcher is the
    // fallback. Taken from the system rather than from slot 0, which holds
    // no path of 80 characters or more (not even in its short form), so that
    // a launcher deep in a folder tree still finds its own folder.
    char szModule[PATH_SIZE];
    DWORD nModule = GetModuleFileNameA(hInstance, szModule, sizeof(szModule));
    if (nModule == 0 || nModule >= sizeof(szModule) || !Directory_Of(szModule, LauncherDir, sizeof(LauncherDir)))
        LauncherDir[0] = '\0';
    Free_Argument_Table();

    if (!PrevInstance)
        Setup_Window_Class(hInstance);
    MainWindow window(hInstance);
    return Run_Message_Loop();
}
