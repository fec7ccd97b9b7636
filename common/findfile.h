// Whether a path or search pattern names anything on disk.
#ifndef SWEEPNET_FINDFILE_H
#define SWEEPNET_FINDFILE_H

// True when FindFirstFileA finds an entry for szPattern (a path, or a
// directory followed by "*.*"); the search is closed at once. An empty text
// finds nothing.
bool Find_Anything(const char* szPattern);

#endif
