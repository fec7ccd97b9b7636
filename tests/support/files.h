// Scratch directories and small file helpers for tests.
#ifndef TESTS_FILES_H
#define TESTS_FILES_H

#include <windows.h>

#include <string>
#include <vector>

// A new directory below the temporary directory, removed with everything in
// it when the object goes.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& Path() const { return sPath; }      // no trailing backslash
    std::string operator/(const std::string& sName) const { return sPath + "\\" + sName; }

private:
    std::string sPath;
};

bool Write_File(const std::string& sPath, const std::string& sBytes);
bool Read_File(const std::string& sPath, std::string* psBytes);
// The lines of a text, each without its LF or CR LF.
std::vector<std::string> Lines_Of(const std::string& sText);
bool Make_Dirs(const std::string& sPath);           // every missing level
bool File_Exists(const std::string& sPath);         // a file, not a directory
bool Dir_Exists(const std::string& sPath);
void Remove_Tree(const std::string& sPath);         // attributes cleared first; links removed, not followed
// The entries of a directory, "." and ".." aside; none when it cannot be
// listed.
std::vector<WIN32_FIND_DATAA> Entries_Of(const std::string& sDir);

// A Unix symbolic link at sLink to sTarget (both Windows paths; sTarget
// must exist), as a user's program can plant one on the machine Wine runs
// on. Wine shows a link to a folder as a reparse point, a link to a file as
// the file. False when it could not be made.
bool Plant_Unix_Link(const std::string& sTarget, const std::string& sLink);
// Removes the link itself (Remove_Tree does so for every link it meets).
void Remove_Unix_Link(const std::string& sLink);
// Renames the folder sFolder to sAside and puts a link to sTarget in its
// place: what a user who may write to the folder's parent can do to a
// folder that an elevated program is about to empty. False when either
// step failed.
bool Swap_For_Link(const std::string& sFolder, const std::string& sAside, const std::string& sTarget);

// The system's folders, without a trailing backslash (a drive keeps its own).
std::string Windows_Folder();
std::string System_Folder();
std::string Temp_Folder();                          // GetTempPathA's

// The test runs on 64-bit Windows (a 32-bit program under WoW64): the
// Windows directory has SysWOW64. Told apart from any code under test.
bool Is_64_Bit_Windows();

#endif
