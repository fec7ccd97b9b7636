// What the removal steps of the files and of the link folder share: paths
// of listed entries, traced deletions and the look into a folder.
#ifndef SWEEPNET_REGFNCS_FILES_H
#define SWEEPNET_REGFNCS_FILES_H

#include <windows.h>

#include <stddef.h>

#include "findfile.h"

// The drive and directory of szDirectoryOf joined with the name and
// extension of szFileName: a listed entry's path below its folder's listing
// pattern. False, with szPath empty, when it does not fit.
bool Join_Directory_And_Name(char* szPath, size_t cchPath, const char* szDirectoryOf, const char* szFileName);

// 0 for success, -1 for failure, as the trace lines give outcomes.
int Outcome(BOOL bSucceeded);

// DeleteFileA on szPath, its outcome and error traced for szStep.
BOOL Delete_File_Traced(const char* szStep, const char* szPath);

// What a folder's listing shows, dot entries apart.
enum FolderContents
{
    FOLDER_NOT_LISTED,      // the pattern does not fit, or the listing cannot start
    FOLDER_EMPTY,           // no entry that counts
    FOLDER_HOLDS            // at least one entry that counts
};

// Lists szFolder and tells whether it holds an entry for which Counts is
// true; entries whose names begin with a dot never count. szStep names the
// step in the trace of a pattern that does not fit.
FolderContents Inspect_Folder(const char* szStep, const char* szFolder, bool (*Counts)(const ListedEntry&));

// Every entry counts.
bool Is_Any_Entry(const ListedEntry&);

#endif
