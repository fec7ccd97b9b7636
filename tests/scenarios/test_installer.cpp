// Quilan-Setup.exe, the component's real installer, run silently, and then
// the uninstall as Windows' list of installed programs starts it: the
// UninstallString of the component's uninstall entry, run as the command
// line it holds, quotes and all. What the installer wrote is what the
// programs read; everything it put on the machine goes, and everything that
// was there before stays, the canaries beside the component among it. A
// folder that others use too gets the maker's folders appended by the
// installer, so that the uninstall can take all it put there.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "machine_state.h"
#include "process.h"
#include "resource_ids.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

const char LinkFolder[] = "Kelvarin\\Vodavi Rizidira Zovozoduze";
const char OtherProductKey[] = "SOFTWARE\\Kelvarin\\Zerovo";
const char OtherEntryKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sweepnet Other App";
const char AppsFolder[] = "C:\\Sweepnet Apps";
const char* const InstalledFiles[] = { "Hopstart.exe", "Sweepnet.exe", "Quilan.dll", "Signup.exe", "Readme.txt",
                                       "Classes\\Parley.dll", "Classes\\Wirebox.dll", "Classes\\Fetcher.dll",
                                       "Setup.ini" };

struct InstallCase
{
    const char* szName;
    const char* szFolder;       // for /D=; null: the installer's default
    bool bCanaries;             // files and keys of others beside the component's
    const char* szProduct;      // for /PRODUCT=, or null
    bool bShared;               // szFolder holds others' files: the install goes to szFolder\Kelvarin\Quilan
    bool bOtherProgram;         // szFolder holds a program with an uninstall entry
};

void PrintTo(const InstallCase& c, std::ostream* os)
{
    *os << c.szName;
}

const InstallCase InstallCases[] = {
    { "default_folder", nullptr, true, nullptr, false, false },
    // Every level above the component is emptied and goes, up to the drive.
    { "blanks", "C:\\Kelvarin Games\\Vodavi Rizidira\\Quilan", false, nullptr, false, false },
    { "long_120", "C:\\Sweepnet Installer Scenarios\\A Folder Whose Name Is Long Enough To Make The Install "
                  "Folder Reach A Size Of 120\\Quilan", true, nullptr, false, false },
    // Another product uses the component: the warning comes first.
    { "used_by_a_product", nullptr, false, "Zerovo", false, false },
};

// Folders others use, given with /D=: on 64-bit Windows the first is the
// 64-bit one. The installer appends the maker's folders to each.
const InstallCase SharedInstallCases[] = {
    { "program_files", "C:\\Program Files", true, nullptr, true, false },
    { "program_files_x86", "C:\\Program Files (x86)", true, nullptr, true, false },
    { "common_files", "C:\\Program Files\\Common Files", true, nullptr, true, false },
    { "common_files_x86", "C:\\Program Files (x86)\\Common Files", true, nullptr, true, false },
    { "holds_another_program", AppsFolder, true, nullptr, true, true },
    { "drive_root", "C:\\", true, nullptr, true, false },
};

const VersionCase VersionCases[] = {
    { "nt40", "nt40" },
    { "win98", "win98" },
    { "default", "" },
    { "win10", "win10" },
};

// Where the folder does not depend on the version: the NT family's newest.
const VersionCase NewestVersions[] = {
    { "default", "" },
    { "win10", "win10" },
};

typedef std::tuple<InstallCase, VersionCase> InstallParam;

std::string Parent_Of(const std::string& sPath)
{
    return sPath.substr(0, sPath.find_last_of('\\'));
}

// The installer's default folder, below the Program Files directory of the
// registry view it reads: on 64-bit Windows the 32-bit one.
std::string Default_Folder()
{
    return Is_64_Bit_Windows() ? "C:\\Program Files (x86)\\Kelvarin\\Quilan" : "C:\\Program Files\\Kelvarin\\Quilan";
}

std::string Setup_Exe()
{
    return Bin_Dir() + "\\Quilan-Setup.exe";
}

// The Programs folder of the Start menu where the uninstaller looks for it
// under this Windows version.
std::string Programs_Folder(bool bNT)
{
    std::string s;
    if (bNT)
        Get_String(HKEY_LOCAL_MACHINE, FixtureShellFoldersKey, "Common Programs", &s);
    else
        Get_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Programs", &s);
    return s;
}

std::string System_Dir(bool bWindows)
{
    char sz[MAX_PATH];
    UINT n = bWindows ? GetWindowsDirectoryA(sz, sizeof(sz)) : GetSystemDirectoryA(sz, sizeof(sz));
    return std::string(sz, n < sizeof(sz) ? n : 0);
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& sLine : lines)
        s += "  " + sLine + "\n";
    return s;
}

// What the picture after the uninstall holds that the one before did not,
// but the launcher's copy of the uninstaller in its folder of the temporary
// directory: a running program cannot delete itself.
void Came_Beside_The_Copy(const MachineState& before, const MachineState& after, std::vector<std::string>* pCame)
{
    *pCame = Only_In(after, before);
    std::vector<std::string> copyFolders = Copy_Folders_In(Temp_Folder() + "\\");
    ASSERT_EQ(1u, copyFolders.size()) << "not one folder of the launcher's in " << Temp_Folder();
    const std::string sFolderLine = "folder " + copyFolders[0];
    const std::string sCopyLine = "file   " + copyFolders[0] + "\\Sweepnet.exe\t";
    pCame->erase(std::remove_if(pCame->begin(), pCame->end(),
                                [&](const std::string& s) {
                                    return s == sFolderLine || s.compare(0, sCopyLine.size(), sCopyLine) == 0;
                                }),
                 pCame->end());
}

class InstalledComponent : public ::testing::TestWithParam<InstallParam>
{
protected:
    void SetUp() override
    {
        const InstallCase& c = std::get<0>(GetParam());
        sGiven = c.szFolder ? c.szFolder : Default_Folder();
        if (sGiven.back() == '\\')
            sGiven.pop_back();
        sFolder = c.bShared ? sGiven + "\\Kelvarin\\Quilan" : sGiven;
        bNT = std::string(std::get<1>(GetParam()).szVersion) != "win98";
        Clean();
        canaries = { Temp_Folder() + "\\Canary.txt", System_Dir(true) + "\\Canary.txt",
                     System_Dir(false) + "\\Canary.txt" };
        for (const std::string& sProgramFiles : Fixture_Program_Files_Folders())
            canaries.push_back(sProgramFiles + "\\Canary.txt");
        if (c.bShared)
            canaries.push_back(sGiven + "\\Sweepnet Canary.txt");
        if (c.bOtherProgram)
        {
            canaries.push_back(sGiven + "\\OtherApp\\OtherApp.exe");
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, OtherEntryKey, "InstallLocation", sGiven + "\\OtherApp"));
        }
        if (c.bCanaries)
        {
            canaries.push_back(Parent_Of(sFolder) + "\\Keep.txt");
            canaries.push_back(Parent_Of(sFolder) + "\\Zerovo\\Zerovo.exe");
            canaries.push_back(Programs_Folder(bNT) + "\\Kelvarin\\Zerovo\\Zerovo.lnk");
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, OtherProductKey, "InstallPath", canaries.back()));
        }
        for (const std::string& sPath : canaries)
            ASSERT_TRUE(Make_Dirs(Parent_Of(sPath)) && Write_File(sPath, "not the component's: " + sPath))
                << sPath;
    }

    void TearDown() override
    {
        for (const std::string& sPath : canaries)
        {
            DeleteFileA(sPath.c_str());
            for (std::string s = Parent_Of(sPath); s.size() > sGiven.size() && RemoveDirectoryA(s.c_str()); s = Parent_Of(s))
                ;
        }
        Clean();
        Delete_Tree(HKEY_LOCAL_MACHINE, OtherEntryKey);
    }

    // Whatever an install into sFolder, or the canaries, can have left.
    void Clean()
    {
        Remove_Tree(sFolder);
        Remove_Tree(Parent_Of(sFolder) + "\\Zerovo");
        DeleteFileA((Parent_Of(sFolder) + "\\Keep.txt").c_str());
        for (std::string s = Parent_Of(sFolder); s.size() > 3 && RemoveDirectoryA(s.c_str()); s = Parent_Of(s))
            ;
        Remove_Tree(Programs_Folder(true) + "\\Kelvarin");
        Remove_Tree(Programs_Folder(false) + "\\Kelvarin");
        Remove_Component_Keys();
        Remove_Copy_Folders(Temp_Folder() + "\\");
    }

    std::string sGiven;         // the folder the installer is given
    std::string sFolder;        // the folder it installs into
    bool bNT = true;
    std::vector<std::string> canaries;
};

// What the README's table asks of the maker's installer, as this one wrote it.
void Expect_Written_As_The_Programs_Read_It(const std::string& sFolder, bool bNT, const char* szProduct)
{
    std::string sValue;
    ASSERT_TRUE(Get_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", &sValue));
    EXPECT_EQ(sFolder + "\\Quilan.dll", sValue);
    EXPECT_TRUE(File_Exists(sValue)) << sValue;
    DWORD dw = 0;
    EXPECT_TRUE(Get_Dword(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "Version", &dw) && dw == 0x00010003) << dw;
    EXPECT_TRUE(Get_Dword(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "Usage", &dw)) << "no Usage";
    EXPECT_EQ(szProduct ? 1u : 0u, dw);
    EXPECT_EQ(szProduct ? 1 : 0, Subkey_Count(HKEY_LOCAL_MACHINE, FixtureQuilanKey));
    ASSERT_TRUE(Get_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", &sValue));
    EXPECT_EQ(sFolder + "\\Signup.exe", sValue);
    EXPECT_TRUE(File_Exists(sValue)) << sValue;

    // The link folder, below the Programs folder as Shell Folders spells it.
    std::string sPrograms = Programs_Folder(bNT);
    ASSERT_FALSE(sPrograms.empty());
    for (const char* szName : { "InternetPath", "FolderPath" })
    {
        ASSERT_TRUE(Get_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, szName, &sValue)) << szName;
        EXPECT_EQ(sPrograms + "\\" + LinkFolder, sValue) << szName;
    }
    EXPECT_TRUE(File_Exists(sPrograms + "\\" + LinkFolder + "\\Uninstall Vodavi Rizidira Zovozoduze.lnk"));

    // The launcher of the component directory, in quotes when it has blanks.
    std::string sLauncher = sFolder + "\\Hopstart.exe";
    std::string sCommand = sFolder.find(' ') == std::string::npos ? sLauncher : Quote(sLauncher);
    for (const char* szEntry : { "QUILAN", "Signup" })
    {
        std::string sKey = std::string(FixtureUninstallKey) + "\\" + szEntry;
        ASSERT_TRUE(Get_String(HKEY_LOCAL_MACHINE, sKey, "UninstallString", &sValue)) << sKey;
        EXPECT_EQ(sCommand, sValue) << sKey;
        for (const char* szName : { "DisplayName", "DisplayIcon", "DisplayVersion", "Publisher" })
            EXPECT_TRUE(Get_String(HKEY_LOCAL_MACHINE, sKey, szName, &sValue) && !sValue.empty()) << sKey << " " << szName;
        for (const char* szName : { "EstimatedSize", "NoModify", "NoRepair" })
            EXPECT_TRUE(Get_Dword(HKEY_LOCAL_MACHINE, sKey, szName, &dw) && dw != 0) << sKey << " " << szName;
    }

    // The list: every installed file, each line ended by CR LF.
    std::string sList;
    ASSERT_TRUE(Read_File(sFolder + "\\Sweepnet.RML", &sList));
    std::string sExpected;
    for (const char* szFile : InstalledFiles)
    {
        sExpected += std::string(szFile) + "\r\n";
        EXPECT_TRUE(File_Exists(sFolder + "\\" + szFile)) << szFile;
    }
    EXPECT_EQ(sExpected, sList);
    for (const FixtureClass& cls : FixtureClasses)
        EXPECT_TRUE(Get_String(HKEY_CLASSES_ROOT, std::string("CLSID\\") + cls.szClsid + "\\InprocServer32", "", &sValue)
                    && sValue == sFolder + "\\Classes\\" + cls.szName + ".dll") << cls.szName << ": " << sValue;
}

TEST_P(InstalledComponent, UninstallEntryRemovesAllTheInstallerPutThere)
{
    const InstallCase& c = std::get<0>(GetParam());
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    ASSERT_TRUE(File_Exists(Setup_Exe())) << Setup_Exe() << " is missing: make installer builds it";

    MachineState before = Machine_State();
    std::string sSetup = Quote(Setup_Exe()) + " /S";
    if (c.szProduct)
        sSetup += std::string(" /PRODUCT=") + c.szProduct;
    if (c.szFolder)
        sSetup += std::string(" /D=") + c.szFolder;
    DWORD dwCode = 1;
    std::string sOutput;
    ASSERT_TRUE(Run_Capture(sSetup, 60000, &dwCode, &sOutput)) << sSetup;
    ASSERT_EQ(0u, dwCode) << sSetup << "\n" << sOutput;
    MachineState installed = Machine_State();
    ASSERT_NO_FATAL_FAILURE(Expect_Written_As_The_Programs_Read_It(sFolder, bNT, c.szProduct));

    std::string sCommand;
    ASSERT_TRUE(Get_String(HKEY_LOCAL_MACHINE, std::string(FixtureUninstallKey) + "\\QUILAN", "UninstallString",
                           &sCommand));
    std::vector<std::string> answers = { "press 100", "ok" };
    if (c.szProduct)
        answers.insert(answers.begin(), "press 100");
    ScenarioResult run = Run_Scenario(sCommand, answers);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    // What is left is worth seeing even after an unexpected dialog.
    EXPECT_EQ(answers.size(), dialogs.size());
    for (size_t i = 0; i + 1 < dialogs.size(); ++i)
        EXPECT_NE(nullptr, dialogs[i]->Control(IDC_NEXT)) << "dialog " << i << " is not the warning or the confirmation";
    // The warning names the other products; the confirmation does not.
    for (size_t i = 0; i + 1 < dialogs.size(); ++i)
        EXPECT_EQ(c.szProduct && i == 0, dialogs[i]->Text(IDC_PARAGRAPH1).find("other products") != std::string::npos)
            << "dialog " << i << ": " << dialogs[i]->Text(IDC_PARAGRAPH1);
    if (!dialogs.empty())
    {
        EXPECT_EQ(Uninstalled, dialogs.back()->Message());
    }
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Hopstart.exe"));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    MachineState after = Machine_State();

    // The state holds what the installer wrote where it wrote it: on 64-bit
    // Windows in the 32-bit view, below Wow6432Node.
    std::vector<std::string> put = Only_In(installed, before);
    const std::string sView = Is_64_Bit_Windows() ? "\\Wow6432Node" : "";
    for (const std::string& sPiece : std::vector<std::string>{
             "key    HKLM\\SOFTWARE" + sView + "\\Kelvarin\\Quilan",
             "key    HKLM\\SOFTWARE\\Classes" + sView + "\\CLSID\\" + FixtureClasses[0].szClsid,
             "folder " + sFolder + "\\Classes" })
        EXPECT_NE(put.end(), std::find(put.begin(), put.end(), sPiece)) << "not seen as put there: " << sPiece;
    EXPECT_EQ("", Lines(In_Both(MachineState(put.begin(), put.end()), after))) << "left of what the installer put there";
    EXPECT_EQ("", Lines(Only_In(before, after))) << "gone or changed of what was there before";
    std::vector<std::string> came;
    ASSERT_NO_FATAL_FAILURE(Came_Beside_The_Copy(before, after, &came));
    EXPECT_EQ("", Lines(came)) << "new after the uninstall";
    for (const std::string& sPath : canaries)
    {
        std::string sBytes;
        EXPECT_TRUE(Read_File(sPath, &sBytes) && sBytes == "not the component's: " + sPath) << sPath;
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, InstalledComponent,
                         ::testing::Combine(::testing::ValuesIn(InstallCases), ::testing::ValuesIn(VersionCases)),
                         Named_Case_Under<InstallCase>);
INSTANTIATE_TEST_SUITE_P(SharedFolders, InstalledComponent,
                         ::testing::Combine(::testing::ValuesIn(SharedInstallCases), ::testing::ValuesIn(NewestVersions)),
                         Named_Case_Under<InstallCase>);

} // namespace

namespace {

// The component installed, then its folder's contents moved straight into
// the root of C: (as a user tidies a drive) and the values rewritten to
// match; its shortcuts still point where the files were.
class MovedComponent : public ::testing::TestWithParam<VersionCase>
{
protected:
    void SetUp() override
    {
        bNT = std::string(GetParam().szVersion) != "win98";
        Clean();
        canaries = { "C:\\My Notes.txt", Programs_Folder(bNT) + "\\Kelvarin\\Zerovo\\Zerovo.lnk",
                     Programs_Folder(bNT) + "\\Accessories\\Sweepnet Canary.lnk" };
        for (const std::string& sPath : canaries)
            ASSERT_TRUE(Make_Dirs(Parent_Of(sPath)) && Write_File(sPath, "not the component's: " + sPath)) << sPath;
    }

    void TearDown() override
    {
        for (const std::string& sPath : canaries)
            DeleteFileA(sPath.c_str());
        Clean();
    }

    void Clean()
    {
        for (const char* szFile : InstalledFiles)
            DeleteFileA((std::string("C:\\") + szFile).c_str());
        DeleteFileA("C:\\Sweepnet.RML");
        RemoveDirectoryA("C:\\Classes");
        Remove_Tree(Default_Folder());
        RemoveDirectoryA(Parent_Of(Default_Folder()).c_str());
        Remove_Tree(Programs_Folder(true) + "\\Kelvarin");
        Remove_Tree(Programs_Folder(false) + "\\Kelvarin");
        Remove_Component_Keys();
        Remove_Copy_Folders(Temp_Folder() + "\\");
    }

    bool bNT = true;
    std::vector<std::string> canaries;
};

TEST_P(MovedComponent, UninstallEntryTakesItFromItsNewPlace)
{
    WindowsVersionScope version(GetParam().szVersion);
    ASSERT_TRUE(File_Exists(Setup_Exe())) << Setup_Exe() << " is missing: make installer builds it";
    MachineState before = Machine_State();
    DWORD dwCode = 1;
    std::string sOutput;
    ASSERT_TRUE(Run_Capture(Quote(Setup_Exe()) + " /S", 60000, &dwCode, &sOutput));
    ASSERT_EQ(0u, dwCode) << sOutput;

    const std::string sFrom = Default_Folder();
    for (const WIN32_FIND_DATAA& fd : Entries_Of(sFrom))
        ASSERT_TRUE(MoveFileA((sFrom + "\\" + fd.cFileName).c_str(), (std::string("C:\\") + fd.cFileName).c_str()))
            << fd.cFileName;
    ASSERT_TRUE(RemoveDirectoryA(sFrom.c_str()) && RemoveDirectoryA(Parent_Of(sFrom).c_str())) << sFrom;
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", "C:\\Quilan.dll"));
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", "C:\\Signup.exe"));
    for (const char* szEntry : { "QUILAN", "Signup" })
    {
        std::string sKey = std::string(FixtureUninstallKey) + "\\" + szEntry;
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sKey, "UninstallString", "C:\\Hopstart.exe"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sKey, "DisplayIcon", "C:\\Hopstart.exe,0"));
    }
    // The shortcuts still point into the folder that is gone.
    std::string sLinks = Programs_Folder(bNT) + "\\" + LinkFolder;
    ASSERT_TRUE(File_Exists(sLinks + "\\Uninstall Vodavi Rizidira Zovozoduze.lnk"));

    ScenarioResult run = Run_Scenario("C:\\Hopstart.exe", { "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    EXPECT_EQ(Uninstalled, dialogs.back()->Message());
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));

    // Nothing of the component is left, and nothing else changed but the
    // launcher's copy in its folder of the temporary directory.
    MachineState after = Machine_State();
    EXPECT_EQ("", Lines(Only_In(before, after))) << "gone or changed of what was there before";
    std::vector<std::string> came;
    ASSERT_NO_FATAL_FAILURE(Came_Beside_The_Copy(before, after, &came));
    EXPECT_EQ("", Lines(came)) << "left of the component";
}

INSTANTIATE_TEST_SUITE_P(Setups, MovedComponent, ::testing::ValuesIn(NtAnd98Versions), Named_Case<VersionCase>);

} // namespace
