// Reading directories: whether a path names anything, and a listing that
// reads each entry as the uninstaller's walks do.
#ifndef SWEEPNET_FINDFILE_H
#define SWEEPNET_FINDFILE_H

#include <windows.h>

#include "paths.h"

// True when FindFirstFileA finds an entry for szPattern (a path, or a
// directory followed by "*.*"); the search is closed at once. An empty text
// finds nothing.
bool Find_Anything(const char* szPattern);

// One entry of a directory listing: the platform's attribute word, except
// that FILE_ATTRIBUTE_NORMAL standing alone reads 0.
struct ListedEntry
{
    DWORD dwAttributes;
    FILETIME ftCreated;
    FILETIME ftAccessed;
    FILETIME ftWritten;
    DWORD dwSizeHigh;
    DWORD dwSizeLow;
    char szName[PATH_SIZE];
};

// A handle, or -1 when the listing of szPattern cannot be started.
INT_PTR List_First(const char* szPattern, ListedEntry* pEntry);
// 0 with the next entry, or -1 at the end.
int List_Next(INT_PTR hList, ListedEntry* pEntry);
// 0, or -1 when the handle could not be closed.
int List_Close(INT_PTR hList);
// A listing's attribute word: FILE_ATTRIBUTE_NORMAL alone reads 0.
DWORD Listed_Attributes(DWORD dwFileAttributes);

#endif
