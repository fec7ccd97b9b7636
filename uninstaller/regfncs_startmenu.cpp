// The Start menu's folders, where alone the component's link folder can
// be: a link folder value naming any other folder (a system folder, another
// program's, one of the user's own) is not the component's, and the link
// step passes it over.
#include "regfncs.h"

#include "registry.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

struct StartMenuValue
{
    const char* szName;
    bool bHoldsPrograms;    // a Start Menu, whose Programs folder is one level below it
};

// The Shell Folders values of each root that name a Start menu.
const StartMenuValue START_MENU_VALUES[] = {
    { "Programs", false }, { "Start Menu", true }, { "Common Programs", false }, { "Common Start Menu", true } };

// A Start-menu folder lies at least this far below its root (as in
// C:\Windows\Start Menu): the link folder lies below it and its walk goes
// up to it, and a value nearer the root would take in far too much.
const int MIN_START_MENU_LEVELS = 2;

// The levels of the Programs folder of the deepest Start-menu value of
// hRoot in the view samView that is szFolder or lies above it, when deeper
// than *pnLevels.
void Deepest_Start_Menu(HKEY hRoot, REGSAM samView, const char* szFolder, int* pnLevels)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, ShellFoldersKey, 0, KEY_QUERY_VALUE | samView, &hKey) != ERROR_SUCCESS)
        return;
    for (const StartMenuValue& value : START_MENU_VALUES)
    {
        char szStartMenu[PATH_SIZE];
        char szResolved[PATH_SIZE];
        if (Read_Path_Value(hKey, value.szName, szStartMenu, FULL_VALUE_ENDS_WITH_TERMINATOR)
            && Is_Start_Menu_Path(szStartMenu) && Lies_Within(szFolder, szStartMenu)
            && Resolve_Dots(szStartMenu, szResolved))
        {
            int nLevels = Levels_Below_Root(szResolved) + (value.bHoldsPrograms ? 1 : 0);
            if (nLevels > *pnLevels)
                *pnLevels = nLevels;
        }
    }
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
            Deepest_Start_Menu(hRoot, samViews[i], szFolder, &nLevels);
    return nLevels;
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
