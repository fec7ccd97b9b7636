#include "registry.h"

#include <string.h>

#include "paths.h"

bool Read_Text_Value(HKEY hKey, const char* szName, char* szText, FullValueRule eRule)
{
    DWORD cbText = PATH_SIZE;
    LONG nResult = RegQueryValueExA(hKey, szName, nullptr, nullptr, reinterpret_cast<BYTE*>(szText), &cbText);
    if (nResult != ERROR_SUCCESS || cbText > PATH_SIZE)
    {
        szText[0] = '\0';
        return false;
    }
    if (cbText > 0 && szText[cbText - 1] == '\0')
        return true;
    if (cbText < PATH_SIZE)
    {
        szText[cbText] = '\0';
        return true;
    }
    if (eRule == FULL_VALUE_HOLDS_TERMINATOR && memchr(szText, '\0', PATH_SIZE))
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
