// Which names a directory holds, learnt from one listing of it, so that a
// long run of deletions asks only for names that are there. Looking up a
// name that is not there reads the whole directory on FAT and under Wine
// (both search it for the name in other letter case), so a run of such
// lookups grows with the square of the directory's size.
#ifndef SWEEPNET_REGFNCS_NAMES_H
#define SWEEPNET_REGFNCS_NAMES_H

#include <stddef.h>

#include <string>
#include <vector>

#include "paths.h"

// True for a name that the platform strips or expands before it looks it
// up: an empty one, one ending in a dot or blank, one holding wildcards or
// other characters that no file name may hold.
bool Is_Name_Read_Otherwise(const char* szName);

// szText in upper case, in place, as the code page folds it: the key under
// which names that differ only in letter case meet.
void Upper_Case(char* szText);

class DirectoryNames
{
public:
    // False only when the file that szPath names is certainly not in its
    // directory: neither a long nor an 8.3 name there matches the last
    // component of szPath, letter case aside. True whenever that cannot be
    // told: a name that the platform would read otherwise (a trailing dot or
    // blank, wildcards or other reserved characters), a directory that
    // cannot be listed whole, or one that holds a name the code page cannot
    // show. The first question about a directory lists it.
    bool May_Exist(const char* szPath);

    // The file that szPath names is gone: its names no longer match.
    void Forget(const char* szPath);

private:
    struct NameKey
    {
        size_t nOffset;     // of the upper-cased name in sKeys
        size_t nFile;       // which listed entry it names
    };

    struct Listing
    {
        std::string sDirectory;     // as it stands in front of the name in a path
        bool bComplete = false;     // every name seen as the file system holds it
        std::string sKeys;          // upper-cased names, each ended by a NUL
        std::vector<NameKey> keys;  // in the order of their names
        std::vector<bool> gone;     // by listed entry
    };

    struct KeyOrder;

    bool Split(const char* szPath, char (&szDirectory)[PATH_SIZE], char (&szKey)[PATH_SIZE]);
    Listing* Find_Listing(const char* szDirectory);
    Listing* Make_Listing(const char* szDirectory);
    // The keys equal to szKey, as a range of indexes into keys.
    void Equal_Keys(const Listing& listing, const char* szKey, size_t* pnFirst, size_t* pnEnd) const;

    std::vector<Listing> listings;
};

#endif
