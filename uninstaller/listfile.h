// A small wrapper of a buffered file stream, through which the uninstall
// list is read.
#ifndef SWEEPNET_LISTFILE_H
#define SWEEPNET_LISTFILE_H

#include <stdio.h>
#include <sys/stat.h>

#include "paths.h"

class ListFile
{
public:
    enum Mode
    {
        MODE_READ = 0,          // "rb"
        MODE_WRITE = 1,         // "wb"
        MODE_UPDATE = 2,        // "r+b"
        MODE_APPEND = 3,        // "a"
        MODE_CREATE_UPDATE = 4  // "w+b"
    };

    ListFile();
    ~ListFile();                // does not close; the owner closes first

    // Opens szOpenPrefix and szFile joined in nMode, else szRetryPrefix and
    // szFile; a join that does not fit PATH_SIZE is not tried. False when
    // szFile is null, the mode is unknown, a stream is already open, or
    // neither opens.
    bool Open(const char* szFile, int nMode);
    // Closes the stream; false when none is open or fclose fails.
    bool Close();
    // Reads exactly nBytes into pBuffer: nBytes, or 0 when fewer were there
    // (what was read is then lost to the caller) or nothing is open.
    int Read(void* pBuffer, int nBytes);
    // The file's size in bytes as it was opened; -1 when nothing is open or
    // the size could not be learnt.
    int Size() const;
    bool Is_Open() const { return bOpen; }

private:
    FILE* pStream;
    struct _stat Status;
    char szName[PATH_SIZE];
    bool bOpen;
};

// Put in front of the name on the first and on the second attempt to open.
extern char szOpenPrefix[PATH_SIZE];
extern char szRetryPrefix[PATH_SIZE];

#endif
