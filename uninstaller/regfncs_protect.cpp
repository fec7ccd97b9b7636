// The folders that no removal step may empty or remove: the roots, the
// Windows and system directories, the temporary directories, the shell's
// folders, the Program Files directory and the user's profile, and every
// folder above one of them. Whatever the registry says the component's
// folders are, these stay.
//
// The list is built once per run. Folders are compared as full paths,
// case-insensitively, in their long and their 8.3 form, so that "..", "."
// and short names cannot hide a protected folder.
#include "regfncs.h"

#include <string.h>

#include "paths.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";
const char CURRENT_VERSION_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion";

enum
{
    MAX_PROTECTED = 96,     // Shell Folders hold some 30 values in each root
    MAX_FORMS = 3           // full, long and 8.3
};

bool Is_Separator(char c)
{
    return c == '\\' || c == '/';
}

bool Is_Drive_Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One folder in each form it is known by, upper-cased, without a trailing
// backslash unless it is a root (C:\).
class FolderForms
{
public:
    // A folder to check gets its full, long and 8.3 forms. A protected one
    // gets its full form, and its long form when that has an alias in it:
    // whichever form the folder to check was written in, one of its forms
    // then meets the protected folder's, at a third of the lookups for the
    // list built at every start.
    bool Set(const char* szPath, bool bAllForms);
    bool Holds(const FolderForms& other) const;

private:
    char szForm[MAX_FORMS][PATH_SIZE];
    int nForms;

    void Add_Form(const char* szPath);
};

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

// The full path of szPath in szFull: "." and ".."
// resolved, a \\?\ or \\.\ prefix taken away, no trailing backslash but
// after a drive. False when it cannot be had whole.
bool Full_Path(const char* szPath, char (&szFull)[PATH_SIZE])
{
    char szPlain[PATH_SIZE];
    if (!Copy_Text(szPlain, sizeof(szPlain), szPath))
        return false;
    if (Is_Separator(szPlain[0]) && Is_Separator(szPlain[1]) && (szPlain[2] == '?' || szPlain[2] == '.')
        && Is_Separator(szPlain[3]))
    {
        if (_strnicmp(szPlain + 4, "UNC", 3) == 0 && Is_Separator(szPlain[7]))
            memmove(szPlain + 1, szPlain + 7, strlen(szPlain + 7) + 1);     // \\server\share
        else
            memmove(szPlain, szPlain + 4, strlen(szPlain + 4) + 1);
    }
    if (szPlain[0] == '\0')
        return false;
    DWORD nLength = GetFullPathNameA(szPlain, sizeof(szFull), szFull, nullptr);
    if (nLength == 0 || nLength >= sizeof(szFull))
        return false;
    size_t nRoot = Root_Length(szFull);
    while (nLength > nRoot && nLength > 0 && Is_Separator(szFull[nLength - 1]))
        szFull[--nLength] = '\0';
    return true;
}

// The long and the 8.3 form of a full path, each component as its
// directory lists it, from one lookup per component (GetLongPathNameA is
// missing from Windows 95 and NT 4, and GetShortPathNameA would look every
// component up again). Where a component is not found the rest is kept as
// it stands in both; when a form does not fit, both are the full path.
void Listed_Forms(const char* szFull, char (&szLong)[PATH_SIZE], char (&szShort)[PATH_SIZE])
{
    size_t nRoot = Root_Length(szFull);
    if (nRoot == 0 || !Copy_Text(szLong, sizeof(szLong), szFull) || !Copy_Text(szShort, sizeof(szShort), szFull))
    {
        Copy_Text(szLong, sizeof(szLong), szFull);
        Copy_Text(szShort, sizeof(szShort), szFull);
        return;
    }
    szLong[nRoot] = '\0';
    szShort[nRoot] = '\0';
    bool bFits = true;
    const char* p = szFull + nRoot;
    while (bFits && *p != '\0')
    {
        const char* pStart = p;
        while (*p != '\0' && !Is_Separator(*p))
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

void FolderForms::Add_Form(const char* szPath)
{
    if (nForms >= MAX_FORMS || !Copy_Text(szForm[nForms], PATH_SIZE, szPath))
        return;
    CharUpperBuffA(szForm[nForms], static_cast<DWORD>(strlen(szForm[nForms])));
    for (int i = 0; i < nForms; ++i)
        if (strcmp(szForm[i], szForm[nForms]) == 0)
            return;
    ++nForms;
}

bool FolderForms::Set(const char* szPath, bool bAllForms)
{
    nForms = 0;
    char szFull[PATH_SIZE];
    if (!szPath || !Full_Path(szPath, szFull))
        return false;
    Add_Form(szFull);
    // A generated 8.3 alias has a tilde.
    if (bAllForms || strchr(szFull, '~'))
    {
        char szLong[PATH_SIZE];
        char szShort[PATH_SIZE];
        Listed_Forms(szFull, szLong, szShort);
        Add_Form(szLong);
        if (bAllForms)
            Add_Form(szShort);
    }
    return nForms > 0;
}

// True when this folder is the other or lies above it, in any form.
bool FolderForms::Holds(const FolderForms& other) const
{
    for (int i = 0; i < nForms; ++i)
    {
        size_t nLength = strlen(szForm[i]);
        bool bRoot = nLength > 0 && Is_Separator(szForm[i][nLength - 1]);
        for (int j = 0; j < other.nForms; ++j)
        {
            const char* szOther = other.szForm[j];
            if (strncmp(szOther, szForm[i], nLength) != 0)
                continue;
            if (szOther[nLength] == '\0' || bRoot || Is_Separator(szOther[nLength]))
                return true;
        }
    }
    return false;
}

class ProtectedFolders
{
public:
    void Build();
    bool Holds_One(const FolderForms& folder);

private:
    FolderForms folders[MAX_PROTECTED];
    int nFolders = 0;
    bool bBuilt = false;

    void Add(const char* szPath);
    void Add_Variable(const char* szName);
    void Add_Values(HKEY hRoot, const char* szKey, const char* szOnly);
};

ProtectedFolders TheProtectedFolders;

void ProtectedFolders::Add(const char* szPath)
{
    if (nFolders >= MAX_PROTECTED)
    {
        TRACE("Protected folders -- list full, %s not added.", szPath);
        return;
    }
    if (Is_Absolute_Path(szPath) && folders[nFolders].Set(szPath, false))
        ++nFolders;
}

void ProtectedFolders::Add_Variable(const char* szName)
{
    char szValue[PATH_SIZE];
    DWORD nLength = GetEnvironmentVariableA(szName, szValue, sizeof(szValue));
    if (nLength > 0 && nLength < sizeof(szValue))
        Add(szValue);
}

// Every text value of the key, or only szOnly when it is given.
void ProtectedFolders::Add_Values(HKEY hRoot, const char* szKey, const char* szOnly)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, szKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i)
    {
        char szName[PATH_SIZE];
        char szValue[PATH_SIZE + 1];
        DWORD cchName = sizeof(szName);
        DWORD cbValue = PATH_SIZE;
        DWORD dwType = 0;
        LONG nResult = RegEnumValueA(hKey, i, szName, &cchName, nullptr, &dwType,
                                     reinterpret_cast<BYTE*>(szValue), &cbValue);
        if (nResult == ERROR_NO_MORE_ITEMS)
            break;
        if (nResult != ERROR_SUCCESS || cbValue > PATH_SIZE)
            continue;       // a value too long for a path names no folder
        if (szOnly && lstrcmpiA(szName, szOnly) != 0)
            continue;
        szValue[cbValue] = '\0';
        Add(szValue);
    }
    RegCloseKey(hKey);
}

void ProtectedFolders::Build()
{
    nFolders = 0;
    bBuilt = true;
    char szPath[PATH_SIZE];
    UINT nLength = GetWindowsDirectoryA(szPath, sizeof(szPath));
    if (nLength > 0 && nLength < sizeof(szPath))
    {
        Add(szPath);
        char szTemp[PATH_SIZE];
        if (Join_Path(szTemp, sizeof(szTemp), szPath, "TEMP"))
            Add(szTemp);
    }
    nLength = GetSystemDirectoryA(szPath, sizeof(szPath));
    if (nLength > 0 && nLength < sizeof(szPath))
        Add(szPath);
    DWORD nTemp = GetTempPathA(sizeof(szPath), szPath);
    if (nTemp > 0 && nTemp < sizeof(szPath))
        Add(szPath);
    Add_Variable("TEMP");
    Add_Variable("TMP");
    Add_Variable("USERPROFILE");
    Add_Values(HKEY_LOCAL_MACHINE, ShellFoldersKey, nullptr);
    Add_Values(HKEY_CURRENT_USER, ShellFoldersKey, nullptr);
    Add_Values(HKEY_LOCAL_MACHINE, CURRENT_VERSION_KEY, "ProgramFilesDir");
    TRACE("Protected folders -- %d.", nFolders);
}

bool ProtectedFolders::Holds_One(const FolderForms& folder)
{
    if (!bBuilt)
        Build();
    for (int i = 0; i < nFolders; ++i)
        if (folder.Holds(folders[i]))
            return true;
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
    if (Is_Root_Directory(szFolder))
        return true;
    FolderForms folder;
    if (!folder.Set(szFolder, true))
        return true;        // cannot tell: nothing of it is removed
    if (TheProtectedFolders.Holds_One(folder))
        return true;
    if (!szOther || szOther[0] == '\0')
        return false;
    FolderForms other;
    return !other.Set(szOther, true) || folder.Holds(other);
}

bool Lies_Below(const char* szFolder, const char* szAbove)
{
    FolderForms folder;
    FolderForms above;
    if (!szAbove || !folder.Set(szFolder, true) || !above.Set(szAbove, true))
        return false;
    return above.Holds(folder) && !folder.Holds(above);
}

bool Holds_Folder(const char* szFolder, const char* szOther)
{
    if (!szOther || szOther[0] == '\0')
        return false;
    FolderForms folder;
    FolderForms other;
    if (!folder.Set(szFolder, true) || !other.Set(szOther, true))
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
