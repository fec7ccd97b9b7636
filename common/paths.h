// Splitting a path into drive, directory, name and extension, and joining
// such parts again.
#ifndef SWEEPNET_PATHS_H
#define SWEEPNET_PATHS_H

#include <stddef.h>

enum
{
    PATH_SIZE = 260,        // a path of at most 259 characters and its terminator
    PATH_DRIVE_SIZE = 3,    // "C:"
    PATH_PART_SIZE = 256    // directory, name and extension: 255 characters each
};

// Splits szPath. Each output is optional (null) and, when given, holds
// PATH_DRIVE_SIZE or PATH_PART_SIZE characters. A part that would not fit
// leaves every output empty and the result false.
bool Split_Path(const char* szPath, char* szDrive, char* szDir, char* szName, char* szExt);

// Joins the parts (each may be null or empty) into szPath of cchPath
// characters: the drive letter and a colon, the directory with a closing
// backslash, the name, and the extension with its dot. False, with szPath
// empty, when the result does not fit.
bool Make_Path(char* szPath, size_t cchPath, const char* szDrive, const char* szDir,
               const char* szName, const char* szExt);

// The character after the one at p, a double-byte character of the
// system's code page taken whole; p itself at the end of the text.
const char* Next_Character(const char* p);

// The last character of szText, the lead byte of a double-byte character
// taken as one; null for an empty text.
const char* Last_Character(const char* szText);

// True when the last character of szText is a backslash; the trail byte of
// a double-byte character never counts as one.
bool Ends_With_Backslash(const char* szText);

// The last character c (a single-byte one) in szText, never the trail byte
// of a double-byte character; null when there is none.
const char* Last_Occurrence(const char* szText, char c);

// True for a letter that can name a drive: A to Z, either case.
bool Is_Drive_Letter(char c);

// Cuts szPath at its last backslash, so that it names the folder above.
// False, with the path left whole, when it has no backslash.
bool Cut_At_Last_Backslash(char* szPath);

// Every slash of szPath made a backslash, in place: Windows takes both as a
// separator, and the walks cut paths at backslashes only. A trail byte of a
// double-byte character is never changed.
void Use_Backslashes(char* szPath);

// The directory of szPath, its drive and directory parts joined, ending with
// a backslash whenever the path has a directory part. False, with szTarget
// empty, when it does not fit.
bool Directory_Of(const char* szPath, char* szTarget, size_t cchTarget);

// szDir, a backslash unless szDir ends with one, and szName, into szPath of
// cchPath characters: a folder's entry ("C:\K" and "Q" give "C:\K\Q"), its
// listing pattern (szName "*.*"), or the folder with its closing backslash
// (szName empty). False, with szPath empty, when the whole does not fit.
bool Join_Path(char* szPath, size_t cchPath, const char* szDir, const char* szName);

#endif
