#include "regfncs.h"
// TODO(stub)
void Remove_Product_Keys(HINSTANCE, UINT) {}
bool Remove_Com_Classes() { return true; }
int Remove_Com_Class(const CLSID&, const char*, const char*) { return 0; }
bool Clsid_To_Text(const CLSID&, char* s, int) { s[0] = 0; return false; }
LONG Delete_Key_Tree(HKEY, const char*) { return ERROR_FILE_NOT_FOUND; }
