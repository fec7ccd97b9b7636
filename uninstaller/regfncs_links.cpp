// Registry symbolic links. A key can be a link to another key, and an
// ordinary open follows it, wherever on a path it stands: a tree removal
// through a link would empty its target, which need not be the component's
// at all. Keys that are to be emptied or deleted are therefore reached key
// by key, each opened as itself: a link on the way ends the step, and a link
// that is the key removed is deleted as the link. Windows 95 and 98 have no
// links; Wine has them whichever version it presents.
#include "regfncs.h"

#include <string.h>

#include "paths.h"
#include "registry.h"
#include "text.h"
#include "trace.h"
#include "winversion.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

typedef LONG (WINAPI* NtDeleteKeyProc)(HANDLE hKey);
typedef ULONG (WINAPI* RtlNtStatusToDosErrorProc)(LONG nStatus);

const char LINK_VALUE[] = "SymbolicLinkValue";

enum
{
    KEY_NAME_SIZE = 256     // the registry's 255 characters and the terminator
};

// What an open on the way to the last key of a path needs: enough to tell a
// link, in the view the caller asked for.
REGSAM Path_Access(REGSAM samDesired)
{
    return KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | (samDesired & (KEY_WOW64_64KEY | KEY_WOW64_32KEY));
}

// One key below hParent, as itself. Windows 95 and 98 document the
// options as reserved and may refuse them, whatever code they give for it;
// they have no links to follow, so there the key is opened plainly then.
LONG Open_One_Key(HKEY hParent, const char* szName, REGSAM samDesired, HKEY* phKey)
{
    LONG nResult = RegOpenKeyExA(hParent, szName, REG_OPTION_OPEN_LINK, samDesired, phKey);
    if (nResult != ERROR_SUCCESS && nResult != ERROR_FILE_NOT_FOUND && !TheWindowsVersion.bWinNT)
        nResult = RegOpenKeyExA(hParent, szName, 0, samDesired, phKey);
    return nResult;
}

// The next component of a key path from *ppPath into szName, empty
// components passed over; false at the end, and for a component too long
// for a key name (ERROR_INVALID_PARAMETER in *pnError).
bool Next_Key_Name(const char** ppPath, char (&szName)[KEY_NAME_SIZE], LONG* pnError)
{
    const char* p = *ppPath;
    while (*p == '\\')
        ++p;
    const char* pStart = p;
    while (*p != '\0' && *p != '\\')
        p = Next_Character(p);
    *ppPath = p;
    size_t nLength = static_cast<size_t>(p - pStart);
    if (nLength == 0)
        return false;
    if (nLength >= sizeof(szName))
    {
        *pnError = ERROR_INVALID_PARAMETER;
        return false;
    }
    memcpy(szName, pStart, nLength);
    szName[nLength] = '\0';
    return true;
}

// szPath split at its last separator, trailing ones aside: the path above
// (possibly empty) into szParent, the last key's name into szName. False
// when there is no name or a part does not fit.
bool Split_Key_Path(const char* szPath, char (&szParent)[PATH_SIZE], char (&szName)[KEY_NAME_SIZE])
{
    char szWhole[PATH_SIZE];
    if (!Copy_Text(szWhole, sizeof(szWhole), szPath))
        return false;
    while (Ends_With_Backslash(szWhole))
        Strip_Backslash(szWhole);
    const char* pName = szWhole;
    for (const char* p = szWhole; *p != '\0'; p = Next_Character(p))
        if (*p == '\\')
            pName = p + 1;
    if (*pName == '\0' || !Copy_Text(szName, sizeof(szName), pName))
        return false;
    size_t nParent = pName > szWhole ? static_cast<size_t>(pName - szWhole - 1) : 0;
    memcpy(szParent, szWhole, nParent);
    szParent[nParent] = '\0';
    return true;
}

// The key above the last one of szPath, opened with Open_Key_Path and no
// link allowed (hRoot itself when szPath names a key directly below it),
// and that last key's name into szName; *pbOpened tells whether the key is
// to be closed. ERROR_INVALID_PARAMETER when szPath names no key or a part
// does not fit: an empty path would name hRoot itself.
LONG Open_Parent(HKEY hRoot, const char* szPath, char (&szName)[KEY_NAME_SIZE], HKEY* phKey, bool* pbOpened)
{
    *pbOpened = false;
    char szParent[PATH_SIZE];
    if (!szPath || !Split_Key_Path(szPath, szParent, szName))
        return ERROR_INVALID_PARAMETER;
    if (szParent[0] == '\0')
    {
        *phKey = hRoot;
        return ERROR_SUCCESS;
    }
    LONG nResult = Open_Key_Path(hRoot, szParent, KEY_ALL_ACCESS, KEY_PATH_NO_LINK, phKey);
    *pbOpened = nResult == ERROR_SUCCESS;
    return nResult;
}

// Removes szName below hParent, a single key's name, deepest keys first.
LONG Delete_Tree_Below(HKEY hParent, const char* szName)
{
    HKEY hKey;
    LONG nResult = Open_One_Key(hParent, szName, KEY_ALL_ACCESS, &hKey);
    if (nResult != ERROR_SUCCESS)
        return nResult;
    if (Is_Registry_Link(hKey))
    {
        nResult = Delete_Registry_Link(hKey);
        RegCloseKey(hKey);
        return nResult;
    }
    for (;;)
    {
        // Index 0 every time: the subkey just removed no longer holds it.
        char szSubkey[KEY_NAME_SIZE];
        DWORD cchSubkey = sizeof(szSubkey);
        if (RegEnumKeyExA(hKey, 0, szSubkey, &cchSubkey, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        nResult = Delete_Tree_Below(hKey, szSubkey);
        if (nResult != ERROR_SUCCESS)
        {
            RegCloseKey(hKey);
            return nResult;
        }
    }
    RegCloseKey(hKey);
    return RegDeleteKeyA(hParent, szName);
}

} // namespace

bool Is_Registry_Link(HKEY hKey)
{
    // A link opened as itself holds its target's path and no subkeys.
    DWORD dwType = REG_NONE;
    if (RegQueryValueExA(hKey, LINK_VALUE, nullptr, &dwType, nullptr, nullptr) != ERROR_SUCCESS || dwType != REG_LINK)
        return false;
    DWORD dwSubkeys = 0;
    return Subkey_Count(hKey, &dwSubkeys) == ERROR_SUCCESS && dwSubkeys == 0;
}

LONG Open_Key_Path(HKEY hRoot, const char* szPath, REGSAM samDesired, KeyPathLinks eLinks, HKEY* phKey)
{
    *phKey = nullptr;
    if (!szPath)
        return ERROR_INVALID_PARAMETER;
    LONG nError = ERROR_SUCCESS;
    const char* p = szPath;
    char szName[KEY_NAME_SIZE];
    if (!Next_Key_Name(&p, szName, &nError))
        return ERROR_INVALID_PARAMETER;     // an empty path would name hRoot itself

    HKEY hCurrent = hRoot;
    for (;;)
    {
        char szNext[KEY_NAME_SIZE];
        const char* pNext = p;
        bool bMore = Next_Key_Name(&pNext, szNext, &nError);
        if (nError != ERROR_SUCCESS)
            break;
        HKEY hKey;
        LONG nResult = Open_One_Key(hCurrent, szName, bMore ? Path_Access(samDesired) : samDesired, &hKey);
        if (hCurrent != hRoot)
            RegCloseKey(hCurrent);
        if (nResult != ERROR_SUCCESS)
            return nResult;
        if ((bMore || eLinks == KEY_PATH_NO_LINK) && Is_Registry_Link(hKey))
        {
            TRACE("Open_Key_Path -- %s of %s is a registry link; not followed.", szName, szPath);
            RegCloseKey(hKey);
            return ERROR_CANT_RESOLVE_FILENAME;
        }
        if (!bMore)
        {
            *phKey = hKey;
            return ERROR_SUCCESS;
        }
        hCurrent = hKey;
        p = pNext;
        memcpy(szName, szNext, sizeof(szName));
    }
    if (hCurrent != hRoot)
        RegCloseKey(hCurrent);
    return nError;
}

LONG Delete_Registry_Link(HKEY hLink)
{
    // Only ntdll deletes a key through its own handle; RegDeleteKeyA would
    // open the name again and reach the target. It is looked up at run time:
    // the programs import nothing beyond the Win32 system DLLs.
    HMODULE hNtdll = GetModuleHandleA("ntdll.dll");
    NtDeleteKeyProc pDelete = hNtdll ? reinterpret_cast<NtDeleteKeyProc>(
                                           reinterpret_cast<void*>(GetProcAddress(hNtdll, "NtDeleteKey")))
                                     : nullptr;
    if (!pDelete)
        return ERROR_CALL_NOT_IMPLEMENTED;
    LONG nStatus = pDelete(hLink);
    if (nStatus == 0)
        return ERROR_SUCCESS;
    RtlNtStatusToDosErrorProc pToError = reinterpret_cast<RtlNtStatusToDosErrorProc>(
        reinterpret_cast<void*>(GetProcAddress(hNtdll, "RtlNtStatusToDosError")));
    LONG nError = pToError ? static_cast<LONG>(pToError(nStatus)) : ERROR_ACCESS_DENIED;
    return nError != ERROR_SUCCESS ? nError : ERROR_ACCESS_DENIED;
}

LONG Delete_Key(HKEY hRoot, const char* szPath)
{
    char szName[KEY_NAME_SIZE];
    HKEY hParent;
    bool bOpened;
    LONG nResult = Open_Parent(hRoot, szPath, szName, &hParent, &bOpened);
    if (nResult != ERROR_SUCCESS)
        return nResult;
    HKEY hKey;
    bool bLink = false;
    if (Open_One_Key(hParent, szName, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS)
    {
        bLink = Is_Registry_Link(hKey);
        if (bLink)
            nResult = Delete_Registry_Link(hKey);
        RegCloseKey(hKey);
    }
    if (!bLink)
        nResult = RegDeleteKeyA(hParent, szName);
    if (bOpened)
        RegCloseKey(hParent);
    return nResult;
}

LONG Delete_Key_Tree(HKEY hKeyRoot, const char* szSubKey)
{
    char szName[KEY_NAME_SIZE];
    HKEY hParent;
    bool bOpened;
    LONG nResult = Open_Parent(hKeyRoot, szSubKey, szName, &hParent, &bOpened);
    if (nResult != ERROR_SUCCESS)
        return nResult;
    nResult = Delete_Tree_Below(hParent, szName);
    if (bOpened)
        RegCloseKey(hParent);
    return nResult;
}
