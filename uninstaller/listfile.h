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

    bool Open(const char* szFile, int nMode);
    bool Close();
    int Read(void* pBuffer, int nBytes);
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
