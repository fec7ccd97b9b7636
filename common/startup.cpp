/*
 * Decides whether this run goes on, before the main window is made. Start_Program narrows the DLL
 * search first, then looks for another instance by mutex and by window, then passes the version
 * gate and builds the argument table; a refusal returns false and skips the later steps. The mutex
 * handle stays in InstanceMutex, since closing it would give up the hold.
 */
#include "startup.h"

#include <new>

#include "args.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "paths.h"
#include "program.h"
#include "text.h"
#include "winversion.h"

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, which older headers lack.
const DWORD SEARCH_SYSTEM32 = 0x00000800;

const char SESSION_NAMESPACE[] = "Local\\";

// The program's instance mutex, held until the process ends.
HANDLE InstanceMutex = nullptr;

} // namespace

bool Instance_Mutex_Name(const WindowsVersion& version, const char* szBase, char* szName, size_t cchName)
{
    bool bSessions = version.bWinNT && version.nMajor >= 5;
    return Copy_Text(szName, cchName, bSessions ? SESSION_NAMESPACE : "") && Append_Text(szName, cchName, szBase);
}

InstanceHold Hold_Instance_Mutex(const char* szName)
{
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, szName);
    if (!hMutex)
        return INSTANCE_NOT_HELD;
    // A timeout of 0 returns at once. Creating the mutex may only have opened an existing one, so
    // this wait, not the creation, decides who owns it.
    DWORD dwWait = WaitForSingleObject(hMutex, 0);
    if (dwWait == WAIT_TIMEOUT)
    {
        CloseHandle(hMutex);
        return INSTANCE_ELSEWHERE;
    }
    // WAIT_ABANDONED also grants ownership: the earlier owner ended without releasing the mutex.
    if (dwWait != WAIT_OBJECT_0 && dwWait != WAIT_ABANDONED)
    {
        CloseHandle(hMutex);
        return INSTANCE_NOT_HELD;
    }
    InstanceMutex = hMutex;
    return INSTANCE_HELD;
}

DllSearchCalls System_Dll_Search_Calls()
{
    DllSearchCalls calls = { nullptr, nullptr };
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    if (!hKernel)
        return calls;
    // Looked up at run time because a direct import that kernel32 lacks would keep the program
    // from loading on older systems.
    calls.pSetDefaultDllDirectories = reinterpret_cast<BOOL(WINAPI*)(DWORD)>(
        reinterpret_cast<void*>(GetProcAddress(hKernel, "SetDefaultDllDirectories")));
    calls.pSetDllDirectoryA = reinterpret_cast<BOOL(WINAPI*)(LPCSTR)>(
        reinterpret_cast<void*>(GetProcAddress(hKernel, "SetDllDirectoryA")));
    return calls;
}

DllSearch Restrict_Dll_Search(const DllSearchCalls& calls)
{
    // A call that is present but fails falls through to the next, weaker one.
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
    // Before anything is read: a second run that starts while the first is
    // still making its window would not find that window yet. A mutex that
    // cannot be had at all leaves the window's rule alone.
    char szMutex[PATH_SIZE];
    bool bElsewhere = Program.szInstanceName
                   && Instance_Mutex_Name(TheWindowsVersion, Program.szInstanceName, szMutex, sizeof(szMutex))
                   && Hold_Instance_Mutex(szMutex) == INSTANCE_ELSEWHERE;
    HWND hRunning = FindWindowA(AppName, nullptr);
    // The other run holds the mutex but has no window yet, so there is nothing to bring forward.
    if (bElsewhere && !hRunning)
        return false;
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

    // With std::nothrow a failed allocation gives null instead of an exception, which the test
    // below relies on.
    ArgumentTablePtr = new (std::nothrow) ArgumentTable(hInstance, GetCommandLineA());
    if (!ArgumentTablePtr)
    {
        Show_Message_Box(hInstance, Program.idsNoArgsCaption, Program.idsNoArgsText, nullptr);
        return false;
    }
    return true;
}
