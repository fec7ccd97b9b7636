#include "regfncs.h"
// TODO(stub)
char* Append_Backslash(char* s) { return s; }
char* Strip_Backslash(char* s) { return s; }
bool Delete_Directory(char*) { return false; }
bool Remove_Component_Directory(char*) { return false; }
unsigned Link_Depth(const char*, const char*) { return 1; }
void Remove_LNK_Files(const char*, unsigned) {}
bool Remove_Program_Files(const char*) { return false; }
bool Remove_Program_Directories(const char*) { return false; }
