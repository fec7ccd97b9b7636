#include "regfncs.h"
// TODO(stub)
char DestinationDir[260];
void Get_Programs_Folder(char* s) { s[0] = 0; }
void Check_Usage(HINSTANCE, UINT, int*) {}
void Get_Install_Paths(HINSTANCE, UINT, char* d, char* l) { d[0] = 0; l[0] = 0; }
