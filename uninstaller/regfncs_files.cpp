// Taking the component off the disk: the listed files, the component
// directory tree and the emptied directories above the component directory
// (the link folder is regfncs_linkfolder.cpp's).
//
// Every path built here must fit its 260-character buffer whole; a path that
// does not is skipped (and traced), never cut short and acted on. No
// protected folder (see regfncs_protect.cpp), nor any folder that holds one,
// has its contents deleted or is removed.
#include "regfncs.h"
#include "regfncs_files.h"

#include <string.h>

#include "findfile.h"
#include "listparse.h"
#include "paths.h"
#include "progress.h"
#include "regfncs_names.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

// A text of this length or less left after a cut is a drive ("C:" or "C:\"),
// where the walk up from the component directory ends.
const size_t DRIVE_TEXT_LENGTH = 3;

} // namespace

bool Join_Directory_And_Name(char* szPath, size_t cchPath, const char* szDirectoryOf, const char* szFileName)
{
    char szDrive[PATH_DRIVE_SIZE];
    char szDir[PATH_PART_SIZE];
    char szName[PATH_PART_SIZE];
    char szExt[PATH_PART_SIZE];
    if (!Split_Path(szDirectoryOf, szDrive, szDir, nullptr, nullptr)
        || !Split_Path(szFileName, nullptr, nullptr, szName, szExt))
    {
        szPath[0] = '\0';
        return false;
    }
    return Make_Path(szPath, cchPath, szDrive, szDir, szName, szExt);
}

int Outcome(BOOL bSucceeded)
{
    return bSucceeded ? 0 : -1;
}

BOOL Delete_File_Traced(const char* szStep, const char* szPath)
{
    BOOL bDeleted = DeleteFileA(szPath);
    DWORD dwError = bDeleted ? ERROR_SUCCESS : GetLastError();
    Progress_File();
    TRACE("%s -- unlink(%s) = %d, error %lu.", szStep, szPath, Outcome(bDeleted), static_cast<unsigned long>(dwError));
    return bDeleted;
}

FolderContents Inspect_Folder(const char* szStep, const char* szFolder, bool (*Counts)(const ListedEntry&))
{
    char szPattern[PATH_SIZE];
    if (!Join_Path(szPattern, sizeof(szPattern), szFolder, "*.*"))
    {
        TRACE("%s -- listing pattern too long, %s not listed.", szStep, szFolder);
        return FOLDER_NOT_LISTED;
    }
    ListedEntry entry;
    INT_PTR hList = List_First(szPattern, &entry);
    if (hList == -1)
        return FOLDER_NOT_LISTED;
    bool bHolds = false;
    do
        bHolds = entry.szName[0] != '.' && Counts(entry);
    while (!bHolds && List_Next(hList, &entry) == 0);
    List_Close(hList);
    return bHolds ? FOLDER_HOLDS : FOLDER_EMPTY;
}

bool Is_Any_Entry(const ListedEntry&)
{
    return true;
}

namespace {

// An entry that keeps a parent directory of the component in place: one
// with an attribute bit beside FILE_ATTRIBUTE_DIRECTORY (a plain file lists
// as 0).
bool Is_Blocking_Entry(const ListedEntry& entry)
{
    return (entry.dwAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

bool Is_Separator(char c)
{
    return c == '\\' || c == '/';
}

// Counts the components of a path that starts with two separators, after
// them: \\server\share gives 2.
int Count_Components(const char* szPath, char szFirst[], char szSecond[], size_t cchPart)
{
    int nCount = 0;
    const char* p = szPath + 2;
    szFirst[0] = '\0';
    szSecond[0] = '\0';
    while (*p != '\0')
    {
        while (Is_Separator(*p))
            ++p;
        if (*p == '\0')
            break;
        const char* pStart = p;
        while (*p != '\0' && !Is_Separator(*p))
            p = CharNextA(p);
        size_t nLength = static_cast<size_t>(p - pStart);
        char* szPart = nCount == 0 ? szFirst : (nCount == 1 ? szSecond : nullptr);
        if (szPart)
        {
            size_t nCopy = nLength < cchPart - 1 ? nLength : cchPart - 1;
            memcpy(szPart, pStart, nCopy);
            szPart[nCopy] = '\0';
        }
        ++nCount;
    }
    return nCount;
}

} // namespace

bool Is_Root_Directory(const char* szPath)
{
    // The folder as a listing would see it: "C:" lists the root of C, as
    // does "C:\K\.."; the full path settles both.
    char szFolder[PATH_SIZE + 1];
    if (!Copy_Text(szFolder, sizeof(szFolder), szPath))
        return false;       // longer than any root
    const char* pLast = Last_Character(szFolder);
    if ((!pLast || !Is_Separator(*pLast)) && !Append_Text(szFolder, sizeof(szFolder), "\\"))
        return false;
    char szFull[2 * PATH_SIZE];
    DWORD nLength = GetFullPathNameA(szFolder, sizeof(szFull), szFull, nullptr);
    if (nLength == 0 || nLength >= sizeof(szFull))
        return true;        // cannot tell: treat it as a root, so nothing is removed
    for (const char* pLast; (pLast = Last_Character(szFull)) != nullptr && Is_Separator(*pLast);)
        szFull[pLast - szFull] = '\0';
    nLength = static_cast<DWORD>(strlen(szFull));

    if (nLength == 0)
        return true;
    if (nLength == 2 && szFull[1] == ':')
        return true;
    if (!(Is_Separator(szFull[0]) && Is_Separator(szFull[1])))
        return false;

    char szFirst[8];
    char szSecond[8];
    int nCount = Count_Components(szFull, szFirst, szSecond, sizeof(szFirst));
    if (strcmp(szFirst, "?") == 0 || strcmp(szFirst, ".") == 0)
    {
        // \\?\C:, \\?\UNC\server\share, \\.\device
        if (lstrcmpiA(szSecond, "UNC") == 0)
            return nCount <= 4;
        return nCount <= 2;
    }
    return nCount <= 2;     // \\server\share
}

namespace {

bool Remove_Tree(const char* szDir, bool bShown);

// One entry of a folder that Remove_Tree empties. Dot entries, every file
// or folder whose name begins with a dot, and names of devices (as the list
// reader skips them) stay; so does the directory that holds them.
void Remove_Tree_Entry(const char* szPath, const ListedEntry& entry)
{
    if (entry.szName[0] == '.')
        return;
    // Deleted by name, it would reach the device or the file behind it.
    if (Is_Device_Name(entry.szName))
    {
        TRACE("Delete_Directory -- device name, skipped: %s\\%s.", szPath, entry.szName);
        return;
    }

    char szChild[PATH_SIZE];
    if (!Join_Path(szChild, sizeof(szChild), szPath, entry.szName))
    {
        TRACE("Delete_Directory -- path too long, skipped: %s\\%s.", szPath, entry.szName);
        return;
    }

    // Any other bit, even on a directory: the deletion fails for a
    // directory, so it stays with its contents.
    if (entry.dwAttributes != FILE_ATTRIBUTE_DIRECTORY)
    {
        TRACE("Delete_Directory -- unlink = %s.", szChild);
        Delete_File_Traced("Delete_Directory", szChild);
        return;
    }

    // A name that a lookup reads otherwise (a trailing dot, a wildcard) is
    // looked up first, as a directory given from outside is.
    if (!Is_Name_Read_Otherwise(entry.szName))
    {
        Remove_Tree(szChild, true);
        return;
    }
    char szProbe[PATH_SIZE];
    if (!Join_Path(szProbe, sizeof(szProbe), szChild, "*.*"))
        TRACE("Delete_Directory -- path too long, skipped: %s.", szChild);
    else if (Find_Anything(szProbe))
        Delete_Directory(szChild);
}

// Empties szDir, deepest levels first, and removes it: Delete_Directory
// below its check (the folders inside a folder that holds no protected
// folder hold none either). bShown: the listing of the folder above showed
// szDir as a plain directory, which answers whether it exists; its own
// listing answers whether it can be listed, and when it cannot, szDir is
// passed over, not removed.
bool Remove_Tree(const char* szDir, bool bShown)
{
    char szPath[PATH_SIZE];
    if (!Copy_Text(szPath, sizeof(szPath), szDir))
    {
        TRACE("Delete_Directory -- path too long, skipped: %s.", szDir);
        return false;
    }

    bool bListed = false;
    char szPattern[PATH_SIZE];
    ListedEntry entry;
    INT_PTR hList;
    if (!Join_Path(szPattern, sizeof(szPattern), szPath, "*.*"))
    {
        if (bShown)
        {
            TRACE("Delete_Directory -- path too long, skipped: %s.", szPath);
            return false;
        }
        TRACE("Delete_Directory -- listing pattern too long, %s not listed.", szPath);
    }
    else if ((hList = List_First(szPattern, &entry)) != -1)
    {
        bListed = true;
        do
            Remove_Tree_Entry(szPath, entry);
        while (List_Next(hList, &entry) == 0);
        List_Close(hList);
    }
    else if (bShown)
        return false;

    int nOutcome = Outcome(RemoveDirectoryA(szPath));
    TRACE("Delete_Directory -- rmdir(%s) = %d.", szPath, nOutcome);
    return bListed;
}

} // namespace

bool Delete_Directory(char* szDir)
{
    if (!szDir || szDir[0] == '\0')
        return false;
    Strip_Backslash(szDir);

    if (Is_Protected_Folder(szDir))
    {
        TRACE("Delete_Directory -- %s is or holds a protected folder; not removed.", szDir);
        return false;
    }

    if (!Find_Anything(szDir))
    {
        TRACE("Delete_Directory -- cannot find %s.", szDir);
        return false;
    }
    return Remove_Tree(szDir, false);
}

bool Remove_Component_Directory(char* szDir)
{
    if (!szDir || szDir[0] == '\0')
        return false;
    Delete_Directory(szDir);
    return true;
}

bool Remove_Program_Files(const char* szDir)
{
    if (!szDir || szDir[0] == '\0' || !UnlinkFiles || UnlinkFiles->nUsed <= 0 || !UnlinkFiles->pEntries)
        return false;

    // A name with a folder part mostly names no file of the entry's
    // directory, and each lookup of a missing name can read the whole
    // directory; only names that a listing shows there go to DeleteFileA.
    DirectoryNames names;
    for (int i = 0; i < UnlinkFiles->nUsed; ++i)
    {
        FileEntry& file = UnlinkFiles->pEntries[i];
        Append_Backslash(file.szDirectory);
        if (!Ends_With_Backslash(file.szDirectory))
        {
            TRACE("Remove_Program_Files -- directory too long, skipped: %s.", file.szDirectory);
            continue;
        }

        // Only the last component of the file name counts.
        char szPath[PATH_SIZE];
        if (!Join_Directory_And_Name(szPath, sizeof(szPath), file.szDirectory, file.szFileName))
        {
            TRACE("Remove_Program_Files -- path too long, skipped: %s%s.", file.szDirectory, file.szFileName);
            continue;
        }
        TRACE("Remove_Program_Files -- unlink = %s.", szPath);
        if (!names.May_Exist(szPath))
            TRACE("Remove_Program_Files -- %s is not in its directory.", szPath);
        else if (Delete_File_Traced("Remove_Program_Files", szPath))
            names.Forget(szPath);
    }
    return true;
}

bool Remove_Program_Directories(const char* szDir)
{
    if (!szDir || szDir[0] == '\0')
        return false;

    char szPath[PATH_SIZE];
    if (!Copy_Text(szPath, sizeof(szPath), szDir))
    {
        TRACE("Remove_Program_Directories -- path too long, skipped: %s.", szDir);
        return true;
    }

    // One level a turn, up to the drive, the root of a share, or the first
    // level that holds a blocking entry.
    for (;;)
    {
        // Every level above a protected folder holds it too.
        if (Is_Protected_Folder(szPath))
        {
            TRACE("Remove_Program_Directories -- %s is or holds a protected folder; not removed.", szPath);
            return true;
        }
        if (Inspect_Folder("Remove_Program_Directories", szPath, Is_Blocking_Entry) == FOLDER_HOLDS)
            return true;

        int nOutcome = Outcome(RemoveDirectoryA(szPath));
        TRACE("Remove_Program_Directories -- rmdir(%s) = %d.", szPath, nOutcome);

        // Without a backslash the text cannot shrink any further.
        if (!Cut_At_Last_Backslash(szPath) || strlen(szPath) <= DRIVE_TEXT_LENGTH)
            return true;
    }
}
