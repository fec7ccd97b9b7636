// What a program run changed on the machine: a picture of every file and
// folder on drive C: (links out of it not followed) and of every key and value below HKEY_LOCAL_MACHINE\SOFTWARE
// (HKEY_CLASSES_ROOT included) and HKEY_CURRENT_USER\Software, one line a piece,
// compared before and after. On 64-bit Windows both registry views, the
// 32-bit one as its keys below Wow6432Node (as regedit shows them), and the
// files as they are on the disk: both Program Files folders, system32 and
// SysWOW64 each as itself.
#ifndef TESTS_MACHINE_STATE_H
#define TESTS_MACHINE_STATE_H

#include <set>
#include <string>
#include <vector>

// Lines such as
//   folder C:\Program Files\Kelvarin
//   link   C:\users\root\Desktop
//   file   C:\Program Files\Kelvarin\Quilan\Setup.ini 29
//   key    HKLM\SOFTWARE\Kelvarin\Quilan                (64-bit: HKLM\SOFTWARE\Wow6432Node\Kelvarin\Quilan)
//   value  HKLM\SOFTWARE\Kelvarin\Quilan "Usage"=dword:00000000
// A file's line holds its size, a value's its data as Wine writes it in a
// registry file, so that a changed piece shows as one line gone and one come.
// HKEY_CURRENT_USER\Software\Wine, Wine's own settings, is left out.
typedef std::set<std::string> MachineState;

MachineState Machine_State();

// The lines of a that b does not have, in order.
std::vector<std::string> Only_In(const MachineState& a, const MachineState& b);
// The lines both have.
std::vector<std::string> In_Both(const MachineState& a, const MachineState& b);

#endif
