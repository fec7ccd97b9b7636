// The start that both programs' WinMain share, before each goes its own way.
#ifndef SWEEPNET_STARTUP_H
#define SWEEPNET_STARTUP_H

#include <windows.h>

// In order: when Program.szInstanceName names a mutex (Instance_Mutex_Name)
// that another process holds, or a window of the class AppName exists,
// another instance is at work; its window, when there is one, is brought to
// the user (restored first when Program.bRestoreRunning) and this one ends
// with 0. Otherwise the mutex is held until the process ends. When the
// Windows-version gate refuses, the run ends with -1. When the argument table cannot be
// made, Program's box for it is shown and the run ends with 0. True, with
// ArgumentTablePtr made from the command line, when start-up goes on; false,
// with *pnExit what WinMain returns, when it ends.
//
// Before all of it, DLL loading is restricted (Restrict_Dll_Search).
bool Start_Program(HINSTANCE hInstance, int* pnExit);

class WindowsVersion;

// The name of an instance mutex for szBase into szName (cchName
// characters): in the session's namespace ("Local\" before it) on Windows
// NT from 2000 on; Windows 95, 98 and NT 4 have no namespaces and take no
// backslash in the name. False when it does not fit.
bool Instance_Mutex_Name(const WindowsVersion& version, const char* szBase, char* szName, size_t cchName);

enum InstanceHold
{
    INSTANCE_HELD,          // this process holds the mutex now, until it ends
    INSTANCE_ELSEWHERE,     // another process holds it
    INSTANCE_NOT_HELD       // it could not be made or waited on
};

// Takes the mutex szName (an abandoned one included) without waiting.
InstanceHold Hold_Instance_Mutex(const char* szName);

// The two calls that restrict where DLLs are looked for; null where the
// system lacks one.
struct DllSearchCalls
{
    BOOL(WINAPI* pSetDefaultDllDirectories)(DWORD);     // Windows 8, 7 and Vista with KB2533623
    BOOL(WINAPI* pSetDllDirectoryA)(LPCSTR);            // XP SP1 and later
};

// The calls as kernel32 has them.
DllSearchCalls System_Dll_Search_Calls();

enum DllSearch
{
    DLL_SEARCH_SYSTEM_ONLY,         // only the system folder is searched
    DLL_SEARCH_NO_CURRENT_DIR,      // the current directory is left out
    DLL_SEARCH_UNCHANGED            // older systems: as the system does it
};

// The programs run elevated from a folder below the user's temporary
// directory: a DLL planted there, or in the current directory, under a
// name that the system loads on demand must not be loaded. Where the system
// offers it, only the system folder is searched; else the current
// directory is taken out of the search.
DllSearch Restrict_Dll_Search(const DllSearchCalls& calls);

#endif
