/*
 * Carries a program from its entry to the point where its window can be made. Start_Program
 * narrows the DLL search, yields to a running instance, checks the Windows version and builds the
 * argument table. The first obstacle returns false, with the exit code in *pnExit: -1 for a
 * refused version, otherwise 0.
 */
#include "startup.h"

#include <new>

#include "args.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "program.h"
#include "winversion.h"

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, which older headers lack.
const DWORD SEARCH_SYSTEM32 = 0x00000800;

} // namespace

// A pointer left null means this system lacks the call.
DllSearchCalls System_Dll_Search_Calls()
{
    DllSearchCalls calls = { nullptr, nullptr };
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    if (!hKernel)
        return calls;
    calls.pSetDefaultDllDirectories = reinterpret_cast<BOOL(WINAPI*)(DWORD)>(
        reinterpret_cast<void*>(GetProcAddress(hKernel, "SetDefaultDllDirectories")));
    calls.pSetDllDirectoryA = reinterpret_cast<BOOL(WINAPI*)(LPCSTR)>(
        reinterpret_cast<void*>(GetProcAddress(hKernel, "SetDllDirectoryA")));
    return calls;
}

DllSearch Restrict_Dll_Search(const DllSearchCalls& calls)
{
    // The stricter limit is tried first; a missing or failing call falls through to the next.
    if (calls.pSetDefaultDllDirectories && calls.pSetDefaultDllDirectories(SEARCH_SYSTEM32))
        return DLL_SEARCH_SYSTEM_ONLY;
    if (calls.pSetDllDirectoryA && calls.pSetDllDirectoryA(""))
        return DLL_SEARCH_NO_CURRENT_DIR;
    return DLL_SEARCH_UNCHANGED;
}

bool Start_Program(HINSTANCE hInstance, int* pnExit)
{
    Restrict_Dll_Search(System_Dll_Search_Calls());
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

    // The nothrow form gives null when memory runs out, so the failure can be shown in a message
    // box.
    ArgumentTablePtr = new (std::nothrow) ArgumentTable(hInstance, GetCommandLineA());
    if (!ArgumentTablePtr)
    {
        Show_Message_Box(hInstance, Program.idsNoArgsCaption, Program.idsNoArgsText, nullptr);
        return false;
    }
    return true;
}
