#include "winversion.h"

#include <string.h>

#include "msgbox.h"
#include "program.h"

WindowsVersion::WindowsVersion()
{
    OSVERSIONINFOA info;
    memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    // On failure the record stays zero, which the gate refuses.
    if (!GetVersionExA(&info))
        memset(&info, 0, sizeof(info));
    Fill(info);
}

WindowsVersion::WindowsVersion(const OSVERSIONINFOA& info)
{
    Fill(info);
}

void WindowsVersion::Fill(const OSVERSIONINFOA& info)
{
    nMajor = info.dwMajorVersion;
    nMinor = info.dwMinorVersion;
    nVersion = static_cast<int>(nMajor * 100 + nMinor);
    nBuild = info.dwBuildNumber;
    bWin9x = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    bWinNT = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    // The system's text need not be terminated; at most 127 characters are
    // taken and the rest stays zero.
    memset(szServicePack, 0, sizeof(szServicePack));
    memcpy(szServicePack, info.szCSDVersion, strnlen(info.szCSDVersion, sizeof(szServicePack) - 1));
}

const WindowsVersion TheWindowsVersion;

bool Check_Windows_Version(HINSTANCE hInstance)
{
    if (TheWindowsVersion.Is_Supported())
        return true;
    char szCaption[TEXT_SIZE];
    char szText[TEXT_SIZE];
    Load_Text(hInstance, Program.idsVersionCaption, szCaption);
    Load_Text(hInstance, Program.idsVersionText, szText);
    MessageBoxA(nullptr, szText, szCaption, MB_OK);
    return false;
}
