// Taking the component off the disk: the listed files, the component
// directory tree and the emptied directories above the component directory
// (the link folder is regfncs_linkfolder.cpp's).
//
// Every path built here must fit its 260-character buffer whole; a path that
// does not is skipped (and traced), never cut short and acted on. No
// protected folder (see regfncs_protect.cpp), nor any folder that holds one,
// has its contents deleted or is removed; no walk goes through a link
// (regfncs_identity.h).
#include "regfncs.h"
#include "regfncs_files.h"

#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "findfile.h"
#include "listparse.h"
#include "paths.h"
#include "progress.h"
#include "regfncs_identity.h"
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
    SetLastError(dwError);
    return bDeleted;
}

namespace {

// What a folder's listing shows, dot entries apart.
enum FolderContents
{
    FOLDER_NOT_LISTED,      // the pattern does not fit, or the listing cannot start
    FOLDER_EMPTY,           // no entry that counts
    FOLDER_HOLDS            // at least one entry that counts
};

// Lists szFolder and tells whether it holds an entry for which Counts is
// true; entries whose names begin with a dot never count. szStep names the
// step in the trace of a pattern that does not fit.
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

bool Remove_Tree(const char* szDir, bool bShown, const FileIdentity* pExpected);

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
    if (Is_Kept_Back(szChild))
    {
        TRACE("Delete_Directory -- kept back for now: %s.", szChild);
        return;
    }

    // A link to a folder (a junction, a symbolic link) leads out of the
    // tree: nothing below it is the component's, and removing it would,
    // under Wine, remove its target.
    if ((entry.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) && (entry.dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        TRACE("Delete_Directory -- %s is a link to a folder; left alone.", szChild);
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
        Remove_Tree(szChild, true, nullptr);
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
// passed over, not removed. The folder is held from right before its
// listing until its removal (HeldFolder): a folder that is a link by then,
// or (pExpected) another folder than the one checked, is left alone.
bool Remove_Tree(const char* szDir, bool bShown, const FileIdentity* pExpected)
{
    char szPath[PATH_SIZE];
    if (!Copy_Text(szPath, sizeof(szPath), szDir))
    {
        TRACE("Delete_Directory -- path too long, skipped: %s.", szDir);
        return false;
    }

    HeldFolder held;
    if (!held.Hold(szPath, pExpected))
    {
        TRACE("Delete_Directory -- %s is a link, or not the folder it was; left alone.", szPath);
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

    // Let go so that it can be removed; no link in its place meanwhile.
    held.Release();
    int nOutcome = Is_Plain_Directory(szPath) ? Outcome(RemoveDirectoryA(szPath)) : -1;
    TRACE("Delete_Directory -- rmdir(%s) = %d.", szPath, nOutcome);
    return bListed;
}

// A folder that a walk leaves in place, whatever it holds: a link or a
// folder below one (such a component directory is removed file by file),
// or the component directory when it leads elsewhere than when the run
// found it.
bool Is_Left_In_Place(const char* szStep, const char* szFolder)
{
    char szCanonical[PATH_SIZE];
    char szLink[PATH_SIZE];
    if (Canonical_Path(szFolder, szCanonical) != CANONICAL_OK)
        TRACE("%s -- %s cannot be told what it is; left alone.", szStep, szFolder);
    else if (Reparse_Point_At_Or_Above(szCanonical, szLink))
        TRACE("%s -- %s is or lies below the link %s; left alone.", szStep, szFolder, szLink);
    else if (Leads_Elsewhere(szCanonical))
        TRACE("%s -- %s leads to another folder than before; left alone.", szStep, szFolder);
    else
        return false;
    return true;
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
    if (Is_Left_In_Place("Delete_Directory", szDir))
        return false;

    if (!Find_Anything(szDir))
    {
        TRACE("Delete_Directory -- cannot find %s.", szDir);
        return false;
    }
    return Remove_Tree(szDir, false, Noted_Identity(szDir));
}

bool Remove_Component_Directory(char* szDir)
{
    if (!szDir || szDir[0] == '\0')
        return false;
    Delete_Directory(szDir);
    return true;
}

bool Is_Relative_Below(const char* szLine)
{
    if (!szLine || szLine[0] == '\0' || Is_Separator(szLine[0]))
        return false;
    // Component by component: none empty, none of dots and blanks alone
    // (".", "..", and what Windows reads as them), no drive or stream.
    const char* p = szLine;
    while (*p != '\0')
    {
        bool bPlain = false;
        const char* pStart = p;
        for (; *p != '\0' && !Is_Separator(*p); p = Next_Character(p))
        {
            if (*p == ':')
                return false;
            bPlain = bPlain || (*p != '.' && *p != ' ');
        }
        if (p == pStart || !bPlain)
            return false;
        if (*p != '\0' && *++p == '\0')
            return false;   // a trailing separator names a folder
    }
    return true;
}

bool Listed_File_Path(const char* szDir, const char* szLine, char (&szPath)[PATH_SIZE])
{
    char szRelative[PATH_SIZE];
    if (!Is_Relative_Below(szLine) || !Copy_Text(szRelative, sizeof(szRelative), szLine)
        || !Join_Path(szPath, sizeof(szPath), szDir, szRelative))
    {
        szPath[0] = '\0';
        return false;
    }
    Use_Backslashes(szPath);
    return true;
}

namespace {

// A deletion that found nothing to delete: the file is gone all the same.
bool Is_Missing_Error(DWORD dwError)
{
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
}

// The folders that the listed paths imply below szDir (their folder
// parts and every folder between), deepest first, each once.
class ImpliedFolders
{
public:
    // The folders of szPath, a listed file's path that begins with szDir.
    void Add(const char* szDir, const char* szPath)
    {
        size_t nDir = strlen(szDir);
        for (const char* p = szPath + nDir; *p != '\0'; p = Next_Character(p))
            if (*p == '\\')
            {
                std::string sFolder(szPath, static_cast<size_t>(p - szPath));
                std::string sKey = sFolder;
                Upper_Case(&sKey[0]);
                if (keys.insert(sKey).second)
                    folders.push_back(sFolder);
            }
    }

    // Removes each of them that is empty, deepest first; a protected folder
    // and a link to a folder (removed under Wine, it would take its target)
    // stay.
    void Remove_Empty()
    {
        std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
            return Levels_Below_Root(a.c_str()) > Levels_Below_Root(b.c_str());
        });
        for (const std::string& sFolder : folders)
        {
            const char* szFolder = sFolder.c_str();
            DWORD dwAttributes = GetFileAttributesA(szFolder);
            if (dwAttributes == INVALID_FILE_ATTRIBUTES)
                continue;
            if (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                TRACE("Remove_Program_Files -- %s is a link, not removed.", szFolder);
            else if (Is_Protected_Folder(szFolder))
                TRACE("Remove_Program_Files -- %s is or holds a protected folder; not removed.", szFolder);
            else
                TRACE("Remove_Program_Files -- rmdir(%s) = %d.", szFolder, Outcome(RemoveDirectoryA(szFolder)));
        }
    }

private:
    std::set<std::string> keys;         // upper case
    std::vector<std::string> folders;
};

} // namespace

bool Remove_Program_Files(const char* szDir, bool* pbAllGone)
{
    if (pbAllGone)
        *pbAllGone = true;
    if (!szDir || szDir[0] == '\0' || !UnlinkFiles || UnlinkFiles->nUsed <= 0 || !UnlinkFiles->pEntries)
        return false;

    // A name with a folder part mostly names no file of the entry's
    // directory, and each lookup of a missing name can read the whole
    // directory; only names that a listing shows there go to DeleteFileA.
    DirectoryNames names;
    ImpliedFolders implied;
    bool bAllGone = true;
    // The entries share their directory: it is asked about once.
    char szAsked[PATH_SIZE] = "";
    bool bKept = false;
    for (int i = 0; i < UnlinkFiles->nUsed; ++i)
    {
        FileEntry& file = UnlinkFiles->pEntries[i];
        // A path that leaves the directory names no file of the component's.
        if (!Is_Relative_Below(file.szFileName))
        {
            TRACE("Remove_Program_Files -- %s is not a path below its directory, stays.", file.szFileName);
            continue;
        }
        // The component's own record goes last, once all it lists is gone.
        if (lstrcmpiA(file.szFileName, UninstallListName) == 0)
            continue;
        if (lstrcmpA(szAsked, file.szDirectory) != 0)
        {
            Copy_Text(szAsked, sizeof(szAsked), file.szDirectory);
            bKept = Keeps_Its_Files(file.szDirectory);
        }
        if (bKept)
        {
            TRACE("Remove_Program_Files -- %s keeps its files, skipped: %s.", file.szDirectory, file.szFileName);
            bAllGone = false;
            continue;
        }
        Append_Backslash(file.szDirectory);
        char szPath[PATH_SIZE];
        if (!Ends_With_Backslash(file.szDirectory)
            || !Listed_File_Path(file.szDirectory, file.szFileName, szPath))
        {
            TRACE("Remove_Program_Files -- path too long, skipped: %s%s.", file.szDirectory, file.szFileName);
            bAllGone = false;
            continue;
        }
        if (Is_Kept_Back(szPath))
        {
            TRACE("Remove_Program_Files -- kept back for now: %s.", szPath);
            continue;
        }
        if (DestinationShared)
            implied.Add(file.szDirectory, szPath);
        TRACE("Remove_Program_Files -- unlink = %s.", szPath);
        if (!names.May_Exist(szPath))
            TRACE("Remove_Program_Files -- %s is not in its directory.", szPath);
        else if (Delete_File_Traced("Remove_Program_Files", szPath))
            names.Forget(szPath);
        else if (!Is_Missing_Error(GetLastError()))
            bAllGone = false;
    }

    // Removed file by file, the folder keeps all that is not listed: the
    // folders the list implies go when they are empty.
    if (DestinationShared)
        implied.Remove_Empty();
    if (pbAllGone)
        *pbAllGone = bAllGone;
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
        if (Inspect_Folder("Remove_Program_Directories", szPath, Is_Blocking_Entry) == FOLDER_HOLDS
            || Is_Left_In_Place("Remove_Program_Directories", szPath))
            return true;

        int nOutcome = Outcome(RemoveDirectoryA(szPath));
        TRACE("Remove_Program_Directories -- rmdir(%s) = %d.", szPath, nOutcome);

        // Without a backslash the text cannot shrink any further.
        if (!Cut_At_Last_Backslash(szPath) || strlen(szPath) <= DRIVE_TEXT_LENGTH)
            return true;
    }
}
