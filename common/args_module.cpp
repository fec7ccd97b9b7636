// Slot 0 of the argument table: the program's own path, from the system.
#include "args.h"

#include "paths.h"
#include "text.h"

ArgumentTable::ArgumentTable(HINSTANCE hInstance, const char* szCommandLine) : ArgumentTable(szCommandLine)
{
    Set_Module_Path(hInstance);
}

// A path cut to 79 characters could name another directory, which the
// uninstaller would then treat as its own; so a long path is kept in its
// short form when that fits, and slot 0 stays empty otherwise.
void ArgumentTable::Set_Module_Path(HINSTANCE hInstance)
{
    char szPath[PATH_SIZE];
    DWORD nLength = GetModuleFileNameA(hInstance, szPath, sizeof(szPath));
    if (nLength == 0 || nLength >= sizeof(szPath))
        return;
    if (nLength < SLOT_SIZE)
    {
        Copy_Text(szArgs[0], SLOT_SIZE, szPath);
        return;
    }
    char szShort[PATH_SIZE];
    DWORD nShort = GetShortPathNameA(szPath, szShort, sizeof(szShort));
    if (nShort > 0 && nShort < SLOT_SIZE)
        Copy_Text(szArgs[0], SLOT_SIZE, szShort);
}
