#include "regfncs.h"
// TODO(stub)
FileEntryVector* UnlinkFiles = nullptr;
const char UninstallListName[] = "Sweepnet.RML";
int Read_Uninstall_List(const char*) { return 0; }
