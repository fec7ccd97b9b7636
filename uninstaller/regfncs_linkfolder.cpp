// The Start-menu link folder: the component's own shortcuts in it and in
// the levels above it, and those levels once nothing else is in them.
//
// Every path built here must fit its 260-character buffer whole; a path that
// does not is skipped (and traced), never cut short and acted on.
#include "regfncs.h"
#include "regfncs_files.h"

#include <string.h>

#include "findfile.h"
#include "paths.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

// Before the top folder of the link folder goes: the shell may still be
// taking note of the links just deleted and hold the folder meanwhile.
const DWORD LINK_TOP_PAUSE_MS = 1000;

// A level of the link folder that stays whatever it holds: a protected
// folder, one above it, or the component directory or one above it (the
// component's own removal takes care of those).
bool Is_Kept_Link_Level(const char* szFolder)
{
    return Is_Protected_Or_Holds(szFolder, DestinationDir);
}

// Deletes the component's own shortcuts in szFolder (Is_Component_Shortcut)
// and leaves everything else: other files, subfolders (not descended into)
// and names too long to handle. *pbOthers: something not the component's
// stays; *pbLeft: a shortcut of the component's could not be deleted.
void Delete_Own_Shortcuts(const char* szFolder, bool* pbOthers, bool* pbLeft)
{
    char szPattern[PATH_SIZE];
    if (!Join_Path(szPattern, sizeof(szPattern), szFolder, "*.*"))
    {
        TRACE("Remove_LNK_Files -- listing pattern too long, %s not listed.", szFolder);
        return;
    }
    ListedEntry entry;
    INT_PTR hList = List_First(szPattern, &entry);
    if (hList == -1)
        return;
    do
    {
        if (strcmp(entry.szName, ".") == 0 || strcmp(entry.szName, "..") == 0)
            continue;
        char szEntry[PATH_SIZE];
        if (!Join_Directory_And_Name(szEntry, sizeof(szEntry), szPattern, entry.szName))
        {
            TRACE("Remove_LNK_Files -- path too long, skipped: %s\\%s.", szFolder, entry.szName);
            *pbOthers = true;
        }
        else if ((entry.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) || !Is_Component_Shortcut(szEntry))
        {
            TRACE("Remove_LNK_Files -- not the component's, stays: %s.", szEntry);
            *pbOthers = true;
        }
        else
        {
            TRACE("Remove_LNK_Files -- unlink = %s.", szEntry);
            if (!Delete_File_Traced("Remove_LNK_Files", szEntry))
                *pbLeft = true;
        }
    } while (List_Next(hList, &entry) == 0);
    List_Close(hList);
}

// A listing of the folder's own text starts: the folder is there.
bool Link_Level_Exists(const char* szFolder)
{
    ListedEntry entry;
    INT_PTR hList = List_First(szFolder, &entry);
    if (hList == -1)
        return false;
    List_Close(hList);
    return true;
}

// The link folder itself, the first pass of the walk: the component's own
// shortcuts in it go, and the folder with them when nothing else is in it
// and it is no kept level. False when it is still there: every folder above
// it then holds it. *pbLeft: something of the component stays in it (a
// shortcut that could not be deleted, or a folder of nothing but the
// component's that could not be removed).
bool Empty_Link_Folder(const char* szFolder, bool* pbLeft)
{
    if (!Link_Level_Exists(szFolder))
        return true;
    bool bKept = Is_Kept_Link_Level(szFolder);
    if (bKept)
        TRACE("Remove_LNK_Files -- %s is or holds a protected folder; only the component's shortcuts go.", szFolder);
    bool bOthers = false;
    Delete_Own_Shortcuts(szFolder, &bOthers, pbLeft);
    if (bKept || bOthers)
    {
        TRACE("Remove_LNK_Files -- rmdir( %s ) = -1.", szFolder);
        return false;
    }
    BOOL bRemoved = RemoveDirectoryA(szFolder);
    TRACE("Remove_LNK_Files -- rmdir( %s ) = %d.", szFolder, Outcome(bRemoved));
    if (!bRemoved)
        *pbLeft = true;
    return bRemoved != FALSE;
}

// A level above the link folder is the maker's group, which other programs
// may share: none of its files is deleted, and it goes only when nothing but
// dot entries is left in it (or it cannot be listed: the removal succeeds
// only on an empty folder). The top level goes after LINK_TOP_PAUSE_MS.
// False when it is still there.
bool Remove_Empty_Link_Level(const char* szFolder, bool bTop)
{
    int nOutcome = -1;
    if (Is_Kept_Link_Level(szFolder))
        TRACE("Remove_LNK_Files -- %s is or holds a protected folder; not removed.", szFolder);
    else if (Inspect_Folder("Remove_LNK_Files", szFolder, Is_Any_Entry) != FOLDER_HOLDS)
    {
        if (bTop)
            Sleep(LINK_TOP_PAUSE_MS);
        nOutcome = Outcome(RemoveDirectoryA(szFolder));
    }
    TRACE("Remove_LNK_Files -- rmdir( %s ) = %d.", szFolder, nOutcome);
    return nOutcome == 0;
}

} // namespace

bool Remove_LNK_Files(const char* szLinkDir, unsigned nIterations)
{
    if (!szLinkDir || szLinkDir[0] == '\0')
        return true;

    // A relative or drive-relative text would name a folder of wherever
    // the uninstaller happens to run.
    if (!Is_Absolute_Path(szLinkDir))
    {
        TRACE("Remove_LNK_Files -- link folder is not an absolute path, skipped: %s.", szLinkDir);
        return true;
    }

    char szFolder[PATH_SIZE];
    if (!Copy_Text(szFolder, sizeof(szFolder), szLinkDir))
    {
        TRACE("Remove_LNK_Files -- link folder too long, skipped: %s.", szLinkDir);
        return false;
    }

    // The link folder loses the component's shortcuts; the levels above
    // it, one a pass and then the top, only go when they are empty. A level
    // that stays ends the walk: it keeps every folder above it in use. A
    // level that is missing is passed over.
    bool bLeft = false;
    for (unsigned nPass = 0; nPass < nIterations; ++nPass)
    {
        TRACE("Remove_LNK_Files -- nIterations = %d.", static_cast<int>(nIterations - nPass));
        TRACE("Remove_LNK_Files -- szLinkDir   = %s.", szLinkDir);
        bool bGone = nPass == 0 ? Empty_Link_Folder(szFolder, &bLeft)
                                : !Link_Level_Exists(szFolder) || Remove_Empty_Link_Level(szFolder, false);
        if (!bGone)
        {
            TRACE("Remove_LNK_Files -- %s stays; the folders above it are left alone.", szFolder);
            return !bLeft;
        }
        Cut_At_Last_Backslash(szFolder);
    }
    Remove_Empty_Link_Level(szFolder, true);
    return true;
}

