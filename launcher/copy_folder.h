// The folder of its own, below the temporary directory, into which the
// launcher copies the uninstaller: made new by each run (an existing
// folder, whoever made it, is never used), and removed by a later run once
// it holds nothing but the copy.
#ifndef SWEEPNET_COPY_FOLDER_H
#define SWEEPNET_COPY_FOLDER_H

#include <windows.h>

#include "paths.h"

enum
{
    COPY_FOLDER_TRIES = 16
};

extern const char UninstallerName[];    // "Sweepnet.exe"

// Makes a new folder in szParent (a directory, with or without its closing
// backslash) named by Copy_Folder_Name for nFirst, then for the numbers
// after it, at most COPY_FOLDER_TRIES names: a name that exists is passed
// over, any other failure ends the tries. On NT the folder is made with
// FolderSecurity's descriptor. szFolder gets the folder made, ending in a
// backslash. False, with szFolder empty and nothing made, when no name
// was free, the folder with the uninstaller's name in it would not fit a
// path, or the descriptor could not be made.
bool Make_Copy_Folder(const char* szParent, unsigned long nFirst, char (&szFolder)[PATH_SIZE]);

// A number that differs from run to run, for Make_Copy_Folder's first name.
unsigned long Copy_Folder_Seed();

// Keeps a folder from being renamed or replaced while it is held, so that
// what is started from it is what was copied there. On 95/98, which have no
// links and no one to guard against, the folder itself is not held.
class FolderHold
{
public:
    FolderHold() : hFolder(INVALID_HANDLE_VALUE), hCopy(INVALID_HANDLE_VALUE) {}
    ~FolderHold() { Release(); }
    // False when szFolder cannot be held: on NT it must open as a folder
    // that is no reparse point.
    bool Take(const char* szFolder);
    // Holds the copy szCopy in the held folder too, open for reading only
    // and shared for nothing but reading, so that until it has started
    // nothing rewrites or deletes it: another launcher started at the same
    // moment removes earlier runs' folders, whose only file is a copy that
    // can be deleted. False when it cannot be opened.
    bool Take_Copy(const char* szCopy);
    void Release();

private:
    HANDLE hFolder;
    HANDLE hCopy;
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;
};

// Removes szFolder when it is an earlier run's: its name is a copy
// folder's, it is no reparse point, and it holds exactly one entry, a file
// named Sweepnet.exe that is no reparse point either, which can be
// deleted. Anything else is left as it is. True when the folder is gone.
bool Remove_Copy_Folder(const char* szFolder);

// Remove_Copy_Folder for every folder of szParent with a copy folder's
// name, except szKeep (a full path, with or without its closing
// backslash; may be empty).
void Remove_Earlier_Copy_Folders(const char* szParent, const char* szKeep);

#endif
