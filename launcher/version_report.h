// The version report of the launcher's v switch.
#ifndef SWEEPNET_VERSION_REPORT_H
#define SWEEPNET_VERSION_REPORT_H

#include <windows.h>

class ArgumentTable;

extern char VersionText[260];

void Report_Version(HINSTANCE hInstance, const ArgumentTable* pTable);
void Format_Version(char* szText, DWORD dwValue);

#endif
