// Registry symbolic links. On Windows NT a key can be a link to another key,
// and an ordinary open follows it: a tree removal through a link would empty
// its target, which need not be the component's at all. Keys that are to be
// emptied or deleted are therefore opened as themselves, and a link is
// deleted as the link. Windows 95 and 98 have no links.
#include "regfncs.h"

#include "registry.h"
#include "winversion.h"

namespace {

typedef LONG (WINAPI* NtDeleteKeyProc)(HANDLE hKey);
typedef ULONG (WINAPI* RtlNtStatusToDosErrorProc)(LONG nStatus);

const char LINK_VALUE[] = "SymbolicLinkValue";

} // namespace

DWORD Key_Open_Options()
{
    return TheWindowsVersion.bWinNT ? REG_OPTION_OPEN_LINK : 0;
}

bool Is_Registry_Link(HKEY hKey)
{
    if (!TheWindowsVersion.bWinNT)
        return false;
    // A link opened as itself holds its target's path and no subkeys.
    DWORD dwType = REG_NONE;
    if (RegQueryValueExA(hKey, LINK_VALUE, nullptr, &dwType, nullptr, nullptr) != ERROR_SUCCESS || dwType != REG_LINK)
        return false;
    DWORD dwSubkeys = 0;
    return Subkey_Count(hKey, &dwSubkeys) == ERROR_SUCCESS && dwSubkeys == 0;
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

LONG Delete_Key(HKEY hParent, const char* szName)
{
    if (TheWindowsVersion.bWinNT)
    {
        HKEY hKey;
        if (RegOpenKeyExA(hParent, szName, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS)
        {
            bool bLink = Is_Registry_Link(hKey);
            LONG nResult = bLink ? Delete_Registry_Link(hKey) : ERROR_SUCCESS;
            RegCloseKey(hKey);
            if (bLink)
                return nResult;
        }
    }
    return RegDeleteKeyA(hParent, szName);
}
