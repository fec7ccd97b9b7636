// The folders that no removal step may empty or remove: the roots, the
// Windows directory with everything in it, the temporary directories, the
// shell's folders, the Program Files and Common Files directories of both
// registry views, the profiles, the folders the environment names, other
// programs' folders, and every folder above one of them. Whatever the
// registry says the component's folders are, these stay.
//
// The set is built once per run, from the table Sources. Folders are
// compared by what they are, whatever their spelling (regfncs_identity.h).
#include "regfncs.h"

#include <string.h>

#include <new>

#include "copy_folder_name.h"
#include "msgbox.h"
#include "paths.h"
#include "program.h"
#include "regfncs_identity.h"
#include "registry.h"
#include "resource_ids.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

bool Is_Separator(char c)
{
    return c == '\\' || c == '/';
}

// The length of the root of a full path: 3 for C:\, the length of
// \\server\share\ for a share; 0 when it has neither.
size_t Root_Length(const char* szPath)
{
    if (Is_Drive_Letter(szPath[0]) && szPath[1] == ':' && Is_Separator(szPath[2]))
        return 3;
    if (!(Is_Separator(szPath[0]) && Is_Separator(szPath[1])))
        return 0;
    const char* p = szPath + 2;
    for (int nPart = 0; nPart < 2; ++nPart)
    {
        const char* pStart = p;
        while (*p != '\0' && !Is_Separator(*p))
            p = CharNextA(p);
        if (p == pStart)
            return 0;
        if (*p != '\0')
            ++p;
    }
    return static_cast<size_t>(p - szPath);
}

// --- where the protected folders are named ---------------------------------

// How far a protected folder's protection reaches.
enum Reach
{
    REACH_UP,           // the folder and every folder above it
    REACH_TREE,         // also everything below it, but what lies below a Start-menu folder
    REACH_USER,         // REACH_UP; a component directory below it is removed file by file
    REACH_START_MENU    // REACH_UP; below it the link folder lives, wherever it is
};

enum SourceKind
{
    SOURCE_WINDOWS,         // GetWindowsDirectoryA
    SOURCE_SYSTEM,          // GetSystemDirectoryA
    SOURCE_WINDOWS_FOLDER,  // szName below the Windows directory
    SOURCE_TEMP_PATH,       // GetTempPathA
    SOURCE_COPY_FOLDER,     // the folder this program runs from, when it has the launcher's name
    SOURCE_VARIABLE,        // the variable szName, followed by the variable szThen when given
    SOURCE_VALUE,           // the value szName of the key
    SOURCE_EVERY_VALUE,     // every value of the key; its name says how far it reaches
    SOURCE_SUBKEY_VALUE,    // the value szName of each subkey, the component's own left out
    SOURCE_START_MENU       // the Start-menu value szName, or the shell's folder where it is missing
};

// How a text names its folder.
enum ValueForm
{
    FORM_FOLDER,        // the folder itself
    FORM_EXPAND,        // the folder, with %variables% in it
    FORM_FILE,          // a file or a folder: the folder when it is one, else the folder that holds it
    FORM_COMMAND        // a command line or an icon ("...exe",0): the folder of its program
};

// Which registry views a source is read in.
enum SourceViews
{
    OWN_VIEW,       // the program's own (HKEY_CURRENT_USER is the same in all)
    ALL_VIEWS       // also the 64-bit one on 64-bit Windows (Registry_Views)
};

struct ProtectedSource
{
    SourceKind eKind;
    HKEY hRoot;
    SourceViews eViews;
    const char* szKey;
    const char* szName;     // the value, the variable, or the folder below the Windows directory
    const char* szThen;     // a second variable, appended to the first
    ValueForm eForm;
    Reach eReach;
    const char* szWhy;
};

const char PROGRAM_FILES_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const char USER_SHELL_FOLDERS_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char PROFILE_LIST_KEY[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const char UNINSTALL_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

#define HKLM HKEY_LOCAL_MACHINE
#define HKCU HKEY_CURRENT_USER

// Every place that names a folder no removal may take. A new source is a row.
const ProtectedSource Sources[] = {
    { SOURCE_WINDOWS, nullptr, OWN_VIEW, nullptr, nullptr, nullptr, FORM_FOLDER, REACH_TREE, "no component lives in Windows" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "SystemRoot", nullptr, FORM_FOLDER, REACH_TREE, "the Windows directory" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "windir", nullptr, FORM_FOLDER, REACH_TREE, "the Windows directory" },
    { SOURCE_SYSTEM, nullptr, OWN_VIEW, nullptr, nullptr, nullptr, FORM_FOLDER, REACH_TREE, "the system directory" },
    { SOURCE_WINDOWS_FOLDER, nullptr, OWN_VIEW, nullptr, "system32", nullptr, FORM_FOLDER, REACH_TREE, "64-bit system files" },
    { SOURCE_WINDOWS_FOLDER, nullptr, OWN_VIEW, nullptr, "SysWOW64", nullptr, FORM_FOLDER, REACH_TREE, "32-bit system files" },
    { SOURCE_WINDOWS_FOLDER, nullptr, OWN_VIEW, nullptr, "TEMP", nullptr, FORM_FOLDER, REACH_TREE, "the launcher's fallback" },
    { SOURCE_TEMP_PATH, nullptr, OWN_VIEW, nullptr, nullptr, nullptr, FORM_FOLDER, REACH_UP, "the launcher copies here" },
    { SOURCE_COPY_FOLDER, nullptr, OWN_VIEW, nullptr, nullptr, nullptr, FORM_FOLDER, REACH_UP, "the launcher's copy runs here" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "TEMP", nullptr, FORM_FOLDER, REACH_UP, "temporary files" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "TMP", nullptr, FORM_FOLDER, REACH_UP, "temporary files" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROGRAM_FILES_KEY, "ProgramFilesDir", nullptr, FORM_FOLDER, REACH_UP, "programs" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROGRAM_FILES_KEY, "ProgramFilesDir (x86)", nullptr, FORM_FOLDER, REACH_UP, "32-bit programs" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROGRAM_FILES_KEY, "ProgramW6432Dir", nullptr, FORM_FOLDER, REACH_UP, "64-bit programs" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROGRAM_FILES_KEY, "CommonFilesDir", nullptr, FORM_FOLDER, REACH_UP, "shared components" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROGRAM_FILES_KEY, "CommonFilesDir (x86)", nullptr, FORM_FOLDER, REACH_UP, "shared components" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROGRAM_FILES_KEY, "CommonW6432Dir", nullptr, FORM_FOLDER, REACH_UP, "shared components" },
    { SOURCE_EVERY_VALUE, HKLM, ALL_VIEWS, ShellFoldersKey, nullptr, nullptr, FORM_FOLDER, REACH_UP, "the shell's folders" },
    { SOURCE_EVERY_VALUE, HKCU, OWN_VIEW, ShellFoldersKey, nullptr, nullptr, FORM_FOLDER, REACH_UP, "the user's folders" },
    { SOURCE_START_MENU, HKLM, OWN_VIEW, nullptr, "Common Programs", nullptr, FORM_FOLDER, REACH_START_MENU, "the Start menu" },
    { SOURCE_START_MENU, HKLM, OWN_VIEW, nullptr, "Common Start Menu", nullptr, FORM_FOLDER, REACH_START_MENU, "the Start menu" },
    { SOURCE_START_MENU, HKCU, OWN_VIEW, nullptr, "Programs", nullptr, FORM_FOLDER, REACH_START_MENU, "the Start menu" },
    { SOURCE_START_MENU, HKCU, OWN_VIEW, nullptr, "Start Menu", nullptr, FORM_FOLDER, REACH_START_MENU, "the Start menu" },
    { SOURCE_EVERY_VALUE, HKLM, ALL_VIEWS, USER_SHELL_FOLDERS_KEY, nullptr, nullptr, FORM_EXPAND, REACH_UP, "the shell's folders" },
    { SOURCE_EVERY_VALUE, HKCU, OWN_VIEW, USER_SHELL_FOLDERS_KEY, nullptr, nullptr, FORM_EXPAND, REACH_UP, "the user's folders" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROFILE_LIST_KEY, "ProfilesDirectory", nullptr, FORM_EXPAND, REACH_UP, "users' profiles" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROFILE_LIST_KEY, "Default", nullptr, FORM_EXPAND, REACH_UP, "new users' profile" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROFILE_LIST_KEY, "Public", nullptr, FORM_EXPAND, REACH_UP, "shared documents" },
    { SOURCE_VALUE, HKLM, ALL_VIEWS, PROFILE_LIST_KEY, "ProgramData", nullptr, FORM_EXPAND, REACH_UP, "programs' data" },
    { SOURCE_SUBKEY_VALUE, HKLM, ALL_VIEWS, PROFILE_LIST_KEY, "ProfileImagePath", nullptr, FORM_EXPAND, REACH_UP, "a user's profile" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "ProgramFiles", nullptr, FORM_FOLDER, REACH_UP, "programs" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "ProgramFiles(x86)", nullptr, FORM_FOLDER, REACH_UP, "32-bit programs" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "ProgramW6432", nullptr, FORM_FOLDER, REACH_UP, "64-bit programs" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "CommonProgramFiles", nullptr, FORM_FOLDER, REACH_UP, "shared components" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "CommonProgramFiles(x86)", nullptr, FORM_FOLDER, REACH_UP, "shared components" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "CommonProgramW6432", nullptr, FORM_FOLDER, REACH_UP, "shared components" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "ProgramData", nullptr, FORM_FOLDER, REACH_UP, "programs' data" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "ALLUSERSPROFILE", nullptr, FORM_FOLDER, REACH_UP, "programs' data" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "PUBLIC", nullptr, FORM_FOLDER, REACH_UP, "shared documents" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "APPDATA", nullptr, FORM_FOLDER, REACH_UP, "the user's settings" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "LOCALAPPDATA", nullptr, FORM_FOLDER, REACH_UP, "the user's settings" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "USERPROFILE", nullptr, FORM_FOLDER, REACH_UP, "the user's profile" },
    { SOURCE_VARIABLE, nullptr, OWN_VIEW, nullptr, "HOMEDRIVE", "HOMEPATH", FORM_FOLDER, REACH_UP, "the user's home" },
    // Other programs: their folders, and every folder that holds one.
    { SOURCE_SUBKEY_VALUE, HKLM, ALL_VIEWS, UNINSTALL_KEY, "InstallLocation", nullptr, FORM_FOLDER, REACH_UP, "another program" },
    { SOURCE_SUBKEY_VALUE, HKLM, ALL_VIEWS, UNINSTALL_KEY, "UninstallString", nullptr, FORM_COMMAND, REACH_UP, "another program" },
    { SOURCE_SUBKEY_VALUE, HKLM, ALL_VIEWS, UNINSTALL_KEY, "DisplayIcon", nullptr, FORM_COMMAND, REACH_UP, "another program" },
    { SOURCE_SUBKEY_VALUE, HKCU, OWN_VIEW, UNINSTALL_KEY, "InstallLocation", nullptr, FORM_FOLDER, REACH_UP, "another program" },
    { SOURCE_SUBKEY_VALUE, HKCU, OWN_VIEW, UNINSTALL_KEY, "UninstallString", nullptr, FORM_COMMAND, REACH_UP, "another program" },
    { SOURCE_SUBKEY_VALUE, HKCU, OWN_VIEW, UNINSTALL_KEY, "DisplayIcon", nullptr, FORM_COMMAND, REACH_UP, "another program" },
    { SOURCE_SUBKEY_VALUE, HKLM, ALL_VIEWS, MakerKey, "InstallPath", nullptr, FORM_FILE, REACH_UP, "the maker's other product" },
};

#undef HKLM
#undef HKCU

// The Shell Folders values whose folders reach further than their own
// place; every other value is REACH_UP.
struct ShellFolderReach
{
    const char* szName;
    Reach eReach;
};

const ShellFolderReach ShellFolderReaches[] = {
    { "Personal", REACH_USER }, { "Desktop", REACH_USER }, { "My Pictures", REACH_USER },
    { "My Music", REACH_USER }, { "My Video", REACH_USER }, { "My Videos", REACH_USER },
    { "Favorites", REACH_USER },
    { "{374DE290-123F-4565-9164-39C4925E467B}", REACH_USER },     // Downloads
    { "Common Documents", REACH_USER }, { "Common Desktop", REACH_USER }, { "CommonPictures", REACH_USER },
    { "CommonMusic", REACH_USER }, { "CommonVideo", REACH_USER }, { "Common Favorites", REACH_USER },
    { "{3D644C9B-1FB8-4F30-9B45-F670235F79C0}", REACH_USER },     // Public Downloads
    // On Windows 95 and 98 the Start menu lies in the Windows directory.
    { "Start Menu", REACH_START_MENU }, { "Programs", REACH_START_MENU },
    { "Common Start Menu", REACH_START_MENU }, { "Common Programs", REACH_START_MENU },
};

Reach Shell_Folder_Reach(const char* szName)
{
    for (const ShellFolderReach& shell : ShellFolderReaches)
        if (lstrcmpiA(shell.szName, szName) == 0)
            return shell.eReach;
    return REACH_UP;
}

// The folder that szText names in eForm, into szFolder; false when there is
// none whole.
bool Folder_Named(const char* szText, ValueForm eForm, char (&szFolder)[PATH_SIZE])
{
    char szPlain[PATH_SIZE];
    if (eForm == FORM_EXPAND)
    {
        DWORD nLength = ExpandEnvironmentStringsA(szText, szPlain, sizeof(szPlain));
        if (nLength == 0 || nLength > sizeof(szPlain))
            return false;
    }
    else if (!Copy_Text(szPlain, sizeof(szPlain), szText))
        return false;

    // A quoted path ends at its closing quote: what follows are arguments.
    const char* pStart = szPlain;
    while (*pStart == ' ')
        ++pStart;
    size_t nLength = strlen(pStart);
    if (*pStart == '"')
    {
        const char* pEnd = strchr(++pStart, '"');
        nLength = pEnd ? static_cast<size_t>(pEnd - pStart) : strlen(pStart);
    }
    memcpy(szFolder, pStart, nLength);
    szFolder[nLength] = '\0';

    // Unquoted, every reading of the command line that stops at a blank
    // names a folder above the one of the whole text: that one holds them.
    bool bFolderOfIt = eForm == FORM_COMMAND;
    if (eForm == FORM_FILE)
    {
        DWORD dwAttributes = GetFileAttributesA(szFolder);
        bFolderOfIt = dwAttributes == INVALID_FILE_ATTRIBUTES || !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    if (bFolderOfIt)
    {
        char* pCut = nullptr;
        for (char* p = szFolder; *p != '\0'; p = CharNextA(p))
            if (Is_Separator(*p))
                pCut = p;
        if (!pCut)
            return false;
        pCut[Root_Length(szFolder) == static_cast<size_t>(pCut - szFolder) + 1 ? 1 : 0] = '\0';
    }
    return szFolder[0] != '\0';
}

// --- the set ------------------------------------------------------------------

struct ProtectedEntry
{
    FolderIdentity folder;
    Reach eReach;
};

class ProtectedFolders
{
public:
    ~ProtectedFolders() { delete[] pEntries; }
    void Build();
    bool Is_Protected(const FolderIdentity& folder);
    bool Is_In_Windows_Tree(const FolderIdentity& folder);
    bool Is_Below_Users_Folder(const FolderIdentity& folder);

private:
    ProtectedEntry* pEntries = nullptr;
    int nEntries = 0;
    int nCapacity = 0;
    bool bBuilt = false;
    bool bIncomplete = false;       // a folder could not be kept: every folder counts as protected
    char szOwnName[2][TEXT_SIZE];   // the component's own subkeys, which name no other program

    void Add(const char* szPath, Reach eReach, const ProtectedSource& source);
    void Add_Text(const char* szText, Reach eReach, const ProtectedSource& source);
    void Add_Sources(const ProtectedSource* pSources, int nSources, const REGSAM (&samViews)[2], int nViews);
    void Add_Key(const ProtectedSource* pSources, int nSources, HKEY hKey, REGSAM samView);
    bool Is_Own_Subkey(const char* szName) const;
};

ProtectedFolders TheProtectedFolders;

void ProtectedFolders::Add(const char* szPath, Reach eReach, const ProtectedSource& source)
{
    if (!Is_Absolute_Path(szPath))
        return;         // relative or empty: it names no folder for sure
    if (nEntries == nCapacity)
    {
        int nGrown = nCapacity > 0 ? 2 * nCapacity : 64;
        ProtectedEntry* pGrown = new (std::nothrow) ProtectedEntry[nGrown];
        if (!pGrown)
        {
            TRACE("Protected folders -- no room for %s (%s); every folder counts as protected.", szPath, source.szWhy);
            bIncomplete = true;
            return;
        }
        if (nEntries > 0)
            memcpy(pGrown, pEntries, nEntries * sizeof(ProtectedEntry));
        delete[] pEntries;
        pEntries = pGrown;
        nCapacity = nGrown;
    }
    FolderIdentity& folder = pEntries[nEntries].folder;
    if (!folder.Set(szPath, FolderIdentity::PROTECTED))
    {
        // Another machine's folder is no folder of this one: nothing here
        // is removed there anyway (the canonical form refuses it).
        if (folder.Result() == CANONICAL_REFUSED)
        {
            TRACE("Protected folders -- %s (%s) is on another machine or a device; not kept.", szPath, source.szWhy);
            return;
        }
        TRACE("Protected folders -- no full path for %s (%s); every folder counts as protected.", szPath, source.szWhy);
        bIncomplete = true;
        return;
    }
    pEntries[nEntries].eReach = eReach;
    // The values of one uninstall entry mostly name the same folder.
    if (nEntries > 0 && pEntries[nEntries - 1].eReach == eReach && pEntries[nEntries - 1].folder == folder)
        return;
    ++nEntries;
}

void ProtectedFolders::Add_Text(const char* szText, Reach eReach, const ProtectedSource& source)
{
    char szFolder[PATH_SIZE];
    if (Folder_Named(szText, source.eForm, szFolder))
        Add(szFolder, eReach, source);
}

bool ProtectedFolders::Is_Own_Subkey(const char* szName) const
{
    return lstrcmpiA(szName, szOwnName[0]) == 0 || lstrcmpiA(szName, szOwnName[1]) == 0;
}

// The sources' values in the open key: several sources of the same key's
// subkeys are read from each subkey in one visit, as a machine may hold
// hundreds of uninstall entries.
void ProtectedFolders::Add_Key(const ProtectedSource* pSources, int nSources, HKEY hKey, REGSAM samView)
{
    const ProtectedSource& source = pSources[0];
    char szText[PATH_SIZE];
    if (source.eKind == SOURCE_VALUE)
    {
        if (Read_Text_Value(hKey, source.szName, szText, FULL_VALUE_ENDS_WITH_TERMINATOR))
            Add_Text(szText, source.eReach, source);
        return;
    }
    for (DWORD i = 0;; ++i)
    {
        char szName[PATH_SIZE];
        DWORD cchName = sizeof(szName);
        LONG nResult;
        if (source.eKind == SOURCE_EVERY_VALUE)
        {
            char szData[PATH_SIZE + 1];
            DWORD cbData = PATH_SIZE;
            nResult = RegEnumValueA(hKey, i, szName, &cchName, nullptr, nullptr, reinterpret_cast<BYTE*>(szData), &cbData);
            if (nResult == ERROR_SUCCESS)
            {
                szData[cbData] = '\0';
                Add_Text(szData, Shell_Folder_Reach(szName), source);
            }
        }
        else
        {
            nResult = RegEnumKeyExA(hKey, i, szName, &cchName, nullptr, nullptr, nullptr, nullptr);
            HKEY hSubkey;
            if (nResult == ERROR_SUCCESS && !Is_Own_Subkey(szName)
                && RegOpenKeyExA(hKey, szName, 0, KEY_QUERY_VALUE | samView, &hSubkey) == ERROR_SUCCESS)
            {
                for (int j = 0; j < nSources; ++j)
                    if (Read_Text_Value(hSubkey, pSources[j].szName, szText, FULL_VALUE_ENDS_WITH_TERMINATOR))
                        Add_Text(szText, pSources[j].eReach, pSources[j]);
                RegCloseKey(hSubkey);
            }
        }
        // A value too long for a path names no folder; a name too long is
        // none of the shell's.
        if (nResult == ERROR_NO_MORE_ITEMS || (nResult != ERROR_SUCCESS && nResult != ERROR_MORE_DATA))
            break;
    }
}

// One source, or several of the same key's subkeys (SOURCE_SUBKEY_VALUE).
void ProtectedFolders::Add_Sources(const ProtectedSource* pSources, int nSources, const REGSAM (&samViews)[2],
                                   int nViews)
{
    const ProtectedSource& source = pSources[0];
    char szPath[PATH_SIZE];
    DWORD nLength = 0;
    switch (source.eKind)
    {
    case SOURCE_WINDOWS:
    case SOURCE_WINDOWS_FOLDER:
        nLength = GetWindowsDirectoryA(szPath, sizeof(szPath));
        if (nLength == 0 || nLength >= sizeof(szPath))
            return;
        if (source.eKind == SOURCE_WINDOWS_FOLDER)
        {
            char szFolder[PATH_SIZE];
            if (Join_Path(szFolder, sizeof(szFolder), szPath, source.szName))
                Add(szFolder, source.eReach, source);
            return;
        }
        break;
    case SOURCE_SYSTEM:
        nLength = GetSystemDirectoryA(szPath, sizeof(szPath));
        break;
    case SOURCE_TEMP_PATH:
        nLength = GetTempPathA(sizeof(szPath), szPath);
        break;
    case SOURCE_COPY_FOLDER:
        nLength = GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
        if (nLength == 0 || nLength >= sizeof(szPath) || !Is_In_Copy_Folder(szPath) || !Cut_At_Last_Backslash(szPath))
            return;
        nLength = static_cast<DWORD>(strlen(szPath));
        break;
    case SOURCE_VARIABLE:
        nLength = GetEnvironmentVariableA(source.szName, szPath, sizeof(szPath));
        if (nLength > 0 && nLength < sizeof(szPath) && source.szThen)
        {
            DWORD nThen = GetEnvironmentVariableA(source.szThen, szPath + nLength, sizeof(szPath) - nLength);
            nLength = nThen > 0 && nThen < sizeof(szPath) - nLength ? nLength + nThen : 0;
        }
        break;
    case SOURCE_START_MENU:
        if (!Start_Menu_Folder(source.hRoot, source.szName, szPath))
            return;
        nLength = static_cast<DWORD>(strlen(szPath));
        break;
    default:
        for (int i = 0; i < (source.eViews == ALL_VIEWS ? nViews : 1); ++i)
        {
            HKEY hKey;
            REGSAM samAccess = KEY_QUERY_VALUE | (source.eKind == SOURCE_SUBKEY_VALUE ? KEY_ENUMERATE_SUB_KEYS : 0);
            if (RegOpenKeyExA(source.hRoot, source.szKey, 0, samAccess | samViews[i], &hKey) != ERROR_SUCCESS)
                continue;
            Add_Key(pSources, nSources, hKey, samViews[i]);
            RegCloseKey(hKey);
        }
        return;
    }
    if (nLength > 0 && nLength < sizeof(szPath))
        Add(szPath, source.eReach, source);
}

// Sources read in one visit of the same subkeys.
bool Same_Subkeys(const ProtectedSource& first, const ProtectedSource& next)
{
    return first.eKind == SOURCE_SUBKEY_VALUE && next.eKind == SOURCE_SUBKEY_VALUE && first.hRoot == next.hRoot
        && first.eViews == next.eViews && strcmp(first.szKey, next.szKey) == 0;
}

void ProtectedFolders::Build()
{
    nEntries = 0;
    bIncomplete = false;
    bBuilt = true;
    // Without a name nothing is the component's own: all counts as others'.
    if (Load_Text(AppInstance, IDS_PRODUCT_QUILAN, szOwnName[0]) == 0)
        szOwnName[0][0] = '\0';
    if (Load_Text(AppInstance, IDS_PRODUCT_SIGNUP, szOwnName[1]) == 0)
        szOwnName[1][0] = '\0';
    REGSAM samViews[2];
    int nViews = Registry_Views(samViews);
    const int nSources = static_cast<int>(sizeof(Sources) / sizeof(Sources[0]));
    for (int i = 0; i < nSources;)
    {
        int nGroup = 1;
        while (i + nGroup < nSources && Same_Subkeys(Sources[i], Sources[i + nGroup]))
            ++nGroup;
        Add_Sources(&Sources[i], nGroup, samViews, nViews);
        i += nGroup;
    }
    TRACE("Protected folders -- %d from %d sources in %d registry views.", nEntries, nSources, nViews);
}

bool ProtectedFolders::Is_Protected(const FolderIdentity& folder)
{
    if (!bBuilt)
        Build();
    if (bIncomplete)
        return true;
    for (int i = 0; i < nEntries; ++i)
        if (folder.Holds(pEntries[i].folder))
            return true;
    return Is_In_Windows_Tree(folder);
}

// In the Windows directory or below it, but not at or below a Start-menu
// folder that the shell keeps there (Windows 95 and 98): that is the link
// step's.
bool ProtectedFolders::Is_In_Windows_Tree(const FolderIdentity& folder)
{
    if (!bBuilt)
        Build();
    if (bIncomplete)
        return true;
    bool bInTree = false;
    for (int i = 0; i < nEntries && !bInTree; ++i)
        bInTree = pEntries[i].eReach == REACH_TREE && pEntries[i].folder.Holds(folder);
    if (!bInTree)
        return false;
    for (int i = 0; i < nEntries; ++i)
        if (pEntries[i].eReach == REACH_START_MENU && pEntries[i].folder.Holds(folder))
            return false;
    return true;
}

bool ProtectedFolders::Is_Below_Users_Folder(const FolderIdentity& folder)
{
    if (!bBuilt)
        Build();
    for (int i = 0; i < nEntries; ++i)
        if (pEntries[i].eReach == REACH_USER && pEntries[i].folder.Holds(folder))
            return true;
    return false;
}

// A folder asked about; false, traced, when it cannot be told what it is.
bool Set_Asked(FolderIdentity* pFolder, const char* szFolder)
{
    if (pFolder->Set(szFolder, FolderIdentity::ASKED))
        return true;
    TRACE("Folder identity -- %s: %s.", szFolder ? szFolder : "(none)",
          pFolder->Result() == CANONICAL_REFUSED ? "another machine's share or a device, refused"
                                                 : "cannot be told what it is");
    return false;
}

} // namespace

void Build_Protected_Folders()
{
    TheProtectedFolders.Build();
}

bool Is_Protected_Folder(const char* szFolder)
{
    return Is_Protected_Or_Holds(szFolder, nullptr);
}

bool Is_Protected_Or_Holds(const char* szFolder, const char* szOther)
{
    FolderIdentity folder;
    if (!Set_Asked(&folder, szFolder))
        return true;        // cannot tell: nothing of it is removed
    if (Is_Root_Directory(szFolder) || Is_Root_Directory(folder.Canonical()) || TheProtectedFolders.Is_Protected(folder))
        return true;
    if (!szOther || szOther[0] == '\0')
        return false;
    FolderIdentity other;
    return !Set_Asked(&other, szOther) || folder.Holds(other);
}

bool Keeps_Its_Files(const char* szFolder)
{
    FolderIdentity folder;
    if (!Set_Asked(&folder, szFolder))
        return true;
    if (TheProtectedFolders.Is_In_Windows_Tree(folder))
    {
        TRACE("Folder identity -- %s lies in the Windows directory; its files stay.", folder.Canonical());
        return true;
    }
    if (Leads_Elsewhere(folder.Canonical()))
    {
        TRACE("Folder identity -- %s leads to another folder than before; its files stay.", folder.Canonical());
        return true;
    }
    // Through a link only into a folder that may lose them.
    char szLink[PATH_SIZE];
    if (!Reparse_Point_At_Or_Above(folder.Canonical(), szLink))
        return false;
    char szTarget[PATH_SIZE];
    char szFinal[PATH_SIZE];
    if (!Final_Path(szLink, szTarget) || !Final_Path(folder.Canonical(), szFinal) || !Lies_Within(szFinal, szTarget)
        || Is_Protected_Folder(szTarget))
    {
        TRACE("Folder identity -- %s lies below the link %s, which leads to %s; its files stay.", folder.Canonical(),
              szLink, szTarget[0] != '\0' ? szTarget : "(cannot tell)");
        return true;
    }
    return false;
}

bool Lies_Below(const char* szFolder, const char* szAbove)
{
    FolderIdentity folder;
    FolderIdentity above;
    if (!szAbove || !Set_Asked(&folder, szFolder) || !Set_Asked(&above, szAbove))
        return false;
    return above.Holds(folder) && !folder.Holds(above);
}

bool Lies_Within(const char* szPath, const char* szFolder)
{
    FolderIdentity path;
    FolderIdentity folder;
    if (!szFolder || szFolder[0] == '\0' || !Set_Asked(&path, szPath) || !Set_Asked(&folder, szFolder))
        return false;
    return folder.Holds(path);
}

bool Is_Shared_Folder(const char* szFolder)
{
    FolderIdentity folder;
    if (!Set_Asked(&folder, szFolder))
        return true;
    return Is_Root_Directory(szFolder) || Is_Root_Directory(folder.Canonical())
        || TheProtectedFolders.Is_Protected(folder) || TheProtectedFolders.Is_Below_Users_Folder(folder);
}

bool Holds_Folder(const char* szFolder, const char* szOther)
{
    if (!szOther || szOther[0] == '\0')
        return false;
    FolderIdentity folder;
    FolderIdentity other;
    if (!Set_Asked(&folder, szFolder) || !Set_Asked(&other, szOther))
        return true;
    return folder.Holds(other);
}

bool Is_Absolute_Path(const char* szPath)
{
    if (!szPath)
        return false;
    if (Is_Drive_Letter(szPath[0]) && szPath[1] == ':' && Is_Separator(szPath[2]))
        return true;
    // \\server\share, but not the \\?\ and \\.\ forms
    if (!(Is_Separator(szPath[0]) && Is_Separator(szPath[1])))
        return false;
    if ((szPath[2] == '?' || szPath[2] == '.') && (Is_Separator(szPath[3]) || szPath[3] == '\0'))
        return false;
    return Root_Length(szPath) > 2;
}

int Levels_Below_Root(const char* szPath)
{
    size_t nRoot = Root_Length(szPath);
    if (nRoot == 0)
        return 0;
    int nLevels = 0;
    const char* p = szPath + nRoot;
    while (*p != '\0')
    {
        while (Is_Separator(*p))
            ++p;
        if (*p == '\0')
            break;
        ++nLevels;
        while (*p != '\0' && !Is_Separator(*p))
            p = CharNextA(p);
    }
    return nLevels;
}
