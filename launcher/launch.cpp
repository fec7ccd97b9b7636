#include "launch.h"

#include <string.h>

#include "args.h"
#include "copy_folder.h"
#include "copy_folder_name.h"
#include "findfile.h"
#include "msgbox.h"
#include "paths.h"
#include "program.h"
#include "registry.h"
#include "text.h"
#include "trace.h"
#include "version_report.h"

char ForwardArgs[FORWARD_COUNT][FORWARD_SIZE];
int ForwardCount = 0;
char LauncherDir[PATH_SIZE];

namespace {

const char TRACE_SOURCE[] = "launch";

bool Is_Version_Switch(const char* szArgument)
{
    char cLetter = szArgument[1];
    if (cLetter >= 'A' && cLetter <= 'Z')
        cLetter = static_cast<char>(cLetter - 'A' + 'a');
    return cLetter == 'v';
}

// A switch too long for its entry is dropped whole rather than forwarded
// cut: the uninstaller reads nothing but its own path, so leaving a switch
// out changes nothing it does, while a cut one would say something else.
void Forward_Switch(const char* szArgument)
{
    if (ForwardCount >= FORWARD_COUNT)
        return;
    if (Copy_Text(ForwardArgs[ForwardCount], FORWARD_SIZE, szArgument))
        ++ForwardCount;
}

// Sweepnet.exe beside the file that "InstallPath" names; empty when the key
// or value is missing or the path does not fit.
void Registry_Candidate(char (&szSource)[PATH_SIZE])
{
    memset(szSource, 0, sizeof(szSource));
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, QuilanKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    char szValue[PATH_SIZE];
    // A value that fills the buffer is taken up to a terminator in it; one
    // without any is not a path we hold.
    bool bRead = Read_Text_Value(hKey, "InstallPath", szValue, FULL_VALUE_HOLDS_TERMINATOR);
    RegCloseKey(hKey);
    if (!bRead)
        return;
    char szDir[PATH_SIZE];
    if (!Directory_Of(szValue, szDir, sizeof(szDir)) || !Join_Path(szSource, sizeof(szSource), szDir, UninstallerName))
        szSource[0] = '\0';
}

// The TEMP directory below the Windows directory, ending in a backslash.
bool Windows_Temp_Dir(char (&szTemp)[PATH_SIZE])
{
    char szWindows[PATH_SIZE];
    UINT nLength = GetWindowsDirectoryA(szWindows, sizeof(szWindows));
    if (nLength == 0 || nLength >= sizeof(szWindows))
    {
        szTemp[0] = '\0';
        return false;
    }
    return Join_Path(szTemp, sizeof(szTemp), szWindows, "TEMP\\");
}

// Whether two paths name one file as the file system sees names: full
// paths, letter case ignored. Paths that cannot be made full count as the
// same, so that nothing is ever copied onto itself.
bool Same_File(const char* szLeft, const char* szRight)
{
    char szFullLeft[PATH_SIZE];
    char szFullRight[PATH_SIZE];
    DWORD nLeft = GetFullPathNameA(szLeft, PATH_SIZE, szFullLeft, nullptr);
    DWORD nRight = GetFullPathNameA(szRight, PATH_SIZE, szFullRight, nullptr);
    if (nLeft == 0 || nLeft >= PATH_SIZE || nRight == 0 || nRight >= PATH_SIZE)
        return true;
    return lstrcmpiA(szFullLeft, szFullRight) == 0;
}

// Whether a copy in a folder of the launcher's below szTemp could be
// started: its path and the space after it fit the command line. Every
// such folder's name has the same length.
bool Copy_Fits_Below(const char* szTemp)
{
    char szName[COPY_FOLDER_NAME_SIZE];
    Copy_Folder_Name(0, szName);
    char szFolder[PATH_SIZE];
    char szCopy[PATH_SIZE];
    return Join_Path(szFolder, sizeof(szFolder), szTemp, szName)
           && Join_Path(szCopy, sizeof(szCopy), szFolder, UninstallerName)
           && strlen(szCopy) + 1 < COMMAND_LINE_SIZE;
}

// The system's temporary directory, when the copy can go below it: it is
// known and whole, every character of its name is in the code page (one
// that is not reads '?'), it exists, it is not the directory that the copy
// is taken from, and the copy below it could be started.
bool System_Temp_Dir(const char* szSource, char (&szTemp)[PATH_SIZE])
{
    DWORD nLength = GetTempPathA(sizeof(szTemp), szTemp);
    if (nLength == 0 || nLength >= sizeof(szTemp))
    {
        TRACE("Launch -- no temporary directory from the system.");
        return false;
    }
    char szProbe[PATH_SIZE];
    char szBeside[PATH_SIZE];
    if (strchr(szTemp, '?'))
        TRACE("Launch -- %s is not in the code page.", szTemp);
    else if (!Join_Path(szProbe, sizeof(szProbe), szTemp, "*.*") || !Find_Anything(szProbe))
        TRACE("Launch -- %s is not there.", szTemp);
    else if (!Join_Path(szBeside, sizeof(szBeside), szTemp, UninstallerName) || Same_File(szBeside, szSource))
        TRACE("Launch -- %s holds the uninstaller itself.", szTemp);
    else if (!Copy_Fits_Below(szTemp))
        TRACE("Launch -- %s is too long for the copy's command line.", szTemp);
    else
        return true;
    return false;
}

// The probe finds "." in any existing directory; when it finds nothing the
// directory is taken as missing and created (one level only).
bool Ensure_Temp_Dir(const char* szTemp)
{
    char szProbe[PATH_SIZE];
    if (!Join_Path(szProbe, sizeof(szProbe), szTemp, "*.*"))
        return false;
    if (Find_Anything(szProbe))
        return true;
    return CreateDirectoryA(szTemp, nullptr) != 0;
}

enum CopyOutcome
{
    COPY_MADE,
    COPY_NO_FOLDER,
    COPY_FAILED
};

// Copies szSource into a new folder of the launcher's below szTemp, held
// by hold; szFolder is the folder and szCopy the copy. When the copy fails
// the new folder goes again.
CopyOutcome Copy_Below(const char* szTemp, const char* szSource, FolderHold& hold, char (&szFolder)[PATH_SIZE],
                       char (&szCopy)[PATH_SIZE])
{
    if (!Copy_Fits_Below(szTemp) || !Make_Copy_Folder(szTemp, Copy_Folder_Seed(), szFolder)
        || !Join_Path(szCopy, sizeof(szCopy), szFolder, UninstallerName))
        return COPY_NO_FOLDER;
    // Nothing is overwritten: in a folder just made, whatever stands at the
    // copy's path was put there by someone else.
    if (hold.Take(szFolder) && CopyFileA(szSource, szCopy, TRUE) && hold.Take_Copy(szCopy))
        return COPY_MADE;
    TRACE("Launch -- copy of %s to %s failed, error %lu.", szSource, szCopy,
          static_cast<unsigned long>(GetLastError()));
    hold.Release();
    RemoveDirectoryA(szFolder);
    return COPY_FAILED;
}

// The user started the launcher, which ends at once: the uninstaller it
// starts may bring its first dialog to the front only when the launcher, the
// foreground program, lets it. Windows 95 and NT 4 have no such rule, nor the
// call.
void Let_Take_Foreground(DWORD dwProcessId)
{
    typedef BOOL(WINAPI * AllowSetForegroundWindowFn)(DWORD);
    HMODULE hUser = GetModuleHandleA("user32.dll");
    AllowSetForegroundWindowFn pAllow =
        hUser ? reinterpret_cast<AllowSetForegroundWindowFn>(
                    reinterpret_cast<void*>(GetProcAddress(hUser, "AllowSetForegroundWindow")))
              : nullptr;
    if (pAllow && !pAllow(dwProcessId))
        TRACE("Launch -- AllowSetForegroundWindow(%lu) failed, error %lu.", static_cast<unsigned long>(dwProcessId),
              static_cast<unsigned long>(GetLastError()));
}

// The copy's own path is the application name, so nothing in the command
// line can make another program start.
bool Start_Copy(const char* szDestination)
{
    char szCommandLine[COMMAND_LINE_SIZE];
    if (!Build_Command_Line(szCommandLine, szDestination))
        return false;
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof(process));
    if (!CreateProcessA(szDestination, szCommandLine, nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &process))
        return false;
    Let_Take_Foreground(process.dwProcessId);
    // The launcher does not wait for the uninstaller.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void Copy_And_Start()
{
    char szSource[PATH_SIZE];
    Registry_Candidate(szSource);
    if (!Find_Anything(szSource))
    {
        // Without a known directory of its own the launcher does not guess one.
        if (LauncherDir[0] == '\0' || !Join_Path(szSource, sizeof(szSource), LauncherDir, UninstallerName))
            szSource[0] = '\0';
    }
    if (!Find_Anything(szSource))
    {
        TRACE("Launch -- no %s beside InstallPath's file nor in %s.", UninstallerName, LauncherDir);
        Show_Not_Found_Box(AppInstance, UninstallerName);
        return;
    }

    char szTemp[PATH_SIZE];
    char szFolder[PATH_SIZE];
    char szCopy[PATH_SIZE];
    FolderHold hold;
    CopyOutcome outcome = COPY_NO_FOLDER;
    if (System_Temp_Dir(szSource, szTemp))
        outcome = Copy_Below(szTemp, szSource, hold, szFolder, szCopy);
    if (outcome != COPY_MADE)
    {
        // As when the system names no temporary directory: TEMP below the
        // Windows directory, made when it is missing.
        if (!Windows_Temp_Dir(szTemp) || !Copy_Fits_Below(szTemp))
        {
            TRACE("Launch -- no temporary directory holds a copy of %s that can be started.", szSource);
            Show_Not_Found_Box(AppInstance, UninstallerName);
            return;
        }
        if (!Ensure_Temp_Dir(szTemp))
        {
            TRACE("Launch -- cannot make %s, error %lu.", szTemp, static_cast<unsigned long>(GetLastError()));
            Show_Not_Found_Box(AppInstance, szTemp);
            return;
        }
        outcome = Copy_Below(szTemp, szSource, hold, szFolder, szCopy);
        if (outcome != COPY_MADE)
        {
            Show_Not_Found_Box(AppInstance, outcome == COPY_NO_FOLDER ? szTemp : UninstallerName);
            return;
        }
    }

    bool bStarted = Start_Copy(szCopy);
    DWORD dwError = GetLastError();
    hold.Release();
    if (!bStarted)
        Remove_Copy_Folder(szFolder);
    Remove_Earlier_Copy_Folders(szTemp, szFolder);
    if (!bStarted)
    {
        TRACE("Launch -- %s did not start, error %lu.", szCopy, static_cast<unsigned long>(dwError));
        Show_Not_Found_Box(AppInstance, UninstallerName);
    }
}

} // namespace

void Clear_Forward_Args()
{
    memset(ForwardArgs, 0, sizeof(ForwardArgs));
    ForwardCount = 0;
}

bool Build_Command_Line(char* szCommandLine, const char* szDestination)
{
    // Switches that do not fit are left out whole, from the last one: the
    // uninstaller reads none of them, while a cut one would say something
    // that nobody gave it. Without room for the copy's path nothing is built.
    int nForwarded = ForwardCount < FORWARD_COUNT ? ForwardCount : FORWARD_COUNT;
    for (int nKept = nForwarded; nKept >= 0; --nKept)
    {
        char szForwarded[COMMAND_LINE_SIZE];
        memset(szForwarded, 0, sizeof(szForwarded));
        bool bFits = true;
        for (int i = 0; i < nKept && bFits; ++i)
        {
            if (i > 0)
                bFits = Append_Text(szForwarded, sizeof(szForwarded), " ");
            if (bFits)
                bFits = Append_Text(szForwarded, sizeof(szForwarded), ForwardArgs[i]);
        }
        if (bFits && Format_Text(szCommandLine, COMMAND_LINE_SIZE, "%s %s", szDestination, szForwarded))
            return true;
    }
    szCommandLine[0] = '\0';
    return false;
}

bool Process_Arguments(ArgumentTable* pTable)
{
    bool bGoOn = true;
    for (int nIndex = 0; nIndex < pTable->Get_Count(); ++nIndex)
    {
        char szArgument[ArgumentTable::SLOT_SIZE];
        if (!Copy_Text(szArgument, sizeof(szArgument), pTable->Get_Argument(nIndex)))
            continue;
        if (szArgument[0] != '/' && szArgument[0] != '-')
            continue;
        if (Is_Version_Switch(szArgument))
        {
            Report_Version(AppInstance, pTable);
            bGoOn = false;
            continue;
        }
        Forward_Switch(szArgument);
    }
    return bGoOn;
}

void Launch_Uninstaller(HWND hWindow, WPARAM wParam, LPARAM lParam)
{
    Copy_And_Start();
    SendMessageA(hWindow, WM_DESTROY, wParam, lParam);
}
