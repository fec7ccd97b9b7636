#include "machine_state.h"

#include <windows.h>
#include <winternl.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "files.h"

namespace {

std::string Utf8_Of(const std::wstring& ws)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, ws.c_str(), static_cast<int>(ws.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, ws.c_str(), static_cast<int>(ws.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring Wide_Of(const std::string& s, UINT nCodePage)
{
    int n = MultiByteToWideChar(nCodePage, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring ws(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(nCodePage, 0, s.c_str(), static_cast<int>(s.size()), &ws[0], n);
    return ws;
}

std::string Hex(unsigned long long n, int nDigits)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%0*llx", nDigits, n);
    return sz;
}

// Enough to tell changed bytes from the same bytes: eight bytes a step,
// each step mixed by a multiplication.
std::string Hash_Of_Bytes(HANDLE h)
{
    unsigned long long nHash = 0xcbf29ce484222325ull;
    static unsigned char buffer[1 << 16];
    DWORD dwRead = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &dwRead, nullptr) && dwRead > 0)
    {
        DWORD i = 0;
        for (; i + 8 <= dwRead; i += 8)
        {
            unsigned long long w;
            memcpy(&w, buffer + i, 8);
            nHash = (nHash ^ w) * 0x100000001b3ull;
            nHash ^= nHash >> 29;
        }
        for (; i < dwRead; ++i)
            nHash = (nHash ^ buffer[i]) * 0x100000001b3ull;
    }
    return Hex(nHash, 16);
}

// A file as the file system last changed it: its inode (Wine's file index),
// size, last-write time and change time. Wine gives the change time as the
// host's ctime, which every write, every change of size, times or
// attributes and every new link sets to the clock's time, and which no
// program can set: while these four stay the same, so do the bytes.
struct FileStamp
{
    unsigned long long nIndex = 0, nSize = 0, nWrite = 0, nChange = 0;
    bool operator==(const FileStamp& o) const
    {
        return nIndex == o.nIndex && nSize == o.nSize && nWrite == o.nWrite && nChange == o.nChange;
    }
};

struct KnownHash
{
    FileStamp stamp;
    std::string sHash;
};

// The hashes taken in this process, by path: the picture after a program
// run reads again only what changed since the one before. A hash is kept
// only for a file whose change time lies a second or more before the
// hashing began, so that a write in the same tick of the host's clock
// (which would set the same change time) cannot have come after it.
std::map<std::wstring, KnownHash> KnownHashes;
const unsigned long long StampMargin = 10000000ull;    // one second in FILETIME units

// Beyond this process: the file that SWEEPNET_HASH_CACHE names holds the
// hashes that the test processes of the run took on prefixes of this kind
// (scripts/wine-run.sh names one for each kind), one a line:
//   index size write change hash<TAB>path in UTF-8     (numbers in hex)
// Each copy of a prefix shares the files of Wine's system folders with the
// others as hard links, so their inodes and stamps are the same in every
// copy. Whatever the file holds, an entry serves only a file whose stamp is
// still the one it names; a file that any process changed since has
// another change time. Read once; written (whole, then renamed into place,
// so that a reader never sees half of it) after each picture that hashed.
std::string Known_Hashes_File()
{
    char sz[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("SWEEPNET_HASH_CACHE", sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

void Load_Known_Hashes()
{
    static bool bLoaded = false;
    std::string sText;
    if (bLoaded || Known_Hashes_File().empty() || !Read_File(Known_Hashes_File(), &sText))
        return;
    bLoaded = true;
    for (const std::string& sLine : Lines_Of(sText))
    {
        KnownHash known;
        char szHash[17] = "";
        size_t nTab = sLine.find('\t');
        if (nTab == std::string::npos
            || sscanf(sLine.c_str(), "%llx %llx %llx %llx %16s", &known.stamp.nIndex, &known.stamp.nSize,
                      &known.stamp.nWrite, &known.stamp.nChange, szHash)
                   != 5
            || strlen(szHash) != 16)
            continue;
        known.sHash = szHash;
        KnownHashes.emplace(Wide_Of(sLine.substr(nTab + 1), CP_UTF8), known);
    }
}

void Save_Known_Hashes()
{
    const std::string sFile = Known_Hashes_File();
    if (sFile.empty())
        return;
    std::string sText;
    for (const auto& entry : KnownHashes)
    {
        char sz[128];
        snprintf(sz, sizeof(sz), "%llx %llx %llx %llx %s\t", entry.second.stamp.nIndex, entry.second.stamp.nSize,
                 entry.second.stamp.nWrite, entry.second.stamp.nChange, entry.second.sHash.c_str());
        sText += sz + Utf8_Of(entry.first) + "\n";
    }
    const std::string sNew = sFile + "." + std::to_string(GetCurrentProcessId());
    if (!Write_File(sNew, sText) || !MoveFileExA(sNew.c_str(), sFile.c_str(), MOVEFILE_REPLACE_EXISTING))
        DeleteFileA(sNew.c_str());
}

// From the open file alone: GetFileInformationByHandle would also ask
// Wine's mount manager for the volume, a round trip to another process.
bool Stamp_Of(HANDLE h, FileStamp* pStamp)
{
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
    FILE_INTERNAL_INFORMATION internal;
    IO_STATUS_BLOCK io;
    if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof(basic))
        || !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof(standard))
        || NtQueryInformationFile(h, &io, &internal, sizeof(internal), FileInternalInformation) != 0)
        return false;
    pStamp->nIndex = static_cast<unsigned long long>(internal.IndexNumber.QuadPart);
    pStamp->nSize = static_cast<unsigned long long>(standard.EndOfFile.QuadPart);
    pStamp->nWrite = static_cast<unsigned long long>(basic.LastWriteTime.QuadPart);
    pStamp->nChange = static_cast<unsigned long long>(basic.ChangeTime.QuadPart);
    // Without an inode or a change time the stamp tells nothing.
    return pStamp->nIndex != 0 && pStamp->nChange != 0;
}

std::string Hash_Of(const std::wstring& wsPath)
{
    FILETIME ftNow;
    GetSystemTimeAsFileTime(&ftNow);
    HANDLE h = CreateFileW(wsPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "unreadable";
    FileStamp stamp;
    bool bStamped = Stamp_Of(h, &stamp);
    auto it = KnownHashes.find(wsPath);
    if (bStamped && it != KnownHashes.end() && it->second.stamp == stamp)
    {
        CloseHandle(h);
        return it->second.sHash;
    }
    std::string sHash = Hash_Of_Bytes(h);
    CloseHandle(h);
    unsigned long long nNow = (static_cast<unsigned long long>(ftNow.dwHighDateTime) << 32) | ftNow.dwLowDateTime;
    if (bStamped && stamp.nChange + StampMargin <= nNow)
        KnownHashes[wsPath] = KnownHash{ stamp, sHash };
    else if (it != KnownHashes.end())
        KnownHashes.erase(it);
    return sHash;
}

void Add_Tree(MachineState* pState, const std::wstring& wsDir, bool bContents)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((wsDir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> dirs;
    do
    {
        std::wstring wsName = fd.cFileName;
        if (wsName == L"." || wsName == L"..")
            continue;
        std::wstring wsPath = wsDir + L"\\" + wsName;
        std::string sPath = Utf8_Of(wsPath);
        std::string sAttr = bContents ? " attr=" + Hex(fd.dwFileAttributes, 8) : std::string();
        // Wine links the user's Desktop, Documents and the like to the home
        // directory outside the prefix: such a link is one piece, not a tree.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            pState->insert("link   " + sPath);
        else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            pState->insert("folder " + sPath + (bContents ? "\t" + sAttr.substr(1) : std::string()));
            dirs.push_back(wsPath);
        }
        else
        {
            unsigned long long nSize = (static_cast<unsigned long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
            std::string sLine = "file   " + sPath + "\t" + std::to_string(nSize);
            if (bContents)
                sLine += sAttr + " hash=" + Hash_Of(wsPath);
            pState->insert(sLine);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    for (const std::wstring& wsPath : dirs)
        Add_Tree(pState, wsPath, bContents);
}

// Saving a branch of the registry asks for the backup privilege, which the
// token holds but has not switched on.
bool Enable_Backup_Privilege()
{
    HANDLE hToken;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &hToken))
        return false;
    TOKEN_PRIVILEGES tp = {};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool bOk = LookupPrivilegeValueA(nullptr, SE_BACKUP_NAME, &tp.Privileges[0].Luid)
            && AdjustTokenPrivileges(hToken, FALSE, &tp, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
    CloseHandle(hToken);
    return bOk;
}

// Wine's server writes a whole branch in one call, far faster than asking
// for each key and value: text with a line "[path] time" for each key, the
// path relative to the branch with its backslashes doubled, and one line for
// each value, a long one continued after a backslash at the end. Keys below
// the branch's subkey sSkip are left out, with their values.
bool Add_Branch(MachineState* pState, HKEY hRoot, const std::string& sBranch, const std::string& sPath,
                const std::string& sSkip, const std::string& sDumpFile)
{
    // On 64-bit Windows the 64-bit view holds the 32-bit one as its
    // Wow6432Node keys (HKLM\SOFTWARE\Wow6432Node, ...\Classes\Wow6432Node):
    // saved from there, the branch has both views.
    REGSAM samView = Is_64_Bit_Windows() ? KEY_WOW64_64KEY : 0;
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.empty() ? nullptr : sPath.c_str(), 0, KEY_READ | samView, &hKey)
        != ERROR_SUCCESS)
        return false;
    DeleteFileA(sDumpFile.c_str());
    LONG n = RegSaveKeyA(hKey, sDumpFile.c_str(), nullptr);
    RegCloseKey(hKey);
    std::string sText;
    bool bRead = n == ERROR_SUCCESS && Read_File(sDumpFile, &sText);
    DeleteFileA(sDumpFile.c_str());
    if (!bRead)
        return false;
    std::string sKey;
    bool bSkipped = false;
    size_t nPos = 0;
    while (nPos < sText.size())
    {
        size_t nEnd = nPos;
        // A value line ends at a line break not preceded by a backslash.
        for (;;)
        {
            nEnd = sText.find('\n', nEnd);
            if (nEnd == std::string::npos || nEnd == 0 || sText[nEnd - 1] != '\\')
                break;
            ++nEnd;
        }
        if (nEnd == std::string::npos)
            nEnd = sText.size();
        std::string sLine = sText.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        if (sLine.empty() || sLine[0] == '#' || sLine[0] == ';' || sLine.compare(0, 4, "WINE") == 0)
            continue;
        if (sLine[0] == '[')
        {
            std::string sName = sLine.substr(1, sLine.rfind(']') == std::string::npos ? std::string::npos
                                                                                      : sLine.rfind(']') - 1);
            for (size_t i = 0; (i = sName.find("\\\\", i)) != std::string::npos; ++i)
                sName.erase(i, 1);
            bSkipped = !sSkip.empty() && (sName == sSkip || sName.compare(0, sSkip.size() + 1, sSkip + "\\") == 0);
            sKey = sBranch + "\\" + sName;
            // A key without values of its own is written only when it has no
            // subkeys either: the levels above each key are pieces too.
            for (size_t n = sName.find('\\'); !bSkipped && n != std::string::npos; n = sName.find('\\', n + 1))
                if (sSkip.empty() || sName.compare(0, n, sSkip) != 0)
                    pState->insert("key    " + sBranch + "\\" + sName.substr(0, n));
            if (!bSkipped)
                pState->insert("key    " + sKey);
        }
        else if (!bSkipped)
            pState->insert("value  " + sKey + "\t" + sLine);
    }
    return true;
}

void Add_Hives(MachineState* pState, bool bWholeHives)
{
    ScratchDir dump;
    std::string sFile = dump / "branch.reg";
    std::vector<std::string> machine = { "SOFTWARE" };
    if (bWholeHives)
    {
        machine.clear();
        for (DWORD i = 0;; ++i)
        {
            char szName[256];
            DWORD cch = sizeof(szName);
            if (RegEnumKeyExA(HKEY_LOCAL_MACHINE, i, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            if (lstrcmpiA(szName, "HARDWARE") != 0)
                machine.push_back(szName);
        }
    }
    for (const std::string& sKey : machine)
        if (!Add_Branch(pState, HKEY_LOCAL_MACHINE, "HKLM\\" + sKey, sKey, "", sFile))
            pState->insert("(HKLM\\" + sKey + " could not be read)");
    // HKCU\Software\Wine holds Wine's own settings, not the machine's.
    bool bUser = bWholeHives ? Add_Branch(pState, HKEY_CURRENT_USER, "HKCU", "", "Software\\Wine", sFile)
                             : Add_Branch(pState, HKEY_CURRENT_USER, "HKCU\\Software", "Software", "Wine", sFile);
    if (!bUser)
        pState->insert("(HKCU could not be read)");
}

} // namespace

MachineState Machine_State(const MachineScope& scope)
{
    MachineState state;
    if (!Enable_Backup_Privilege())
        state.insert("(the backup privilege could not be switched on)");
    Add_Hives(&state, scope.bWholeHives);
    // Every file as it is on the disk: a 32-bit program under WoW64 sees
    // SysWOW64 in the system directory's place unless it says otherwise.
    PVOID pRedirection = nullptr;
    bool bUnredirected = Is_64_Bit_Windows() && Wow64DisableWow64FsRedirection(&pRedirection);
    if (Is_64_Bit_Windows() && !bUnredirected)
        state.insert("(the file system redirection could not be switched off)");
    if (scope.bContents)
        Load_Known_Hashes();
    for (const std::string& sDrive : scope.drives)
        Add_Tree(&state, Wide_Of(sDrive, CP_ACP), scope.bContents);
    if (bUnredirected)
        Wow64RevertWow64FsRedirection(pRedirection);
    if (scope.bContents)
        Save_Known_Hashes();
    return state;
}

std::vector<std::string> Only_In(const MachineState& a, const MachineState& b)
{
    std::vector<std::string> lines;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(lines));
    return lines;
}

std::vector<std::string> In_Both(const MachineState& a, const MachineState& b)
{
    std::vector<std::string> lines;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(lines));
    return lines;
}

MachinePiece Piece_Of(const std::string& sLine)
{
    MachinePiece piece;
    size_t nKind = sLine.find(' ');
    piece.sKind = sLine.substr(0, nKind);
    size_t nPath = sLine.find_first_not_of(' ', nKind);
    if (nKind == std::string::npos || nPath == std::string::npos)
        return piece;
    size_t nTab = sLine.find('\t', nPath);
    piece.sPath = sLine.substr(nPath, nTab == std::string::npos ? std::string::npos : nTab - nPath);
    if (nTab != std::string::npos)
        piece.sData = sLine.substr(nTab + 1);
    return piece;
}

std::string Utf8_To_Ansi(const std::string& s)
{
    std::wstring ws = Wide_Of(s, CP_UTF8);
    int n = WideCharToMultiByte(CP_ACP, 0, ws.c_str(), static_cast<int>(ws.size()), nullptr, 0, nullptr, nullptr);
    std::string sAnsi(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, ws.c_str(), static_cast<int>(ws.size()), &sAnsi[0], n, nullptr, nullptr);
    return sAnsi;
}

std::string Ansi_To_Utf8(const std::string& s)
{
    return Utf8_Of(Wide_Of(s, CP_ACP));
}
