#include "startup.h"

#include <new>

#include "args.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "program.h"
#include "winversion.h"

bool Start_Program(HINSTANCE hInstance, int* pnExit)
{
    *pnExit = 0;
    HWND hRunning = FindWindowA(AppName, nullptr);
    if (hRunning)
    {
        if (Program.bRestoreRunning)
            ShowWindow(hRunning, SW_RESTORE);
        SetForegroundWindow(hRunning);
        return false;
    }

    if (!Check_Windows_Version(hInstance))
    {
        *pnExit = -1;
        return false;
    }

    ArgumentTablePtr = new (std::nothrow) ArgumentTable(hInstance, GetCommandLineA());
    if (!ArgumentTablePtr)
    {
        Show_Message_Box(hInstance, Program.idsNoArgsCaption, Program.idsNoArgsText, nullptr);
        return false;
    }
    return true;
}
