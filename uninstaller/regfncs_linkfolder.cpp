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
#include "progress.h"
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

// What one level of the link folder held, as its shortcuts were sorted.
struct LevelShortcuts
{
    bool bOthers = false;       // something not the component's stays: a file, a subfolder, a name too long
    bool bOwn = false;          // a shortcut of the component's was in it
    bool bOwnLeft = false;      // one of them could not be deleted
};

// Deletes the component's own shortcuts in szFolder (Is_Component_Shortcut)
// and leaves everything else: other files, subfolders (not descended into)
// and names too long to handle.
void Delete_Own_Shortcuts(const char* szFolder, LevelShortcuts* pLevel)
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
            pLevel->bOthers = true;
        }
        else if ((entry.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) || !Is_Component_Shortcut(szEntry))
        {
            TRACE("Remove_LNK_Files -- not the component's, stays: %s.", szEntry);
            pLevel->bOthers = true;
        }
        else
        {
            pLevel->bOwn = true;
            TRACE("Remove_LNK_Files -- unlink = %s.", szEntry);
            if (!Delete_File_Traced("Remove_LNK_Files", szEntry))
                pLevel->bOwnLeft = true;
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

// A level of the link folder: the link folder, a level above it that a
// pass visits, or the top, the level above the last pass. The component's
// own shortcuts in it go, and the level with them when nothing but dot
// entries is left in it and it is no kept level; the top goes only after
// LINK_TOP_PAUSE_MS. A kept top is the Start menu's own (the Programs
// folder above a link folder directly below it): nothing in it is touched.
// False when the level is still there: every folder above it then holds
// it. *pbNamed: the level stands with something in it that the run was to
// remove: a shortcut of the component's that could not be deleted, or,
// when it is not kept, the level itself, which held the component's
// shortcuts or nothing else.
bool Empty_Link_Level(const char* szFolder, bool bTop, bool* pbNamed)
{
    *pbNamed = false;
    if (!Link_Level_Exists(szFolder))
        return true;
    bool bKept = Is_Kept_Link_Level(szFolder);
    if (bKept && bTop)
    {
        TRACE("Remove_LNK_Files -- %s is or holds a protected folder; not removed.", szFolder);
        TRACE("Remove_LNK_Files -- rmdir( %s ) = -1.", szFolder);
        return false;
    }
    LevelShortcuts level;
    Delete_Own_Shortcuts(szFolder, &level);
    if (bKept || level.bOthers || level.bOwnLeft)
    {
        if (bKept)
            TRACE("Remove_LNK_Files -- %s is or holds a protected folder; only the component's shortcuts go.", szFolder);
        TRACE("Remove_LNK_Files -- rmdir( %s ) = -1.", szFolder);
        *pbNamed = level.bOwnLeft || (!bKept && level.bOwn);
        return false;
    }
    if (bTop)
        Progress_Pause(LINK_TOP_PAUSE_MS);
    BOOL bRemoved = RemoveDirectoryA(szFolder);
    TRACE("Remove_LNK_Files -- rmdir( %s ) = %d.", szFolder, Outcome(bRemoved));
    *pbNamed = !bRemoved;
    return bRemoved != FALSE;
}

} // namespace

bool Remove_LNK_Files(const char* szLinkDir, unsigned nIterations, char (&szLeftIn)[PATH_SIZE])
{
    szLeftIn[0] = '\0';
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
        return true;
    }

    // Each level loses the component's shortcuts, whatever stays below it:
    // a shortcut of the component's one level up (beside the link folder)
    // is as dead as those in it. A level that stays keeps every folder
    // above it in use. A level that is missing is passed over.
    for (unsigned nPass = 0; nPass <= nIterations; ++nPass)
    {
        bool bTop = nPass == nIterations;
        if (!bTop)
        {
            TRACE("Remove_LNK_Files -- nIterations = %d.", static_cast<int>(nIterations - nPass));
            TRACE("Remove_LNK_Files -- szLinkDir   = %s.", szLinkDir);
        }
        bool bNamed = false;
        if (!Empty_Link_Level(szFolder, bTop, &bNamed))
            TRACE("Remove_LNK_Files -- %s stays; the folders above it stay too.", szFolder);
        if (bNamed && szLeftIn[0] == '\0')
            Copy_Text(szLeftIn, sizeof(szLeftIn), szFolder);
        if (!bTop)
            Cut_At_Last_Backslash(szFolder);
    }
    return szLeftIn[0] == '\0';
}
