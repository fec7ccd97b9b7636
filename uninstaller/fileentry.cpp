#include "fileentry.h"
// TODO(stub): replaced by the file-entry vector.
int Compare_Names(const char*, const char*) { return 0; }
FileEntryArray::FileEntryArray(int, FileEntry*) : pEntries(nullptr), nCapacity(0), bUsable(true), bOwnsStorage(false) {}
FileEntryArray::~FileEntryArray() {}
bool FileEntryArray::Is_Equal(const FileEntryArray&) const { return false; }
bool FileEntryArray::Resize(int, FileEntry*) { return false; }
void FileEntryArray::Clear() {}
int FileEntryArray::Find(const FileEntry&) const { return -1; }
int FileEntryArray::Index_Of(const FileEntry*) const { return 0; }
FileEntryVector::FileEntryVector() : nUsed(0), nGrowBy(10), bNoDuplicates(TRUE) {}
FileEntryVector::~FileEntryVector() {}
bool FileEntryVector::Resize(int, FileEntry*) { return false; }
void FileEntryVector::Clear() {}
int FileEntryVector::Find(const FileEntry&) const { return -1; }
bool FileEntryVector::Sorted_Add(const FileEntry&) { return false; }
