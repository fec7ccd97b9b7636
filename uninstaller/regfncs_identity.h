// Which folder a path names, whatever its spelling: its canonical form, and
// on Windows NT what the file system says the folder is. Windows gives one
// folder many names (8.3 forms, the \\?\ and \??\ prefixes, this machine's
// administrative share, a drive letter mapped to a folder, links), and a
// user who can write to the component's folder can make a name lead
// elsewhere: the protected folders (regfncs_protect.cpp), the walks and the
// link step's targets are all compared here.
#ifndef SWEEPNET_REGFNCS_IDENTITY_H
#define SWEEPNET_REGFNCS_IDENTITY_H

#include <windows.h>

#include "paths.h"

enum
{
    MAX_FOLDER_FORMS = 3,               // canonical, long and 8.3
    MAX_FOLDER_LEVELS = PATH_SIZE / 2   // C:\a\b\...: a folder and every one above it
};

enum CanonicalResult
{
    CANONICAL_OK,
    CANONICAL_REFUSED,      // another machine's share, a device or a volume: nothing is removed there
    CANONICAL_TOO_LONG      // no full path that fits, or none at all
};

// szPath in its canonical form into szCanonical: the full path
// (GetFullPathNameA: "." and ".." resolved, doubled separators and trailing
// dots and blanks gone) with backslashes only; the prefixes \\?\, \??\ and
// \\.\ taken away; this machine's administrative share
// (\\localhost\C$\..., \\127.0.0.1\..., \\<computer name>\...) as the drive
// path it names; a drive letter that QueryDosDeviceA maps to a folder
// (subst) replaced by that folder; no trailing backslash but after a drive
// (C:\). szCanonical is empty unless the result is CANONICAL_OK.
CanonicalResult Canonical_Path(const char* szPath, char (&szCanonical)[PATH_SIZE]);

// What a file or folder is on its volume: the volume's serial number and the
// file index, as GetFileInformationByHandle gives them.
struct FileIdentity
{
    DWORD dwVolume;
    DWORD dwIndexHigh;
    DWORD dwIndexLow;
};

bool Same_File(const FileIdentity& first, const FileIdentity& second);

// Folders have identities on Windows NT. Windows 95 and 98 have no file
// index for folders and no reparse points: there the canonical text is all.
bool Folders_Have_Identity();

enum IdentityResult
{
    IDENTITY_KNOWN,
    IDENTITY_ABSENT,        // nothing of that name
    IDENTITY_UNKNOWN        // something, but no handle to tell what
};

// The identity of what szPath names, through every link on its way
// (FILE_FLAG_BACKUP_SEMANTICS, so that folders open too).
IdentityResult File_Identity(const char* szPath, FileIdentity* pIdentity);

// One folder as the removal compares it: its canonical form, its long form
// and (for a folder asked about) its 8.3 form, upper-cased; on Windows NT
// also the identity of the folder and of every folder above it.
class FolderIdentity
{
public:
    enum Role
    {
        ASKED,      // a folder the removal would empty: every form; no handle to a level that is there: false
        PROTECTED   // an entry of the protected set: the long form only when it has an alias
    };
    // False when szPath has no canonical form (CANONICAL_REFUSED or
    // CANONICAL_TOO_LONG, see Result) or, for ASKED, when a level of it
    // that is there gives no handle: it cannot be told what it is.
    bool Set(const char* szPath, Role eRole);
    // True when this folder is the other or lies above it, by any of their
    // forms or by identity.
    bool Holds(const FolderIdentity& other) const;
    bool operator==(const FolderIdentity& other) const;
    const char* Canonical() const { return szForm[0]; }
    CanonicalResult Result() const { return eResult; }

private:
    char szForm[MAX_FOLDER_FORMS][PATH_SIZE];
    int nForms = 0;
    CanonicalResult eResult = CANONICAL_TOO_LONG;
    FileIdentity ids[MAX_FOLDER_LEVELS];    // the folder's own first when bOwnId
    int nIds = 0;
    bool bOwnId = false;

    void Add_Form(const char* szPath);
    bool Add_Identities(Role eRole);
};

// True when szPath names a reparse point: a junction or a symbolic link to a
// folder (Wine shows a Unix link to a folder so too).
bool Is_Reparse_Point(const char* szPath);

// The deepest of szPath (canonical) and the folders above it that is a
// reparse point, into szLink; false, with szLink empty, when none is.
bool Reparse_Point_At_Or_Above(const char* szPath, char (&szLink)[PATH_SIZE]);

// Where szPath leads through every link on its way, in canonical form, into
// szFinal (GetFinalPathNameByHandleA, which Windows before Vista lacks);
// false, with it empty, when that cannot be told.
bool Final_Path(const char* szPath, char (&szFinal)[PATH_SIZE]);

// The component directory as the run found it before the confirmation:
// the steps after it leave the folder alone when that name leads elsewhere
// by then (swapped for a link to another folder).
void Note_Component_Directory(const char* szDir);
// The identity noted for szDir (the same canonical text); null when none was
// noted for it or none could be had.
const FileIdentity* Noted_Identity(const char* szDir);
// True when szDir is the component directory noted and now names another
// folder.
bool Leads_Elsewhere(const char* szDir);

// A folder that a walk lists and deletes in, held open meanwhile (on NT,
// without FILE_SHARE_DELETE), so that it cannot be renamed and another
// folder or a link put in its place.
class HeldFolder
{
public:
    HeldFolder() = default;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder() { Release(); }

    // Holds szFolder: true when it is a plain directory, no reparse point by
    // its path nor by the handle (FILE_FLAG_OPEN_REPARSE_POINT), and, with
    // pExpected, the folder of that identity. On Windows 95 and 98 only its
    // path's attributes are looked at.
    bool Hold(const char* szFolder, const FileIdentity* pExpected);
    // Lets it go, so that it can be removed.
    void Release();

private:
    HANDLE hFolder = INVALID_HANDLE_VALUE;
};

// True when szFolder is a plain directory now: there, and no reparse point.
bool Is_Plain_Directory(const char* szFolder);

#endif
