// The Windows version the program runs on, and the gate that refuses
// anything older than Windows 95 or Windows NT.
#ifndef SWEEPNET_WINVERSION_H
#define SWEEPNET_WINVERSION_H

#include <windows.h>

class WindowsVersion
{
public:
    WindowsVersion();                                   // from GetVersionExA
    explicit WindowsVersion(const OSVERSIONINFOA& info);

    // Windows 95 and later of that family, and every Windows NT.
    bool Is_Supported() const { return (bWin9x && nVersion >= 400) || bWinNT; }

    DWORD nMajor;
    DWORD nMinor;
    int nVersion;               // nMajor * 100 + nMinor
    DWORD nBuild;
    char szServicePack[128];
    BYTE bWin9x;
    BYTE bWinNT;

private:
    void Fill(const OSVERSIONINFOA& info);
};

// Filled before WinMain runs; nothing changes it afterwards.
extern const WindowsVersion TheWindowsVersion;

// True when the program may run; otherwise the program's version box has
// been shown.
bool Check_Windows_Version(HINSTANCE hInstance);

#endif
