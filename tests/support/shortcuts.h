// Shell links (.lnk files) as Windows' shell makes them.
#ifndef TESTS_SHORTCUTS_H
#define TESTS_SHORTCUTS_H

#include <string>

// A shortcut at sPath to sTarget, made and saved by the shell's own link
// object (IShellLinkA, IPersistFile::Save); sTarget need not exist. False
// when it could not be made.
bool Write_Shortcut(const std::string& sPath, const std::string& sTarget);

#endif
