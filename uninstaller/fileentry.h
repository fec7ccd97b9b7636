// The records of the listed files and the sorted vector that holds them.
#ifndef SWEEPNET_FILEENTRY_H
#define SWEEPNET_FILEENTRY_H

#include <windows.h>

#include "paths.h"

struct FileEntry
{
    char szDirectory[PATH_SIZE];    // ends with a backslash as the reader fills it
    char szFileName[256];           // relative to szDirectory; may be empty
    DWORD dwReserved1;
    DWORD dwReserved2;
};

// Ordinal comparison of two names: unsigned bytes, no case folding.
int Compare_Names(const char* szLeft, const char* szRight);

// A fixed number of records; names are compared ordinally (Compare_Names).
class FileEntryArray
{
public:
    // nCapacity records (none when it is not positive): pStorage when given,
    // which must hold them and is not owned, else cleared storage of its
    // own; when that cannot be had, the capacity is 0.
    explicit FileEntryArray(int nCapacity = 0, FileEntry* pStorage = nullptr);
    // Frees the storage only when it is its own.
    virtual ~FileEntryArray();

    // True when both have the same capacity and every slot the same name.
    virtual bool Is_Equal(const FileEntryArray& other) const;
    // Makes the capacity nNewCapacity, keeping the first records that fit:
    // moved into pStorage when given (not owned), else into new cleared
    // storage of its own; 0 empties it as Clear does. The array's own
    // storage given back may only keep or drop slots. False, with nothing
    // changed, for a negative capacity, storage that cannot be had, or its
    // own storage asked to grow.
    virtual bool Resize(int nNewCapacity, FileEntry* pStorage = nullptr);
    // Frees its own storage; the capacity is 0.
    virtual void Clear();
    // The index of the first slot whose name is probe's, -1 when none;
    // 0 while Resize replaces the storage.
    virtual int Find(const FileEntry& probe) const;
    // The index of the slot at pEntry, -1 for an address outside the
    // storage; 0 while Resize replaces the storage.
    virtual int Index_Of(const FileEntry* pEntry) const;

    FileEntry* pEntries;
    int nCapacity;
    bool bUsable;               // false only while Resize replaces the storage
    bool bOwnsStorage;
};

// The records in use, the first nUsed slots, kept in ascending name order.
class FileEntryVector : public FileEntryArray
{
public:
    // Empty, without storage; grows by 10 records and refuses duplicates.
    FileEntryVector();
    ~FileEntryVector() override;

    // As the array's; the records in use are cut to the new capacity.
    bool Resize(int nNewCapacity, FileEntry* pStorage = nullptr) override;
    // No records and no storage.
    void Clear() override;
    // As the array's, among the records in use only.
    int Find(const FileEntry& probe) const override;

    // Inserts a copy of entry after the records of an equal or smaller
    // name, growing by nGrowBy records when full. False, with the records
    // unchanged, for a name already held while bNoDuplicates, or when full
    // and it may not grow (storage given to it, nGrowBy not positive or too
    // large) or memory runs out.
    bool Sorted_Add(const FileEntry& entry);

    int nUsed;
    int nGrowBy;
    BOOL bNoDuplicates;
};

#endif
