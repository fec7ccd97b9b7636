// What the removal steps of the files and of the link folder share: paths
// of listed entries and traced deletions.
#ifndef SWEEPNET_REGFNCS_FILES_H
#define SWEEPNET_REGFNCS_FILES_H

#include <windows.h>

#include <stddef.h>

// The drive and directory of szDirectoryOf joined with the name and
// extension of szFileName: a listed entry's path below its folder's listing
// pattern. False, with szPath empty, when it does not fit.
bool Join_Directory_And_Name(char* szPath, size_t cchPath, const char* szDirectoryOf, const char* szFileName);

// 0 for success, -1 for failure, as the trace lines give outcomes.
int Outcome(BOOL bSucceeded);

// DeleteFileA on szPath, its outcome and error traced for szStep; the
// error stays the last error.
BOOL Delete_File_Traced(const char* szStep, const char* szPath);

#endif
