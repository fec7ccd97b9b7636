#include "version_report.h"
// TODO(stub)
char VersionText[260];
void Report_Version(HINSTANCE, const ArgumentTable*) {}
void Format_Version(char* s, DWORD) { s[0] = 0; }
