// Reading what both programs take from the registry: a text value, the
// number of a key's subkeys, and the views there are to read.
#ifndef SWEEPNET_REGISTRY_H
#define SWEEPNET_REGISTRY_H

#include <windows.h>

#include "paths.h"

// What a value that fills the whole buffer must hold to count as read.
// Shorter values always do: they are taken up to their first terminator,
// and one stored without any gets one.
enum FullValueRule
{
    FULL_VALUE_ENDS_WITH_TERMINATOR,    // its last byte is the terminator
    FULL_VALUE_HOLDS_TERMINATOR         // a terminator anywhere; the text ends there
};

// Reads the value szName of hKey into szText, whatever the value's type. False, with szText empty, when the value is
// missing, longer than the buffer, or fills it against eRule, so that no
// cut text is ever used.
bool Read_Text_Value(HKEY hKey, const char* szName, char (&szText)[PATH_SIZE], FullValueRule eRule);

// Read_Text_Value for a value that holds a path: its slashes are taken as
// backslashes (Use_Backslashes), as Windows takes them.
bool Read_Path_Value(HKEY hKey, const char* szName, char (&szPath)[PATH_SIZE], FullValueRule eRule);

// The registry views that this 32-bit program reads, as the flags to add to
// an open's access: its own view (0) everywhere, and on 64-bit Windows also
// the 64-bit view (KEY_WOW64_64KEY), which Windows 95, 98 and NT 4 would
// refuse. Gives the number of views written, 1 or 2.
int Registry_Views(REGSAM (&samViews)[2]);

// The number of hKey's own subkeys in *pdwCount; the result is the
// registry's (ERROR_SUCCESS when the count is true), and *pdwCount is left
// alone on a failure.
LONG Subkey_Count(HKEY hKey, DWORD* pdwCount);

#endif
