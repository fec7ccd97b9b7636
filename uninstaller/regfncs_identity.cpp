// Which folder a path names: its canonical form, its identity on NT, and the
// reparse points on its way (see regfncs_identity.h).
#include "regfncs_identity.h"

#include <string.h>

#include "text.h"
#include "trace.h"
#include "winversion.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

// A drive path's root: C:\ .
const size_t DRIVE_ROOT_LENGTH = 3;

// Drive letters that map to a drive letter again: a chain of subst drives
// ends within this many steps, a loop never.
const int MAX_DRIVE_MAPPINGS = 26;

// C: followed by a backslash or the end.
bool Is_Drive_Path(const char* szPath)
{
    return Is_Drive_Letter(szPath[0]) && szPath[1] == ':' && (szPath[2] == '\\' || szPath[2] == '\0');
}

// The length of \\?\, \??\ or \\.\ at the start of szPath (backslashes
// only), else 0: they hand the rest to the object manager as it stands.
size_t Prefix_Length(const char* szPath)
{
    if (szPath[0] != '\\' || szPath[3] != '\\')
        return 0;
    bool bPrefix = (szPath[1] == '\\' && (szPath[2] == '?' || szPath[2] == '.'))
                || (szPath[1] == '?' && szPath[2] == '?');
    return bPrefix ? 4 : 0;
}

// The server and share of \\server\share\rest: the server's length, and
// where the share and the rest begin.
bool Split_Share(const char* szPath, size_t* pnServer, const char** ppShare, const char** ppRest)
{
    const char* pServer = szPath + 2;
    const char* p = pServer;
    while (*p != '\0' && *p != '\\')
        p = CharNextA(p);
    if (p == pServer || *p == '\0')
        return false;
    *pnServer = static_cast<size_t>(p - pServer);
    *ppShare = ++p;
    while (*p != '\0' && *p != '\\')
        p = CharNextA(p);
    if (p == *ppShare)
        return false;
    *ppRest = p;
    return true;
}

// This machine by one of its names: localhost, 127.0.0.1 or its computer
// name.
bool Is_This_Machine(const char* szServer, size_t nServer)
{
    char szName[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD cchName = sizeof(szName);
    const char* const Names[] = { "localhost", "127.0.0.1", GetComputerNameA(szName, &cchName) ? szName : nullptr };
    for (const char* szMachine : Names)
        if (szMachine && strlen(szMachine) == nServer && CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE,
                                                                       szMachine, static_cast<int>(nServer), szServer,
                                                                       static_cast<int>(nServer)) == CSTR_EQUAL)
            return true;
    return false;
}

// \\<this machine>\C$\rest as C:\rest in place; false for any other share.
bool Administrative_Share_As_Drive(char (&szPath)[PATH_SIZE])
{
    size_t nServer;
    const char* pShare;
    const char* pRest;
    if (!Split_Share(szPath, &nServer, &pShare, &pRest) || !Is_This_Machine(szPath + 2, nServer)
        || pRest - pShare != 2 || !Is_Drive_Letter(pShare[0]) || pShare[1] != '$')
        return false;
    char szDrive[PATH_SIZE] = { pShare[0], ':', '\\', '\0' };
    if (!Append_Text(szDrive, sizeof(szDrive), *pRest == '\\' ? pRest + 1 : pRest))
        return false;
    Copy_Text(szPath, sizeof(szPath), szDrive);
    return true;
}

typedef DWORD(WINAPI* QueryDosDeviceProc)(LPCSTR, LPSTR, DWORD);

// The folder that the drive of szPath stands for, when QueryDosDeviceA says
// it is one (subst: "\??\C:\folder"), put in the drive's place. False when
// that folder does not fit or cannot be read whole.
bool Map_Drive_To_Folder(char (&szPath)[PATH_SIZE])
{
    // Looked up at run time: Windows 95 has no such call.
    static const QueryDosDeviceProc pQuery = reinterpret_cast<QueryDosDeviceProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "QueryDosDeviceA")));
    for (int i = 0; pQuery && i < MAX_DRIVE_MAPPINGS; ++i)
    {
        char szDrive[3] = { szPath[0], ':', '\0' };
        char szTarget[2 * PATH_SIZE];
        if (pQuery(szDrive, szTarget, sizeof(szTarget)) == 0)
            return GetLastError() != ERROR_INSUFFICIENT_BUFFER;
        const char* pFolder = szTarget + 4;
        if (strncmp(szTarget, "\\??\\", 4) != 0 || !Is_Drive_Path(pFolder) || pFolder[2] == '\0')
            return true;        // a device: the drive itself
        char szMapped[PATH_SIZE];
        if (!Copy_Text(szMapped, sizeof(szMapped), pFolder))
            return false;
        const char* pLast = Last_Character(szMapped);
        const char* pRest = szPath + 2;
        if (pLast && *pLast == '\\' && *pRest == '\\')
            ++pRest;
        if (!Append_Text(szMapped, sizeof(szMapped), pRest))
            return false;
        Copy_Text(szPath, sizeof(szPath), szMapped);
    }
    return pQuery == nullptr;
}

// No trailing backslash but after a drive.
void Strip_Trailing_Backslashes(char* szPath)
{
    for (const char* pLast; strlen(szPath) > DRIVE_ROOT_LENGTH && (pLast = Last_Character(szPath)) != nullptr
                            && *pLast == '\\';)
        szPath[pLast - szPath] = '\0';
}

// The long and the 8.3 form of a canonical path, each component as its
// directory lists it, from one lookup per component (GetLongPathNameA is
// missing from Windows 95 and NT 4, and GetShortPathNameA would look every
// component up again). Where a component is not found the rest is kept as
// it stands in both; when a form does not fit, both are the path itself.
void Listed_Forms(const char* szFull, char (&szLong)[PATH_SIZE], char (&szShort)[PATH_SIZE])
{
    Copy_Text(szLong, sizeof(szLong), szFull);
    Copy_Text(szShort, sizeof(szShort), szFull);
    szLong[DRIVE_ROOT_LENGTH] = '\0';
    szShort[DRIVE_ROOT_LENGTH] = '\0';
    bool bFits = true;
    const char* p = szFull + DRIVE_ROOT_LENGTH;
    while (bFits && *p != '\0')
    {
        const char* pStart = p;
        while (*p != '\0' && *p != '\\')
            p = CharNextA(p);
        char szPart[PATH_SIZE];
        size_t nPart = static_cast<size_t>(p - pStart);
        memcpy(szPart, pStart, nPart);
        szPart[nPart] = '\0';

        char szProbe[PATH_SIZE];
        WIN32_FIND_DATAA data;
        HANDLE hFind = INVALID_HANDLE_VALUE;
        bool bWild = strpbrk(szPart, "*?") != nullptr;
        if (!bWild && Copy_Text(szProbe, sizeof(szProbe), szLong) && Append_Text(szProbe, sizeof(szProbe), szPart))
            hFind = FindFirstFileA(szProbe, &data);
        if (hFind == INVALID_HANDLE_VALUE)
        {
            bFits = Append_Text(szLong, sizeof(szLong), pStart) && Append_Text(szShort, sizeof(szShort), pStart);
            break;
        }
        FindClose(hFind);
        // A name that is its own 8.3 form has no alias.
        const char* szAlias = data.cAlternateFileName[0] != '\0' ? data.cAlternateFileName : data.cFileName;
        bFits = Append_Text(szLong, sizeof(szLong), data.cFileName) && Append_Text(szShort, sizeof(szShort), szAlias);
        if (bFits && *p != '\0')
        {
            bFits = Append_Text(szLong, sizeof(szLong), "\\") && Append_Text(szShort, sizeof(szShort), "\\");
            ++p;
        }
    }
    if (!bFits)
    {
        Copy_Text(szLong, sizeof(szLong), szFull);
        Copy_Text(szShort, sizeof(szShort), szFull);
    }
}

// A handle to what szPath names, through every link on its way, only to
// look at it (FILE_FLAG_BACKUP_SEMANTICS, so that folders open too), shared
// for everything so that it is in nobody's way.
HANDLE Open_To_Look_At(const char* szPath)
{
    return CreateFileA(szPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileIdentity Identity_Of(const BY_HANDLE_FILE_INFORMATION& info)
{
    FileIdentity identity = { info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow };
    return identity;
}

bool Is_Plain_Directory_Attributes(DWORD dwAttributes)
{
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)
        && !(dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

struct NotedFolder
{
    char szCanonical[PATH_SIZE];
    bool bNoted;
    FileIdentity identity;
    bool bKnown;                // identity holds one
    char szLink[PATH_SIZE];     // the reparse point at or above it then, or empty
};

NotedFolder ComponentDirectory;

} // namespace

CanonicalResult Canonical_Path(const char* szPath, char (&szCanonical)[PATH_SIZE])
{
    szCanonical[0] = '\0';
    char szPlain[PATH_SIZE];
    if (!szPath || !Copy_Text(szPlain, sizeof(szPlain), szPath))
        return CANONICAL_TOO_LONG;
    Use_Backslashes(szPlain);
    size_t nPrefix = Prefix_Length(szPlain);
    if (nPrefix > 0)
    {
        const char* pRest = szPlain + nPrefix;
        if (_strnicmp(pRest, "UNC\\", 4) == 0)
        {
            memmove(szPlain + 2, pRest + 4, strlen(pRest + 4) + 1);     // \\server\share
            szPlain[1] = '\\';
        }
        else if (!Is_Drive_Path(pRest))
            return CANONICAL_REFUSED;       // \\.\COM1, \\?\Volume{...}, \??\GLOBALROOT ...
        else
        {
            memmove(szPlain, pRest, strlen(pRest) + 1);
            if (szPlain[2] == '\0')
                Copy_Text(szPlain + 2, sizeof(szPlain) - 2, "\\");     // the volume: its root
        }
    }
    if (szPlain[0] == '\0')
        return CANONICAL_TOO_LONG;
    char szFull[PATH_SIZE];
    DWORD nLength = GetFullPathNameA(szPlain, sizeof(szFull), szFull, nullptr);
    if (nLength == 0 || nLength >= sizeof(szFull))
        return CANONICAL_TOO_LONG;
    // A device name (C:\x\nul) comes back as \\.\nul, another machine's
    // share as itself.
    if (szFull[0] == '\\' && szFull[1] == '\\' && !Administrative_Share_As_Drive(szFull))
        return CANONICAL_REFUSED;
    if (!Is_Drive_Path(szFull))
        return CANONICAL_REFUSED;
    if (szFull[2] == '\0' && !Append_Text(szFull, sizeof(szFull), "\\"))
        return CANONICAL_TOO_LONG;
    if (!Map_Drive_To_Folder(szFull))
        return CANONICAL_TOO_LONG;
    Strip_Trailing_Backslashes(szFull);
    Copy_Text(szCanonical, sizeof(szCanonical), szFull);
    return CANONICAL_OK;
}

bool Same_File(const FileIdentity& first, const FileIdentity& second)
{
    return first.dwVolume == second.dwVolume && first.dwIndexHigh == second.dwIndexHigh
        && first.dwIndexLow == second.dwIndexLow;
}

bool Folders_Have_Identity()
{
    return TheWindowsVersion.bWinNT != 0;
}

IdentityResult File_Identity(const char* szPath, FileIdentity* pIdentity)
{
    HANDLE hFile = Open_To_Look_At(szPath);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        DWORD dwError = GetLastError();
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ? IDENTITY_ABSENT
                                                                                   : IDENTITY_UNKNOWN;
    }
    BY_HANDLE_FILE_INFORMATION info;
    BOOL bKnown = GetFileInformationByHandle(hFile, &info);
    CloseHandle(hFile);
    if (!bKnown)
        return IDENTITY_UNKNOWN;
    *pIdentity = Identity_Of(info);
    return IDENTITY_KNOWN;
}

void FolderIdentity::Add_Form(const char* szPath)
{
    if (nForms >= MAX_FOLDER_FORMS || !Copy_Text(szForm[nForms], PATH_SIZE, szPath))
        return;
    CharUpperBuffA(szForm[nForms], static_cast<DWORD>(strlen(szForm[nForms])));
    for (int i = 0; i < nForms; ++i)
        if (strcmp(szForm[i], szForm[nForms]) == 0)
            return;
    ++nForms;
}

// The identity of the folder and of each folder above it, cut from its
// canonical text. A level that is not there has none; one that is there but
// gives no handle makes a folder asked about unknown.
bool FolderIdentity::Add_Identities(Role eRole)
{
    char szLevel[PATH_SIZE];
    Copy_Text(szLevel, sizeof(szLevel), szForm[0]);
    for (bool bOwn = true;; bOwn = false)
    {
        FileIdentity identity;
        IdentityResult eIdentity = File_Identity(szLevel, &identity);
        if (eIdentity == IDENTITY_UNKNOWN && eRole == ASKED)
        {
            TRACE("Folder identity -- no handle to %s (error %lu); %s counts as protected.", szLevel,
                  static_cast<unsigned long>(GetLastError()), szForm[0]);
            return false;
        }
        if (eIdentity == IDENTITY_KNOWN && nIds < MAX_FOLDER_LEVELS)
        {
            ids[nIds++] = identity;
            bOwnId = bOwnId || bOwn;
        }
        if (strlen(szLevel) <= DRIVE_ROOT_LENGTH || !Cut_At_Last_Backslash(szLevel))
            return true;
        if (strlen(szLevel) < DRIVE_ROOT_LENGTH)
            Copy_Text(szLevel + 2, sizeof(szLevel) - 2, "\\");
    }
}

bool FolderIdentity::Set(const char* szPath, Role eRole)
{
    nForms = 0;
    nIds = 0;
    bOwnId = false;
    char szCanonical[PATH_SIZE];
    eResult = Canonical_Path(szPath, szCanonical);
    if (eResult != CANONICAL_OK)
    {
        szForm[0][0] = '\0';
        return false;
    }
    Add_Form(szCanonical);
    // A generated 8.3 alias has a tilde.
    if (eRole == ASKED || strchr(szCanonical, '~'))
    {
        char szLong[PATH_SIZE];
        char szShort[PATH_SIZE];
        Listed_Forms(szCanonical, szLong, szShort);
        Add_Form(szLong);
        if (eRole == ASKED)
            Add_Form(szShort);
    }
    if (Folders_Have_Identity() && !Add_Identities(eRole))
    {
        nForms = 0;
        return false;
    }
    return nForms > 0;
}

bool FolderIdentity::operator==(const FolderIdentity& other) const
{
    if (nForms != other.nForms || nIds != other.nIds)
        return false;
    for (int i = 0; i < nForms; ++i)
        if (strcmp(szForm[i], other.szForm[i]) != 0)
            return false;
    return true;
}

bool FolderIdentity::Holds(const FolderIdentity& other) const
{
    for (int i = 0; i < nForms; ++i)
    {
        size_t nLength = strlen(szForm[i]);
        bool bRoot = nLength == DRIVE_ROOT_LENGTH;
        for (int j = 0; j < other.nForms; ++j)
        {
            const char* szOther = other.szForm[j];
            if (strncmp(szOther, szForm[i], nLength) != 0)
                continue;
            if (szOther[nLength] == '\0' || bRoot || szOther[nLength] == '\\')
                return true;
        }
    }
    if (!bOwnId)
        return false;
    for (int j = 0; j < other.nIds; ++j)
        if (Same_File(ids[0], other.ids[j]))
            return true;
    return false;
}

bool Is_Reparse_Point(const char* szPath)
{
    DWORD dwAttributes = GetFileAttributesA(szPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool Reparse_Point_At_Or_Above(const char* szPath, char (&szLink)[PATH_SIZE])
{
    szLink[0] = '\0';
    char szLevel[PATH_SIZE];
    if (!Copy_Text(szLevel, sizeof(szLevel), szPath))
        return false;
    while (strlen(szLevel) > DRIVE_ROOT_LENGTH)
    {
        if (Is_Reparse_Point(szLevel))
            return Copy_Text(szLink, sizeof(szLink), szLevel);
        if (!Cut_At_Last_Backslash(szLevel))
            break;
    }
    return false;
}

typedef DWORD(WINAPI* FinalPathProc)(HANDLE, LPSTR, DWORD, DWORD);

bool Final_Path(const char* szPath, char (&szFinal)[PATH_SIZE])
{
    szFinal[0] = '\0';
    // Vista and later.
    static const FinalPathProc pFinal = reinterpret_cast<FinalPathProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "GetFinalPathNameByHandleA")));
    if (!pFinal)
        return false;
    HANDLE hFile = Open_To_Look_At(szPath);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    char szName[PATH_SIZE];
    DWORD nLength = pFinal(hFile, szName, sizeof(szName), 0);
    CloseHandle(hFile);
    return nLength > 0 && nLength < sizeof(szName) && Canonical_Path(szName, szFinal) == CANONICAL_OK;
}

void Note_Component_Directory(const char* szDir)
{
    NotedFolder& noted = ComponentDirectory;
    noted.bNoted = szDir && Canonical_Path(szDir, noted.szCanonical) == CANONICAL_OK;
    noted.bKnown = noted.bNoted && Folders_Have_Identity()
                && File_Identity(noted.szCanonical, &noted.identity) == IDENTITY_KNOWN;
    if (noted.bNoted)
        Reparse_Point_At_Or_Above(noted.szCanonical, noted.szLink);
}

namespace {

bool Is_Noted(const char* szDir)
{
    char szCanonical[PATH_SIZE];
    return ComponentDirectory.bNoted && Canonical_Path(szDir, szCanonical) == CANONICAL_OK
        && lstrcmpiA(szCanonical, ComponentDirectory.szCanonical) == 0;
}

} // namespace

const FileIdentity* Noted_Identity(const char* szDir)
{
    return ComponentDirectory.bKnown && Is_Noted(szDir) ? &ComponentDirectory.identity : nullptr;
}

bool Leads_Elsewhere(const char* szDir)
{
    if (!Is_Noted(szDir))
        return false;
    // A link where there was none, or another one: on Windows 95 and 98,
    // which tell no identity, that is what shows a swap (under Wine).
    char szLink[PATH_SIZE];
    Reparse_Point_At_Or_Above(ComponentDirectory.szCanonical, szLink);
    if (lstrcmpiA(szLink, ComponentDirectory.szLink) != 0)
        return true;
    FileIdentity now;
    return ComponentDirectory.bKnown && File_Identity(ComponentDirectory.szCanonical, &now) == IDENTITY_KNOWN
        && !Same_File(ComponentDirectory.identity, now);
}

bool Is_Plain_Directory(const char* szFolder)
{
    return Is_Plain_Directory_Attributes(GetFileAttributesA(szFolder));
}

bool HeldFolder::Hold(const char* szFolder, const FileIdentity* pExpected)
{
    Release();
    if (!Is_Plain_Directory(szFolder))
        return false;
    if (!Folders_Have_Identity())
        return true;
    // Without FILE_SHARE_DELETE: nobody renames it while it is held.
    hFolder = CreateFileA(szFolder, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (hFolder == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(hFolder, &info)
        || !Is_Plain_Directory_Attributes(info.dwFileAttributes)
        // Wine opens a link's target whatever the flag says: the path,
        // looked at again now that the folder is held, must still be none.
        || !Is_Plain_Directory(szFolder) || (pExpected && !Same_File(*pExpected, Identity_Of(info))))
    {
        Release();
        return false;
    }
    return true;
}

void HeldFolder::Release()
{
    if (hFolder != INVALID_HANDLE_VALUE)
        CloseHandle(hFolder);
    hFolder = INVALID_HANDLE_VALUE;
}
