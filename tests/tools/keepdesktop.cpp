// keepdesktop: holds the desktop of a test prefix for a whole test run.
//
// Wine starts its desktop process (explorer.exe /desktop) for the first
// program that needs the desktop window and ends it about a second after the
// last program using the desktop ended. Started by a program of a test, it
// would inherit that program's standard error: a test reading its child's
// output to the end would then wait for the desktop process, which waits for
// the test. Started here, from the pool's set-up with its output going
// nowhere, it is there before any test and stays until the wineserver goes.
//
// Writes "ready" to standard output once the desktop window exists, then
// sleeps until it is ended.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (!GetDesktopWindow())
        return 1;
    DWORD dwWritten;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\r\n", 7, &dwWritten, nullptr);
    Sleep(INFINITE);
    return 0;
}
