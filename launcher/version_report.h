// The version report of the launcher's v switch: the installed version from
// Setup.ini beside the launcher or, failing that, from the registry.
#ifndef SWEEPNET_VERSION_REPORT_H
#define SWEEPNET_VERSION_REPORT_H

#include <windows.h>

#include <stddef.h>

class ArgumentTable;

enum
{
    VERSION_TEXT_SIZE = 260     // the version shown and its terminator
};

// What the last report showed; each report overwrites it.
extern char VersionText[VERSION_TEXT_SIZE];

// The component's product key below HKEY_LOCAL_MACHINE, where the launcher
// reads "InstallPath" and "Version".
extern const char QuilanKey[];

// Shows "Version %s." for the version found; returns when the box is closed.
void Report_Version(HINSTANCE hInstance, const ArgumentTable* pTable);

// The upper and lower 16 bits of dwValue in decimal, joined by a point
// (0x0002000A gives 2.10), into szText of cchText characters; 0, and a
// text that does not fit whole, give the empty text.
void Format_Version(char* szText, size_t cchText, DWORD dwValue);

#endif
