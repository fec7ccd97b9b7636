/*
 * Answers whether a path names anything and steps through directory listings, both on
 * FindFirstFileA. A listing runs from List_First through List_Next until -1, then needs
 * List_Close; its handle travels as an integer.
 */
#include "findfile.h"

#include "text.h"

bool Find_Anything(const char* szPattern)
{
    if (!szPattern || szPattern[0] == '\0')
        return false;
    WIN32_FIND_DATAA findData;
    HANDLE hFind = FindFirstFileA(szPattern, &findData);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    return true;
}

DWORD Listed_Attributes(DWORD dwFileAttributes)
{
    // Only the exact value is replaced; a word with other bits set passes unchanged.
    return dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? 0 : dwFileAttributes;
}

namespace {

void Fill_Entry(const WIN32_FIND_DATAA& data, ListedEntry* pEntry)
{
    pEntry->dwAttributes = Listed_Attributes(data.dwFileAttributes);
    pEntry->ftCreated = data.ftCreationTime;
    pEntry->ftAccessed = data.ftLastAccessTime;
    pEntry->ftWritten = data.ftLastWriteTime;
    pEntry->dwSizeHigh = data.nFileSizeHigh;
    pEntry->dwSizeLow = data.nFileSizeLow;
    Copy_Text(pEntry->szName, sizeof(pEntry->szName), data.cFileName);
}

} // namespace

INT_PTR List_First(const char* szPattern, ListedEntry* pEntry)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(szPattern, &data);
    // Nothing was opened, so there is nothing to close, and pEntry is left unwritten.
    if (hFind == INVALID_HANDLE_VALUE)
        return -1;
    Fill_Entry(data, pEntry);
    return reinterpret_cast<INT_PTR>(hFind);
}

int List_Next(INT_PTR hList, ListedEntry* pEntry)
{
    WIN32_FIND_DATAA data;
    // An error reads the same as the end of the listing. The handle stays open in both cases.
    if (!FindNextFileA(reinterpret_cast<HANDLE>(hList), &data))
        return -1;
    Fill_Entry(data, pEntry);
    return 0;
}

int List_Close(INT_PTR hList)
{
    return FindClose(reinterpret_cast<HANDLE>(hList)) ? 0 : -1;
}
