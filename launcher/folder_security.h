// The security that the launcher's own folder is made with. On Windows NT:
// Administrators and SYSTEM may do everything, the user who runs the
// launcher may only read and run, nobody else anything; what is made in
// the folder inherits that, and nothing is inherited from the folder
// above (the user's temporary directory, which the user's programs may
// write). Windows 95 and 98 have no security descriptors.
#ifndef SWEEPNET_FOLDER_SECURITY_H
#define SWEEPNET_FOLDER_SECURITY_H

#include <windows.h>

class FolderSecurity
{
public:
    FolderSecurity();
    ~FolderSecurity();

    // False on NT when the descriptor could not be made: no folder is to
    // be made without it.
    bool Is_Ready() const { return bReady; }
    // What CreateDirectoryA takes: the descriptor on NT, null on 95/98.
    SECURITY_ATTRIBUTES* Attributes() { return bReady && bDescriptor ? &attributes : nullptr; }

private:
    enum
    {
        ACL_SIZE = 512,         // three allowing entries of the largest SIDs fit
        TOKEN_USER_SIZE = 128   // TOKEN_USER and the largest SID
    };

    SECURITY_DESCRIPTOR descriptor;
    SECURITY_ATTRIBUTES attributes;
    DWORD aclBuffer[ACL_SIZE / sizeof(DWORD)];
    DWORD userBuffer[TOKEN_USER_SIZE / sizeof(DWORD)];
    PSID pAdministrators;
    PSID pSystem;
    bool bReady;
    bool bDescriptor;

    bool Build();
    FolderSecurity(const FolderSecurity&) = delete;
    FolderSecurity& operator=(const FolderSecurity&) = delete;
};

#endif
