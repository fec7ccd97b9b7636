// The uninstall through the uninstall entry when the component's folder is
// known by another name: a protected folder spelled otherwise ("\??\",
// this machine's administrative share, a drive letter mapped to the
// user's profile, the Windows directory with dots, slashes or a doubled
// backslash), a component directory that is a link or lies below one, and
// a component directory or a subfolder swapped for a link to the user's
// project while the confirmation is open or between two deletions. The
// user's folders, ProgramData, the Start menu and the Windows directory
// lose nothing of theirs, and the box says what is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "drives.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "process.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

std::string Variable(const char* szName)
{
    char sz[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(szName, sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

std::string Shell_Folder(HKEY hRoot, const char* szName)
{
    std::string s;
    Get_String(hRoot, FixtureShellFoldersKey, szName, &s);
    return s;
}

std::string Documents()
{
    return Shell_Folder(HKEY_CURRENT_USER, "Personal");
}

std::string With_Slashes(std::string s)
{
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool Is_Directory_Link(const std::string& sPath)
{
    DWORD dwAttributes = GetFileAttributesA(sPath.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)
        && (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Every file and folder below sDir, a file with its size, a link as an
// entry (not followed).
void Add_Listing(std::vector<std::string>* pLines, const std::string& sDir, const std::string& sPrefix)
{
    for (const WIN32_FIND_DATAA& fd : Entries_Of(sDir))
    {
        std::string sName = sPrefix + fd.cFileName;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        {
            pLines->push_back("folder " + sName);
            Add_Listing(pLines, sDir + "\\" + fd.cFileName, sName + "\\");
        }
        else
            pLines->push_back("entry  " + sName + " " + std::to_string(fd.nFileSizeLow));
    }
}

// The listing of sDir, one line a file or folder, without the files named
// in left (directly in sDir).
std::string Listing_Of(const std::string& sDir, const std::vector<std::string>& left = {})
{
    std::vector<std::string> lines;
    Add_Listing(&lines, sDir, "");
    std::sort(lines.begin(), lines.end());
    std::string s;
    for (const std::string& sLine : lines)
    {
        bool bLeftOut = false;
        for (const std::string& sName : left)
            bLeftOut = bLeftOut || lstrcmpiA(sLine.substr(7, sLine.rfind(' ') - 7).c_str(), sName.c_str()) == 0;
        if (!bLeftOut)
            s += "  " + sLine + "\n";
    }
    return s;
}

// Files of others planted for a test and checked byte for byte at its end;
// removed with the folders made for them when it goes.
class Canaries
{
public:
    ~Canaries()
    {
        for (const FixtureCanary& file : files)
            DeleteFileA(file.sPath.c_str());
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            RemoveDirectoryA(it->c_str());
    }

    void Plant(const std::string& sPath, const std::string& sBytes)
    {
        std::vector<std::string> missing;
        for (std::string s = sPath.substr(0, sPath.rfind('\\')); s.size() > 3 && !Dir_Exists(s);
             s = s.substr(0, s.rfind('\\')))
            missing.push_back(s);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        {
            ASSERT_TRUE(CreateDirectoryA(it->c_str(), nullptr)) << *it;
            made.push_back(*it);
        }
        ASSERT_TRUE(Write_File(sPath, sBytes)) << sPath;
        files.push_back(FixtureCanary{ sPath, sBytes });
    }

    // The user's folders, ProgramData, the all-users Start menu and the
    // Windows and system directories.
    void Plant_Everywhere()
    {
        const std::string sDocuments = Documents();
        ASSERT_FALSE(sDocuments.empty()) << "no Personal folder";
        ASSERT_NO_FATAL_FAILURE(Plant(sDocuments + "\\Sweepnet Work\\Letter.doc", "the user's letter\r\n"));
        ASSERT_NO_FATAL_FAILURE(Plant(sDocuments + "\\Sweepnet Notes.txt", "the user's notes\r\n"));
        ASSERT_NO_FATAL_FAILURE(Plant(sDocuments + "\\Sweepnet Other Program\\Data.dat", "another program's\r\n"));
        ASSERT_NO_FATAL_FAILURE(Plant(Variable("ProgramData") + "\\Sweepnet Other Vendor\\Settings.ini", "[x]\r\n"));
        ASSERT_NO_FATAL_FAILURE(Plant(Variable("ProgramData") + "\\Sweepnet Alias Canary.txt", "programs' data\r\n"));
        std::string sCommonPrograms = Shell_Folder(HKEY_LOCAL_MACHINE, "Common Programs");
        ASSERT_FALSE(sCommonPrograms.empty()) << "no Common Programs folder";
        ASSERT_NO_FATAL_FAILURE(Plant(sCommonPrograms + "\\Sweepnet Alias Canary.lnk", "another program's shortcut\r\n"));
        ASSERT_NO_FATAL_FAILURE(Plant(Windows_Folder() + "\\Sweepnet Alias Canary.txt", "Windows' own\r\n"));
        ASSERT_NO_FATAL_FAILURE(Plant(System_Folder() + "\\Sweepnet Alias Canary.dll", "Windows' own\r\n"));
    }

    void Expect_Intact() const
    {
        for (const FixtureCanary& file : files)
        {
            std::string sBytes;
            EXPECT_TRUE(Read_File(file.sPath, &sBytes) && sBytes == file.sBytes) << file.sPath << " is gone or changed";
        }
    }

private:
    std::vector<FixtureCanary> files;
    std::vector<std::string> made;
};

// Both "InstallPath" values, their folder spelled sFolder.
void Spell_Install_Paths(const std::string& sFolder)
{
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", sFolder + "\\Signup.exe"));
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", sFolder + "\\Quilan.dll"));
}

// --- a folder spelled otherwise -----------------------------------------------

enum Outcome
{
    LISTED_GO,          // a protected folder, removed file by file: only the listed files go
    NOTHING_GOES,       // the Windows tree: not even the listed files go
    ALL_GOES            // the component's own folder: removed whole, shortcuts and all
};

// The drive letter a case maps, and to which folder.
enum Drive
{
    NO_DRIVE,
    DRIVE_TO_PROFILE,
    DRIVE_TO_PROGRAM_FILES
};

struct SpelledCase
{
    const char* szName;
    std::string (*pfnFolder)();                         // where the files lie; empty: none here
    std::string (*pfnSpelling)(const std::string& sDrive);   // the folder as "InstallPath" names it
    std::string (*pfnLeft)(const std::string& sDrive);       // the folder the box names
    Outcome outcome;
    Drive drive = NO_DRIVE;
};

void PrintTo(const SpelledCase& c, std::ostream* os)
{
    *os << c.szName;
}

std::string Program_Data()
{
    return Variable("ProgramData");
}

std::string Sysnative()
{
    return Is_64_Bit_Windows() ? Windows_Folder() + "\\Sysnative" : std::string();
}

std::string Own_Folder()
{
    return Fixture_Program_Files() + "\\Kelvarin\\Quilan";
}

std::string Below_Profile(const std::string& sPath)
{
    return sPath.substr(Variable("USERPROFILE").size());
}

std::string Below_Drive(const std::string& sPath)
{
    return sPath.substr(2);
}

const SpelledCase SpelledCases[] = {
    { "documents_by_the_object_manager_prefix", Documents, [](const std::string&) { return "\\??\\" + Documents(); },
      [](const std::string&) { return Documents(); }, LISTED_GO },
    { "documents_by_the_administrative_share", Documents,
      [](const std::string&) { return "\\\\localhost\\C$" + Below_Drive(Documents()); },
      [](const std::string&) { return Documents(); }, LISTED_GO },
    { "program_data_by_the_object_manager_prefix", Program_Data,
      [](const std::string&) { return "\\??\\" + Program_Data(); }, [](const std::string&) { return Program_Data(); },
      LISTED_GO },
    { "documents_on_a_drive_mapped_to_the_profile", Documents,
      [](const std::string& sDrive) { return sDrive + Below_Profile(Documents()); },
      [](const std::string& sDrive) { return sDrive + Below_Profile(Documents()); }, LISTED_GO, DRIVE_TO_PROFILE },
    // Windows' own folders: nothing of them goes, Windows' files the list
    // names among them.
    { "system_in_capitals", System_Folder,
      [](const std::string&) { std::string s = System_Folder(); CharUpperBuffA(&s[0], static_cast<DWORD>(s.size())); return s; },
      [](const std::string&) { std::string s = System_Folder(); CharUpperBuffA(&s[0], static_cast<DWORD>(s.size())); return s; },
      NOTHING_GOES },
    { "system_through_dots", System_Folder, [](const std::string&) { return System_Folder() + "\\drivers\\.."; },
      [](const std::string&) { return System_Folder(); }, NOTHING_GOES },
    { "system_with_slashes", System_Folder, [](const std::string&) { return With_Slashes(System_Folder()); },
      [](const std::string&) { return System_Folder(); }, NOTHING_GOES },
    { "system_with_a_trailing_dot", System_Folder, [](const std::string&) { return System_Folder() + "."; },
      [](const std::string&) { return System_Folder(); }, NOTHING_GOES },
    { "system_drivers", [] { return System_Folder() + "\\drivers"; },
      [](const std::string&) { return System_Folder() + "\\drivers"; },
      [](const std::string&) { return System_Folder() + "\\drivers"; }, NOTHING_GOES },
    { "system_with_a_doubled_backslash", System_Folder,
      [](const std::string&) { return Windows_Folder() + "\\\\" + System_Folder().substr(Windows_Folder().size() + 1); },
      [](const std::string&) { return System_Folder(); }, NOTHING_GOES },
    { "sysnative_by_the_object_manager_prefix", Sysnative, [](const std::string&) { return "\\??\\" + Sysnative(); },
      [](const std::string&) { return Sysnative(); }, NOTHING_GOES },
    // The component's own folder by another name: its shortcuts are its own.
    { "own_folder_by_the_object_manager_prefix", Own_Folder,
      [](const std::string&) { return "\\??\\" + Own_Folder(); }, nullptr, ALL_GOES },
    { "own_folder_on_a_drive_mapped_to_program_files", Own_Folder,
      [](const std::string& sDrive) { return sDrive + "\\Kelvarin\\Quilan"; }, nullptr, ALL_GOES,
      DRIVE_TO_PROGRAM_FILES },
};

// Windows' own files that an old installer's list named beside its own.
const char* const WindowsFiles[] = { "kernel32.dll", "user32.dll", "notepad.exe", "regedit.exe" };

class SpelledFolder : public ::testing::TestWithParam<std::tuple<SpelledCase, VersionCase>>
{
protected:
    void SetUp() override
    {
        const SpelledCase& c = std::get<0>(GetParam());
        sFolder = c.pfnFolder();
        if (sFolder.empty())
            GTEST_SKIP() << "no such folder on this Windows (a 64-bit one has it)";
        if (c.drive != NO_DRIVE && std::string(std::get<1>(GetParam()).szVersion) == "win98")
            GTEST_SKIP() << "Windows 95 and 98 cannot tell which folder a mapped drive stands for";
        options.sComponentDir = sFolder;
        options.bCanaries = c.outcome == ALL_GOES;
        cleanOptions.sComponentDir = "C:\\Sweepnet Alias Case\\Quilan";
        Clean();
        if (c.outcome != ALL_GOES)
        {
            bMade = !Dir_Exists(sFolder);
            ASSERT_TRUE(Make_Dirs(sFolder)) << sFolder;
        }
        ASSERT_NO_FATAL_FAILURE(canaries.Plant_Everywhere());
        if (c.drive != NO_DRIVE)
        {
            std::string sTarget = c.drive == DRIVE_TO_PROFILE ? Variable("USERPROFILE") : Fixture_Program_Files();
            drive.reset(new FakeDrive(sTarget));
            ASSERT_TRUE(drive->Ok()) << "no drive letter could be mapped";
            ASSERT_TRUE(drive->Wait_Until_Known()) << drive->Root();
        }
        ASSERT_TRUE(share.Ok()) << "no \\\\localhost\\C$ in this prefix";
        if (c.outcome != ALL_GOES)
            before = Listing_Of(sFolder);
    }

    void TearDown() override
    {
        if (sFolder.empty())
            return;
        // The folder is others': only what the fixture laid there goes, file
        // by file, never the folder's tree (as Clean_Fixture would take it).
        if (std::get<0>(GetParam()).outcome != ALL_GOES)
        {
            Remove_Laid_Files(options, sFolder);
            if (bMade)
                RemoveDirectoryA(sFolder.c_str());
        }
        else
            Clean_Fixture(options);
        drive.reset();
        Clean();
    }

    void Clean()
    {
        Clean_Fixture(cleanOptions);
        Remove_Copy_Folders(Temp_Folder() + "\\");
    }

    std::string Drive_Root() const { return drive ? drive->Root() : std::string(); }

    FixtureOptions options;
    FixtureOptions cleanOptions;        // the fixture's other places; none of them is sFolder
    std::string sFolder;
    bool bMade = false;
    Canaries canaries;
    LocalAdminShare share;
    std::unique_ptr<FakeDrive> drive;
    std::string before;
};

} // namespace

TEST_P(SpelledFolder, LosesOnlyWhatIsTheComponents)
{
    const SpelledCase& c = std::get<0>(GetParam());
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    ASSERT_NO_FATAL_FAILURE(Spell_Install_Paths(c.pfnSpelling(Drive_Root())));
    // Windows' own files named in the list, as they are now.
    std::vector<FixtureCanary> windowsFiles;
    if (c.outcome == NOTHING_GOES)
    {
        std::string sList;
        ASSERT_TRUE(Read_File(sFolder + "\\Sweepnet.RML", &sList));
        for (const char* szName : WindowsFiles)
        {
            sList += std::string(szName) + "\r\n";
            std::string sBytes;
            if (Read_File(sFolder + "\\" + szName, &sBytes))
                windowsFiles.push_back(FixtureCanary{ sFolder + "\\" + szName, sBytes });
        }
        ASSERT_TRUE(Write_File(sFolder + "\\Sweepnet.RML", sList));
    }

    ScenarioResult run = Run_Scenario(Uninstall_Command(), { "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));

    if (c.outcome == ALL_GOES)
    {
        ASSERT_NO_FATAL_FAILURE(Expect_Box(run, Uninstalled, 2));
        Expect_Component_Removed(options);
    }
    else
    {
        // From a shared folder the listed files go, and the list last: nothing
        // of the component is left. The Windows tree keeps them, and the box
        // says where.
        bool bKept = c.outcome == NOTHING_GOES;
        ASSERT_NO_FATAL_FAILURE(
            Expect_Box(run, bKept ? Not_All_Removed(c.pfnLeft(Drive_Root())) : std::string(Uninstalled), 2));
        Expect_Listed_Removed(options);
        for (const std::string& sName : options.listedFiles)
            EXPECT_EQ(bKept, File_Exists(sFolder + "\\" + sName)) << sName;
        EXPECT_EQ(bKept, File_Exists(sFolder + "\\Sweepnet.RML"));
        std::vector<std::string> laid;
        if (bKept)
        {
            laid.push_back("Sweepnet.RML");
            laid.insert(laid.end(), options.listedFiles.begin(), options.listedFiles.end());
        }
        EXPECT_EQ(before, Listing_Of(sFolder, laid)) << sFolder;
        for (const FixtureCanary& file : windowsFiles)
        {
            std::string sBytes;
            EXPECT_TRUE(Read_File(file.sPath, &sBytes) && sBytes == file.sBytes) << file.sPath << " is gone or changed";
        }
    }
    canaries.Expect_Intact();
}

INSTANTIATE_TEST_SUITE_P(Aliases, SpelledFolder,
                         ::testing::Combine(::testing::ValuesIn(SpelledCases), ::testing::ValuesIn(NtAnd98Versions)),
                         Named_Case_Under<SpelledCase>);

// --- a component directory that is a link or lies below one -------------------

namespace {

enum LinkAt
{
    LINK_IS_THE_COMPONENT,      // Kelvarin\Quilan -> the user's project
    LINK_ABOVE_THE_COMPONENT,   // Kelvarin -> the user's games, Quilan in it
    LINK_TO_THE_DOCUMENTS       // Kelvarin\Quilan -> Documents itself
};

struct LinkedCase
{
    const char* szName;
    LinkAt at;
    const char* szTarget;       // below Documents ("" for Documents itself)
    bool bListedGo;             // the folder the link leads to is not protected
};

void PrintTo(const LinkedCase& c, std::ostream* os)
{
    *os << c.szName;
}

const LinkedCase LinkedCases[] = {
    { "component_is_a_link_to_the_users_project", LINK_IS_THE_COMPONENT, "Sweepnet Project", true },
    { "component_below_a_link_to_the_users_games", LINK_ABOVE_THE_COMPONENT, "Sweepnet Games", true },
    { "component_is_a_link_to_the_documents", LINK_TO_THE_DOCUMENTS, "", false },
};

// The user's project: 6 files and folders.
const char* const ProjectFiles[] = { "Notes.txt", "Plan.doc", "Code\\main.c", "Code\\util.c", "Assets\\logo.bmp" };

class LinkedComponent : public ::testing::TestWithParam<std::tuple<LinkedCase, VersionCase>>
{
protected:
    void SetUp() override
    {
        const LinkedCase& c = std::get<0>(GetParam());
        Clean();
        ASSERT_NO_FATAL_FAILURE(canaries.Plant_Everywhere());
        sTarget = *c.szTarget ? Documents() + "\\" + c.szTarget : Documents();
        if (*c.szTarget)
        {
            ASSERT_FALSE(Dir_Exists(sTarget)) << sTarget << " is left from an earlier run";
            for (const char* szFile : ProjectFiles)
                ASSERT_NO_FATAL_FAILURE(canaries.Plant(sTarget + "\\" + szFile, std::string("the user's ") + szFile));
        }
        sLink = c.at == LINK_ABOVE_THE_COMPONENT ? Fixture_Maker_Dir(options) : Fixture_Component_Dir(options);
        ASSERT_TRUE(Make_Dirs(sLink.substr(0, sLink.rfind('\\'))));
        ASSERT_TRUE(Plant_Unix_Link(sTarget, sLink)) << sLink;
        before = Listing_Of(sTarget);
    }

    void TearDown() override
    {
        // The link first: a removal through it would reach the user's folder.
        Remove_Unix_Link(sLink);
        const LinkedCase& c = std::get<0>(GetParam());
        std::string sLaid = c.at == LINK_ABOVE_THE_COMPONENT ? sTarget + "\\Quilan" : sTarget;
        Remove_Laid_Files(options, sLaid);
        if (c.at == LINK_ABOVE_THE_COMPONENT)
            RemoveDirectoryA(sLaid.c_str());
        Clean();
    }

    void Clean() { Clean_Fixture(options); Remove_Copy_Folders(Temp_Folder() + "\\"); }

    FixtureOptions options;
    Canaries canaries;
    std::string sTarget;
    std::string sLink;
    std::string before;
};

} // namespace

TEST_P(LinkedComponent, LosesNothingOfTheFolderItLeadsTo)
{
    const LinkedCase& c = std::get<0>(GetParam());
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    const std::string sLaid = c.at == LINK_ABOVE_THE_COMPONENT ? sTarget + "\\Quilan" : sTarget;
    ASSERT_TRUE(File_Exists(sLaid + "\\Quilan.dll")) << "the installer laid its files through the link";

    ScenarioResult run = Run_Scenario(Uninstall_Command(), { "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    // The list goes last when the listed files went; else it stays with
    // them, and the box says where.
    ASSERT_NO_FATAL_FAILURE(
        Expect_Box(run, c.bListedGo ? std::string(Uninstalled) : Not_All_Removed(Fixture_Component_Dir(options)), 2));

    EXPECT_TRUE(Is_Directory_Link(sLink)) << sLink << " is no longer the link";
    for (const std::string& sName : options.listedFiles)
        EXPECT_NE(c.bListedGo, File_Exists(sLaid + "\\" + sName)) << sName;
    EXPECT_NE(c.bListedGo, File_Exists(sLaid + "\\Sweepnet.RML"));
    Expect_Listed_Removed(options);
    canaries.Expect_Intact();
    if (c.at == LINK_IS_THE_COMPONENT)
    {
        EXPECT_EQ(before, Listing_Of(sTarget, { "Sweepnet.RML" })) << "the user's project";
    }
}

INSTANTIATE_TEST_SUITE_P(Aliases, LinkedComponent,
                         ::testing::Combine(::testing::ValuesIn(LinkedCases), ::testing::ValuesIn(NtAnd98Versions)),
                         Named_Case_Under<LinkedCase>);

// --- a folder swapped for a link while the removal waits ------------------------

namespace {

enum Swapped
{
    SWAP_COMPONENT_DIR,
    SWAP_SUBFOLDER          // Saves, which holds the component's own saved game
};

enum SwapTime
{
    AT_CONFIRMATION,        // while the confirmation is open
    BETWEEN_DELETIONS       // after the shortcuts are deleted, in the pause before the listed files go
};

struct SwapCase
{
    const char* szName;
    Swapped what;
    SwapTime when;
};

void PrintTo(const SwapCase& c, std::ostream* os)
{
    *os << c.szName;
}

const SwapCase SwapCases[] = {
    { "component_dir_at_the_confirmation", SWAP_COMPONENT_DIR, AT_CONFIRMATION },
    { "subfolder_at_the_confirmation", SWAP_SUBFOLDER, AT_CONFIRMATION },
    { "component_dir_between_two_deletions", SWAP_COMPONENT_DIR, BETWEEN_DELETIONS },
    { "subfolder_between_two_deletions", SWAP_SUBFOLDER, BETWEEN_DELETIONS },
};

// The user's project, 8 files and folders, with names the component's tree
// has too.
const char* const UsersProject[] = { "Readme.txt", "Notes.txt", "Plan.doc", "Code\\main.c", "Code\\util.c",
                                     "Saves\\Slot1.sav" };

// Waits (on a thread of its own) for the link folder to be gone, the first
// deletions of the run, and then swaps the folder while every listed file is
// still there: between two deletions.
class Swapper
{
public:
    Swapper(const std::string& sWatched, const std::string& sListed, const std::string& sFolder,
            const std::string& sTarget)
        : sWatched(sWatched), sListed(sListed), sFolder(sFolder), sTarget(sTarget)
    {
        hThread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Swapper() { Wait(); }

    // True when the swap was made between the deletions.
    bool Wait()
    {
        if (hThread)
        {
            WaitForSingleObject(hThread, INFINITE);
            CloseHandle(hThread);
            hThread = nullptr;
        }
        return bLanded;
    }

private:
    static DWORD WINAPI Run(void* pThis)
    {
        Swapper& swapper = *static_cast<Swapper*>(pThis);
        for (int i = 0; i < 6000 && Dir_Exists(swapper.sWatched); ++i)
            Sleep(5);
        swapper.bLanded = !Dir_Exists(swapper.sWatched) && File_Exists(swapper.sListed)
                       && Swap_For_Link(swapper.sFolder, swapper.sFolder + " aside", swapper.sTarget);
        return 0;
    }

    std::string sWatched;
    std::string sListed;
    std::string sFolder;
    std::string sTarget;
    HANDLE hThread = nullptr;
    bool bLanded = false;
};

class SwappedFolder : public ::testing::TestWithParam<std::tuple<SwapCase, VersionCase>>
{
protected:
    void SetUp() override
    {
        const SwapCase& c = std::get<0>(GetParam());
        options.bExtraFiles = true;         // Notes.txt and Saves\Slot1.sav beside the listed files
        Clean();
        sProject = Documents() + "\\Sweepnet Project";
        ASSERT_FALSE(Dir_Exists(sProject)) << sProject << " is left from an earlier run";
        for (const char* szFile : UsersProject)
            ASSERT_NO_FATAL_FAILURE(canaries.Plant(sProject + "\\" + szFile, std::string("the user's ") + szFile));
        ASSERT_NO_FATAL_FAILURE(canaries.Plant_Everywhere());
        sFolder = Fixture_Component_Dir(options) + (c.what == SWAP_SUBFOLDER ? "\\Saves" : "");
        before = Listing_Of(sProject);
    }

    void TearDown() override
    {
        Remove_Unix_Link(sFolder);
        Remove_Tree(sFolder + " aside");
        Clean();
    }

    void Clean() { Clean_Fixture(options); Remove_Copy_Folders(Temp_Folder() + "\\"); }

    FixtureOptions options;
    Canaries canaries;
    std::string sProject;
    std::string sFolder;
    std::string before;
};

} // namespace

TEST_P(SwappedFolder, LeavesTheUsersFolderWhole)
{
    const SwapCase& c = std::get<0>(GetParam());
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    ASSERT_TRUE(Dir_Exists(sFolder)) << sFolder;

    std::vector<std::string> answers;
    std::unique_ptr<Swapper> swapper;
    if (c.when == AT_CONFIRMATION)
        answers.push_back("run " + Quote(Test_Dir() + "\\swapfolder.exe") + " " + Quote(sFolder) + " "
                          + Quote(sFolder + " aside") + " " + Quote(sProject));
    else
        swapper.reset(new Swapper(Fixture_Link_Dir(options), Fixture_Component_Dir(options) + "\\Quilan.dll", sFolder,
                                  sProject));
    answers.push_back("press 100");
    answers.push_back("ok");
    ScenarioResult run = Run_Scenario(Uninstall_Command(), answers);
    SCENARIO_TRACE(run);
    if (swapper)
    {
        EXPECT_TRUE(swapper->Wait()) << "the swap did not land between the shortcuts' deletion and the listed files'";
    }
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    ASSERT_TRUE(Is_Directory_Link(sFolder)) << sFolder << " was not swapped";

    EXPECT_EQ(before, Listing_Of(sProject)) << "the user's project";
    canaries.Expect_Intact();
    ASSERT_NO_FATAL_FAILURE(Expect_Box(run, Not_All_Removed(Fixture_Component_Dir(options)), 2));
    Expect_Listed_Removed(options);
    if (c.what == SWAP_COMPONENT_DIR)
    {
        // What was the component directory is elsewhere now, whole.
        for (const std::string& sName : options.listedFiles)
            EXPECT_TRUE(File_Exists(sFolder + " aside\\" + sName)) << sName;
    }
    else
    {
        for (const std::string& sName : options.listedFiles)
            EXPECT_FALSE(File_Exists(Fixture_Component_Dir(options) + "\\" + sName)) << sName;
        EXPECT_FALSE(Dir_Exists(sFolder + " aside")) << "the component's own saves are left";
    }
}

INSTANTIATE_TEST_SUITE_P(Aliases, SwappedFolder,
                         ::testing::Combine(::testing::ValuesIn(SwapCases), ::testing::ValuesIn(NtAnd98Versions)),
                         Named_Case_Under<SwapCase>);
