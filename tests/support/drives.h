// A drive letter and a network share of a test's own, so that a walk really
// reaches a root and the damage there would show.
#ifndef TESTS_DRIVES_H
#define TESTS_DRIVES_H

#include <windows.h>

#include <string.h>

#include <string>

#include "files.h"

// A drive letter of its own for a directory, so that a walk really reaches
// a drive and a root can be offered that would show the damage. Wine keeps
// its drives as links in the prefix's dosdevices folder; its mount manager
// makes and removes them.
class FakeDrive
{
public:
    explicit FakeDrive(const std::string& sTarget) : cLetter(0)
    {
        typedef char*(CDECL * UnixNameProc)(LPCWSTR);
        UnixNameProc pUnixName = reinterpret_cast<UnixNameProc>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
        if (!pUnixName)
            return;
        std::wstring sWide(sTarget.begin(), sTarget.end());
        char* szUnix = pUnixName(sWide.c_str());
        if (!szUnix)
            return;
        DWORD dwDrives = GetLogicalDrives();
        for (char c = 'Q'; c <= 'Y'; ++c)
            if (!(dwDrives & (1u << (c - 'A'))))
            {
                if (Define(c, szUnix))
                    cLetter = c;
                break;
            }
        HeapFree(GetProcessHeap(), 0, szUnix);
    }

    ~FakeDrive()
    {
        if (cLetter)
            Define(cLetter, nullptr);
    }

    bool Ok() const { return cLetter != 0; }
    std::string Root() const { return std::string(1, cLetter) + ":"; }      // no backslash

    // Waits (up to 5 s) until the drive is there as every program sees it:
    // Wine gives a folder the volume serial number of the drive whose root
    // is nearest above it, from a table of drives that it reads anew now
    // and then (measured: some 400 ms after the drive is made); until then
    // the folder has drive C's number under either name. True once the
    // drive's root has a number of its own.
    bool Wait_Until_Known() const
    {
        for (int i = 0; Ok() && i < 100; ++i)
        {
            DWORD dwDrive = 0;
            DWORD dwC = 0;
            if (Serial_Of(Root() + "\\", &dwDrive) && Serial_Of("C:\\", &dwC) && dwDrive != dwC)
                return true;
            Sleep(50);
        }
        return false;
    }

private:
    struct UnixDrive        // the mount manager's request, Wine 8
    {
        ULONG size;
        ULONG type;
        ULONG fs_type;
        DWORD serial;
        ULONGLONG unix_dev;
        WCHAR letter;
        USHORT mount_point_offset;
        USHORT device_offset;
        USHORT label_offset;
    };

    static bool Serial_Of(const std::string& sFolder, DWORD* pdwSerial)
    {
        HANDLE h = CreateFileA(sFolder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        BY_HANDLE_FILE_INFORMATION info;
        bool bOk = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        *pdwSerial = info.dwVolumeSerialNumber;
        return bOk;
    }

    static bool Define(char cDrive, const char* szUnixPath)
    {
        HANDLE hManager = CreateFileA("\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hManager == INVALID_HANDLE_VALUE)
            return false;
        char buffer[1024] = {};
        UnixDrive* pDrive = reinterpret_cast<UnixDrive*>(buffer);
        size_t nSize = sizeof(UnixDrive);
        pDrive->letter = static_cast<WCHAR>(cDrive - 'A' + 'a');
        if (szUnixPath && strlen(szUnixPath) < sizeof(buffer) - sizeof(UnixDrive))
        {
            pDrive->type = DRIVE_FIXED;
            pDrive->mount_point_offset = sizeof(UnixDrive);
            strcpy(buffer + sizeof(UnixDrive), szUnixPath);
            nSize += strlen(szUnixPath) + 1;
        }
        else
            pDrive->type = DRIVE_NO_ROOT_DIR;        // removes the drive
        pDrive->size = static_cast<ULONG>(nSize);
        DWORD dwReturned = 0;
        BOOL bOk = DeviceIoControl(hManager, CTL_CODE(0x6d, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS),
                                   buffer, static_cast<DWORD>(nSize), nullptr, 0, &dwReturned, nullptr);
        CloseHandle(hManager);
        return bOk != 0;
    }

    char cLetter;
};

// The prefix's dosdevices\unc folder, where Wine looks up UNC paths, as a
// path of drive Z; empty when it cannot be told.
inline std::string Unc_Folder()
{
    typedef char*(CDECL * UnixNameProc)(LPCWSTR);
    UnixNameProc pUnixName = reinterpret_cast<UnixNameProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    char* szUnix = pUnixName ? pUnixName(L"C:\\") : nullptr;       // .../dosdevices/c:/
    if (!szUnix)
        return std::string();
    std::string sDevices = szUnix;
    HeapFree(GetProcessHeap(), 0, szUnix);
    size_t nCut = sDevices.rfind("/c:");
    if (nCut == std::string::npos)
        return std::string();
    sDevices = "Z:" + sDevices.substr(0, nCut);
    for (char& c : sDevices)
        if (c == '/')
            c = '\\';
    return sDevices + "\\unc";
}

// A network share \\server\share of its own: Wine looks up UNC paths in the
// prefix's dosdevices\unc folder.
class FakeShare
{
public:
    FakeShare() : bMadeUnc(false)
    {
        sUnc = Unc_Folder();
        if (sUnc.empty())
            return;
        bMadeUnc = CreateDirectoryA(sUnc.c_str(), nullptr) != 0;
        sServer = "sweeptest" + std::to_string(GetCurrentProcessId());
        std::string sShare = sUnc + "\\" + sServer + "\\share";
        if (Make_Dirs(sShare))
            sRoot = "\\\\" + sServer + "\\share";
    }

    ~FakeShare()
    {
        if (!sServer.empty())
            Remove_Tree(sUnc + "\\" + sServer);
        if (bMadeUnc)
            RemoveDirectoryA(sUnc.c_str());
    }

    bool Ok() const { return !sRoot.empty() && Dir_Exists(sRoot); }
    const std::string& Root() const { return sRoot; }      // no backslash

private:
    std::string sUnc;
    std::string sServer;
    std::string sRoot;
    bool bMadeUnc;
};

// This machine's administrative share \\localhost\C$, which Windows always
// has: Wine reaches it once its prefix's dosdevices\unc\localhost\c$ leads
// to drive C, which this makes when it is not there yet. It stays for the
// prefix's life, as on Windows: removed while the test program runs, the
// link's removal now and then took the test program down with it (measured
// under load: the program ended at once, its output unwritten).
class LocalAdminShare
{
public:
    LocalAdminShare()
    {
        if (Ok())
            return;
        std::string sUnc = Unc_Folder();
        if (sUnc.empty())
            return;
        CreateDirectoryA(sUnc.c_str(), nullptr);
        CreateDirectoryA((sUnc + "\\localhost").c_str(), nullptr);
        Plant_Unix_Link("C:\\", sUnc + "\\localhost\\c$");
    }

    bool Ok() const { return Dir_Exists("\\\\localhost\\C$\\Windows"); }
};

#endif
