#include "listfile.h"

#include <string.h>

#include "text.h"

char szOpenPrefix[PATH_SIZE];
char szRetryPrefix[PATH_SIZE];

namespace {

const char* const ModeStrings[] = { "rb", "wb", "r+b", "a", "w+b" };

// The prefix and the name joined in szPath; false when they do not fit, so
// that a cut name is never opened.
bool Build_Name(char* szPath, size_t cchPath, const char* szPrefix, const char* szFile)
{
    return Copy_Text(szPath, cchPath, szPrefix) && Append_Text(szPath, cchPath, szFile);
}

} // namespace

ListFile::ListFile() : pStream(nullptr), Status(), szName(), bOpen(false)
{
}

ListFile::~ListFile()
{
    pStream = nullptr;
    bOpen = false;
    szName[0] = '\0';
}

bool ListFile::Open(const char* szFile, int nMode)
{
    // A second stream would lose the first one.
    if (!szFile || bOpen || nMode < 0 || nMode >= static_cast<int>(sizeof(ModeStrings) / sizeof(ModeStrings[0])))
        return false;

    char szPath[PATH_SIZE];
    FILE* pFile = nullptr;
    if (Build_Name(szPath, sizeof(szPath), szOpenPrefix, szFile))
        pFile = fopen(szPath, ModeStrings[nMode]);
    if (!pFile && Build_Name(szPath, sizeof(szPath), szRetryPrefix, szFile))
        pFile = fopen(szPath, ModeStrings[nMode]);
    if (!pFile)
        return false;

    pStream = pFile;
    // A size that cannot be learnt is reported as unknown, never guessed.
    if (_stat(szPath, &Status) != 0)
    {
        memset(&Status, 0, sizeof(Status));
        Status.st_size = -1;
    }
    Copy_Text(szName, sizeof(szName), szPath);
    bOpen = true;
    return true;
}

bool ListFile::Close()
{
    if (!pStream || !bOpen)
        return false;
    int nResult = fclose(pStream);
    pStream = nullptr;
    bOpen = false;
    return nResult == 0;
}

int ListFile::Read(void* pBuffer, int nBytes)
{
    if (!pStream || !bOpen || !pBuffer || nBytes <= 0)
        return 0;
    return fread(pBuffer, static_cast<size_t>(nBytes), 1, pStream) == 1 ? nBytes : 0;
}

int ListFile::Size() const
{
    if (!pStream || !bOpen || Status.st_size < 0)
        return -1;
    return static_cast<int>(Status.st_size);
}
