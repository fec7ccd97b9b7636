// The component installed straight into a folder that others use too:
// Program Files and Common Files of either registry view, ProgramData, a
// folder holding another program (with an uninstall entry or without), one
// holding a tool of the user's, one below the user's documents, one in
// the Windows directory, the maker's folder holding another game. The
// uninstall through the uninstall entry takes the listed files, the link folder,
// the classes, keys and entries, and the list last; the folder stays with
// everything in it that is not listed, and nothing of the component is
// left for the box to name. The Windows directory keeps even the listed
// files, and the box says where they are.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "process.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

const char CurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const char OtherEntryKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sweepnet Other App";
const char OtherProductKey[] = "SOFTWARE\\Kelvarin\\Zerovo";
const char DocumentsFolder[] = "C:\\Sweepnet Documents";

// A value of HKLM\...\CurrentVersion as the 32-bit programs read it, or in
// the 64-bit view (empty where there is none).
std::string Current_Version_Value(const char* szName, bool b64)
{
    if (b64 && !Is_64_Bit_Windows())
        return "";
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, CurrentVersionKey, 0, KEY_QUERY_VALUE | (b64 ? KEY_WOW64_64KEY : 0), &hKey)
        != ERROR_SUCCESS)
        return "";
    char sz[MAX_PATH];
    DWORD cb = sizeof(sz);
    DWORD dwType = 0;
    LONG n = RegQueryValueExA(hKey, szName, nullptr, &dwType, reinterpret_cast<BYTE*>(sz), &cb);
    RegCloseKey(hKey);
    return n == ERROR_SUCCESS && dwType == REG_SZ && cb > 0 ? std::string(sz) : std::string();
}

// The 64-bit folder: "ProgramW6432Dir" where Windows writes it, else the
// 64-bit view's own "ProgramFilesDir", as Wine has it; likewise for Common.
std::string Folder_64(const char* szW6432, const char* szOwn)
{
    std::string s = Current_Version_Value(szW6432, true);
    return s.empty() ? Current_Version_Value(szOwn, true) : s;
}

std::string Variable(const char* szName)
{
    char sz[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(szName, sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

struct SharedCase
{
    const char* szName;
    std::string (*pfnFolder)();         // the folder; empty where this Windows has none
    std::vector<const char*> others;    // files of others in it, planted when missing
    const char* szOtherLocation;        // another program's InstallLocation below it, or null
    const char* szOtherProduct;         // the maker's other product's InstallPath below it, or null
    bool bWindowsTree = false;          // in the Windows directory: not even the listed files go
};

void PrintTo(const SharedCase& c, std::ostream* os)
{
    *os << c.szName;
}

const SharedCase SharedCases[] = {
    // The Program Files folder the programs read, and the 64-bit one that
    // only "ProgramW6432Dir" names.
    { "program_files", [] { return Current_Version_Value("ProgramFilesDir", false); },
      { "Other Vendor\\Other.exe" }, nullptr, nullptr },
    { "program_files_64", [] { return Folder_64("ProgramW6432Dir", "ProgramFilesDir"); },
      { "Other Vendor\\Other.exe" }, nullptr, nullptr },
    { "common_files", [] { return Current_Version_Value("CommonFilesDir", false); },
      { "Other Vendor\\Shared.dll" }, nullptr, nullptr },
    { "common_files_64", [] { return Folder_64("CommonW6432Dir", "CommonFilesDir"); },
      { "Other Vendor\\Shared.dll" }, nullptr, nullptr },
    { "program_data", [] { return Variable("ProgramData"); }, { "Other Vendor\\Settings.ini" }, nullptr, nullptr },
    // Only the uninstall entry says that OtherApp is a program's folder.
    { "holds_another_program", [] { return std::string("C:\\Sweepnet Apps"); },
      { "OtherApp\\OtherApp.exe", "OtherApp\\Data\\Table.dat", "Beside.txt" }, "OtherApp", nullptr },
    // Nothing but the program itself, which the list does not name, says so.
    { "holds_an_unregistered_program", [] { return std::string("C:\\Sweepnet Loose Apps"); },
      { "OtherApp\\OtherApp.exe", "OtherApp\\Data\\Table.dat", "Beside.txt" }, nullptr, nullptr },
    { "holds_a_users_tool", [] { return std::string("C:\\Sweepnet Tools"); },
      { "Trainer\\Trainer.exe", "My Notes.txt" }, nullptr, nullptr },
    { "below_the_documents", [] { return std::string(DocumentsFolder) + "\\Work"; },
      { "Letter.doc", "Drafts\\Plan.doc" }, nullptr, nullptr },
    { "system_drivers", [] { return System_Folder() + "\\drivers"; }, { "Sweepnet Canary.sys" }, nullptr, nullptr,
      true },
    // Only the maker's key says that Zerovo is another game's folder.
    { "maker_folder_with_another_game", [] { return Current_Version_Value("ProgramFilesDir", false) + "\\Kelvarin"; },
      { "Zerovo\\Zerovo.exe", "Zerovo\\Saves\\Slot1.sav" }, nullptr, "Zerovo\\Zerovo.exe" },
};

typedef std::tuple<SharedCase, VersionCase> SharedParam;

// A file's line of Tree_Of: its name, size and a hash of its bytes.
std::string File_Line(const std::string& sPath, const std::string& sName)
{
    std::string sBytes;
    Read_File(sPath, &sBytes);
    return "file   " + sName + " " + std::to_string(sBytes.size()) + " " + std::to_string(std::hash<std::string>()(sBytes));
}

// Every file and folder below sDir, with each file's bytes.
void Add_Tree(std::vector<std::string>* pLines, const std::string& sDir, const std::string& sPrefix)
{
    for (const WIN32_FIND_DATAA& fd : Entries_Of(sDir))
    {
        std::string sName = sPrefix + fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            pLines->push_back("folder " + sName);
            Add_Tree(pLines, sDir + "\\" + fd.cFileName, sName + "\\");
        }
        else
            pLines->push_back(File_Line(sDir + "\\" + fd.cFileName, sName));
    }
}

std::vector<std::string> Tree_Of(const std::string& sDir)
{
    std::vector<std::string> lines;
    Add_Tree(&lines, sDir, "");
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& sLine : lines)
        s += "  " + sLine + "\n";
    return s;
}

class SharedFolder : public ::testing::TestWithParam<SharedParam>
{
protected:
    void SetUp() override
    {
        const SharedCase& c = std::get<0>(GetParam());
        sFolder = c.pfnFolder();
        if (sFolder.empty())
            GTEST_SKIP() << "no such folder on this Windows (a 64-bit one has it)";
        // The fixture's own keys, links and programs; the folder is planted
        // here, file by file, and never removed as a whole.
        options.sComponentDir = sFolder;
        options.bCanaries = false;
        options.bOtherProduct = c.szOtherProduct != nullptr;
        cleanOptions.sComponentDir = "C:\\Sweepnet Shared Case\\Quilan";
        Clean();
        bSavedPersonal = Get_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Personal", &sSavedPersonal);
        bPersonalSet = true;
        ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Personal", DocumentsFolder));
        bFolderMade = !Dir_Exists(sFolder);
        ASSERT_TRUE(Make_Dirs(sFolder)) << sFolder;
        for (const char* szOther : c.others)
        {
            std::string sPath = sFolder + "\\" + szOther;
            if (File_Exists(sPath))
                continue;
            planted.push_back(sPath);
            ASSERT_TRUE(Make_Dirs(sPath.substr(0, sPath.find_last_of('\\'))) && Write_File(sPath, "not the component's"))
                << sPath;
        }
        before = Tree_Of(sFolder);
    }

    void TearDown() override
    {
        if (sFolder.empty())
            return;
        Remove_Laid_Files(options, sFolder);
        for (const std::string& sPath : planted)
        {
            DeleteFileA(sPath.c_str());
            for (std::string s = sPath.substr(0, sPath.find_last_of('\\')); s.size() > sFolder.size();
                 s = s.substr(0, s.find_last_of('\\')))
                RemoveDirectoryA(s.c_str());
        }
        if (bFolderMade)
            for (std::string s = sFolder; s.size() > 3 && RemoveDirectoryA(s.c_str()); s = s.substr(0, s.find_last_of('\\')))
                ;
        if (bPersonalSet)
        {
            if (bSavedPersonal)
                Set_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Personal", sSavedPersonal);
            else
                Delete_Value(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Personal");
        }
        Clean();
    }

    void Clean()
    {
        Clean_Fixture(cleanOptions);
        Delete_Tree(HKEY_LOCAL_MACHINE, OtherEntryKey);
        Remove_Copy_Folders(Temp_Folder() + "\\");
    }

    FixtureOptions options;
    FixtureOptions cleanOptions;        // the fixture's other places; none of them is sFolder
    std::string sFolder;
    bool bFolderMade = false;
    bool bSavedPersonal = false;
    bool bPersonalSet = false;
    std::string sSavedPersonal;
    std::vector<std::string> planted;
    std::vector<std::string> before;
};

TEST_P(SharedFolder, LosesOnlyTheListedFiles)
{
    const SharedCase& c = std::get<0>(GetParam());
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    if (c.szOtherLocation)
    {
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, OtherEntryKey, "DisplayName", "Other App"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, OtherEntryKey, "InstallLocation", sFolder + "\\" + c.szOtherLocation));
    }
    if (c.szOtherProduct)
    {
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, OtherProductKey, "InstallPath", sFolder + "\\" + c.szOtherProduct));
    }

    // Through the uninstall entry, as a user starts it.
    std::string sCommand = Uninstall_Command();
    ASSERT_FALSE(sCommand.empty()) << "no uninstall entry";
    ScenarioResult run = Run_Scenario(sCommand, { "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    ASSERT_NO_FATAL_FAILURE(Expect_Box(run, c.bWindowsTree ? Not_All_Removed(sFolder) : std::string(Uninstalled), 2));
    // Only the link folder's pause: no folder above the component is looked at.
    Expect_Pauses(run, 1000);

    // The folder as it was before the install; the component is gone, but
    // from the Windows tree, which keeps the listed files and the list.
    std::vector<std::string> expected = before;
    if (c.bWindowsTree)
    {
        expected.push_back(File_Line(sFolder + "\\Sweepnet.RML", "Sweepnet.RML"));
        for (const std::string& sName : options.listedFiles)
            expected.push_back(File_Line(sFolder + "\\" + sName, sName));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Lines(expected), Lines(Tree_Of(sFolder))) << sFolder;
    Expect_Listed_Removed(options);
    if (c.szOtherLocation)
    {
        EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, OtherEntryKey)) << "the other program's entry";
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, SharedFolder,
                         ::testing::Combine(::testing::ValuesIn(SharedCases), ::testing::ValuesIn(NtAnd98Versions)),
                         Named_Case_Under<SharedCase>);

} // namespace
