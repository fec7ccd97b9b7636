/*
 * Creates, reads, links and deletes registry keys given a root and a path, with handles opened and
 * closed inside each call. The setters create a missing key, while the getters only open one.
 * Registry links need care throughout: Is_Link and Delete_Tree open a key with
 * REG_OPTION_OPEN_LINK, so that they see the link and not its target. RegistryKeyScope uses
 * Delete_Tree to start without its key and to remove it at the end, together with the parent
 * levels that were missing at the start and have no subkeys left.
 */
#include "keys.h"

#include <string.h>

#include "files.h"

// Missing parent keys are made along the way, and a key that already exists counts as success.
bool Create_Key(HKEY hRoot, const std::string& sPath)
{
    HKEY hKey;
    if (RegCreateKeyExA(hRoot, sPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

namespace {

// samView is joined to the access rights, so KEY_WOW64_64KEY or KEY_WOW64_32KEY picks a registry
// view; 0 keeps the default one.
bool Set_Value(HKEY hRoot, const std::string& sPath, const std::string& sName, DWORD dwType,
               const void* pData, DWORD cbData, REGSAM samView = 0)
{
    HKEY hKey;
    if (RegCreateKeyExA(hRoot, sPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | samView, nullptr, &hKey, nullptr)
        != ERROR_SUCCESS)
        return false;
    LONG n = RegSetValueExA(hKey, sName.c_str(), 0, dwType, static_cast<const BYTE*>(pData), cbData);
    RegCloseKey(hKey);
    return n == ERROR_SUCCESS;
}

} // namespace

bool Set_String(HKEY hRoot, const std::string& sPath, const std::string& sName, const std::string& sValue,
                REGSAM samView)
{
    // The size of a REG_SZ includes its terminator: "abc" is stored as 4 bytes.
    return Set_Value(hRoot, sPath, sName, REG_SZ, sValue.c_str(), static_cast<DWORD>(sValue.size() + 1), samView);
}

bool Set_Dword(HKEY hRoot, const std::string& sPath, const std::string& sName, DWORD dwValue)
{
    return Set_Value(hRoot, sPath, sName, REG_DWORD, &dwValue, sizeof(dwValue));
}

bool Get_String(HKEY hRoot, const std::string& sPath, const std::string& sName, std::string* psValue,
                REGSAM samView)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_QUERY_VALUE | samView, &hKey) != ERROR_SUCCESS)
        return false;
    char szValue[4096];
    // One byte is held back because a stored string may lack its terminator: cb is at most 4095
    // after a successful read, so writing the zero at szValue[cb] stays inside the buffer. A
    // longer value makes the query fail, and the result is false.
    DWORD cb = sizeof(szValue) - 1;
    LONG n = RegQueryValueExA(hKey, sName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(szValue), &cb);
    RegCloseKey(hKey);
    if (n != ERROR_SUCCESS)
        return false;
    szValue[cb] = '\0';
    *psValue = szValue;
    return true;
}

bool Get_Dword(HKEY hRoot, const std::string& sPath, const std::string& sName, DWORD* pdwValue)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    // The room offered is four bytes, so a larger value fails instead of running over *pdwValue.
    DWORD cb = sizeof(*pdwValue);
    LONG n = RegQueryValueExA(hKey, sName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(pdwValue), &cb);
    RegCloseKey(hKey);
    return n == ERROR_SUCCESS;
}

bool Delete_Value(HKEY hRoot, const std::string& sPath, const std::string& sName)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    // Deleting a value that is not there fails as well, so true means that it existed.
    LONG n = RegDeleteValueA(hKey, sName.c_str());
    RegCloseKey(hKey);
    return n == ERROR_SUCCESS;
}

bool Key_Exists(HKEY hRoot, const std::string& sPath, REGSAM samView)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_QUERY_VALUE | samView, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

bool Value_Exists(HKEY hRoot, const std::string& sPath, const std::string& sName)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    // No buffer is passed: the query succeeds for a value of any type and size.
    LONG n = RegQueryValueExA(hKey, sName.c_str(), nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(hKey);
    return n == ERROR_SUCCESS;
}

// -1 keeps a key that cannot be read apart from one without subkeys. RegistryKeyScope relies on
// this when it removes only levels with a count of 0.
int Subkey_Count(HKEY hRoot, const std::string& sPath)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &hKey) != ERROR_SUCCESS)
        return -1;
    DWORD dwCount = 0;
    LONG n = RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &dwCount, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(hKey);
    return n == ERROR_SUCCESS ? static_cast<int>(dwCount) : -1;
}

namespace {

typedef LONG (WINAPI* NtDeleteKeyProc)(HANDLE hKey);

// A key opened as itself that holds a REG_LINK "SymbolicLinkValue".
bool Is_Open_Link(HKEY hKey)
{
    DWORD dwType = REG_NONE;
    return RegQueryValueExA(hKey, "SymbolicLinkValue", nullptr, &dwType, nullptr, nullptr) == ERROR_SUCCESS
        && dwType == REG_LINK;
}

// Deletes by handle, not by path, so what goes is the very key that the caller opened; for a link
// opened as itself, the target stays. The handle needs the DELETE right, which KEY_ALL_ACCESS
// includes.
bool Delete_Open_Key(HKEY hKey)
{
    NtDeleteKeyProc pDelete = reinterpret_cast<NtDeleteKeyProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
    return pDelete && pDelete(hKey) == 0;
}

} // namespace

// sTarget is a kernel path like those of Machine_Key_Path, not one that begins with an HKEY name.
// Both strings are widened byte by byte, so they have to be plain ASCII.
bool Create_Link(HKEY hRoot, const std::string& sPath, const std::string& sTarget)
{
    std::wstring wsPath(sPath.begin(), sPath.end());
    std::wstring wsTarget(sTarget.begin(), sTarget.end());
    HKEY hKey;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExW(hRoot, wsPath.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS, nullptr, &hKey,
                        &dwDisposition) != ERROR_SUCCESS)
        return false;
    // The target's path without a terminator, as the kernel wants it.
    LONG n = RegSetValueExW(hKey, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(wsTarget.c_str()),
                            static_cast<DWORD>(wsTarget.size() * sizeof(WCHAR)));
    RegCloseKey(hKey);
    // A key that was already there is merely opened and does not become a link, so that case is no
    // success.
    return dwDisposition == REG_CREATED_NEW_KEY && n == ERROR_SUCCESS;
}

bool Is_Link(HKEY hRoot, const std::string& sPath)
{
    HKEY hKey;
    // A plain open would follow the link, and the value would be looked for in the target.
    if (RegOpenKeyExA(hRoot, sPath.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    bool bLink = Is_Open_Link(hKey);
    RegCloseKey(hKey);
    return bLink;
}

std::string Machine_Key_Path(const std::string& sPath)
{
    std::string sNtPath = sPath;
    // A kernel path gets no WoW64 redirection, so the 32-bit branch is spelled out: SOFTWARE\Test
    // becomes SOFTWARE\Wow6432Node\Test, and SOFTWARE\Classes\CLSID becomes
    // SOFTWARE\Classes\Wow6432Node\CLSID. The longer branch is tried first, because the shorter
    // one matches Classes paths too.
    if (Is_64_Bit_Windows())
        for (const char* szBranch : { "SOFTWARE\\Classes\\", "SOFTWARE\\" })
        {
            size_t n = strlen(szBranch);
            if (sPath.size() > n && lstrcmpiA(sPath.substr(0, n).c_str(), szBranch) == 0)
            {
                sNtPath = sPath.substr(0, n) + "Wow6432Node\\" + sPath.substr(n);
                break;
            }
        }
    return "\\Registry\\Machine\\" + sNtPath;
}

void Delete_Tree(HKEY hRoot, const std::string& sPath)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return;
    // A link is removed by itself; going on to the loop would empty the key it points to.
    if (Is_Open_Link(hKey))
    {
        Delete_Open_Key(hKey);
        RegCloseKey(hKey);
        return;
    }
    char szName[512];
    for (;;)
    {
        DWORD cch = sizeof(szName);
        // Index 0 each time, because a deletion moves the remaining subkeys down.
        if (RegEnumKeyExA(hKey, 0, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // With 3 subkeys before, 2 after the deletion lets the loop go on and 3 ends it. A failed
        // count of -1 turns into the largest size_t, so failing after the deletion ends it too.
        size_t nBefore = static_cast<size_t>(Subkey_Count(hRoot, sPath));
        Delete_Tree(hRoot, sPath + "\\" + szName);
        if (static_cast<size_t>(Subkey_Count(hRoot, sPath)) >= nBefore)
            break;  // could not be deleted; do not loop forever
    }
    RegCloseKey(hKey);
    // The handle is closed first, since a deleted key lingers until its last handle goes. A key
    // that still has subkeys is refused here and stays.
    RegDeleteKeyA(hRoot, sPath.c_str());
}

RegistryKeyScope::RegistryKeyScope(HKEY hRootIn, const std::string& sPathIn)
    : hRoot(hRootIn), sPath(sPathIn)
{
    // Must run before the test creates anything. For SOFTWARE\A\B it checks SOFTWARE and then
    // SOFTWARE\A, so newLevels runs from the top down; the full path is not in it, as it is
    // deleted anyway.
    for (size_t i = 0; i < sPath.size(); ++i)
        if (sPath[i] == '\\' && !Key_Exists(hRoot, sPath.substr(0, i)))
            newLevels.push_back(sPath.substr(0, i));
    Delete_Tree(hRoot, sPath);
}

RegistryKeyScope::~RegistryKeyScope()
{
    Delete_Tree(hRoot, sPath);
    // Deepest first, so that a parent has lost its child before it is counted. A level that has
    // gained other subkeys stays; values alone do not keep it.
    for (auto it = newLevels.rbegin(); it != newLevels.rend(); ++it)
        if (Subkey_Count(hRoot, *it) == 0)
            Delete_Tree(hRoot, *it);
}
