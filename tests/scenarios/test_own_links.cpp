// All of the component's own and nothing else, through the uninstall entry:
// its shortcuts at every level of its Start-menu group (one level above the
// link folder too), beside another program's shortcuts and files that are
// no shortcut; a Shell Folders key without its Start-menu values; a list
// that does not name the component's programs; and an install moved after
// the installer ran. The end box names a folder exactly when something the
// run was to remove stays there.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "machine_state.h"
#include "process.h"
#include "scenario.h"
#include "shortcuts.h"
#include "ui_texts.h"

namespace {

// A piece planted around the fixture's install, below the Programs folder.
struct Planted
{
    enum Kind { OWN, OTHERS, URL, UNREADABLE } eKind;
    const char* szPath;         // below the Programs folder
    const char* szTarget;       // OWN: below the component directory
};

struct OwnLinksCase
{
    const char* szName;
    const char* szLinkFolder;           // below Programs\Kelvarin
    std::vector<Planted> planted;
    bool bNoStartMenuValues;            // Shell Folders without its four Start-menu values
    bool bProgramsUnlisted;             // the list names none of Hopstart.exe, Sweepnet.exe, Signup.exe
    const char* szNamed;                // below the Programs folder: the folder the end box names; null: success
};

void PrintTo(const OwnLinksCase& c, std::ostream* os)
{
    *os << c.szName;
}

const char OtherBytes[] = "[InternetShortcut]\r\nURL=http://kelvarin.example/\r\n";

const OwnLinksCase OwnLinksCases[] = {
    // The component's shortcut one level above its link folder goes, and
    // with it both levels; another program's group beside them stays.
    { "shortcut_one_level_up", "Vodavi\\Links",
      { { Planted::OWN, "Kelvarin\\Vodavi\\c.lnk", "Readme.txt" } }, false, false, nullptr },
    // Another program's shortcuts at every level stay, and so do the levels;
    // the component's go, and the box names the link folder, which held them.
    { "strangers_at_every_level", "Vodavi\\Links",
      { { Planted::OWN, "Kelvarin\\Vodavi\\c.lnk", "Readme.txt" },
        { Planted::OTHERS, "Kelvarin\\Vodavi\\Links\\Tarvola.lnk", nullptr },
        { Planted::OTHERS, "Kelvarin\\Vodavi\\Tarvola Help.lnk", nullptr },
        { Planted::OTHERS, "Kelvarin\\Tarvola.lnk", nullptr } },
      false, false, "Kelvarin\\Vodavi\\Links" },
    // A file in the link folder that is no readable shortcut stays, with the
    // folder: the user is told where.
    { "url_in_the_link_folder", "Vodavi",
      { { Planted::URL, "Kelvarin\\Vodavi\\Kelvarin Online.url", nullptr } }, false, false, "Kelvarin\\Vodavi" },
    { "unreadable_link_in_the_link_folder", "Vodavi",
      { { Planted::UNREADABLE, "Kelvarin\\Vodavi\\Broken.lnk", nullptr } }, false, false, "Kelvarin\\Vodavi" },
    // Shell Folders is only the shell's cache: without its Start-menu values
    // the shell names the Programs folder.
    { "no_start_menu_values", "Vodavi", {}, true, false, nullptr },
    // The component's own programs are never another program's.
    { "programs_not_listed", "Vodavi", {}, false, true, nullptr },
};

typedef std::tuple<OwnLinksCase, VersionCase> OwnLinksParam;

std::string Parent_Of(const std::string& sPath)
{
    return sPath.substr(0, sPath.find_last_of('\\'));
}

// The Start-menu values of Shell Folders in one root and view, taken away
// while the object lives.
class StartMenuValuesGone
{
public:
    StartMenuValuesGone() = default;
    StartMenuValuesGone(const StartMenuValuesGone&) = delete;
    StartMenuValuesGone& operator=(const StartMenuValuesGone&) = delete;

    void Take(HKEY hRoot, REGSAM samView)
    {
        for (const char* szName : { "Programs", "Start Menu", "Common Programs", "Common Start Menu" })
        {
            Saved saved = { hRoot, samView, szName, std::string() };
            if (!Get_String(hRoot, FixtureShellFoldersKey, szName, &saved.sValue, samView))
                continue;
            HKEY hKey;
            if (RegOpenKeyExA(hRoot, FixtureShellFoldersKey, 0, KEY_SET_VALUE | samView, &hKey) != ERROR_SUCCESS)
                continue;
            if (RegDeleteValueA(hKey, szName) == ERROR_SUCCESS)
                saved_.push_back(saved);
            RegCloseKey(hKey);
        }
    }

    ~StartMenuValuesGone()
    {
        for (const Saved& saved : saved_)
            Set_String(saved.hRoot, FixtureShellFoldersKey, saved.szName, saved.sValue, saved.samView);
    }

private:
    struct Saved
    {
        HKEY hRoot;
        REGSAM samView;
        const char* szName;
        std::string sValue;
    };
    std::vector<Saved> saved_;
};

// The shell's folder nFolder.
std::string Shell_Folder(int nFolder)
{
    char sz[MAX_PATH] = "";
    return SUCCEEDED(SHGetFolderPathA(nullptr, nFolder, nullptr, SHGFP_TYPE_CURRENT, sz)) ? std::string(sz) : std::string();
}

class OwnLinks : public ::testing::TestWithParam<OwnLinksParam>
{
protected:
    void SetUp() override
    {
        const OwnLinksCase& c = std::get<0>(GetParam());
        bNT = std::string(std::get<1>(GetParam()).szVersion) != "win98";
        options.sLinkFolder = c.szLinkFolder;
        options.bSiblingFolder = true;          // another program's group beside the maker's, and one in it
        options.bExtraFiles = true;             // the user's files in the component directory
        if (c.bNoStartMenuValues)
        {
            // The links where the shell has its Programs folder.
            std::string sPrograms = Shell_Folder(bNT ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
            ASSERT_NE("", sPrograms);
            options.sProgramsRoot = Parent_Of(sPrograms);
        }
        if (c.bProgramsUnlisted)
            options.listedFiles = { "Quilan.dll", "Parley.dll", "Wirebox.dll", "Fetcher.dll", "Readme.txt" };
        Clean_Fixture(options);
    }

    void TearDown() override
    {
        values.reset();
        for (const std::string& sPath : plantedPaths)
            DeleteFileA(sPath.c_str());
        Clean_Fixture(options);
    }

    FixtureOptions options;
    bool bNT = true;
    std::vector<std::string> plantedPaths;
    std::unique_ptr<StartMenuValuesGone> values;
};

TEST_P(OwnLinks, GoWithEveryLevelAndTheBoxSaysWhatStays)
{
    const OwnLinksCase& c = std::get<0>(GetParam());
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    std::string sError;
    ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    const std::string sPrograms = Fixture_Programs_Dir(options);
    const std::string sComponent = Fixture_Component_Dir(options);
    std::vector<std::string> own, others;
    for (const Planted& p : c.planted)
    {
        std::string sPath = sPrograms + "\\" + p.szPath;
        plantedPaths.push_back(sPath);
        ASSERT_TRUE(Make_Dirs(Parent_Of(sPath))) << sPath;
        if (p.eKind == Planted::OWN)
        {
            ASSERT_TRUE(Write_Shortcut(sPath, sComponent + "\\" + p.szTarget)) << sPath;
            own.push_back(sPath);
            continue;
        }
        if (p.eKind == Planted::OTHERS)
            ASSERT_TRUE(Write_Shortcut(sPath, Windows_Folder() + "\\notepad.exe")) << sPath;
        else if (p.eKind == Planted::URL)
            ASSERT_TRUE(Write_File(sPath, OtherBytes)) << sPath;
        else
            ASSERT_TRUE(Write_File(sPath, std::string("L\0\0\0not a shell link", 20))) << sPath;
        others.push_back(sPath);
    }
    if (c.bProgramsUnlisted)
    {
        // The registration tool, not listed, where its "InstallPath" names it.
        ASSERT_TRUE(Write_File(sComponent + "\\Signup.exe", "MZ the registration tool"));
    }
    std::vector<std::string> otherBytes;
    for (const std::string& sPath : others)
    {
        std::string sBytes;
        ASSERT_TRUE(Read_File(sPath, &sBytes)) << sPath;
        otherBytes.push_back(sBytes);
    }
    if (c.bNoStartMenuValues)
    {
        values.reset(new StartMenuValuesGone());
        for (HKEY hRoot : { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER })
        {
            values->Take(hRoot, 0);
            if (Is_64_Bit_Windows())
                values->Take(hRoot, KEY_WOW64_64KEY);
        }
    }

    std::string sCommand = Uninstall_Command();
    ASSERT_FALSE(sCommand.empty()) << "no uninstall entry";
    ScenarioResult run = Run_Scenario(sCommand, { "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    ASSERT_NO_FATAL_FAILURE(
        Expect_Box(run, c.szNamed ? Not_All_Removed(sPrograms + "\\" + c.szNamed) : std::string(Uninstalled), 2));

    // The component's pieces (the link folder's checked below), the
    // canaries and the other program's group.
    FixtureOptions rest = options;
    rest.bLinkFolder = false;
    Expect_Component_Removed(rest);
    EXPECT_FALSE(Dir_Exists(sComponent)) << "the component directory is removed as a tree";
    for (const std::string& sLink : Fixture_Link_Files())
        EXPECT_FALSE(File_Exists(Fixture_Link_Dir(options) + "\\" + sLink)) << sLink;
    for (const std::string& sPath : own)
        EXPECT_FALSE(File_Exists(sPath)) << "the component's shortcut " << sPath;
    for (size_t i = 0; i < others.size(); ++i)
    {
        std::string sBytes;
        EXPECT_TRUE(Read_File(others[i], &sBytes) && sBytes == otherBytes[i]) << others[i] << " is gone or changed";
    }
    // A level goes exactly when nothing of others is in it or below it.
    for (std::string sLevel = Fixture_Link_Dir(options); sLevel.size() > sPrograms.size(); sLevel = Parent_Of(sLevel))
    {
        bool bHoldsOthers = sLevel == sPrograms + "\\Kelvarin" && options.bSiblingFolder;
        for (const std::string& sPath : others)
            bHoldsOthers = bHoldsOthers || sPath.compare(0, sLevel.size() + 1, sLevel + "\\") == 0;
        EXPECT_EQ(bHoldsOthers, Dir_Exists(sLevel)) << sLevel;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnLinks,
                         ::testing::Combine(::testing::ValuesIn(OwnLinksCases), ::testing::ValuesIn(NtAnd98Versions)),
                         Named_Case_Under<OwnLinksCase>);

} // namespace
