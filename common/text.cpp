/*
 * Copying and appending measure first and write only what fits; formatting writes first and judges
 * the fit from the length vsnprintf reports.
 */
#include "text.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

bool Copy_Text(char* szTarget, size_t cchTarget, const char* szSource)
{
    if (cchTarget == 0)
        return false;
    size_t nLength = strlen(szSource);
    if (nLength >= cchTarget)
    {
        szTarget[0] = '\0';
        return false;
    }
    memmove(szTarget, szSource, nLength + 1);
    return true;
}

bool Append_Text(char* szTarget, size_t cchTarget, const char* szSource)
{
    size_t nUsed = strnlen(szTarget, cchTarget);
    size_t nLength = strlen(szSource);
    // The first test also keeps the subtraction from wrapping. With 8 characters and 5 used, 2
    // more fit but 3 do not, as the terminator needs its place.
    if (nUsed >= cchTarget || nLength >= cchTarget - nUsed)
        return false;
    memmove(szTarget + nUsed, szSource, nLength + 1);
    return true;
}

bool Format_Text(char* szTarget, size_t cchTarget, const char* szFormat, ...)
{
    if (cchTarget == 0)
        return false;
    va_list args;
    va_start(args, szFormat);
    int nWritten = vsnprintf(szTarget, cchTarget, szFormat, args);
    va_end(args);
    szTarget[cchTarget - 1] = '\0';
    return nWritten >= 0 && static_cast<size_t>(nWritten) < cchTarget;
}
