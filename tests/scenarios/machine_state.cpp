#include "machine_state.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "files.h"

namespace {

void Add_Tree(MachineState* pState, const std::string& sDir)
{
    for (const WIN32_FIND_DATAA& fd : Entries_Of(sDir))
    {
        std::string sPath = sDir + "\\" + fd.cFileName;
        // Wine links the user's Desktop, Documents and the like to the home
        // directory outside the prefix: such a link is one piece, not a tree.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            pState->insert("link   " + sPath);
        else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            pState->insert("folder " + sPath);
            Add_Tree(pState, sPath);
        }
        else
        {
            unsigned long long nSize = (static_cast<unsigned long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
            pState->insert("file   " + sPath + " " + std::to_string(nSize));
        }
    }
}

// Wine's server writes a whole branch in one call, far faster than asking
// for each key and value: text with a line "[path] time" for each key, the
// path relative to the branch with its backslashes doubled, and one line for
// each value, a long one continued after a backslash at the end. Keys below
// the branch's subkey sSkip are left out, with their values.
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

bool Add_Branch(MachineState* pState, HKEY hRoot, const std::string& sBranch, const std::string& sPath,
                const std::string& sSkip, const std::string& sDumpFile)
{
    // On 64-bit Windows the 64-bit view holds the 32-bit one as its
    // Wow6432Node keys (HKLM\SOFTWARE\Wow6432Node, ...\Classes\Wow6432Node):
    // saved from there, the branch has both views.
    REGSAM samView = Is_64_Bit_Windows() ? KEY_WOW64_64KEY : 0;
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_READ | samView, &hKey) != ERROR_SUCCESS)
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
            if (!bSkipped)
                pState->insert("key    " + sKey);
        }
        else if (!bSkipped)
            pState->insert("value  " + sKey + " " + sLine);
    }
    return true;
}

} // namespace

MachineState Machine_State()
{
    MachineState state;
    if (!Enable_Backup_Privilege())
        state.insert("(the backup privilege could not be switched on)");
    {
        ScratchDir dump;
        // HKCU\Software\Wine holds Wine's own settings, not the machine's.
        if (!Add_Branch(&state, HKEY_LOCAL_MACHINE, "HKLM\\SOFTWARE", "SOFTWARE", "", dump / "software.reg"))
            state.insert("(HKLM\\SOFTWARE could not be read)");
        if (!Add_Branch(&state, HKEY_CURRENT_USER, "HKCU\\Software", "Software", "Wine", dump / "user.reg"))
            state.insert("(HKCU\\Software could not be read)");
    }
    // Every file as it is on the disk: a 32-bit program under WoW64 sees
    // SysWOW64 in the system directory's place unless it says otherwise.
    PVOID pRedirection = nullptr;
    bool bUnredirected = Is_64_Bit_Windows() && Wow64DisableWow64FsRedirection(&pRedirection);
    if (Is_64_Bit_Windows() && !bUnredirected)
        state.insert("(the file system redirection could not be switched off)");
    Add_Tree(&state, "C:");
    if (bUnredirected)
        Wow64RevertWow64FsRedirection(pRedirection);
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
