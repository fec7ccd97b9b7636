// Where the component lives and how many products still use it, as the
// maker's installer left it in the registry.
#include "regfncs.h"

#include <string.h>

#include "args.h"
#include "findfile.h"
#include "msgbox.h"
#include "paths.h"
#include "regfncs_identity.h"
#include "registry.h"
#include "text.h"
#include "trace.h"
#include "winversion.h"

char DestinationDir[PATH_SIZE];
bool DestinationShared;
char InstallPathName[PATH_SIZE];
const char RegistrationToolName[] = "Signup.exe";

const char MakerKey[] = "SOFTWARE\\Kelvarin\\";
const char ShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

namespace {

const char TRACE_SOURCE[] = "regfncs";

// The directory of the running program, ending with a backslash; empty when
// the argument table does not know the program's path.
void Own_Directory(char (&szDir)[PATH_SIZE])
{
    szDir[0] = '\0';
    if (ArgumentTablePtr && ArgumentTablePtr->Get_Count() > 0)
        Directory_Of(ArgumentTablePtr->Get_Argument(0), szDir, sizeof(szDir));
}

// An absolute link folder as its full path, "." and ".." resolved and no
// trailing backslash, so that its levels are counted and walked as the
// folders they name; emptied when that cannot be had whole. Any other text
// stays as it is, for the link step to pass over.
void Resolve_Link_Folder(char (&szLinkDir)[PATH_SIZE])
{
    if (!Is_Absolute_Path(szLinkDir))
        return;
    char szFull[PATH_SIZE];
    DWORD nLength = GetFullPathNameA(szLinkDir, sizeof(szFull), szFull, nullptr);
    if (nLength == 0 || nLength >= sizeof(szFull) || !Is_Absolute_Path(szFull))
    {
        TRACE("Get_Install_Paths -- no full path of the link folder %s.", szLinkDir);
        szLinkDir[0] = '\0';
        return;
    }
    if (Levels_Below_Root(szFull) > 0)
        Strip_Backslash(szFull);
    Copy_Text(szLinkDir, sizeof(szLinkDir), szFull);
}

// The component's programs: the launcher, the uninstaller, and the
// registration tool that shares their directory.
const char* const ComponentPrograms[] = { "Hopstart.exe", "Sweepnet.exe", RegistrationToolName };

// True when the folder of szFile still holds the uninstall list: a run cut
// off after szFile went left the rest of the component there, and the list
// is the last of its files to go.
bool Folder_Holds_List(const char* szFile)
{
    char szFolder[PATH_SIZE];
    char szList[PATH_SIZE];
    return Copy_Text(szFolder, sizeof(szFolder), szFile) && Cut_At_Last_Backslash(szFolder) && szFolder[0] != '\0'
        && Join_Path(szList, sizeof(szList), szFolder, UninstallListName) && Find_Anything(szList);
}

// The component directory in its canonical form, so that every later step
// and the end box see the one spelling of it; a text that has none (another
// machine's share, a device) stays as it was read, and every step that
// would delete there refuses it.
void Make_Canonical(char (&szDir)[PATH_SIZE])
{
    char szCanonical[PATH_SIZE];
    if (Canonical_Path(szDir, szCanonical) == CANONICAL_OK)
        Copy_Text(szDir, sizeof(szDir), szCanonical);
    else
        TRACE("Get_Install_Paths -- no canonical form of %s; nothing is removed there.", szDir);
}

// A component directory that is a link or lies below one: what the link
// leads to is someone else's folder, whatever is in it.
bool Is_Through_Link(const char* szDir)
{
    char szLink[PATH_SIZE];
    if (!Reparse_Point_At_Or_Above(szDir, szLink))
        return false;
    TRACE("Get_Install_Paths -- %s is or lies below the link %s; removed file by file.", szDir, szLink);
    return true;
}

} // namespace

bool Is_Component_Program(const char* szName)
{
    for (const char* szProgram : ComponentPrograms)
        if (lstrcmpiA(szName, szProgram) == 0)
            return true;
    return false;
}

bool Product_Key_Path(HINSTANCE hInstance, UINT idProduct, char (*pszProduct)[PATH_SIZE],
                      char (&szKeyPath)[PATH_SIZE])
{
    char szName[TEXT_SIZE];
    szKeyPath[0] = '\0';
    if (pszProduct)
        (*pszProduct)[0] = '\0';
    if (Load_Text(hInstance, idProduct, szName) == 0)
        return false;
    if (!Copy_Text(szKeyPath, sizeof(szKeyPath), MakerKey) || !Append_Text(szKeyPath, sizeof(szKeyPath), szName))
    {
        szKeyPath[0] = '\0';
        return false;
    }
    if (pszProduct)
        Copy_Text(*pszProduct, sizeof(*pszProduct), szName);
    return true;
}

void Get_Programs_Folder(char (&szProgramsFolder)[PATH_SIZE])
{
    // A value that is a root, relative, or too near its root (as "C:\\",
    // "\\" or "C:" read, or a number read as text) names no Programs folder:
    // the link folder's walk goes up from below it, and would reach far
    // above. Where the value is missing the shell tells.
    if (TheWindowsVersion.bWinNT)
        Start_Menu_Folder(HKEY_LOCAL_MACHINE, "Common Programs", szProgramsFolder);
    else
        Start_Menu_Folder(HKEY_CURRENT_USER, "Programs", szProgramsFolder);
}

void Check_Usage(HINSTANCE hInstance, UINT idProduct, int* pnUsage)
{
    char szKey[PATH_SIZE];
    if (!Product_Key_Path(hInstance, idProduct, nullptr, szKey))
        return;
    HKEY hKey;
    // Key by key, as itself: through a link the count would be written into
    // its target.
    if (Open_Key_Path(HKEY_LOCAL_MACHINE, szKey, KEY_ALL_ACCESS, KEY_PATH_LAST_MAY_BE_LINK, &hKey) != ERROR_SUCCESS)
        return;

    // Read beside the caller's count rather than into it: a failed read may
    // leave the buffer undefined, and without a true number of subkeys the
    // caller's count must stay as it was.
    int nStored = *pnUsage;
    DWORD cbStored = sizeof(nStored);
    if (RegQueryValueExA(hKey, "Usage", nullptr, nullptr, reinterpret_cast<BYTE*>(&nStored), &cbStored) != ERROR_SUCCESS)
        nStored = *pnUsage;

    DWORD dwSubkeys = 0;
    if (Subkey_Count(hKey, &dwSubkeys) == ERROR_SUCCESS)
    {
        if (static_cast<DWORD>(nStored) != dwSubkeys)
            RegSetValueExA(hKey, "Usage", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwSubkeys), sizeof(dwSubkeys));
        *pnUsage = static_cast<int>(dwSubkeys);
    }
    RegCloseKey(hKey);
}

void Get_Install_Paths(HINSTANCE hInstance, UINT idProduct, char (&szDestinationDir)[PATH_SIZE],
                       char (&szLinkDir)[PATH_SIZE])
{
    szDestinationDir[0] = '\0';
    szLinkDir[0] = '\0';
    InstallPathName[0] = '\0';
    DestinationShared = false;
    char szKey[PATH_SIZE];
    if (!Product_Key_Path(hInstance, idProduct, nullptr, szKey))
        return;
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, szKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return;

    if (Read_Path_Value(hKey, "InstallPath", szDestinationDir, FULL_VALUE_ENDS_WITH_TERMINATOR))
    {
        if (Find_Anything(szDestinationDir) || Folder_Holds_List(szDestinationDir))
        {
            const char* pLast = Last_Occurrence(szDestinationDir, '\\');
            Copy_Text(InstallPathName, sizeof(InstallPathName), pLast ? pLast + 1 : szDestinationDir);
            Cut_At_Last_Backslash(szDestinationDir);
            // A file in the root of a drive: the folder is the root, not the
            // drive's current directory that "C:" would name.
            if (Levels_Below_Root(szDestinationDir) == 0 && Last_Character(szDestinationDir)
                && *Last_Character(szDestinationDir) == ':')
                Append_Backslash(szDestinationDir);
            Make_Canonical(szDestinationDir);
            // Installed into a folder that others use too (Program Files,
            // another program's folder, the user's documents), or reached
            // through a link: only the listed files there are the
            // component's.
            DestinationShared = Is_Shared_Folder(szDestinationDir) || Is_Through_Link(szDestinationDir);
        }
        else
        {
            // The folder the program runs from, such as the temporary
            // directory where the launcher puts it, is no component's
            // directory unless it is nobody else's.
            Own_Directory(szDestinationDir);
            if (szDestinationDir[0] != '\0' && Is_Shared_Folder(szDestinationDir))
                szDestinationDir[0] = '\0';
        }
    }

    if (!Read_Path_Value(hKey, "InternetPath", szLinkDir, FULL_VALUE_ENDS_WITH_TERMINATOR))
        Read_Path_Value(hKey, "FolderPath", szLinkDir, FULL_VALUE_ENDS_WITH_TERMINATOR);
    RegCloseKey(hKey);
    Resolve_Link_Folder(szLinkDir);
    Note_Component_Directory(szDestinationDir);
}
