// The component's own shortcuts. A link folder value may name a folder that
// others use too (another program's group, the Programs folder itself), so
// the link step deletes only the shortcuts whose target the run removes
// (anything in a component directory removed as a tree, or a listed file in
// one removed file by file) or that a moved install left (a target that is
// gone, named as a file of the component's). Every other file, a shortcut
// that cannot be read among them, is someone else's.
#include "regfncs.h"

#include <string.h>

#include <new>

#include "linkparse.h"
#include "listparse.h"
#include "paths.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

// The most of a link file that is read: its header, the largest item list
// and room for the LinkInfo after it.
const DWORD SHORTCUT_READ_SIZE = 0x4C + 2 + 0xFFFF + 0x2000;

const char LINK_EXTENSION[] = ".lnk";

bool Has_Link_Extension(const char* szName)
{
    size_t nLength = strlen(szName);
    size_t nExtension = sizeof(LINK_EXTENSION) - 1;
    return nLength > nExtension && lstrcmpiA(szName + nLength - nExtension, LINK_EXTENSION) == 0;
}

// The last component of szPath; szPath itself when it has no separator.
const char* Last_Component(const char* szPath)
{
    const char* pName = szPath;
    for (const char* p = szPath; *p != '\0'; p = Next_Character(p))
        if (*p == '\\' || *p == '/')
            pName = p + 1;
    return pName;
}

// A listed line names szFull, a file below the component directory: a line
// whose last component is szName or szAltName (its 8.3 form, may be empty)
// and whose path there is szFull's file.
bool Is_Listed_File(const char* szFull, const char* szName, const char* szAltName)
{
    if (!UnlinkFiles || !UnlinkFiles->pEntries)
        return false;
    for (int i = 0; i < UnlinkFiles->nUsed; ++i)
    {
        const char* szLine = UnlinkFiles->pEntries[i].szFileName;
        const char* szLast = Last_Component(szLine);
        if (lstrcmpiA(szLast, szName) != 0 && (szAltName[0] == '\0' || lstrcmpiA(szLast, szAltName) != 0))
            continue;
        char szListed[PATH_SIZE];
        if (Listed_File_Path(DestinationDir, szLine, szListed) && Lies_Within(szFull, szListed)
            && Lies_Within(szListed, szFull))
            return true;
    }
    return false;
}

// The last nComponents components of szPath, or null when it has fewer
// below its root.
const char* Last_Components(const char* szPath, int nComponents)
{
    const char* separators[PATH_SIZE];
    int nSeparators = 0;
    for (const char* p = szPath; *p != '\0'; p = Next_Character(p))
        if (*p == '\\')
            separators[nSeparators++] = p;
    return nSeparators >= nComponents ? separators[nSeparators - nComponents] + 1 : nullptr;
}

// A file of the component wherever it was: szFull's last components are a
// listed line (slashes as backslashes), or its name is one of the
// component's programs.
bool Names_Component_File(const char* szFull)
{
    if (Is_Component_Program(Last_Component(szFull)))
        return true;
    if (!UnlinkFiles || !UnlinkFiles->pEntries)
        return false;
    for (int i = 0; i < UnlinkFiles->nUsed; ++i)
    {
        char szLine[PATH_SIZE];
        if (!Is_Relative_Below(UnlinkFiles->pEntries[i].szFileName)
            || !Copy_Text(szLine, sizeof(szLine), UnlinkFiles->pEntries[i].szFileName))
            continue;
        Use_Backslashes(szLine);
        int nComponents = 1;
        for (const char* p = szLine; *p != '\0'; p = Next_Character(p))
            nComponents += *p == '\\' ? 1 : 0;
        const char* szTail = Last_Components(szFull, nComponents);
        if (szTail && lstrcmpiA(szTail, szLine) == 0)
            return true;
    }
    return false;
}

} // namespace

bool Read_Shortcut_Target(const char* szFile, char (&szTarget)[PATH_SIZE])
{
    szTarget[0] = '\0';
    HANDLE hFile = CreateFileA(szFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    unsigned char* pData = new (std::nothrow) unsigned char[SHORTCUT_READ_SIZE];
    DWORD nRead = 0;
    bool bRead = pData != nullptr;
    while (bRead && nRead < SHORTCUT_READ_SIZE)
    {
        DWORD nChunk = 0;
        bRead = ReadFile(hFile, pData + nRead, SHORTCUT_READ_SIZE - nRead, &nChunk, nullptr) != FALSE;
        if (!bRead || nChunk == 0)
            break;
        nRead += nChunk;
    }
    CloseHandle(hFile);
    bool bParsed = bRead && Parse_Shortcut_Target(pData, nRead, szTarget);
    delete[] pData;
    return bParsed;
}

bool Is_Component_Target(const char* szTarget)
{
    if (DestinationDir[0] == '\0' || !Is_Absolute_Path(szTarget))
        return false;
    // ".." and "." taken as the shell takes them.
    char szFull[PATH_SIZE];
    DWORD nLength = GetFullPathNameA(szTarget, sizeof(szFull), szFull, nullptr);
    if (nLength == 0 || nLength >= sizeof(szFull))
        return false;
    if (Levels_Below_Root(szFull) > 0)
        Strip_Backslash(szFull);
    // A wildcard would find some other file.
    if (strpbrk(szFull, "*?"))
        return false;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(szFull, &data);
    bool bExists = hFind != INVALID_HANDLE_VALUE;
    if (bExists)
        FindClose(hFind);

    if (!DestinationShared ? Lies_Within(szFull, DestinationDir)
                           : bExists && Is_Listed_File(szFull, data.cFileName, data.cAlternateFileName))
        return true;
    // The shortcut of an install that was moved: it points to where the
    // component's file was.
    if (bExists || !Names_Component_File(szFull))
        return false;
    TRACE("Remove_LNK_Files -- %s is gone, and it names a file of the component's.", szFull);
    return true;
}

bool Is_Component_Shortcut(const char* szFile)
{
    const char* szName = Last_Component(szFile);
    // Opened by name, a device's name would reach the device.
    if (!Has_Link_Extension(szName) || Is_Device_Name(szName))
        return false;
    char szTarget[PATH_SIZE];
    if (!Read_Shortcut_Target(szFile, szTarget))
    {
        TRACE("Remove_LNK_Files -- %s cannot be read as a shortcut.", szFile);
        return false;
    }
    bool bOwn = Is_Component_Target(szTarget);
    if (!bOwn)
        TRACE("Remove_LNK_Files -- %s points to %s, not the component's.", szFile, szTarget);
    return bOwn;
}
