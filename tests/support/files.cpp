#include "files.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

ScratchDir::ScratchDir()
{
    char szTemp[MAX_PATH];
    GetTempPathA(sizeof(szTemp), szTemp);
    // Shared by the ScratchDirs of the process. Together with the process id it keeps names apart
    // between objects and between programs running at once: process 420 starts with sw1a4_1.
    static unsigned nSerial = 0;
    for (;;)
    {
        char szName[MAX_PATH];
        snprintf(szName, sizeof(szName), "%ssw%lx_%u", szTemp, GetCurrentProcessId(), ++nSerial);
        if (CreateDirectoryA(szName, nullptr))
        {
            sPath = szName;
            return;
        }
        // Only a name already taken is worth another try; any other
        // failure would repeat for ever, and a test without its directory
        // must not go on.
        DWORD dwError = GetLastError();
        if (dwError != ERROR_ALREADY_EXISTS)
        {
            fprintf(stderr, "ScratchDir: cannot create %s (error %lu)\n", szName, dwError);
            abort();
        }
    }
}

ScratchDir::~ScratchDir()
{
    Remove_Tree(sPath);
}

bool Write_File(const std::string& sPath, const std::string& sBytes)
{
    // Replaces an existing file. Share mode 0 keeps others from opening it until it is written and
    // closed.
    HANDLE h = CreateFileA(sPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    BOOL bOk = WriteFile(h, sBytes.data(), static_cast<DWORD>(sBytes.size()), &dwWritten, nullptr);
    CloseHandle(h);
    return bOk && dwWritten == sBytes.size();
}

bool Read_File(const std::string& sPath, std::string* psBytes)
{
    // Sharing for writing lets a file be read while another handle still writes to it, such as a
    // log.
    HANDLE h = CreateFileA(sPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // Cleared only once the file is open, so a failed open leaves the caller's string alone.
    psBytes->clear();
    char buffer[4096];
    DWORD dwRead;
    while (ReadFile(h, buffer, sizeof(buffer), &dwRead, nullptr) && dwRead > 0)
        psBytes->append(buffer, dwRead);
    CloseHandle(h);
    return true;
}

std::vector<std::string> Lines_Of(const std::string& sText)
{
    std::vector<std::string> lines;
    size_t nPos = 0;
    // For "a\r\nb\n" the first LF is at 2 and gives "a", the second at 4 gives "b", and nPos 5
    // ends the loop: a final line end adds no empty line.
    while (nPos < sText.size())
    {
        size_t nEnd = sText.find('\n', nPos);
        if (nEnd == std::string::npos)
            nEnd = sText.size();
        std::string sLine = sText.substr(nPos, nEnd - nPos);
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        lines.push_back(sLine);
        nPos = nEnd + 1;
    }
    return lines;
}

bool Make_Dirs(const std::string& sPath)
{
    // Level by level; the trail byte of a double-byte character is no
    // separator.
    const char* szPath = sPath.c_str();
    // Starts behind the drive's root: for C:\a\b at index 3, making C:\a at the next backslash and
    // C:\a\b at the terminator. Failures on the way are ignored, since a level may already exist;
    // the check at the end decides.
    for (const char* p = szPath + (sPath.size() < 3 ? sPath.size() : 3);; p = CharNextA(p))
    {
        if (*p == '\0' || *p == '\\')
            CreateDirectoryA(sPath.substr(0, static_cast<size_t>(p - szPath)).c_str(), nullptr);
        if (*p == '\0')
            break;
    }
    return Dir_Exists(sPath);
}

bool File_Exists(const std::string& sPath)
{
    DWORD dw = GetFileAttributesA(sPath.c_str());
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}

bool Dir_Exists(const std::string& sPath)
{
    DWORD dw = GetFileAttributesA(sPath.c_str());
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<WIN32_FIND_DATAA> Entries_Of(const std::string& sDir)
{
    std::vector<WIN32_FIND_DATAA> entries;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((sDir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return entries;
    do
        if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
            entries.push_back(fd);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return entries;
}

namespace {

// The Unix path of a Windows one; empty when Wine cannot tell it.
std::string Unix_Path_Of(const std::string& sPath)
{
    typedef char*(CDECL * UnixNameProc)(LPCWSTR);
    UnixNameProc pUnixName = reinterpret_cast<UnixNameProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    int nWide = MultiByteToWideChar(CP_ACP, 0, sPath.c_str(), -1, nullptr, 0);
    if (!pUnixName || nWide <= 0)
        return std::string();
    std::vector<WCHAR> wide(nWide);
    MultiByteToWideChar(CP_ACP, 0, sPath.c_str(), -1, wide.data(), nWide);
    char* szUnix = pUnixName(wide.data());
    if (!szUnix)
        return std::string();
    std::string sUnix(szUnix);
    HeapFree(GetProcessHeap(), 0, szUnix);
    return sUnix;
}

} // namespace

void Remove_Tree(const std::string& sPath)
{
    if (sPath.empty())
        return;
    for (const WIN32_FIND_DATAA& fd : Entries_Of(sPath))
    {
        std::string sChild = sPath + "\\" + fd.cFileName;
        // Wine removes an empty folder that a link names through the link.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        {
            Remove_Unix_Link(sChild);
            continue;
        }
        SetFileAttributesA(sChild.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Remove_Tree(sChild);
        else
            DeleteFileA(sChild.c_str());
    }
    SetFileAttributesA(sPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(sPath.c_str());
}

namespace {

std::string Without_Backslash(std::string s)
{
    // Three characters are a drive's root, such as C:\, which without its backslash would mean the
    // current directory on that drive.
    while (s.size() > 3 && s.back() == '\\')
        s.pop_back();
    return s;
}

std::string Folder_From(UINT (WINAPI *pfnGet)(LPSTR, UINT))
{
    char sz[MAX_PATH];
    // On success this is the length without the terminator; for a buffer too small it is the size
    // needed. Zero and oversized results both become an empty string.
    UINT n = pfnGet(sz, sizeof(sz));
    return Without_Backslash(n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string());
}

} // namespace

std::string Windows_Folder()
{
    return Folder_From(GetWindowsDirectoryA);
}

std::string System_Folder()
{
    return Folder_From(GetSystemDirectoryA);
}

std::string Temp_Folder()
{
    char sz[MAX_PATH];
    DWORD n = GetTempPathA(sizeof(sz), sz);
    return Without_Backslash(n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string());
}


namespace {

bool Is_Listed(const std::string& sPath)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(sPath.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    return true;
}

// Runs a Unix tool (Wine starts a Unix program as it starts a Windows one)
// with these arguments, each quoted, until sPath is listed (bListed) or not,
// for at most 5 s: Wine's handle of a Unix process cannot be waited for.
bool Run_Unix_Tool(const std::string& sTool, const std::vector<std::string>& arguments, const std::string& sPath,
                   bool bListed)
{
    std::string sCommand = "Z:\\bin\\" + sTool;
    for (const std::string& sArgument : arguments)
        sCommand += " \"" + sArgument + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &sCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 100 && Is_Listed(sPath) != bListed; ++i)
        Sleep(50);
    return Is_Listed(sPath) == bListed;
}

// The Unix path of something not there yet: its folder's, and its name in
// UTF-8, as Wine names files on the host.
std::string Unix_Path_Of_New(const std::string& sPath)
{
    size_t nCut = sPath.find_last_of('\\');
    if (nCut == std::string::npos)
        return std::string();
    std::string sFolder = Unix_Path_Of(sPath.substr(0, nCut));
    std::string sName = sPath.substr(nCut + 1);
    int nWide = MultiByteToWideChar(CP_ACP, 0, sName.c_str(), -1, nullptr, 0);
    if (sFolder.empty() || nWide <= 0)
        return std::string();
    std::vector<WCHAR> wide(nWide);
    MultiByteToWideChar(CP_ACP, 0, sName.c_str(), -1, wide.data(), nWide);
    int nUtf8 = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (nUtf8 <= 0)
        return std::string();
    std::vector<char> utf8(nUtf8);
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), nUtf8, nullptr, nullptr);
    return sFolder + "/" + utf8.data();
}

} // namespace

bool Plant_Unix_Link(const std::string& sTarget, const std::string& sLink)
{
    std::string sUnixTarget = Unix_Path_Of(sTarget);
    std::string sUnixLink = Unix_Path_Of_New(sLink);
    return !sUnixTarget.empty() && !sUnixLink.empty()
           && Run_Unix_Tool("ln", { "-s", sUnixTarget, sUnixLink }, sLink, true);
}

void Remove_Unix_Link(const std::string& sLink)
{
    std::string sUnixLink = Unix_Path_Of_New(sLink);
    if (!sUnixLink.empty())
        Run_Unix_Tool("rm", { "-f", sUnixLink }, sLink, false);
}

bool Swap_For_Link(const std::string& sFolder, const std::string& sAside, const std::string& sTarget)
{
    return MoveFileA(sFolder.c_str(), sAside.c_str()) && Plant_Unix_Link(sTarget, sFolder);
}

bool Is_64_Bit_Windows()
{
    DWORD dwAttributes = GetFileAttributesA((Windows_Folder() + "\\SysWOW64").c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
