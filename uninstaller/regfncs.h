// The uninstaller's removal engine and its list reader: where the component
// lives, what it consists of, and the steps that take it off the machine.
#ifndef SWEEPNET_REGFNCS_H
#define SWEEPNET_REGFNCS_H

#include <windows.h>

#include "fileentry.h"

// The component directory, from Get_Install_Paths.
extern char DestinationDir[260];

// The entries of the uninstall list; absent until Read_Uninstall_List.
extern FileEntryVector* UnlinkFiles;

// The name of the uninstall list in the component directory.
extern const char UninstallListName[];

// --- the uninstall list
// Reads the list in szDirectory into a new UnlinkFiles and gives the number
// of entries. A line too long for szFileName is left out, never cut.
int Read_Uninstall_List(const char* szDirectory);

// --- the maker's keys
// The maker's key below HKEY_LOCAL_MACHINE, with its closing backslash.
extern const char MakerKey[];

// Loads the product name (string idProduct) into szProduct and builds its
// key path below the maker's key into szKeyPath (both PATH_SIZE characters;
// szProduct may be null). False when the name cannot be loaded or the path
// does not fit: an empty name would make the maker's key itself the
// product's key.
bool Product_Key_Path(HINSTANCE hInstance, UINT idProduct, char* szProduct, char* szKeyPath);

// --- install locations and usage count
// Below HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER: where the shell's folders are.
extern const char ShellFoldersKey[];
void Get_Programs_Folder(char* szProgramsFolder);
void Check_Usage(HINSTANCE hInstance, UINT idProduct, int* pnUsage);
void Get_Install_Paths(HINSTANCE hInstance, UINT idProduct, char* szDestinationDir, char* szLinkDir);

// --- files and directories

// One entry of a directory listing as the link-folder and parent-directory
// walks read it: the platform's attribute word, except that
// FILE_ATTRIBUTE_NORMAL standing alone reads 0.
struct ListedEntry
{
    DWORD dwAttributes;
    FILETIME ftCreated;
    FILETIME ftAccessed;
    FILETIME ftWritten;
    DWORD dwSizeHigh;
    DWORD dwSizeLow;
    char szName[260];
};

// A handle, or -1 when the listing cannot be started.
INT_PTR List_First(const char* szPattern, ListedEntry* pEntry);
// 0 with the next entry, or -1 at the end.
int List_Next(INT_PTR hList, ListedEntry* pEntry);
// 0, or -1 when the handle could not be closed.
int List_Close(INT_PTR hList);
DWORD Listed_Attributes(DWORD dwFileAttributes);

// True for the root of a drive (C:, C:\, C:/) or of a share
// (\\server\share), whose tree must never be removed.
bool Is_Root_Directory(const char* szPath);

// --- protected folders
// Builds the list of folders that no removal step empties or removes: the
// Windows, system and temporary directories, the Shell Folders values, the
// Program Files directory and the user profile. Once per run; the first
// check builds it when nothing did.
void Build_Protected_Folders();
// True when szFolder is a root, a protected folder or a folder above one,
// and also when its full path cannot be had.
bool Is_Protected_Folder(const char* szFolder);
// True when szFolder is szOther or lies above it (full paths, long and 8.3
// forms, case ignored), and also when either full path cannot be had;
// false for an empty szOther.
bool Holds_Folder(const char* szFolder, const char* szOther);
// True for a drive path (C:\...) or a share (\\server\share...); false for
// relative and drive-relative texts and for the \\?\ and \\.\ forms.
bool Is_Absolute_Path(const char* szPath);
// The number of components below the root of an absolute path.
int Levels_Below_Root(const char* szPath);

char* Append_Backslash(char* szPath);
char* Strip_Backslash(char* szPath);
bool Delete_Directory(char* szDir);
bool Remove_Component_Directory(char* szDir);
unsigned Link_Depth(const char* szProgramsFolder, const char* szLinkDir);
void Remove_LNK_Files(const char* szLinkDir, unsigned nIterations);
bool Remove_Program_Files(const char* szDir);
bool Remove_Program_Directories(const char* szDir);

// --- registry
// The options for RegOpenKeyExA of a key that is read, emptied or deleted
// as the component's: on Windows NT a registry link is opened as itself,
// never followed to its target.
DWORD Key_Open_Options();
// True for a key, opened with Key_Open_Options, that is a registry link.
bool Is_Registry_Link(HKEY hKey);
// Deletes the link that hLink is open on (the target stays); an error code
// when it cannot.
LONG Delete_Registry_Link(HKEY hLink);
// RegDeleteKeyA(hParent, szName), except that a link is deleted as itself.
LONG Delete_Key(HKEY hParent, const char* szName);

void Remove_Product_Keys(HINSTANCE hInstance, UINT idProduct);
bool Remove_Com_Classes();
int Remove_Com_Class(const CLSID& clsid, const char* szProgId, const char* szVersionedProgId);
bool Clsid_To_Text(const CLSID& clsid, char* szText, int cchText);
LONG Delete_Key_Tree(HKEY hKeyRoot, const char* szSubKey);

#endif
