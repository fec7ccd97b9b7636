/*
 * Prefix, message and newline are put together in one stack buffer and sent in a single call.
 */
#include "trace.h"

#ifdef SWEEPNET_TRACE
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>
#endif

void Debug_Trace(int nLine, const char* szFile, const char* szFormat, ...)
{
#ifdef SWEEPNET_TRACE
    char szLine[1024];
    int nPrefix = snprintf(szLine, sizeof(szLine), "%s(%d): ", szFile, nLine);
    if (nPrefix < 0 || static_cast<size_t>(nPrefix) >= sizeof(szLine))
        nPrefix = 0;
    va_list args;
    va_start(args, szFormat);
    // Holding back one byte puts the terminator at index 1022 at the latest, where the newline
    // replaces it and a new terminator takes 1023.
    vsnprintf(szLine + nPrefix, sizeof(szLine) - nPrefix - 1, szFormat, args);
    va_end(args);
    szLine[sizeof(szLine) - 2] = '\0';
    size_t nLength = strlen(szLine);
    szLine[nLength] = '\n';
    szLine[nLength + 1] = '\0';
    OutputDebugStringA(szLine);
#else
    (void)nLine;
    (void)szFile;
    (void)szFormat;
#endif
}
