// The Start menu's folders, where alone the component's link folder can
// be: a link folder value naming any other folder (a system folder, another
// program's, one of the user's own) is not the component's, and the link
// step, which deletes every file of the levels it walks, passes it over.
#include "regfncs.h"

#include "registry.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

// The Shell Folders values of each root that name a Start menu.
const char* const START_MENU_VALUES[] = { "Programs", "Start Menu", "Common Programs", "Common Start Menu" };

// A Start-menu folder lies at least this far below its root (as in
// C:\Windows\Start Menu): the link folder lies below it and its walk goes
// up to it, and a value nearer the root would take in far too much.
const int MIN_START_MENU_LEVELS = 2;

// True when a Start-menu value of hRoot in the view samView lies above
// szFolder.
bool Has_Start_Menu_Above(HKEY hRoot, REGSAM samView, const char* szFolder)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, ShellFoldersKey, 0, KEY_QUERY_VALUE | samView, &hKey) != ERROR_SUCCESS)
        return false;
    bool bBelow = false;
    for (const char* szValue : START_MENU_VALUES)
    {
        char szStartMenu[PATH_SIZE];
        if (Read_Path_Value(hKey, szValue, szStartMenu, FULL_VALUE_ENDS_WITH_TERMINATOR)
            && Is_Start_Menu_Path(szStartMenu) && Lies_Below(szFolder, szStartMenu))
        {
            bBelow = true;
            break;
        }
    }
    RegCloseKey(hKey);
    return bBelow;
}

} // namespace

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
    REGSAM samViews[2];
    int nViews = Registry_Views(samViews);
    const HKEY Roots[] = { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER };
    for (HKEY hRoot : Roots)
        for (int i = 0; i < nViews; ++i)
            if (Has_Start_Menu_Above(hRoot, samViews[i], szLinkDir))
                return true;
    TRACE("Link folder -- not below a Start-menu folder, the link step is skipped: %s.", szLinkDir);
    return false;
}
