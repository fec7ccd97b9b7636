// The records of the listed files and the sorted vector that holds them.
#ifndef SWEEPNET_FILEENTRY_H
#define SWEEPNET_FILEENTRY_H

#include <windows.h>

#include "paths.h"

struct FileEntry
{
    char szDirectory[PATH_SIZE];      // ends with a backslash as the reader fills it
    char szFileName[256];       // relative to szDirectory; may be empty
    DWORD dwReserved1;
    DWORD dwReserved2;
};

// Ordinal comparison of two names: unsigned bytes, no case folding.
int Compare_Names(const char* szLeft, const char* szRight);

class FileEntryArray
{
public:
    explicit FileEntryArray(int nCapacity = 0, FileEntry* pStorage = nullptr);
    virtual ~FileEntryArray();

    virtual bool Is_Equal(const FileEntryArray& other) const;
    virtual bool Resize(int nNewCapacity, FileEntry* pStorage = nullptr);
    virtual void Clear();
    virtual int Find(const FileEntry& probe) const;
    virtual int Index_Of(const FileEntry* pEntry) const;

    FileEntry* pEntries;
    int nCapacity;
    bool bUsable;
    bool bOwnsStorage;
};

class FileEntryVector : public FileEntryArray
{
public:
    FileEntryVector();
    ~FileEntryVector() override;

    bool Resize(int nNewCapacity, FileEntry* pStorage = nullptr) override;
    void Clear() override;
    int Find(const FileEntry& probe) const override;

    // Inserts a copy of entry at its place in name order; false when refused.
    bool Sorted_Add(const FileEntry& entry);

    int nUsed;
    int nGrowBy;
    BOOL bNoDuplicates;
};

#endif
