#include "copy_folder.h"

#include <string.h>

#include "copy_folder_name.h"
#include "findfile.h"
#include "folder_security.h"
#include "text.h"
#include "trace.h"
#include "winversion.h"

const char UninstallerName[] = "Sweepnet.exe";

namespace {

const char TRACE_SOURCE[] = "launch";

// szFolder without its closing backslash, as CreateFileA and the
// comparisons take it.
bool Plain_Folder(const char* szFolder, char (&szPlain)[PATH_SIZE])
{
    if (!Copy_Text(szPlain, sizeof(szPlain), szFolder) || szPlain[0] == '\0')
        return false;
    if (Ends_With_Backslash(szPlain))
        szPlain[strlen(szPlain) - 1] = '\0';
    return szPlain[0] != '\0';
}

bool Is_Plain_Folder(DWORD dwAttributes)
{
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)
           && !(dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Whether the folder's one entry is the copy: a file named Sweepnet.exe
// that is no reparse point.
bool Holds_Only_The_Copy(const char* szFolder)
{
    char szPattern[PATH_SIZE];
    if (!Join_Path(szPattern, sizeof(szPattern), szFolder, "*.*"))
        return false;
    ListedEntry entry;
    INT_PTR hList = List_First(szPattern, &entry);
    if (hList == -1)
        return false;
    int nCopies = 0;
    int nOthers = 0;
    do
    {
        if (strcmp(entry.szName, ".") == 0 || strcmp(entry.szName, "..") == 0)
            continue;
        if (lstrcmpiA(entry.szName, UninstallerName) == 0
            && !(entry.dwAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            ++nCopies;
        else
            ++nOthers;
    } while (nOthers == 0 && List_Next(hList, &entry) == 0);
    List_Close(hList);
    return nCopies == 1 && nOthers == 0;
}

} // namespace

unsigned long Copy_Folder_Seed()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return now.dwLowDateTime ^ (GetCurrentProcessId() * 0x9E3779B1ul) ^ GetTickCount();
}

bool Make_Copy_Folder(const char* szParent, unsigned long nFirst, char (&szFolder)[PATH_SIZE])
{
    szFolder[0] = '\0';
    FolderSecurity security;
    if (!security.Is_Ready())
    {
        TRACE("Copy folder -- no security descriptor, error %lu.", static_cast<unsigned long>(GetLastError()));
        return false;
    }
    for (int nTry = 0; nTry < COPY_FOLDER_TRIES; ++nTry)
    {
        char szName[COPY_FOLDER_NAME_SIZE];
        Copy_Folder_Name(nFirst + static_cast<unsigned long>(nTry), szName);
        char szPath[PATH_SIZE];
        char szCopy[PATH_SIZE];
        if (!Join_Path(szPath, sizeof(szPath), szParent, szName)
            || !Join_Path(szCopy, sizeof(szCopy), szPath, UninstallerName))
        {
            TRACE("Copy folder -- %s%s does not fit a path.", szParent, szName);
            return false;
        }
        if (CreateDirectoryA(szPath, security.Attributes()))
            return Join_Path(szFolder, sizeof(szFolder), szPath, "");
        // Windows 95 may answer an existing name with another error than
        // ERROR_ALREADY_EXISTS; a name that is there is passed over either way.
        DWORD dwError = GetLastError();
        if (dwError != ERROR_ALREADY_EXISTS && GetFileAttributesA(szPath) == INVALID_FILE_ATTRIBUTES)
        {
            TRACE("Copy folder -- cannot make %s, error %lu.", szPath, static_cast<unsigned long>(dwError));
            return false;
        }
    }
    TRACE("Copy folder -- %d names taken in %s.", static_cast<int>(COPY_FOLDER_TRIES), szParent);
    return false;
}

bool FolderHold::Take(const char* szFolder)
{
    Release();
    if (!TheWindowsVersion.bWinNT)
        return true;
    char szPlain[PATH_SIZE];
    if (!Plain_Folder(szFolder, szPlain) || !Is_Plain_Folder(GetFileAttributesA(szPlain)))
        return false;
    // Read access without FILE_SHARE_DELETE: a rename of the folder needs
    // delete access to it, which this handle's sharing refuses.
    HANDLE hOpened = CreateFileA(szPlain, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (hOpened == INVALID_HANDLE_VALUE)
        return false;
    // Wine opens what a link names even so, and tells the link only by its
    // path's attributes above; Windows tells it by the handle too.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(hOpened, &info) || !Is_Plain_Folder(info.dwFileAttributes))
    {
        CloseHandle(hOpened);
        return false;
    }
    hFolder = hOpened;
    return true;
}

bool FolderHold::Take_Copy(const char* szCopy)
{
    if (hCopy != INVALID_HANDLE_VALUE)
        CloseHandle(hCopy);
    hCopy = CreateFileA(szCopy, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return hCopy != INVALID_HANDLE_VALUE;
}

void FolderHold::Release()
{
    if (hCopy != INVALID_HANDLE_VALUE)
        CloseHandle(hCopy);
    hCopy = INVALID_HANDLE_VALUE;
    if (hFolder != INVALID_HANDLE_VALUE)
        CloseHandle(hFolder);
    hFolder = INVALID_HANDLE_VALUE;
}

bool Remove_Copy_Folder(const char* szFolder)
{
    char szPlain[PATH_SIZE];
    char szName[PATH_PART_SIZE];
    char szExt[PATH_PART_SIZE];
    if (!Plain_Folder(szFolder, szPlain) || !Split_Path(szPlain, nullptr, nullptr, szName, szExt) || szExt[0] != '\0'
        || !Is_Copy_Folder_Name(szName) || !Is_Plain_Folder(GetFileAttributesA(szPlain)))
        return false;
    char szCopy[PATH_SIZE];
    if (!Join_Path(szCopy, sizeof(szCopy), szPlain, UninstallerName))
        return false;
    // Held while it is looked at and emptied, so that it cannot be swapped
    // for a link to another folder in between.
    FolderHold hold;
    if (!hold.Take(szPlain) || !Holds_Only_The_Copy(szPlain))
        return false;
    if (!DeleteFileA(szCopy))
    {
        TRACE("Copy folder -- %s stays, error %lu.", szCopy, static_cast<unsigned long>(GetLastError()));
        return false;
    }
    hold.Release();
    return RemoveDirectoryA(szPlain) != 0;
}

void Remove_Earlier_Copy_Folders(const char* szParent, const char* szKeep)
{
    char szKeepPlain[PATH_SIZE];
    if (!szKeep || !Plain_Folder(szKeep, szKeepPlain))
        szKeepPlain[0] = '\0';
    char szPattern[PATH_SIZE];
    if (!Join_Path(szPattern, sizeof(szPattern), szParent, CopyFolderPattern))
        return;
    ListedEntry entry;
    INT_PTR hList = List_First(szPattern, &entry);
    if (hList == -1)
        return;
    do
    {
        char szFolder[PATH_SIZE];
        if (!Is_Copy_Folder_Name(entry.szName) || !Is_Plain_Folder(entry.dwAttributes)
            || !Join_Path(szFolder, sizeof(szFolder), szParent, entry.szName) || lstrcmpiA(szFolder, szKeepPlain) == 0)
            continue;
        Remove_Copy_Folder(szFolder);
    } while (List_Next(hList, &entry) == 0);
    List_Close(hList);
}
