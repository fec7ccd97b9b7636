// The files that a later run needs to find the component and finish its
// removal: the launcher that the uninstall entry starts, the uninstaller it
// copies, the list, and the settings file beside the launcher. The walks
// keep them back; they go after everything else on the disk and before the
// record in the registry, so that a run cut off at any earlier moment is
// finished by starting the uninstall entry again.
#include "regfncs.h"

#include <string.h>

#include "findfile.h"
#include "paths.h"
#include "regfncs_files.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

// In the order they go: the list last, as the component's own record.
const char* const KEPT_BACK_FILES[] = { "Setup.ini", "Hopstart.exe", "Sweepnet.exe", "Sweepnet.RML" };

bool Is_Kept_Back_Name(const char* szName)
{
    for (const char* szKept : KEPT_BACK_FILES)
        if (lstrcmpiA(szName, szKept) == 0)
            return true;
    return false;
}

// True when the list names szName directly in the component directory.
bool Is_Listed(const char* szName)
{
    if (!UnlinkFiles || !UnlinkFiles->pEntries)
        return false;
    for (int i = 0; i < UnlinkFiles->nUsed; ++i)
        if (lstrcmpiA(UnlinkFiles->pEntries[i].szFileName, szName) == 0)
            return true;
    return false;
}

} // namespace

bool Is_Kept_Back(const char* szPath)
{
    const char* pSeparator = Last_Occurrence(szPath, '\\');
    if (!pSeparator || DestinationDir[0] == '\0' || !Is_Kept_Back_Name(pSeparator + 1))
        return false;
    char szFolder[PATH_SIZE];
    char szComponent[PATH_SIZE];
    size_t nFolder = static_cast<size_t>(pSeparator - szPath);
    if (nFolder >= sizeof(szFolder) || !Copy_Text(szComponent, sizeof(szComponent), DestinationDir))
        return false;
    memcpy(szFolder, szPath, nFolder);
    szFolder[nFolder] = '\0';
    Strip_Backslash(szComponent);
    return lstrcmpiA(szFolder, szComponent) == 0;
}

bool Remove_Kept_Back_Files(const char* szDir, bool bListedGone)
{
    if (!szDir || szDir[0] == '\0')
        return true;
    // Asked as every deletion in the folder is: the Windows tree, a folder
    // swapped for a link since the run found it.
    if (Keeps_Its_Files(szDir))
    {
        TRACE("Remove_Kept_Back_Files -- %s keeps its files.", szDir);
        return false;
    }
    bool bAllGone = true;
    for (const char* szName : KEPT_BACK_FILES)
    {
        bool bList = lstrcmpiA(szName, UninstallListName) == 0;
        // A shared folder loses only what the list names, and the list
        // itself, the component's own record, once nothing it names is left.
        if (DestinationShared && (bList ? !(bListedGone && bAllGone) : !Is_Listed(szName)))
        {
            if (bList)
                TRACE("Remove_Kept_Back_Files -- a listed file stays, and so does %s.", UninstallListName);
            continue;
        }
        char szPath[PATH_SIZE];
        if (!Join_Path(szPath, sizeof(szPath), szDir, szName))
        {
            TRACE("Remove_Kept_Back_Files -- path too long, skipped: %s\\%s.", szDir, szName);
            bAllGone = false;
            continue;
        }
        if (!Find_Anything(szPath))
            continue;
        TRACE("Remove_Kept_Back_Files -- unlink = %s.", szPath);
        if (!Delete_File_Traced("Remove_Kept_Back_Files", szPath))
            bAllGone = false;
    }
    return bAllGone;
}
