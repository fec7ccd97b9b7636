#include "findfile.h"

#include <windows.h>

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
