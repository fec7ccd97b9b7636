// The uninstaller's removal engine and its list reader: where the component
// lives, what it consists of, and the steps that take it off the machine.
#ifndef SWEEPNET_REGFNCS_H
#define SWEEPNET_REGFNCS_H

#include <windows.h>

#include "fileentry.h"
#include "paths.h"

// The component directory, from Get_Install_Paths (regfncs_locations.cpp);
// Delete_Directory takes its trailing backslash away.
extern char DestinationDir[PATH_SIZE];
// True when the component directory is shared with others (Is_Shared_Folder,
// and once the list is read Holds_Unlisted_Program): only its listed files
// go; the folder and whatever is not listed stay.
extern bool DestinationShared;

// The entries of the uninstall list; absent until Read_Uninstall_List.
extern FileEntryVector* UnlinkFiles;

// The name of the uninstall list in the component directory.
extern const char UninstallListName[];

// --- the uninstall list (regfncs_list.cpp; the parse is listparse.cpp's)
// Reads the list in szDirectory into a new UnlinkFiles and gives the number
// of entries: 0, with UnlinkFiles absent, when there is no list; 0, with it
// empty, when the list cannot be read or holds no line. A line too long for
// szFileName, or naming a device, is left out, never cut.
int Read_Uninstall_List(const char* szDirectory);

// --- the maker's keys (regfncs_locations.cpp)
// The maker's key below HKEY_LOCAL_MACHINE, with its closing backslash.
extern const char MakerKey[];

// Loads the product name (string idProduct) into *pszProduct (which may be
// null) and builds its key path below the maker's key into szKeyPath. False
// when the name cannot be loaded or the path does not fit: an empty name
// would make the maker's key itself the product's key.
bool Product_Key_Path(HINSTANCE hInstance, UINT idProduct, char (*pszProduct)[PATH_SIZE],
                      char (&szKeyPath)[PATH_SIZE]);

// --- install locations and usage count (regfncs_locations.cpp)
// Below HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER: where the shell's folders are.
extern const char ShellFoldersKey[];
// The Programs folder of the Start menu ("Common Programs" below
// HKEY_LOCAL_MACHINE on NT, "Programs" below HKEY_CURRENT_USER on 95 and 98)
// into szProgramsFolder, slashes taken as backslashes; empty when the value
// is missing, too long, or no Is_Start_Menu_Path.
void Get_Programs_Folder(char (&szProgramsFolder)[PATH_SIZE]);
// Sets the product's "Usage" to the number of its key's subkeys, and
// *pnUsage to that number; changes nothing when the key cannot be opened or
// counted. The key is opened as itself, never through a registry link.
void Check_Usage(HINSTANCE hInstance, UINT idProduct, int* pnUsage);
// The component directory (the folder of the file that "InstallPath" names;
// the program's own folder when that file is missing) and the link folder
// ("InternetPath", else "FolderPath"), each empty when unknown; slashes in
// them are taken as backslashes. A shared component directory
// (Is_Shared_Folder) sets DestinationShared; one that comes from the
// program's own folder counts as unknown instead. An absolute link folder is
// given as its full path ("." and ".." resolved, no trailing backslash); any
// other text as it was read.
void Get_Install_Paths(HINSTANCE hInstance, UINT idProduct, char (&szDestinationDir)[PATH_SIZE],
                       char (&szLinkDir)[PATH_SIZE]);

// --- the Start menu (regfncs_startmenu.cpp)
// True for an absolute path at least two levels below its root, as the
// value of a Start-menu folder must be to count.
bool Is_Start_Menu_Path(const char* szPath);
// True for a link folder that the link step acts on: an absolute path at or
// below a Start-menu folder, one of the "Programs", "Start Menu",
// "Common Programs" and "Common Start Menu" values of HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, in every registry view there is. Traces why not.
bool Is_Own_Link_Folder(const char* szLinkDir);
// The passes of Remove_LNK_Files for a link folder that does not lie below
// the Programs folder (unknown, or another one): its levels below the
// deepest Start-menu folder at or above it, counted as Link_Depth counts
// them below a Programs folder, a "Start Menu" value taken as holding its
// Programs folder; at least 1.
unsigned Start_Menu_Link_Depth(const char* szLinkDir);

// --- files and directories (regfncs_files.cpp, the link folder
// regfncs_linkfolder.cpp; the backslash helpers and
// Link_Depth are regfncs_paths.cpp's; the walks read folders through
// findfile.h's listing)

// True for the root of a drive (C:, C:\, C:/) or of a share
// (\\server\share), whose tree must never be removed.
bool Is_Root_Directory(const char* szPath);

// --- protected folders (regfncs_protect.cpp)
// Builds the set of folders that no removal step empties or removes: the
// Windows directory with everything below it (but below its Start menu),
// the system and temporary directories, the Shell Folders and User Shell
// Folders values, the Program Files and Common Files directories of every
// registry view, the profiles, the folders the environment names, and
// other programs' folders (uninstall entries, the maker's other products).
// Once per run; the first check builds it when nothing did.
void Build_Protected_Folders();
// True when szFolder is a root, a protected folder, a folder above one or
// one in the Windows directory, and also when its full path cannot be had.
bool Is_Protected_Folder(const char* szFolder);
// True for a component directory that is removed file by file, never as a
// tree: Is_Protected_Folder, or a folder below one of the user's own
// (Documents, Desktop, Pictures, Music, Videos, Favorites, Downloads and
// their Common forms).
bool Is_Shared_Folder(const char* szFolder);
// True when szFolder is szOther or lies above it (full paths, long and 8.3
// forms, case ignored), and also when either full path cannot be had;
// false for an empty szOther.
bool Holds_Folder(const char* szFolder, const char* szOther);
// True when szFolder lies below szAbove and is not szAbove itself (full
// paths, long and 8.3 forms, case ignored); false also when either full
// path cannot be had.
bool Lies_Below(const char* szFolder, const char* szAbove);
// True when szPath is szFolder or lies below it (full paths, long and 8.3
// forms, case ignored); false also when either full path cannot be had.
bool Lies_Within(const char* szPath, const char* szFolder);
// Is_Protected_Folder(szFolder) || Holds_Folder(szFolder, szOther), with
// the forms of szFolder made once.
bool Is_Protected_Or_Holds(const char* szFolder, const char* szOther);
// True for a drive path (C:\...) or a share (\\server\share...); false for
// relative and drive-relative texts and for the \\?\ and \\.\ forms.
bool Is_Absolute_Path(const char* szPath);
// The number of components below the root of an absolute path.
int Levels_Below_Root(const char* szPath);

// --- programs the list does not name (regfncs_unlisted.cpp)
// True when the component directory szDir, or a folder below it, holds a
// program file (.exe, .dll and the like) that no line of UnlinkFiles names
// (its path below szDir, letter case aside): a folder that another program
// shares without an uninstall entry, to be removed file by file. Data files
// do not count. True also when that cannot be told (a path too long, a
// folder that cannot be listed); false for an empty text.
bool Holds_Unlisted_Program(const char* szDir);

// --- removal of files and folders
// One backslash added to szPath (PATH_SIZE characters) unless it ends with
// one, is empty or has no room; szPath is returned.
char* Append_Backslash(char* szPath);
// One trailing backslash taken from szPath; szPath is returned.
char* Strip_Backslash(char* szPath);
// Removes the tree szDir, deepest levels first, and takes szDir's trailing
// backslash away. A protected folder is left whole. Entries whose names
// begin with a dot or name a device (Is_Device_Name) stay, and so does
// every folder above them; a folder with
// an attribute beside FILE_ATTRIBUTE_DIRECTORY is not descended. True when
// szDir was found and its listing could be started, whether or not
// everything went; false for an empty text, a protected or missing folder.
bool Delete_Directory(char* szDir);
// Delete_Directory on the component directory; false only for an empty text.
bool Remove_Component_Directory(char* szDir);
// The number of passes Remove_LNK_Files makes for a link folder below the
// Programs folder: with "." and ".." of both texts resolved (Resolve_Dots),
// the backslashes after the first occurrence of szProgramsFolder in
// szLinkDir (the separator after it not counted), at least 1; 1 when the
// Programs folder is empty or does not occur.
unsigned Link_Depth(const char* szProgramsFolder, const char* szLinkDir);
// szPath with its "." and ".." components resolved into szResolved, as
// Windows resolves them: a "." goes, a ".." takes the component before it
// away but never the root (C:\, C:, \ or \\server\share); a relative text
// keeps the leading ".." it cannot resolve. Everything else, separators
// included, stays as it is. False, with szResolved empty, when szPath is
// longer than a path.
bool Resolve_Dots(const char* szPath, char (&szResolved)[PATH_SIZE]);
// Deletes the component's own shortcuts in szLinkDir (the sequence gives
// it only a link folder that Is_Own_Link_Folder accepts) and removes it
// when nothing else is in it; then, for each further pass, removes the
// folder above when it holds nothing but dot entries, deleting no file of
// it, and last the next folder up the same way after a wait of
// LINK_TOP_PAUSE_MS. The first level that stays ends the walk; a missing one
// is passed over. A link folder that holds anything not the component's,
// every protected folder, and the component directory and the folders
// above it stay (their shortcuts of the component's go all the same).
// Passes over a link folder that is not an absolute path. True when
// nothing of the component is left in the link folder: it is gone, or it
// stays as others' (or protected) with no shortcut of the component's in it.
bool Remove_LNK_Files(const char* szLinkDir, unsigned nIterations);

// --- the component's shortcuts (regfncs_shortcuts.cpp; the parse is
// linkparse.cpp's)
// The target that the shell link szFile records (Parse_Shortcut_Target)
// into szTarget; false, with it empty, when the file cannot be read or is
// no shell link with a target path.
bool Read_Shortcut_Target(const char* szFile, char (&szTarget)[PATH_SIZE]);
// True for a target that the run removes: with "." and ".." resolved, in
// DestinationDir or below it when that is removed as a tree, or a file
// directly in it that UnlinkFiles lists when it is shared
// (DestinationShared); full paths, long and 8.3 forms, case ignored.
bool Is_Component_Target(const char* szTarget);
// True for a file whose name ends with .lnk (and names no device) that
// Read_Shortcut_Target reads and whose target Is_Component_Target; a file
// that cannot be read is not the component's.
bool Is_Component_Shortcut(const char* szFile);

// Deletes each listed file: the last component of its name in its entry's
// directory, only when a listing of that directory shows it (or cannot
// tell). False when szDir is empty or there is no entry; else true.
bool Remove_Program_Files(const char* szDir);
// Removes szDir and each folder above it while a level holds no blocking
// entry (one whose attribute word has a bit beside FILE_ATTRIBUTE_DIRECTORY),
// stopping at a protected folder or a drive. False for an empty text.
bool Remove_Program_Directories(const char* szDir);

// --- registry (regfncs_registry.cpp; the links are regfncs_links.cpp's)
// Whether the last key of a path that Open_Key_Path opens may be a link.
enum KeyPathLinks
{
    KEY_PATH_LAST_MAY_BE_LINK,  // the key a step removes: opened as the link
    KEY_PATH_NO_LINK            // a key below which a step removes
};
// Opens szPath below hRoot key by key, each key as itself, never following
// a registry link: a link before the last key (or at it, with
// KEY_PATH_NO_LINK) ends the open with an error code and a trace line.
// Keys on the way are opened for reading only, in samDesired's view.
LONG Open_Key_Path(HKEY hRoot, const char* szPath, REGSAM samDesired, KeyPathLinks eLinks, HKEY* phKey);
// True for a key, opened as itself, that is a registry link.
bool Is_Registry_Link(HKEY hKey);
// Deletes the link that hLink is open on (the target stays); an error code
// when it cannot.
LONG Delete_Registry_Link(HKEY hLink);
// RegDeleteKeyA(hRoot, szPath), except that the keys above the last are
// opened as themselves (no link among them) and a link is deleted as itself.
LONG Delete_Key(HKEY hRoot, const char* szPath);

// Deletes the product's key with the subkeys directly below it, the maker's
// key once no subkey is left in it, and the product's uninstall entry; each
// step runs whatever the others did.
void Remove_Product_Keys(HINSTANCE hInstance, UINT idProduct);
// Remove_Com_Class for Parley, Wirebox and Fetcher; true.
bool Remove_Com_Classes();
// Deletes the class's CLSID key and both ProgID keys below HKEY_CLASSES_ROOT,
// each with everything below it; 0. Without the class identifier's text no
// CLSID key is touched.
int Remove_Com_Class(const CLSID& clsid, const char* szProgId, const char* szVersionedProgId);
// The braced text of clsid into szText (cchText bytes, 39 for the whole);
// false, with szText empty, when it cannot be made.
bool Clsid_To_Text(const CLSID& clsid, char* szText, int cchText);
// Deletes szSubKey below hKeyRoot with everything below it, deepest first; a
// registry link goes as the link, and a link above szSubKey's last key
// leaves everything in place. ERROR_SUCCESS when all of it is gone, else
// the first failing code (ERROR_FILE_NOT_FOUND for a missing key), with
// what could not go left in place. An empty szSubKey is refused.
LONG Delete_Key_Tree(HKEY hKeyRoot, const char* szSubKey);

#endif
