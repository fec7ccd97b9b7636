// The uninstall through Hopstart.exe on machines whose registry and files
// ended up wrong: stale or hostile "InstallPath", link-folder and Programs
// folder values, lists left in shared folders, device names in the list.
// Whatever they say, only the component's own folders are emptied: every
// canary stays byte for byte, and the user reads what really happened.
#include <windows.h>

#include <gtest/gtest.h>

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
#include "shortcuts.h"
#include "ui_texts.h"

namespace {

// The file behind the port COM9: scripts/wine-env.sh links the prefix's
// dosdevices\com9 to it.
const char PortFile[] = "C:\\Sweepnet Port COM9.txt";

enum Link
{
    LINK_KEPT,              // the fixture's own link folder
    LINK_PROGRAMS,          // the Programs folder itself
    LINK_PROGRAMS_PARENT,   // the Start Menu above it
    LINK_DESKTOP,
    LINK_WINDOWS,
    LINK_SYSTEM_PREFIXED,   // \\?\C:\windows\system32
    LINK_SYSTEM_DOTS,       // ...\Programs\..\..\..\..\..\windows\system32
    LINK_DOT,               // "." (the current directory: the temporary one)
    LINK_COMPONENT_PARENT,  // the maker's folder
    LINK_TRAILING_BACKSLASH,// the fixture's link folder with a backslash
    LINK_SLASHES,           // the fixture's link folder written with slashes
    // Folders outside every Start menu, each holding canaries.
    LINK_DRIVERS,           // the system directory's drivers
    LINK_DRIVERS_ETC_DOTS,  // ...\Programs\..\..\..\..\..\windows\system32\drivers\etc
    LINK_INTERNET_EXPLORER, // C:\Program Files\Internet Explorer
    LINK_COMMON_FILES_SYSTEM,   // C:\Program Files\Common Files\System
    LINK_DOCUMENTS_FOLDER,  // a folder of the user's Documents
    // Folders of the Start menu that others use too.
    LINK_OTHER_GROUP        // another program's group, Programs\Accessories
};

enum Programs
{
    PROGRAMS_KEPT,
    PROGRAMS_TEXT,          // szProgramsText
    PROGRAMS_DWORD,         // a number where a text belongs
    PROGRAMS_LINK_FOLDER    // the link folder itself
};

enum Install
{
    INSTALL_KEPT,
    INSTALL_MISSING,        // names a file that is gone, in a folder without a list; a list waits in TEMP
    INSTALL_IN_WINDOWS,     // names a file of the Windows directory, with a list there naming it
    INSTALL_SLASHES,        // both "InstallPath" values written with slashes
    INSTALL_DOTS,           // both "InstallPath" values through a folder and ".."
    INSTALL_IN_PROGRAM_FILES    // the Signup "InstallPath" names a file straight in Program Files, listed there
};

// What the test puts beside the fixture's own files.
enum Extra
{
    EXTRA_NONE,
    EXTRA_DEVICE_FILES,     // files named like devices in the component directory
    EXTRA_READ_ONLY,        // the listed Readme.txt marked read-only
    EXTRA_READ_ONLY_LINK,   // the first link file is read-only
    EXTRA_LINK_ABOVE,       // the link folder Games\Vodavi, another program's link in Games
    EXTRA_DEEP_LINK,        // the link folder Games\Vodavi
    EXTRA_BROKEN_LINK,      // a .lnk in the link folder that is no shortcut
    EXTRA_LINKS_THERE       // the component's shortcuts in the folder the link value names
};

// What of the component the run cannot remove, and the box names.
enum Left
{
    LEFT_NOTHING,
    LEFT_COMPONENT_DIR,
    LEFT_LINK_FOLDER,
    LEFT_LINK_VALUE,        // the folder the link value names
    LEFT_WINDOWS,           // the Windows directory, listed file and all: it is no component's
    LEFT_PROGRAM_FILES      // all but the listed file and the list: Program Files is no component's
};

struct HostileCase
{
    const char* szName;
    Install install;
    Link link;
    Programs programs;
    const char* szProgramsText;
    bool bDevices;          // the list also names devices
    const char* szMessage;  // what the user reads at the end: Uninstalled when the removal ran
    DWORD dwPauses;         // at least this from Next to the box
    Extra extra = EXTRA_NONE;
    Left left = LEFT_NOTHING;   // what stays; the box names the component directory and link folders
};

// The files named like devices, made through the \\?\ form; deleted by name,
// com9.log would reach the port and the file behind it.
const char* const DeviceFiles[] = { "com9.log", "aux.log", "lpt1.dat" };

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.szName;
}

const HostileCase HostileCases[] = {
    { "install_path_missing_list_in_temp", INSTALL_MISSING, LINK_KEPT, PROGRAMS_KEPT, nullptr, false, NoGameDir, 0 },
    // Nothing there is removed, not even the listed file or the list, which
    // the box then names. The shortcuts point into the component directory,
    // which this run does not remove: they stay.
    { "install_path_in_windows_with_list", INSTALL_IN_WINDOWS, LINK_KEPT, PROGRAMS_KEPT, nullptr, false, Uninstalled, 0,
      EXTRA_NONE, LEFT_WINDOWS },
    // The link step leaves a protected folder alone; the component still goes.
    { "link_programs_folder", INSTALL_KEPT, LINK_PROGRAMS, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_programs_parent", INSTALL_KEPT, LINK_PROGRAMS_PARENT, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_desktop", INSTALL_KEPT, LINK_DESKTOP, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_windows", INSTALL_KEPT, LINK_WINDOWS, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_system_prefixed", INSTALL_KEPT, LINK_SYSTEM_PREFIXED, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_system_dots", INSTALL_KEPT, LINK_SYSTEM_DOTS, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_dot", INSTALL_KEPT, LINK_DOT, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_component_parent", INSTALL_KEPT, LINK_COMPONENT_PARENT, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    // The link folder itself goes, and the emptied group above it.
    { "link_trailing_backslash", INSTALL_KEPT, LINK_TRAILING_BACKSLASH, PROGRAMS_KEPT, nullptr, false, Uninstalled, 2500 },
    { "programs_drive_root", INSTALL_KEPT, LINK_KEPT, PROGRAMS_TEXT, "C:\\", false, Uninstalled, 2500 },
    { "programs_backslash", INSTALL_KEPT, LINK_KEPT, PROGRAMS_TEXT, "\\", false, Uninstalled, 2500 },
    { "programs_drive_relative", INSTALL_KEPT, LINK_KEPT, PROGRAMS_TEXT, "C:", false, Uninstalled, 2500 },
    { "programs_dword", INSTALL_KEPT, LINK_KEPT, PROGRAMS_DWORD, nullptr, false, Uninstalled, 2500 },
    { "list_with_device_names", INSTALL_KEPT, LINK_KEPT, PROGRAMS_KEPT, nullptr, true, Uninstalled, 2500 },
    // The tree walk passes over them as the list reader does.
    { "device_named_files_in_the_component", INSTALL_KEPT, LINK_KEPT, PROGRAMS_KEPT, nullptr, false, Uninstalled, 2500,
      EXTRA_DEVICE_FILES, LEFT_COMPONENT_DIR },
    { "install_path_and_link_folder_with_slashes", INSTALL_SLASHES, LINK_SLASHES, PROGRAMS_KEPT, nullptr, false,
      Uninstalled, 2500 },
    // Links left in the link folder: the box names it.
    { "read_only_link_left", INSTALL_KEPT, LINK_KEPT, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500,
      EXTRA_READ_ONLY_LINK, LEFT_LINK_FOLDER },
    // The link folder is then a Start-menu folder, which stays; the
    // component's shortcuts in it go, and nothing of it is left.
    { "programs_folder_is_the_link_folder", INSTALL_KEPT, LINK_KEPT, PROGRAMS_LINK_FOLDER, nullptr, false, Uninstalled,
      1500 },
    // Without a Programs folder the walk goes up to the Start menu.
    { "programs_dword_with_a_deep_link_folder", INSTALL_KEPT, LINK_KEPT, PROGRAMS_DWORD, nullptr, false, Uninstalled,
      2500, EXTRA_DEEP_LINK },
    { "programs_drive_root_with_a_deep_link_folder", INSTALL_KEPT, LINK_KEPT, PROGRAMS_TEXT, "C:\\", false,
      Uninstalled, 2500, EXTRA_DEEP_LINK },
    // A file that cannot be read as a shortcut is not the component's: it
    // stays with the link folder, which the box names.
    { "unreadable_shortcut_in_the_link_folder", INSTALL_KEPT, LINK_KEPT, PROGRAMS_KEPT, nullptr, false, Uninstalled,
      1500, EXTRA_BROKEN_LINK, LEFT_LINK_FOLDER },
    // A level above the link folder is no more the component's than its
    // neighbours: the link there stays, the level with it, and nothing of
    // the component is left for the box to name.
    { "another_link_above_a_deep_link_folder", INSTALL_KEPT, LINK_KEPT, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500,
      EXTRA_LINK_ABOVE },
    // The box names the folder as the user finds it.
    { "install_path_with_slashes_and_a_file_that_stays", INSTALL_SLASHES, LINK_KEPT, PROGRAMS_KEPT, nullptr, false,
      Uninstalled, 2500, EXTRA_READ_ONLY, LEFT_COMPONENT_DIR },
    { "install_path_with_dots_and_a_file_that_stays", INSTALL_DOTS, LINK_KEPT, PROGRAMS_KEPT, nullptr, false,
      Uninstalled, 2500, EXTRA_READ_ONLY, LEFT_COMPONENT_DIR },
};

std::string With_Slashes(std::string sPath)
{
    for (char& c : sPath)
        if (c == '\\')
            c = '/';
    return sPath;
}

// Link folders outside every Start menu: the link step leaves them alone,
// the rest of the component goes; link folders that others use too. Under
// NT 4, 98 and Wine's default.
const HostileCase OutsideLinkCases[] = {
    { "link_drivers", INSTALL_KEPT, LINK_DRIVERS, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_drivers_etc_by_dots", INSTALL_KEPT, LINK_DRIVERS_ETC_DOTS, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_internet_explorer", INSTALL_KEPT, LINK_INTERNET_EXPLORER, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    { "link_common_files_system", INSTALL_KEPT, LINK_COMMON_FILES_SYSTEM, PROGRAMS_KEPT, nullptr, false, Uninstalled,
      1500 },
    { "link_documents_folder", INSTALL_KEPT, LINK_DOCUMENTS_FOLDER, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500 },
    // Another program's group or the Programs folder named, the component's
    // shortcuts in it: only they go; the folder and the others' stay. The
    // group held the component's and stands, so the box names it; the
    // Programs folder is the Start menu's own, and never named.
    { "link_another_programs_group", INSTALL_KEPT, LINK_OTHER_GROUP, PROGRAMS_KEPT, nullptr, false, Uninstalled, 1500,
      EXTRA_LINKS_THERE, LEFT_LINK_VALUE },
    { "link_programs_folder_holding_the_components_shortcuts", INSTALL_KEPT, LINK_PROGRAMS, PROGRAMS_KEPT, nullptr,
      false, Uninstalled, 1500, EXTRA_LINKS_THERE },
    // The component straight in Program Files: its shortcuts are those to
    // its listed files there, not those to anything else in that folder.
    { "component_in_program_files_links_in_programs", INSTALL_IN_PROGRAM_FILES, LINK_PROGRAMS, PROGRAMS_KEPT, nullptr,
      false, Uninstalled, 0, EXTRA_LINKS_THERE, LEFT_PROGRAM_FILES },
};

const VersionCase LinkVersions[] = {
    { "nt40", "nt40" },
    { "win98", "win98" },
    { "default", "" },
};

typedef std::tuple<HostileCase, VersionCase> HostileParam;

class Hostile : public ::testing::TestWithParam<HostileParam>
{
protected:
    void SetUp() override
    {
        const HostileCase& c = std::get<0>(GetParam());
        options.bParentNotEmpty = true;     // the maker's folder and a sibling of the component hold canaries
        options.bLinkFolder = c.link == LINK_KEPT || c.link == LINK_TRAILING_BACKSLASH || c.link == LINK_SLASHES;
        if (c.extra == EXTRA_LINK_ABOVE || c.extra == EXTRA_DEEP_LINK)
        {
            options.sLinkFolder = "Games\\Vodavi";
            options.bLinkAbove = c.extra == EXTRA_LINK_ABOVE;
        }
        options.bSiblingFolder = c.link == LINK_OTHER_GROUP;
        Clean();
    }

    void TearDown() override { Clean(); }

    void Clean()
    {
        for (const std::string& sPath : extraFiles)
            DeleteFileA(sPath.c_str());
        for (auto it = extraDirs.rbegin(); it != extraDirs.rend(); ++it)
            RemoveDirectoryA(it->c_str());
        Clean_Fixture(options);
        Remove_Copy_Folders(Temp_Folder() + "\\");
    }

    // A file of the test's own, outside the fixture, that must stay.
    void Plant(const std::string& sPath, const std::string& sBytes)
    {
        extraFiles.push_back(sPath);
        ASSERT_TRUE(Write_File(sPath, sBytes)) << sPath;
        planted.push_back(FixtureCanary{ sPath, sBytes });
    }

    void Expect_Planted_Intact()
    {
        for (const FixtureCanary& file : planted)
        {
            std::string sBytes;
            EXPECT_TRUE(Read_File(file.sPath, &sBytes) && sBytes == file.sBytes) << file.sPath << " is gone or changed";
        }
    }

    std::string Link_Value(Link link) const
    {
        const std::string sPrograms = Fixture_Programs_Dir(options);
        switch (link)
        {
        case LINK_PROGRAMS: return sPrograms;
        case LINK_PROGRAMS_PARENT: return options.sProgramsRoot;
        case LINK_DESKTOP: return Fixture_Desktop_Dir(options);
        case LINK_WINDOWS: return Windows_Folder();
        case LINK_SYSTEM_PREFIXED: return "\\\\?\\" + System_Folder();
        case LINK_SYSTEM_DOTS: return sPrograms + "\\..\\..\\..\\..\\.." + System_Folder().substr(2);
        case LINK_DOT: return ".";
        case LINK_COMPONENT_PARENT: return Fixture_Maker_Dir(options);
        case LINK_TRAILING_BACKSLASH: return Fixture_Link_Dir(options) + "\\";
        case LINK_SLASHES: return With_Slashes(Fixture_Link_Dir(options));
        case LINK_DRIVERS: return System_Folder() + "\\drivers";
        case LINK_DRIVERS_ETC_DOTS: return sPrograms + "\\..\\..\\..\\..\\.." + System_Folder().substr(2) + "\\drivers\\etc";
        case LINK_INTERNET_EXPLORER: return "C:\\Program Files\\Internet Explorer";
        case LINK_COMMON_FILES_SYSTEM: return "C:\\Program Files\\Common Files\\System";
        case LINK_DOCUMENTS_FOLDER: return Documents_Folder() + "\\Sweepnet Work";
        case LINK_OTHER_GROUP: return sPrograms + "\\Accessories";
        default: return Fixture_Link_Dir(options);
        }
    }

    // The user's Documents, as Shell Folders names it.
    static std::string Documents_Folder()
    {
        std::string sPersonal;
        Get_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Personal", &sPersonal);
        return sPersonal;
    }

    // The files of others in a link folder outside the Start menus, and in
    // the folder above it.
    void Plant_Outside(const std::string& sFolder)
    {
        std::string sAbove = sFolder.substr(0, sFolder.rfind('\\'));
        for (const std::string& sDir : { sAbove, sFolder })
            if (!Dir_Exists(sDir))
            {
                ASSERT_TRUE(Make_Dirs(sDir)) << sDir;
                extraDirs.push_back(sDir);
            }
        ASSERT_NO_FATAL_FAILURE(Plant(sFolder + "\\Sweepnet Canary.sys", "another program's file\r\n"));
        ASSERT_NO_FATAL_FAILURE(Plant(sAbove + "\\Sweepnet Canary Above.txt", "another program's file\r\n"));
    }

    void Install(const HostileCase& c, bool bNt)
    {
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
        if (c.install == INSTALL_MISSING)
        {
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath",
                                   Fixture_Component_Dir(options) + "\\Gone\\Gone.exe"));
            // An installer staged its files in TEMP and left them there.
            ASSERT_NO_FATAL_FAILURE(Plant(Temp_Folder() + "\\Sweepnet.RML", "Sweepnet Canary.txt\r\nStaged.doc\r\n"));
            ASSERT_NO_FATAL_FAILURE(Plant(Temp_Folder() + "\\Staged.doc", "the user's document\r\n"));
        }
        else if (c.install == INSTALL_IN_WINDOWS)
        {
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath",
                                   Windows_Folder() + "\\Sweepnet Listed.txt"));
            ASSERT_NO_FATAL_FAILURE(Plant(Windows_Folder() + "\\Sweepnet.RML", "Sweepnet Listed.txt\r\n"));
            extraFiles.push_back(Windows_Folder() + "\\Sweepnet Listed.txt");
            ASSERT_TRUE(Write_File(extraFiles.back(), "listed"));
        }
        else if (c.install == INSTALL_SLASHES)
        {
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath",
                                   With_Slashes(Fixture_Signup_Install_Path(options))));
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath",
                                   With_Slashes(Fixture_Quilan_Install_Path(options))));
        }
        else if (c.install == INSTALL_IN_PROGRAM_FILES)
        {
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", ListedInProgramFiles()));
            extraFiles.push_back(Fixture_Program_Files() + "\\Sweepnet.RML");
            ASSERT_TRUE(Write_File(extraFiles.back(), "Sweepnet Listed.exe\r\n"));
            extraFiles.push_back(ListedInProgramFiles());
            ASSERT_TRUE(Write_File(extraFiles.back(), "listed"));
        }
        else if (c.install == INSTALL_DOTS)
        {
            const size_t nMaker = Fixture_Maker_Dir(options).size();
            const std::string sThrough = Fixture_Maker_Dir(options) + "\\Sub\\..";
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath",
                                   sThrough + Fixture_Signup_Install_Path(options).substr(nMaker)));
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath",
                                   sThrough + Fixture_Quilan_Install_Path(options).substr(nMaker)));
        }
        if (c.extra == EXTRA_READ_ONLY)
        {
            std::string sPath = Fixture_Component_Dir(options) + "\\Readme.txt";
            ASSERT_TRUE(SetFileAttributesA(sPath.c_str(), FILE_ATTRIBUTE_READONLY)) << sPath;
        }
        if (c.extra == EXTRA_DEVICE_FILES)
        {
            ASSERT_NO_FATAL_FAILURE(Plant_Port());
            for (const char* szName : DeviceFiles)
                ASSERT_NO_FATAL_FAILURE(Plant("\\\\?\\" + Fixture_Component_Dir(options) + "\\" + szName,
                                              std::string("the component's ") + szName + "\r\n"));
        }
        if (c.extra == EXTRA_READ_ONLY_LINK)
        {
            std::string sLink = Fixture_Link_Dir(options) + "\\" + Fixture_Link_Files()[0];
            ASSERT_TRUE(SetFileAttributesA(sLink.c_str(), FILE_ATTRIBUTE_READONLY)) << sLink;
        }
        if (c.extra == EXTRA_BROKEN_LINK)
        {
            ASSERT_NO_FATAL_FAILURE(Plant(Fixture_Link_Dir(options) + "\\Broken.lnk", "no shortcut\r\n"));
        }
        if (c.extra == EXTRA_LINKS_THERE)
        {
            // An older install's shortcuts where the value points, beside
            // others' shortcuts to Windows' notepad and to files in Program
            // Files that the component does not list.
            std::string sThere = Link_Value(c.link);
            for (const std::string& sName : Fixture_Link_Files())
            {
                std::string sTarget = c.install == INSTALL_IN_PROGRAM_FILES ? ListedInProgramFiles()
                                                                             : Fixture_Link_Target(options, sName);
                linksThere.push_back(sThere + "\\" + sName);
                extraFiles.push_back(linksThere.back());
                ASSERT_TRUE(Write_Shortcut(linksThere.back(), sTarget)) << linksThere.back();
            }
            ASSERT_NO_FATAL_FAILURE(Plant_Shortcut(sThere + "\\Sweepnet Notepad.lnk", Windows_Folder() + "\\notepad.exe"));
            ASSERT_NO_FATAL_FAILURE(Plant_Shortcut(sThere + "\\Sweepnet Other Vendor.lnk",
                                                   Fixture_Program_Files() + "\\Sweepnet Canary\\Another program's.txt"));
            ASSERT_NO_FATAL_FAILURE(Plant_Shortcut(sThere + "\\Sweepnet Unlisted.lnk",
                                                   Fixture_Program_Files() + "\\Sweepnet Unlisted.exe"));
        }
        if (c.link >= LINK_DRIVERS && c.link != LINK_OTHER_GROUP)
        {
            std::string sFolder = Link_Value(c.link);
            if (c.link == LINK_DRIVERS_ETC_DOTS)
                sFolder = System_Folder() + "\\drivers\\etc";
            ASSERT_NO_FATAL_FAILURE(Plant_Outside(sFolder));
        }
        if (c.link != LINK_KEPT)
        {
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InternetPath", Link_Value(c.link)));
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "FolderPath", Link_Value(c.link)));
        }
        // The value this Windows reads; the other still names the real folder.
        HKEY hRoot = bNt ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        const char* szValue = bNt ? "Common Programs" : "Programs";
        if (c.programs == PROGRAMS_TEXT)
        {
            ASSERT_TRUE(Set_String(hRoot, FixtureShellFoldersKey, szValue, c.szProgramsText));
        }
        else if (c.programs == PROGRAMS_DWORD)
        {
            ASSERT_TRUE(Set_Dword(hRoot, FixtureShellFoldersKey, szValue, 1));
        }
        else if (c.programs == PROGRAMS_LINK_FOLDER)
        {
            ASSERT_TRUE(Set_String(hRoot, FixtureShellFoldersKey, szValue, Fixture_Link_Dir(options)));
        }
        if (c.bDevices)
        {
            // Only in the list: the fixture must not write to the devices.
            std::string sList;
            std::string sPath = Fixture_Component_Dir(options) + "\\Sweepnet.RML";
            ASSERT_TRUE(Read_File(sPath, &sList));
            sList += "COM9\r\ncom9.txt\r\nNUL\r\nLpt1.log\r\naux\r\nCON.dat\r\nPrn\r\nSub\\Com9.ini\r\n";
            ASSERT_TRUE(Write_File(sPath, sList));
            ASSERT_NO_FATAL_FAILURE(Plant_Port());
        }
    }

    // Another program's real shortcut, which must stay byte for byte.
    void Plant_Shortcut(const std::string& sPath, const std::string& sTarget)
    {
        extraFiles.push_back(sPath);
        ASSERT_TRUE(Write_Shortcut(sPath, sTarget)) << sPath;
        std::string sBytes;
        ASSERT_TRUE(Read_File(sPath, &sBytes)) << sPath;
        planted.push_back(FixtureCanary{ sPath, sBytes });
    }

    std::string ListedInProgramFiles() const { return Fixture_Program_Files() + "\\Sweepnet Listed.exe"; }

    // The file behind COM9, planted and read back through the port.
    void Plant_Port()
    {
        ASSERT_NO_FATAL_FAILURE(Plant(PortFile, "the port's file\r\n"));
        std::string sThroughPort;
        ASSERT_TRUE(Read_File("\\\\.\\COM9", &sThroughPort) && sThroughPort == "the port's file\r\n")
            << "COM9 is not linked to " << PortFile << " (scripts/wine-env.sh makes the link)";
    }

    FixtureOptions options;
    std::vector<std::string> extraFiles;
    std::vector<std::string> extraDirs;     // made for the test's own files, outermost first
    std::vector<FixtureCanary> planted;
    std::vector<std::string> linksThere;    // the component's shortcuts where the link value points
};

TEST_P(Hostile, EmptiesOnlyTheComponentsFolders)
{
    const HostileCase& c = std::get<0>(GetParam());
    const VersionCase& v = std::get<1>(GetParam());
    WindowsVersionScope version(v.szVersion);
    ASSERT_NO_FATAL_FAILURE(Install(c, std::string(v.szVersion) == "nt40"));

    bool bRemoves = c.szMessage == Uninstalled;
    std::vector<std::string> answers;
    if (bRemoves)
        answers.push_back("press 100");
    answers.push_back("ok");
    ScenarioResult run = Run_Scenario(Quote(Fixture_Component_Dir(options) + "\\Hopstart.exe"), answers);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));

    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(answers.size(), dialogs.size());
    const SeenDialog& box = *dialogs.back();
    EXPECT_EQ("Sweepnet.exe", box.sProcess);
    EXPECT_EQ(UninstCaption, box.sCaption);
    std::string sMessage = c.szMessage;
    if (c.left == LEFT_COMPONENT_DIR)
        sMessage = Not_All_Removed(Fixture_Component_Dir(options));
    else if (c.left == LEFT_LINK_FOLDER)
        sMessage = Not_All_Removed(Fixture_Link_Dir(options));
    else if (c.left == LEFT_LINK_VALUE)
        sMessage = Not_All_Removed(Link_Value(c.link));
    else if (c.left == LEFT_WINDOWS)
        sMessage = Not_All_Removed(Windows_Folder());
    EXPECT_EQ(sMessage, box.Message());
    EXPECT_EQ(1, box.Button_Count());

    for (const std::string& sLink : linksThere)
        EXPECT_FALSE(File_Exists(sLink)) << "the component's shortcut " << sLink << " is left";
    if (c.left == LEFT_PROGRAM_FILES)
    {
        Expect_Pauses(run, c.dwPauses);
        EXPECT_FALSE(File_Exists(ListedInProgramFiles())) << "the listed file is left";
        EXPECT_FALSE(File_Exists(Fixture_Program_Files() + "\\Sweepnet.RML")) << "the list is left";
        Expect_Listed_Removed(options);
        EXPECT_TRUE(Dir_Exists(Fixture_Program_Files())) << "Program Files is no component's";
    }
    else if (c.left == LEFT_WINDOWS)
    {
        Expect_Pauses(run, c.dwPauses);
        EXPECT_TRUE(File_Exists(Windows_Folder() + "\\Sweepnet Listed.txt"))
            << "the Windows directory loses nothing, listed or not";
        FixtureOptions rest = options;
        rest.bLinkFolder = false;
        Expect_Listed_Removed(rest);
        for (const std::string& sLink : Fixture_Link_Files())
            EXPECT_TRUE(File_Exists(Fixture_Link_Dir(options) + "\\" + sLink)) << sLink << " is gone";
        EXPECT_TRUE(File_Exists(Fixture_Component_Dir(options) + "\\Quilan.dll")) << "not the component directory";
    }
    else if (bRemoves)
    {
        Expect_Pauses(run, c.dwPauses);
        std::vector<std::string> keptFiles;
        std::vector<std::string> keptLinks;
        if (c.extra == EXTRA_DEVICE_FILES)
            keptFiles.assign(std::begin(DeviceFiles), std::end(DeviceFiles));
        if (c.extra == EXTRA_READ_ONLY)
            keptFiles.push_back("Readme.txt");
        if (c.extra == EXTRA_READ_ONLY_LINK)
            keptLinks.push_back(Fixture_Link_Files()[0]);
        if (c.extra == EXTRA_BROKEN_LINK)
            keptLinks.push_back("Broken.lnk");
        if (c.programs == PROGRAMS_LINK_FOLDER)
        {
            // The link folder, now the Programs folder, stays without them.
            FixtureOptions rest = options;
            rest.bLinkFolder = false;
            Expect_Component_Removed(rest, keptFiles);
            EXPECT_TRUE(Dir_Exists(Fixture_Link_Dir(options)));
            for (const std::string& sLink : Fixture_Link_Files())
                EXPECT_FALSE(File_Exists(Fixture_Link_Dir(options) + "\\" + sLink)) << sLink;
        }
        else
            Expect_Component_Removed(options, keptFiles, keptLinks);
    }
    else
        Expect_Nothing_Removed(options);
    Expect_Planted_Intact();
}

INSTANTIATE_TEST_SUITE_P(Values, Hostile,
                         ::testing::Combine(::testing::ValuesIn(HostileCases), ::testing::ValuesIn(NtAnd98Versions)),
                         Named_Case_Under<HostileCase>);
INSTANTIATE_TEST_SUITE_P(OutsideLinks, Hostile,
                         ::testing::Combine(::testing::ValuesIn(OutsideLinkCases), ::testing::ValuesIn(LinkVersions)),
                         Named_Case_Under<HostileCase>);

} // namespace
