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
    if (cbText > 0 && szText[cbText - 1] == '\0')
        return true;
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

LONG Subkey_Count(HKEY hKey, DWORD* pdwCount)
{
    DWORD dwCount = 0;
    LONG nResult = RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &dwCount, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
    if (nResult == ERROR_SUCCESS)
        *pdwCount = dwCount;
    return nResult;
}
