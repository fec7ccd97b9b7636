// Whether the component directory holds a program that the uninstall list
// does not name: another program laid into the same folder without an
// uninstall entry, or a tool the user put there. Such a folder is shared,
// whatever the registry says, and its tree is never walked.
//
// Only program files count. The component's own run leaves data beside its
// files (settings, logs, saved games, folders of them), and the user's own
// documents there may go with it, as the confirmation warns; code that no
// list line names is somebody else's.
#include "regfncs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "findfile.h"
#include "paths.h"
#include "regfncs_names.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

// Extensions of files that run or are loaded as code.
const char* const ProgramExtensions[] = { ".exe", ".dll", ".com", ".ocx", ".sys", ".drv", ".cpl",
                                          ".scr", ".vxd", ".msi", ".bat", ".cmd", ".pif" };

bool Is_Program_Name(const char* szName)
{
    const char* pDot = Last_Occurrence(szName, '.');
    if (!pDot)
        return false;
    for (const char* szExtension : ProgramExtensions)
        if (lstrcmpiA(pDot, szExtension) == 0)
            return true;
    return false;
}

// The component's own programs in the component directory, listed or not:
// the launcher and the uninstaller, and the registration tool where its
// "InstallPath" names it.
bool Is_Own_Program(const char* szRelative)
{
    if (!Is_Component_Program(szRelative))
        return false;
    return lstrcmpiA(szRelative, RegistrationToolName) != 0 || lstrcmpiA(InstallPathName, szRelative) == 0;
}

// The list's lines that name program files, slashes read as backslashes, in
// upper case and sorted: a folder of many files asks for each of its own.
class ListedPrograms
{
public:
    ListedPrograms()
    {
        if (!UnlinkFiles || !UnlinkFiles->pEntries)
            return;
        for (int i = 0; i < UnlinkFiles->nUsed; ++i)
        {
            char szKey[PATH_SIZE];
            if (!Copy_Text(szKey, sizeof(szKey), UnlinkFiles->pEntries[i].szFileName) || !Is_Program_Name(szKey))
                continue;
            Use_Backslashes(szKey);
            Upper_Case(szKey);
            keys.push_back(szKey);
        }
        std::sort(keys.begin(), keys.end());
    }

    // szRelative (below the component directory, backslashes) is a line of
    // the list, letter case aside.
    bool Names(const char* szRelative) const
    {
        char szKey[PATH_SIZE];
        if (!Copy_Text(szKey, sizeof(szKey), szRelative))
            return false;
        Upper_Case(szKey);
        return std::binary_search(keys.begin(), keys.end(), std::string(szKey));
    }

private:
    std::vector<std::string> keys;
};

// True when szDir (szRelative below the component directory, "" for the
// directory itself) or a folder below it holds an unlisted program file,
// and also when that cannot be told: a path that does not fit, a folder
// that cannot be listed. Links to folders elsewhere are not followed.
bool Holds_Unlisted(const ListedPrograms& listed, const char* szDir, const char* szRelative)
{
    char szPattern[PATH_SIZE];
    if (!Join_Path(szPattern, sizeof(szPattern), szDir, "*.*"))
    {
        TRACE("Holds_Unlisted_Program -- listing pattern too long, %s not looked at.", szDir);
        return true;
    }
    ListedEntry entry;
    INT_PTR hList = List_First(szPattern, &entry);
    if (hList == -1)
    {
        TRACE("Holds_Unlisted_Program -- %s cannot be listed.", szDir);
        return true;
    }
    bool bHolds = false;
    do
    {
        const char* szName = entry.szName;
        if (lstrcmpA(szName, ".") == 0 || lstrcmpA(szName, "..") == 0)
            continue;
        bool bFolder = (entry.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (bFolder && (entry.dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            continue;
        if (!bFolder && !Is_Program_Name(szName))
            continue;
        char szChild[PATH_SIZE];
        char szChildRelative[PATH_SIZE];
        bool bFits = Join_Path(szChild, sizeof(szChild), szDir, szName)
                  && (szRelative[0] == '\0' ? Copy_Text(szChildRelative, sizeof(szChildRelative), szName)
                                            : Join_Path(szChildRelative, sizeof(szChildRelative), szRelative, szName));
        if (!bFits)
        {
            TRACE("Holds_Unlisted_Program -- path too long: %s\\%s.", szDir, szName);
            bHolds = true;
        }
        else if (bFolder)
            bHolds = Holds_Unlisted(listed, szChild, szChildRelative);
        else if (!listed.Names(szChildRelative) && !Is_Own_Program(szChildRelative))
        {
            TRACE("Holds_Unlisted_Program -- %s is a program the list does not name.", szChild);
            bHolds = true;
        }
    } while (!bHolds && List_Next(hList, &entry) == 0);
    List_Close(hList);
    return bHolds;
}

} // namespace

bool Holds_Unlisted_Program(const char* szDir)
{
    if (!szDir || szDir[0] == '\0')
        return false;
    char szFolder[PATH_SIZE];
    if (!Copy_Text(szFolder, sizeof(szFolder), szDir))
        return true;
    if (Levels_Below_Root(szFolder) > 0)
        Strip_Backslash(szFolder);
    ListedPrograms listed;
    return Holds_Unlisted(listed, szFolder, "");
}
