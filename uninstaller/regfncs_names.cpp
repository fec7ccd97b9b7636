#include "regfncs_names.h"

#include <windows.h>

#include <string.h>

#include <algorithm>
#include <new>

#include "paths.h"
#include "text.h"

namespace {

// Characters that make the platform read a name as something else than the
// file of that name: wildcards, stream and device separators, and the rest
// of what no file name may hold.
bool Is_Reserved(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || strchr("<>:\"|?*", c) != nullptr;
}

bool Has_Character(const char* szText, bool (*pTest)(char))
{
    for (const char* p = szText; *p != '\0'; p = CharNextA(p))
        if (pTest(*p))
            return true;
    return false;
}

bool Is_Question_Mark(char c)
{
    return c == '?';
}

} // namespace

void Upper_Case(char* szText)
{
    DWORD nLength = static_cast<DWORD>(strlen(szText));
    if (nLength > 0)
        CharUpperBuffA(szText, nLength);
}

bool Is_Name_Read_Otherwise(const char* szName)
{
    const char* pLast = Last_Character(szName);
    return !pLast || *pLast == '.' || *pLast == ' ' || Has_Character(szName, Is_Reserved);
}

// Keys in ascending byte order, and against a key text.
struct DirectoryNames::KeyOrder
{
    const char* pKeys;

    bool operator()(const NameKey& left, const NameKey& right) const
    {
        return strcmp(pKeys + left.nOffset, pKeys + right.nOffset) < 0;
    }
    bool operator()(const NameKey& left, const char* szKey) const
    {
        return strcmp(pKeys + left.nOffset, szKey) < 0;
    }
    bool operator()(const char* szKey, const NameKey& right) const
    {
        return strcmp(szKey, pKeys + right.nOffset) < 0;
    }
};

bool DirectoryNames::Split(const char* szPath, char (&szDirectory)[PATH_SIZE], char (&szKey)[PATH_SIZE])
{
    char szDrive[PATH_DRIVE_SIZE];
    char szDir[PATH_PART_SIZE];
    char szName[PATH_PART_SIZE];
    char szExt[PATH_PART_SIZE];
    return szPath && Split_Path(szPath, szDrive, szDir, szName, szExt)
        && Make_Path(szDirectory, sizeof(szDirectory), szDrive, szDir, nullptr, nullptr)
        && Make_Path(szKey, sizeof(szKey), nullptr, nullptr, szName, szExt);
}

DirectoryNames::Listing* DirectoryNames::Find_Listing(const char* szDirectory)
{
    for (Listing& listing : listings)
        if (listing.sDirectory == szDirectory)
            return &listing;
    return nullptr;
}

DirectoryNames::Listing* DirectoryNames::Make_Listing(const char* szDirectory)
{
    listings.emplace_back();
    Listing& listing = listings.back();
    listing.sDirectory = szDirectory;

    // The directory text ends with its separator (or is a bare drive).
    char szPattern[PATH_SIZE];
    if (!Copy_Text(szPattern, sizeof(szPattern), szDirectory) || !Append_Text(szPattern, sizeof(szPattern), "*.*"))
        return &listing;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(szPattern, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return &listing;

    // A name holding a question mark stands for characters the code page
    // cannot show; names that the file system would match to it are unknown.
    bool bShowable = true;
    bool bEnded = false;
    size_t nFile = 0;
    try
    {
        do
        {
            const char* Names[2] = { data.cFileName, data.cAlternateFileName };
            size_t nFirstKey = listing.keys.size();
            for (const char* szName : Names)
            {
                char szKey[sizeof(data.cFileName)];
                if (szName[0] == '\0' || !Copy_Text(szKey, sizeof(szKey), szName))
                    continue;
                bShowable = bShowable && !Has_Character(szName, Is_Question_Mark);
                Upper_Case(szKey);
                if (listing.keys.size() > nFirstKey
                    && strcmp(listing.sKeys.c_str() + listing.keys.back().nOffset, szKey) == 0)
                    continue;       // the 8.3 name is the long name
                listing.keys.push_back({ listing.sKeys.size(), nFile });
                listing.sKeys.append(szKey, strlen(szKey) + 1);
            }
            ++nFile;
        } while (FindNextFileA(hFind, &data));
        bEnded = GetLastError() == ERROR_NO_MORE_FILES;
        listing.gone.assign(nFile, false);
    }
    catch (const std::bad_alloc&)
    {
        // Without room for the names every name may be there.
        bEnded = false;
    }
    FindClose(hFind);

    if (bEnded && bShowable)
    {
        std::sort(listing.keys.begin(), listing.keys.end(), KeyOrder{ listing.sKeys.c_str() });
        listing.bComplete = true;
    }
    else
    {
        listing.keys = std::vector<NameKey>();
        listing.sKeys = std::string();
    }
    return &listing;
}

void DirectoryNames::Equal_Keys(const Listing& listing, const char* szKey, size_t* pnFirst, size_t* pnEnd) const
{
    const char* pKeys = listing.sKeys.c_str();
    auto range = std::equal_range(listing.keys.begin(), listing.keys.end(), szKey, KeyOrder{ pKeys });
    *pnFirst = static_cast<size_t>(range.first - listing.keys.begin());
    *pnEnd = static_cast<size_t>(range.second - listing.keys.begin());
}

bool DirectoryNames::May_Exist(const char* szPath)
{
    char szDirectory[PATH_SIZE];
    char szKey[PATH_SIZE];
    if (!Split(szPath, szDirectory, szKey) || Is_Name_Read_Otherwise(szKey))
        return true;
    Listing* pListing = Find_Listing(szDirectory);
    if (!pListing)
    {
        try
        {
            pListing = Make_Listing(szDirectory);
        }
        catch (const std::bad_alloc&)
        {
            return true;
        }
    }
    if (!pListing->bComplete)
        return true;

    Upper_Case(szKey);
    size_t nFirst;
    size_t nEnd;
    Equal_Keys(*pListing, szKey, &nFirst, &nEnd);
    for (size_t i = nFirst; i < nEnd; ++i)
        if (!pListing->gone[pListing->keys[i].nFile])
            return true;
    return false;
}

void DirectoryNames::Forget(const char* szPath)
{
    char szDirectory[PATH_SIZE];
    char szKey[PATH_SIZE];
    if (!Split(szPath, szDirectory, szKey))
        return;
    Listing* pListing = Find_Listing(szDirectory);
    if (!pListing || !pListing->bComplete)
        return;

    // Names that differ only in letter case can be two files (a file system
    // that keeps case apart); which of them went cannot be told.
    Upper_Case(szKey);
    size_t nFirst;
    size_t nEnd;
    Equal_Keys(*pListing, szKey, &nFirst, &nEnd);
    if (nEnd - nFirst == 1)
        pListing->gone[pListing->keys[nFirst].nFile] = true;
}
