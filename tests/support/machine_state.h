// What a program run changed on the machine: a picture of every file and
// folder on the drives asked for (links out of them not followed) and of
// every key and value of the registry branches asked for, one line a piece,
// compared before and after. On 64-bit Windows both registry views, the
// 32-bit one as its keys below Wow6432Node (as regedit shows them), and the
// files as they are on the disk: both Program Files folders, system32 and
// SysWOW64 each as itself.
#ifndef TESTS_MACHINE_STATE_H
#define TESTS_MACHINE_STATE_H

#include <set>
#include <string>
#include <vector>

// Lines such as (a tab before each piece's data; names in UTF-8)
//   folder C:\Program Files\Kelvarin
//   link   C:\users\root\Desktop
//   file   C:\Program Files\Kelvarin\Quilan\Setup.ini<TAB>29
//   key    HKLM\SOFTWARE\Kelvarin\Quilan                (64-bit: HKLM\SOFTWARE\Wow6432Node\Kelvarin\Quilan)
//   value  HKLM\SOFTWARE\Kelvarin\Quilan<TAB>"Usage"=dword:00000000
// A file's line holds its size, a value's its data as Wine writes it in a
// registry file, so that a changed piece shows as one line gone and one come.
// With contents, a file's line also holds its attributes and a hash of its
// bytes, a folder's its attributes:
//   file   C:\...\Setup.ini<TAB>29 attr=00000020 hash=0123456789abcdef
// A file whose inode, size, last-write and change times are as when this
// process last hashed it is not read again (see Hash_Of).
// HKEY_CURRENT_USER\Software\Wine, Wine's own settings, is left out.
typedef std::set<std::string> MachineState;

struct MachineScope
{
    std::vector<std::string> drives = { "C:" };
    bool bContents = false;         // attributes and hashes
    // HKLM\SOFTWARE (HKEY_CLASSES_ROOT included) and HKCU\Software; with
    // bWholeHives all of HKLM but HARDWARE (made anew at each start) and all
    // of HKCU.
    bool bWholeHives = false;
};

MachineState Machine_State(const MachineScope& scope = MachineScope());

// The lines of a that b does not have, in order.
std::vector<std::string> Only_In(const MachineState& a, const MachineState& b);
// The lines both have.
std::vector<std::string> In_Both(const MachineState& a, const MachineState& b);

// A line taken apart: its kind ("file", "folder", "link", "key", "value"),
// the path (a value's: its key), and what follows the tab (empty for
// folders, links and keys).
struct MachinePiece
{
    std::string sKind;
    std::string sPath;
    std::string sData;
};
MachinePiece Piece_Of(const std::string& sLine);

// A path of a line as the ANSI API of this process's code page takes it,
// and back.
std::string Utf8_To_Ansi(const std::string& s);
std::string Ansi_To_Utf8(const std::string& s);

#endif
