// A DLL that does nothing, for the tests of where the programs look for
// DLLs: planted where no DLL of theirs should come from, it must not load.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
