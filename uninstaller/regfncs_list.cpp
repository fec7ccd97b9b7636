// The reader of the uninstall list: one file name per line, each line ended
// by a CR and the byte after it, read into the sorted vector UnlinkFiles.
#include "regfncs.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "findfile.h"
#include "listfile.h"
#include "listparse.h"
#include "paths.h"
#include "text.h"

FileEntryVector* UnlinkFiles = nullptr;
const char UninstallListName[] = "Sweepnet.RML";

namespace {

// Reads the whole file into a buffer with a NUL after the data. Null when the
// file cannot be opened, its size is unknown, or it cannot be read at once.
char* Load_List(const char* szPath, size_t* pnSize)
{
    ListFile file;
    if (!file.Open(szPath, ListFile::MODE_READ))
        return nullptr;
    char* pData = nullptr;
    int nSize = file.Size();
    if (nSize >= 0)
        pData = static_cast<char*>(malloc(static_cast<size_t>(nSize) + 1));
    if (pData)
    {
        if (file.Read(pData, nSize) == nSize)
        {
            pData[nSize] = '\0';
            *pnSize = static_cast<size_t>(nSize);
        }
        else
        {
            free(pData);
            pData = nullptr;
        }
    }
    file.Close();
    return pData;
}

} // namespace

int Read_Uninstall_List(const char* szDirectory)
{
    if (!szDirectory || szDirectory[0] == '\0')
        return 0;

    // The directory with its backslash, then the list in it; a path that
    // does not fit is not looked for.
    char szListDir[PATH_SIZE];
    char szPath[PATH_SIZE];
    if (!Join_Path(szListDir, sizeof(szListDir), szDirectory, "")
        || !Join_Path(szPath, sizeof(szPath), szListDir, UninstallListName))
        return 0;

    if (!Find_Anything(szPath))
        return 0;

    size_t nSize = 0;
    char* pData = Load_List(szPath, &nSize);

    FileEntryVector* pVector = new (std::nothrow) FileEntryVector();
    if (!pVector)
    {
        free(pData);
        return 0;
    }
    delete UnlinkFiles;
    UnlinkFiles = pVector;
    UnlinkFiles->nGrowBy = 1;

    if (pData)
    {
        Parse_Uninstall_List(UnlinkFiles, pData, nSize, szListDir);
        free(pData);
    }
    return UnlinkFiles->nUsed;
}
