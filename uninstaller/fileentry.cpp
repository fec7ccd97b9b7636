#include "fileentry.h"

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

const size_t NAME_SIZE = sizeof(((FileEntry*)nullptr)->szFileName);

// Ordinal comparison of at most nLimit bytes, so that a record whose name
// lost its terminator is never read beyond its field.
int Compare_Bounded(const char* szLeft, const char* szRight, size_t nLimit)
{
    const unsigned char* pLeft = reinterpret_cast<const unsigned char*>(szLeft);
    const unsigned char* pRight = reinterpret_cast<const unsigned char*>(szRight);
    for (size_t i = 0; i < nLimit; ++i)
    {
        if (pLeft[i] != pRight[i])
            return pLeft[i] < pRight[i] ? -1 : 1;
        if (pLeft[i] == '\0')
            return 0;
    }
    return 0;
}

int Compare_Entries(const FileEntry& left, const FileEntry& right)
{
    return Compare_Bounded(left.szFileName, right.szFileName, NAME_SIZE);
}

// New storage is cleared, so that every slot compares as an empty name until
// something is stored in it.
FileEntry* Allocate_Entries(int nCount)
{
    if (nCount <= 0 || static_cast<size_t>(nCount) > SIZE_MAX / sizeof(FileEntry))
        return nullptr;
    return static_cast<FileEntry*>(calloc(static_cast<size_t>(nCount), sizeof(FileEntry)));
}

// The records in use are in ascending order, so the first one greater than
// the entry is found by halving; records of equal name stay before it, as a
// scan from the start would leave them.
int Upper_Bound(const FileEntry* pEntries, int nUsed, const FileEntry& entry)
{
    int nLow = 0;
    int nHigh = nUsed;
    while (nLow < nHigh)
    {
        int nMiddle = nLow + (nHigh - nLow) / 2;
        if (Compare_Entries(pEntries[nMiddle], entry) > 0)
            nHigh = nMiddle;
        else
            nLow = nMiddle + 1;
    }
    return nLow;
}

} // namespace

int Compare_Names(const char* szLeft, const char* szRight)
{
    return Compare_Bounded(szLeft, szRight, SIZE_MAX);
}

// --- FileEntryArray

FileEntryArray::FileEntryArray(int nCapacity, FileEntry* pStorage)
    : pEntries(nullptr), nCapacity(nCapacity > 0 ? nCapacity : 0), bUsable(true), bOwnsStorage(false)
{
    if (this->nCapacity == 0)
        return;
    if (pStorage)
    {
        pEntries = pStorage;
        return;
    }
    pEntries = Allocate_Entries(this->nCapacity);
    if (pEntries)
        bOwnsStorage = true;
    else
        this->nCapacity = 0;    // no storage, so no slot may be reached
}

FileEntryArray::~FileEntryArray()
{
    FileEntryArray::Clear();
    pEntries = nullptr;
}

bool FileEntryArray::Is_Equal(const FileEntryArray& other) const
{
    if (nCapacity != other.nCapacity)
        return false;
    for (int i = 0; i < nCapacity; ++i)
        if (Compare_Entries(pEntries[i], other.pEntries[i]) != 0)
            return false;
    return true;
}

bool FileEntryArray::Resize(int nNewCapacity, FileEntry* pStorage)
{
    if (nNewCapacity < 0)
        return false;
    if (nNewCapacity == 0)
    {
        Clear();
        return true;
    }

    // The vector's own storage handed back: nothing to copy or free. It is
    // known to hold nCapacity records, so it can only keep or lose slots.
    if (pStorage && pStorage == pEntries)
    {
        if (nNewCapacity > nCapacity)
            return false;
        nCapacity = nNewCapacity;
        return true;
    }

    bUsable = false;
    FileEntry* pNew = pStorage ? pStorage : Allocate_Entries(nNewCapacity);
    bUsable = true;
    if (!pNew)
        return false;

    if (pEntries)
    {
        int nKeep = nNewCapacity < nCapacity ? nNewCapacity : nCapacity;
        if (nKeep > 0)
            memmove(pNew, pEntries, static_cast<size_t>(nKeep) * sizeof(FileEntry));
        if (bOwnsStorage)
            free(pEntries);
    }
    nCapacity = nNewCapacity;
    pEntries = pNew;
    bOwnsStorage = pStorage == nullptr;
    return true;
}

void FileEntryArray::Clear()
{
    if (pEntries && bOwnsStorage)
    {
        free(pEntries);
        pEntries = nullptr;
    }
    bOwnsStorage = false;
    nCapacity = 0;
}

int FileEntryArray::Find(const FileEntry& probe) const
{
    if (!bUsable)
        return 0;
    for (int i = 0; i < nCapacity; ++i)
        if (Compare_Entries(pEntries[i], probe) == 0)
            return i;
    return -1;
}

int FileEntryArray::Index_Of(const FileEntry* pEntry) const
{
    if (!bUsable)
        return 0;
    // An address outside the storage has no index.
    uintptr_t nStart = reinterpret_cast<uintptr_t>(pEntries);
    uintptr_t nAt = reinterpret_cast<uintptr_t>(pEntry);
    if (!pEntries || nAt < nStart)
        return -1;
    uintptr_t nIndex = (nAt - nStart) / sizeof(FileEntry);
    if (nIndex >= static_cast<uintptr_t>(nCapacity))
        return -1;
    return static_cast<int>(nIndex);
}

// --- FileEntryVector

FileEntryVector::FileEntryVector() : FileEntryArray(), nUsed(0), nGrowBy(10), bNoDuplicates(TRUE)
{
}

FileEntryVector::~FileEntryVector()
{
}

bool FileEntryVector::Resize(int nNewCapacity, FileEntry* pStorage)
{
    if (!FileEntryArray::Resize(nNewCapacity, pStorage))
        return false;
    if (nCapacity < nUsed)
        nUsed = nCapacity;
    return true;
}

void FileEntryVector::Clear()
{
    nUsed = 0;
    FileEntryArray::Clear();
}

int FileEntryVector::Find(const FileEntry& probe) const
{
    for (int i = 0; i < nUsed; ++i)
        if (Compare_Entries(pEntries[i], probe) == 0)
            return i;
    return -1;
}

bool FileEntryVector::Sorted_Add(const FileEntry& newEntry)
{
    // A copy first: the entry may be one of our own records, which growth moves.
    FileEntry entry = newEntry;
    if (nUsed >= nCapacity)
    {
        bool bMayGrow = (bOwnsStorage || nCapacity == 0) && nGrowBy > 0 && nGrowBy <= INT_MAX - nCapacity;
        if (!bMayGrow || !Resize(nCapacity + nGrowBy))
            return false;
    }

    int nAt = Upper_Bound(pEntries, nUsed, entry);
    // An equal name, if any, is the last record before the insertion index.
    if (bNoDuplicates && nAt > 0 && Compare_Entries(pEntries[nAt - 1], entry) == 0)
        return false;

    if (nAt < nUsed)
        memmove(&pEntries[nAt + 1], &pEntries[nAt], static_cast<size_t>(nUsed - nAt) * sizeof(FileEntry));
    pEntries[nAt] = entry;
    ++nUsed;
    return true;
}
