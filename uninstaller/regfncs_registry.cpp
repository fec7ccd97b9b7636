// Takes the component and the registration tool out of the registry: the
// COM classes, the product keys, the maker's key once empty, and the
// uninstall entries. Every step is tried once; failures are passed over.
// Keys are reached key by key and opened and deleted as themselves: a
// registry link goes as the link, its target is neither listed nor deleted,
// and nothing below a link is touched (regfncs_links.cpp).
#include "regfncs.h"

#include <objbase.h>
#include <string.h>

#include "paths.h"
#include "registry.h"
#include "text.h"

namespace {

const char SOFTWARE_KEY[] = "SOFTWARE";
const char MAKER_NAME[] = "Kelvarin";
const char UNINSTALL_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

enum
{
    SUBKEY_SLOTS = 10,
    SUBKEY_NAME_SIZE = 256,     // the registry's 255 characters and the terminator
    CLSID_TEXT_SIZE = 39,       // {8-4-4-4-12} and the terminator
    CLSID_KEY_SIZE = 64
};

struct ComClass
{
    CLSID clsid;
    const char* szProgId;
    const char* szVersionedProgId;
};

const ComClass COM_CLASSES[] = {
    // Parley {8E2A61C0-3F4B-4D77-A925-1B6C0E93D482}
    { { 0x8E2A61C0, 0x3F4B, 0x4D77, { 0xA9, 0x25, 0x1B, 0x6C, 0x0E, 0x93, 0xD4, 0x82 } },
      "Parley.Parley", "Parley.Parley.1" },
    // Wirebox {5C19E4D2-6A08-4F3E-B7D1-93A2C45E0B67}
    { { 0x5C19E4D2, 0x6A08, 0x4F3E, { 0xB7, 0xD1, 0x93, 0xA2, 0xC4, 0x5E, 0x0B, 0x67 } },
      "Wirebox.Wirebox", "Wirebox.Wirebox.1" },
    // Fetcher {2D7F0B93-C1E6-4A58-8E3B-6F04D9A1C752}
    { { 0x2D7F0B93, 0xC1E6, 0x4A58, { 0x8E, 0x3B, 0x6F, 0x04, 0xD9, 0xA1, 0xC7, 0x52 } },
      "Fetcher.Fetcher", "Fetcher.Fetcher.1" },
};

// Deletes the product key's own subkeys, each only as far as RegDeleteKeyA
// goes alone. Names are taken from the highest index down, so deleting a
// collected name never moves one that is still to come; when there are
// more subkeys than table slots, the table is filled and emptied again
// from where the last round stopped. A name that does not fit a slot (none
// can: a slot holds the longest name the registry allows) is left alone
// rather than cut into another key's name.
void Delete_Product_Subkeys(HKEY hProduct)
{
    DWORD dwSubkeys = 0;
    if (Subkey_Count(hProduct, &dwSubkeys) != ERROR_SUCCESS)
        return;

    char szSubkeys[SUBKEY_SLOTS][SUBKEY_NAME_SIZE];
    DWORD dwIndex = dwSubkeys;
    while (dwIndex > 0)
    {
        int nCollected = 0;
        while (dwIndex > 0 && nCollected < SUBKEY_SLOTS)
        {
            --dwIndex;
            char szName[PATH_SIZE];
            DWORD cchName = sizeof(szName);
            if (RegEnumKeyExA(hProduct, dwIndex, szName, &cchName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                continue;
            if (Copy_Text(szSubkeys[nCollected], SUBKEY_NAME_SIZE, szName))
                ++nCollected;
        }
        for (int i = 0; i < nCollected; ++i)
            Delete_Key(hProduct, szSubkeys[i]);
    }
}

} // namespace

void Remove_Product_Keys(HINSTANCE hInstance, UINT idProduct)
{
    char szProduct[PATH_SIZE];
    char szProductKey[PATH_SIZE];
    if (!Product_Key_Path(hInstance, idProduct, &szProduct, szProductKey))
        return;

    HKEY hKey;
    if (Open_Key_Path(HKEY_LOCAL_MACHINE, szProductKey, KEY_ALL_ACCESS, KEY_PATH_LAST_MAY_BE_LINK, &hKey)
        == ERROR_SUCCESS)
    {
        Delete_Product_Subkeys(hKey);
        RegCloseKey(hKey);
    }

    if (Open_Key_Path(HKEY_LOCAL_MACHINE, MakerKey, KEY_ALL_ACCESS, KEY_PATH_NO_LINK, &hKey) == ERROR_SUCCESS)
    {
        Delete_Key(hKey, szProduct);
        RegCloseKey(hKey);
    }

    // Values left in the maker's key do not keep it; another product's key
    // does, and so do the keys a link in its place leads to.
    LONG nMakerSubkeys = -1;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, MakerKey, 0, KEY_QUERY_VALUE, &hKey) == ERROR_SUCCESS)
    {
        DWORD dwCount = 0;
        if (Subkey_Count(hKey, &dwCount) == ERROR_SUCCESS)
            nMakerSubkeys = static_cast<LONG>(dwCount);
        RegCloseKey(hKey);
    }
    if (nMakerSubkeys == 0
        && Open_Key_Path(HKEY_LOCAL_MACHINE, SOFTWARE_KEY, KEY_ALL_ACCESS, KEY_PATH_NO_LINK, &hKey) == ERROR_SUCCESS)
    {
        Delete_Key(hKey, MAKER_NAME);
        RegCloseKey(hKey);
    }

    // Written out at once: the launcher the entry starts is gone by now, and
    // an entry that a power loss brought back could start nothing.
    if (Open_Key_Path(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, KEY_ALL_ACCESS, KEY_PATH_NO_LINK, &hKey) == ERROR_SUCCESS)
    {
        Delete_Key(hKey, szProduct);
        RegFlushKey(hKey);
        RegCloseKey(hKey);
    }
}

bool Remove_Com_Classes()
{
    for (const ComClass& comClass : COM_CLASSES)
        Remove_Com_Class(comClass.clsid, comClass.szProgId, comClass.szVersionedProgId);
    return true;
}

int Remove_Com_Class(const CLSID& clsid, const char* szProgId, const char* szVersionedProgId)
{
    // Without the class identifier's whole text no CLSID key is touched.
    char szClsid[CLSID_TEXT_SIZE];
    char szClsidKey[CLSID_KEY_SIZE];
    if (Clsid_To_Text(clsid, szClsid, sizeof(szClsid))
        && Copy_Text(szClsidKey, sizeof(szClsidKey), "CLSID\\")
        && Append_Text(szClsidKey, sizeof(szClsidKey), szClsid))
        Delete_Key_Tree(HKEY_CLASSES_ROOT, szClsidKey);
    Delete_Key_Tree(HKEY_CLASSES_ROOT, szProgId);
    Delete_Key_Tree(HKEY_CLASSES_ROOT, szVersionedProgId);
    return 0;
}

bool Clsid_To_Text(const CLSID& clsid, char* szText, int cchText)
{
    if (cchText <= 0)
        return false;
    szText[0] = '\0';
    LPOLESTR pwszText = nullptr;
    if (FAILED(StringFromCLSID(clsid, &pwszText)) || !pwszText)
        return false;
    int nWritten = WideCharToMultiByte(CP_ACP, 0, pwszText, -1, szText, cchText, nullptr, nullptr);
    CoTaskMemFree(pwszText);
    if (nWritten <= 0)
    {
        szText[0] = '\0';
        return false;
    }
    return true;
}
