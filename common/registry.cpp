/*
 * Reads values and subkey counts from keys the caller has opened and still has to close.
 * Read_Path_Value builds on Read_Text_Value, and Registry_Views supplies access flags for opening
 * the keys.
 */
#include "registry.h"

#include <string.h>

bool Read_Text_Value(HKEY hKey, const char* szName, char (&szText)[PATH_SIZE], FullValueRule eRule)
{
    DWORD cbText = sizeof(szText);
    LONG nResult = RegQueryValueExA(hKey, szName, nullptr, nullptr, reinterpret_cast<BYTE*>(szText), &cbText);
    if (nResult != ERROR_SUCCESS || cbText > sizeof(szText))
    {
        szText[0] = '\0';
        return false;
    }
    // The registry returns data as stored, possibly without a terminator. The size test also keeps
    // an empty value from indexing before the buffer.
    if (cbText > 0 && szText[cbText - 1] == '\0')
        return true;
    // Four stored bytes "C:\K" get their terminator at index 4; a full buffer of 260 bytes has no
    // such place left.
    if (cbText < sizeof(szText))
    {
        szText[cbText] = '\0';
        return true;
    }
    if (eRule == FULL_VALUE_HOLDS_TERMINATOR && memchr(szText, '\0', sizeof(szText)))
        return true;
    szText[0] = '\0';
    return false;
}

bool Read_Path_Value(HKEY hKey, const char* szName, char (&szPath)[PATH_SIZE], FullValueRule eRule)
{
    if (!Read_Text_Value(hKey, szName, szPath, eRule))
        return false;
    Use_Backslashes(szPath);
    return true;
}

LONG Subkey_Count(HKEY hKey, DWORD* pdwCount)
{
    DWORD dwCount = 0;
    LONG nResult = RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &dwCount, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
    if (nResult == ERROR_SUCCESS)
        *pdwCount = dwCount;
    return nResult;
}

int Registry_Views(REGSAM (&samViews)[2])
{
    samViews[0] = 0;
    // Missing before Windows XP SP2; a 32-bit program is then on 32-bit Windows.
    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
    // Looked up at run time, since a direct import would keep the program from loading where the
    // function is missing.
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    IsWow64ProcessFn pIsWow64Process = hKernel
        ? reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(GetProcAddress(hKernel, "IsWow64Process")))
        : nullptr;
    BOOL bWow64 = FALSE;
    if (!pIsWow64Process || !pIsWow64Process(GetCurrentProcess(), &bWow64) || !bWow64)
        return 1;
    // This element is written only when the result is 2, so callers must not read it otherwise.
    samViews[1] = KEY_WOW64_64KEY;
    return 2;
}
