// The Start menu's folders, where alone the component's link folder can
// be: a link folder value naming any other folder (a system folder, another
// program's, one of the user's own) is not the component's, and the link
// step passes it over.
#include "regfncs.h"

#include <objbase.h>
#include <shlobj.h>

#include "registry.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

struct StartMenuValue
{
    const char* szName;
    bool bHoldsPrograms;    // a Start Menu, whose Programs folder is one level below it
    int nFolder;            // the shell's CSIDL of the same folder
};

// The Shell Folders values of each root that name a Start menu.
const StartMenuValue START_MENU_VALUES[] = { { "Programs", false, CSIDL_PROGRAMS },
                                             { "Start Menu", true, CSIDL_STARTMENU },
                                             { "Common Programs", false, CSIDL_COMMON_PROGRAMS },
                                             { "Common Start Menu", true, CSIDL_COMMON_STARTMENU } };

typedef HRESULT(WINAPI* SpecialFolderLocationProc)(HWND, int, LPITEMIDLIST*);
typedef BOOL(WINAPI* PathFromIdListProc)(LPCITEMIDLIST, LPSTR);

// The shell's own answer for the folder nFolder, into szPath; false, with
// szPath empty, when this shell has no such folder or the functions (which
// older shells lack).
bool Shell_Folder_Path(int nFolder, char (&szPath)[PATH_SIZE])
{
    szPath[0] = '\0';
    HMODULE hShell = LoadLibraryA("shell32.dll");
    if (!hShell)
        return false;
    SpecialFolderLocationProc pLocation = reinterpret_cast<SpecialFolderLocationProc>(
        reinterpret_cast<void*>(GetProcAddress(hShell, "SHGetSpecialFolderLocation")));
    PathFromIdListProc pPath = reinterpret_cast<PathFromIdListProc>(
        reinterpret_cast<void*>(GetProcAddress(hShell, "SHGetPathFromIDListA")));
    LPITEMIDLIST pIdList = nullptr;
    bool bFound = false;
    if (pLocation && pPath && SUCCEEDED(pLocation(nullptr, nFolder, &pIdList)) && pIdList)
    {
        // The shell writes at most MAX_PATH characters, the size of szPath.
        bFound = pPath(pIdList, szPath) != FALSE && szPath[0] != '\0';
        CoTaskMemFree(pIdList);
    }
    FreeLibrary(hShell);
    if (!bFound)
        szPath[0] = '\0';
    return bFound;
}

// The value szName read from hKey (which may be null) when it is an
// Is_Start_Menu_Path; where it is missing, the shell's answer for the same
// folder when bShell. A value that is there but wrong (a root, a number)
// is not asked of the shell, which would write its own over it.
bool Read_Start_Menu_Folder(HKEY hKey, const StartMenuValue& value, bool bShell, char (&szPath)[PATH_SIZE])
{
    bool bPresent = hKey && RegQueryValueExA(hKey, value.szName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    if (bPresent && Read_Path_Value(hKey, value.szName, szPath, FULL_VALUE_ENDS_WITH_TERMINATOR)
        && Is_Start_Menu_Path(szPath))
        return true;
    if (bPresent || !bShell || !Shell_Folder_Path(value.nFolder, szPath) || !Is_Start_Menu_Path(szPath))
    {
        szPath[0] = '\0';
        return false;
    }
    TRACE("Shell Folders -- no \"%s\"; the shell's is %s.", value.szName, szPath);
    return true;
}

const StartMenuValue* Start_Menu_Value(const char* szName)
{
    for (const StartMenuValue& value : START_MENU_VALUES)
        if (lstrcmpiA(value.szName, szName) == 0)
            return &value;
    return nullptr;
}

// A Start-menu folder lies at least this far below its root (as in
// C:\Windows\Start Menu): the link folder lies below it and its walk goes
// up to it, and a value nearer the root would take in far too much.
const int MIN_START_MENU_LEVELS = 2;

// The levels of the Programs folder of the deepest Start-menu value of
// hRoot in the view samView that is szFolder or lies above it, when deeper
// than *pnLevels. bShell: the shell answers for a value that is missing.
void Deepest_Start_Menu(HKEY hRoot, REGSAM samView, bool bShell, const char* szFolder, int* pnLevels)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, ShellFoldersKey, 0, KEY_QUERY_VALUE | samView, &hKey) != ERROR_SUCCESS)
        hKey = nullptr;
    bool bCommon = hRoot == HKEY_LOCAL_MACHINE;
    for (const StartMenuValue& value : START_MENU_VALUES)
    {
        // The common folders are HKEY_LOCAL_MACHINE's, the user's HKEY_CURRENT_USER's.
        bool bCommonValue = value.nFolder == CSIDL_COMMON_PROGRAMS || value.nFolder == CSIDL_COMMON_STARTMENU;
        char szStartMenu[PATH_SIZE];
        char szResolved[PATH_SIZE];
        if (Read_Start_Menu_Folder(hKey, value, bShell && bCommonValue == bCommon, szStartMenu)
            && Lies_Within(szFolder, szStartMenu) && Resolve_Dots(szStartMenu, szResolved))
        {
            int nLevels = Levels_Below_Root(szResolved) + (value.bHoldsPrograms ? 1 : 0);
            if (nLevels > *pnLevels)
                *pnLevels = nLevels;
        }
    }
    if (hKey)
        RegCloseKey(hKey);
}

// The levels of the Programs folder (as Deepest_Start_Menu) for szFolder
// over both roots and every view; -1 when no Start-menu folder holds it.
int Start_Menu_Levels(const char* szFolder)
{
    int nLevels = -1;
    REGSAM samViews[2];
    int nViews = Registry_Views(samViews);
    const HKEY Roots[] = { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER };
    for (HKEY hRoot : Roots)
        for (int i = 0; i < nViews; ++i)
            Deepest_Start_Menu(hRoot, samViews[i], i == 0, szFolder, &nLevels);
    return nLevels;
}

} // namespace

bool Start_Menu_Folder(HKEY hRoot, const char* szName, char (&szPath)[PATH_SIZE])
{
    szPath[0] = '\0';
    const StartMenuValue* pValue = Start_Menu_Value(szName);
    if (!pValue)
        return false;
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, ShellFoldersKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        hKey = nullptr;
    bool bFound = Read_Start_Menu_Folder(hKey, *pValue, true, szPath);
    if (hKey)
        RegCloseKey(hKey);
    return bFound;
}

bool Is_Start_Menu_Path(const char* szPath)
{
    return Is_Absolute_Path(szPath) && Levels_Below_Root(szPath) >= MIN_START_MENU_LEVELS;
}

bool Is_Own_Link_Folder(const char* szLinkDir)
{
    if (!szLinkDir || szLinkDir[0] == '\0')
        return false;
    if (!Is_Absolute_Path(szLinkDir))
    {
        TRACE("Link folder -- not an absolute path, the link step is skipped: %s.", szLinkDir);
        return false;
    }
    if (Start_Menu_Levels(szLinkDir) >= 0)
        return true;
    TRACE("Link folder -- not in a Start-menu folder, the link step is skipped: %s.", szLinkDir);
    return false;
}

unsigned Start_Menu_Link_Depth(const char* szLinkDir)
{
    int nPrograms = Start_Menu_Levels(szLinkDir);
    char szResolved[PATH_SIZE];
    if (nPrograms < 0 || !Resolve_Dots(szLinkDir, szResolved))
        return 1;
    // A level below the Programs folder is the top the walk inspects.
    int nPasses = Levels_Below_Root(szResolved) - nPrograms - 1;
    unsigned nDepth = nPasses > 1 ? static_cast<unsigned>(nPasses) : 1;
    TRACE("Link folder -- not below the Programs folder; %u passes below the Start menu: %s.", nDepth, szLinkDir);
    return nDepth;
}
