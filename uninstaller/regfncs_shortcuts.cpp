// The component's own shortcuts. A link folder value may name a folder that
// others use too (another program's group, the Programs folder itself), so
// the link step deletes only the shortcuts whose target the run removes:
// anything in a component directory removed as a tree, or a listed file
// directly in one removed file by file. Every other file, a shortcut that
// cannot be read among them, is someone else's.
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

// A listed entry names szName as the file it deletes (the last component of
// its file name, as Remove_Program_Files takes it), letter case aside.
bool Is_Listed_Name(const char* szName)
{
    if (!UnlinkFiles || !UnlinkFiles->pEntries || szName[0] == '\0')
        return false;
    for (int i = 0; i < UnlinkFiles->nUsed; ++i)
    {
        char szListedName[PATH_PART_SIZE];
        char szListedExt[PATH_PART_SIZE];
        char szListed[2 * PATH_PART_SIZE];
        if (Split_Path(UnlinkFiles->pEntries[i].szFileName, nullptr, nullptr, szListedName, szListedExt)
            && Copy_Text(szListed, sizeof(szListed), szListedName) && Append_Text(szListed, sizeof(szListed), szListedExt)
            && lstrcmpiA(szListed, szName) == 0)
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
    if (!DestinationShared)
        return Lies_Within(szFull, DestinationDir);

    // Only the listed files go from a folder shared with others.
    Strip_Backslash(szFull);
    const char* szName = Last_Component(szFull);
    char szFolder[PATH_SIZE];
    if (szName == szFull || !Copy_Text(szFolder, sizeof(szFolder), szFull))
        return false;
    szFolder[szName - szFull] = '\0';
    if (!Lies_Within(szFolder, DestinationDir) || !Lies_Within(DestinationDir, szFolder))
        return false;
    // A wildcard would find some other file of the folder.
    WIN32_FIND_DATAA data;
    HANDLE hFind = strpbrk(szName, "*?") ? INVALID_HANDLE_VALUE : FindFirstFileA(szFull, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return Is_Listed_Name(szName);
    FindClose(hFind);
    return Is_Listed_Name(data.cFileName) || (data.cAlternateFileName[0] != '\0' && Is_Listed_Name(data.cAlternateFileName));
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
