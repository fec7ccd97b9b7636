// The folders that no removal step may touch, the shapes of the paths the
// removal takes from the registry, and the device names it never deletes.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <ctype.h>
#include <string.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "args.h"
#include "cases.h"
#include "files.h"
#include "keys.h"
#include "listparse.h"
#include "paths.h"
#include "regfncs.h"
#include "resource_ids.h"

namespace {

// Tests how the removal decides which folders it has to leave alone. Most tests put made-up
// folders into the environment or the registry, call Build_Protected_Folders() to read that state
// into a list, question the list, then put the state back and build again, since the list stays as
// built and would otherwise carry over into later tests. Tables of cases feed the parameterized
// suites. Other tests run the removal steps, the choice of the component directory and the search
// for unlisted programs on scratch trees.
const char CURRENT_VERSION[] = "Software\\Microsoft\\Windows\\CurrentVersion";

// A text without a backslash comes back whole, because find_last_of then gives npos;
// Delete_View_Key relies on that to recognise a key that has no parent in its text. With a
// trailing backslash only that backslash is lost.
std::string Parent_Of(const std::string& s)
{
    return s.substr(0, s.find_last_of('\\'));
}

// An empty result stands for a variable that is unset, empty or too long for the buffer; in the
// last case the call returns the size it needs, which the check against sizeof(sz) catches.
std::string Variable(const char* szName)
{
    char sz[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(szName, sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

// Works on folders that exist, so the tests make them first. Where the volume keeps no 8.3 names
// the long name comes back, and the callers look for that.
std::string Short_Form(const std::string& s)
{
    char sz[MAX_PATH];
    DWORD n = GetShortPathNameA(s.c_str(), sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

// Takes its own copy to change. CharLowerBuffA follows the system's letter rules for accented
// characters too, and works by length, not by a terminator.
std::string Lower(std::string s)
{
    CharLowerBuffA(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

// The result of Get_String is not looked at: the text starts out empty, and the test that uses it
// stops on an empty folder.
std::string Shell_Folder(HKEY hRoot, const char* szName)
{
    std::string s;
    Get_String(hRoot, ShellFoldersKey, szName, &s);
    return s;
}

std::string Program_Files()
{
    std::string s;
    Get_String(HKEY_LOCAL_MACHINE, CURRENT_VERSION, "ProgramFilesDir", &s);
    return s;
}

// --- path shapes ------------------------------------------------------------

struct ShapeCase
{
    const char* szName;
    const char* szPath;
    // Where this is false the test does not ask for the levels, so the 0 in those rows is only a
    // filler.
    bool bAbsolute;
    int nLevels;        // below the root
};

// Levels count names, not separators: "C:\A\\B\C\" has three, as neither the doubled nor the last
// backslash adds one. On a share the server and share names together form the root, so
// "\\server\share\Menu\Programs" has two.
const ShapeCase shapeCases[] = {
    { "drive_root", "C:\\", true, 0 },
    { "one_level", "c:\\Start", true, 1 },
    { "two_levels", "C:\\Start Menu\\Programs", true, 2 },
    { "forward_slashes", "C:/Start Menu/Programs/", true, 2 },
    { "doubled_backslash", "C:\\A\\\\B\\C\\", true, 3 },
    { "share_root", "\\\\server\\share", true, 0 },
    { "below_a_share", "\\\\server\\share\\Menu\\Programs", true, 2 },
    { "drive_alone", "C:", false, 0 },
    { "drive_relative", "C:Programs", false, 0 },
    { "backslash_alone", "\\", false, 0 },
    { "rooted_without_drive", "\\Windows\\Start Menu", false, 0 },
    { "dot", ".", false, 0 },
    { "relative", "Programs\\Kelvarin", false, 0 },
    { "empty", "", false, 0 },
    { "server_without_share", "\\\\server", false, 0 },
    { "long_path_prefix", "\\\\?\\C:\\windows", false, 0 },
    { "device_path_prefix", "\\\\.\\C:\\windows", false, 0 },
    { "number_read_as_text", "\x01", false, 0 },       // a REG_DWORD 1 read as text
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.szName;
}

class PathShape : public ::testing::TestWithParam<ShapeCase> {};

} // namespace

TEST_P(PathShape, IsAbsoluteWithItsLevels)
{
    const ShapeCase& c = GetParam();
    EXPECT_EQ(c.bAbsolute, Is_Absolute_Path(c.szPath)) << c.szPath;
    // Levels are asked for only where there is a root to count from.
    if (c.bAbsolute)
    {
        EXPECT_EQ(c.nLevels, Levels_Below_Root(c.szPath)) << c.szPath;
    }
}

INSTANTIATE_TEST_SUITE_P(Protect, PathShape, ::testing::ValuesIn(shapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.szName); });

// --- device names -------------------------------------------------------------

namespace {

struct DeviceCase
{
    const char* szName;
    bool bDevice;
};

// The last name of the path decides, without its extension and any blanks before it:
// "Sub\Com3.ini" is a device, "CON\file.dll" is not. Ports run from 1 to 9, so COM0 and COM10 are
// plain names.
const DeviceCase deviceCases[] = {
    { "CON", true }, { "prn", true }, { "Aux", true }, { "NUL", true },
    { "COM1", true }, { "com9", true }, { "LPT1", true }, { "lpt9", true },
    { "COM1.txt", true }, { "nul.tar.gz", true }, { "Sub\\Com3.ini", true }, { "Sub/aux", true },
    { "NUL .x", true }, { "COM1:", true },
    { "COM0", false }, { "COM10", false }, { "LPT", false }, { "CONSOLE", false },
    { "NULL.txt", false }, { "xCON", false }, { "CON\\file.dll", false }, { "Readme.txt", false },
    { "", false },
};

// The quotes keep the empty name visible in a failure message.
void PrintTo(const DeviceCase& c, std::ostream* os)
{
    *os << '"' << c.szName << '"';
}

class DeviceName : public ::testing::TestWithParam<DeviceCase> {};

} // namespace

TEST_P(DeviceName, IsTold)
{
    EXPECT_EQ(GetParam().bDevice, Is_Device_Name(GetParam().szName)) << GetParam().szName;
}

// Named by the text itself, its other characters as underscores.
std::string Device_Case_Name(const ::testing::TestParamInfo<DeviceCase>& info)
{
    // GoogleTest wants names of letters, digits and underscores, each different: "Sub\Com3.ini"
    // becomes "device_Sub_Com3_ini" and the empty text "plain_empty". Two texts that differ only
    // in punctuation would collide, which a new row must avoid.
    std::string sName = info.param.bDevice ? "device_" : "plain_";
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 can be.
    for (const char* p = info.param.szName; *p; ++p)
        sName += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return *info.param.szName ? sName : sName + "empty";
}

INSTANTIATE_TEST_SUITE_P(Protect, DeviceName, ::testing::ValuesIn(deviceCases), Device_Case_Name);

// --- protected folders --------------------------------------------------------

namespace {

struct FolderCase
{
    const char* szName;
    // A function and not a text, so that the folder is looked up while the test runs. The table
    // itself is filled before main, and the folders are the machine's own and not known until
    // asked for.
    std::string (*pfnFolder)();
    bool bProtected;
};

// The same folder appears in several spellings, since the registry may give any of them: other
// letter case, a trailing backslash, dots, the long-path prefix and the 8.3 form have to meet the
// one entry in the list. The rows marked false pin the other limit, that a protected folder does
// not in general protect what lies below it.
const FolderCase folderCases[] = {
    { "drive_root", [] { return std::string("C:\\"); }, true },
    { "windows", [] { return Windows_Folder(); }, true },
    { "windows_in_other_letters", [] { return Lower(Windows_Folder()); }, true },
    { "windows_with_a_backslash", [] { return Windows_Folder() + "\\"; }, true },
    { "windows_through_dots", [] { return System_Folder() + "\\..\\.\\"; }, true },
    { "windows_prefixed", [] { return "\\\\?\\" + Windows_Folder(); }, true },
    { "system", [] { return System_Folder(); }, true },
    { "windows_temp", [] { return Windows_Folder() + "\\TEMP"; }, true },
    { "temp", [] { return Temp_Folder(); }, true },
    { "above_temp", [] { return Parent_Of(Temp_Folder()); }, true },
    { "temp_in_8_3_form", [] { return Short_Form(Temp_Folder()); }, true },
    { "user_profile", [] { return Variable("USERPROFILE"); }, true },
    { "programs", [] { return Shell_Folder(HKEY_CURRENT_USER, "Programs"); }, true },
    { "start_menu", [] { return Shell_Folder(HKEY_CURRENT_USER, "Start Menu"); }, true },
    { "desktop", [] { return Shell_Folder(HKEY_CURRENT_USER, "Desktop"); }, true },
    { "common_programs", [] { return Shell_Folder(HKEY_LOCAL_MACHINE, "Common Programs"); }, true },
    { "common_startup", [] { return Shell_Folder(HKEY_LOCAL_MACHINE, "Common StartUp"); }, true },
    { "program_files", [] { return Program_Files(); }, true },
    { "program_files_in_8_3_form", [] { return Short_Form(Program_Files()); }, true },
    { "share_root", [] { return std::string("\\\\server\\share"); }, true },
    // Below the protected folders, and beside them, folders are the
    // removal's to take.
    { "below_temp", [] { return Temp_Folder() + "\\Sweepnet Below"; }, false },
    { "below_program_files", [] { return Program_Files() + "\\Kelvarin\\Quilan"; }, false },
    { "below_programs", [] { return Shell_Folder(HKEY_CURRENT_USER, "Programs") + "\\Kelvarin"; }, false },
    { "below_windows_by_prefix_only", [] { return Windows_Folder() + "x"; }, false },
    { "other_folder_of_the_drive", [] { return std::string("C:\\Sweepnet Elsewhere"); }, false },
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ProtectedFolder : public ::testing::TestWithParam<FolderCase>
{
protected:
    // Builds the list anew for each case, so that the answer depends on the machine and not on
    // what an earlier test left behind.
    void SetUp() override { Build_Protected_Folders(); }
};

} // namespace

TEST_P(ProtectedFolder, IsTold)
{
    const FolderCase& c = GetParam();
    std::string sFolder = c.pfnFolder();
    // An empty text would say nothing about the folder meant, so it is a failure in its own right
    // and does not reach the comparison.
    ASSERT_FALSE(sFolder.empty()) << "this machine has no such folder";
    EXPECT_EQ(c.bProtected, Is_Protected_Folder(sFolder.c_str())) << sFolder;
}

INSTANTIATE_TEST_SUITE_P(Protect, ProtectedFolder, ::testing::ValuesIn(folderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.szName); });

namespace {

// Sets an environment variable while it lives.
class VariableScope
{
public:
    // Reads the old value before it sets the new one. An old value counts only if it is not empty
    // and fits the buffer; otherwise the variable is removed when the object goes. Scopes for
    // different variables may be nested freely.
    VariableScope(const char* szName, const std::string& sValue) : sName(szName)
    {
        char sz[MAX_PATH];
        DWORD n = GetEnvironmentVariableA(szName, sz, sizeof(sz));
        bHad = n > 0 && n < sizeof(sz);
        if (bHad)
            sPrevious.assign(sz, n);
        SetEnvironmentVariableA(szName, sValue.c_str());
    }
    // A null value removes the variable, which is not the same as setting it to an empty text.
    ~VariableScope() { SetEnvironmentVariableA(sName.c_str(), bHad ? sPrevious.c_str() : nullptr); }

private:
    std::string sName;
    bool bHad;
    std::string sPrevious;
};

} // namespace

// The list is what the machine says when it is built, and only then.
TEST(ProtectedFolders, AreReadWhenBuilt)
{
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "Tmp\\Inner"));
    ASSERT_TRUE(Make_Dirs(dir / "Profile"));
    ASSERT_TRUE(Make_Dirs(dir / "Shell"));
    ASSERT_TRUE(Make_Dirs(dir / "Relative"));
    const std::string sTmp = dir / "Tmp";
    Build_Protected_Folders();
    // The state before the change: without it the later check could pass for a folder that was
    // protected all along.
    EXPECT_FALSE(Is_Protected_Folder(sTmp.c_str()));
    {
        VariableScope tmp("TMP", sTmp);
        VariableScope profile("USERPROFILE", dir / "Profile");
        // A value name that Windows does not use: the folder can be found only if the build goes
        // through all values of the key and not just a list of known names.
        ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, ShellFoldersKey, "Sweepnet Test", dir / "Shell"));
        ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, ShellFoldersKey, "Sweepnet Relative", "Relative"));
        EXPECT_FALSE(Is_Protected_Folder(sTmp.c_str())) << "the list was built before the change";
        char szCurrent[MAX_PATH];
        GetCurrentDirectoryA(sizeof(szCurrent), szCurrent);
        // The folder Relative exists below the scratch folder. With that as the current directory,
        // a build that accepted relative texts would resolve the value to this very folder, and
        // the last check in this block would catch it.
        SetCurrentDirectoryA(dir.Path().c_str());
        Build_Protected_Folders();
        SetCurrentDirectoryA(szCurrent);
        // Taken out as soon as the list is built, so that the answers below come from the list and
        // not from the registry.
        Delete_Value(HKEY_CURRENT_USER, ShellFoldersKey, "Sweepnet Test");
        Delete_Value(HKEY_CURRENT_USER, ShellFoldersKey, "Sweepnet Relative");

        EXPECT_TRUE(Is_Protected_Folder(sTmp.c_str()));
        // A folder above a protected one counts as protected too, since emptying it would take the
        // protected one along.
        EXPECT_TRUE(Is_Protected_Folder(dir.Path().c_str())) << "it holds protected folders";
        EXPECT_FALSE(Is_Protected_Folder((dir / "Tmp\\Inner").c_str()));
        EXPECT_TRUE(Is_Protected_Folder((dir / "Profile").c_str()));
        EXPECT_TRUE(Is_Protected_Folder((dir / "Shell").c_str()));
        // A relative value names no folder for sure: it is not taken.
        EXPECT_FALSE(Is_Protected_Folder((dir / "Relative").c_str()));
    }
    // The two variables have their old values again here, as their scopes ended with the block.
    Build_Protected_Folders();
    EXPECT_FALSE(Is_Protected_Folder(sTmp.c_str())) << "the list follows the machine again";
}

namespace {

// Every value of Shell Folders and User Shell Folders (the Startup folder
// inside the Programs folder among them, which would protect it too), taken
// away while the object lives, in every view of HKEY_LOCAL_MACHINE, and put
// back as they were, type and all.
class ShellFolderValuesAway
{
public:
    // Walks two keys under two roots and, for the machine's, in both registry views. Each value is
    // read, deleted and only then remembered, so the destructor puts back just what was really
    // taken. A key that cannot be opened is passed over.
    ShellFolderValuesAway()
    {
        for (const char* szKey : { ShellFoldersKey, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders" })
            for (HKEY hRoot : { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER })
                for (REGSAM samView : { REGSAM(0), REGSAM(KEY_WOW64_64KEY) })
                {
                    // The user's keys here are shared between the views and 32-bit Windows has one
                    // view only, so a second pass would meet the same keys again.
                    if (samView && (hRoot == HKEY_CURRENT_USER || !Is_64_Bit_Windows()))
                        continue;
                    HKEY hKey;
                    if (RegOpenKeyExA(hRoot, szKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | samView, &hKey) != ERROR_SUCCESS)
                        continue;
                    for (;;)
                    {
                        // The index stays 0 in the enumeration because each deletion moves the
                        // next value to the front. Name and data buffers are made at full size
                        // first and cut to the real lengths afterwards.
                        Saved saved = { hRoot, szKey, samView, std::string(MAX_PATH, '\0'), 0, std::vector<BYTE>(2048) };
                        // Goes in as the buffer's size and comes out as the length without the
                        // terminator, so both counts must be set again in each round.
                        DWORD cchName = MAX_PATH;
                        DWORD cb = static_cast<DWORD>(saved.data.size());
                        if (RegEnumValueA(hKey, 0, &saved.sName[0], &cchName, nullptr, &saved.dwType, saved.data.data(), &cb)
                            != ERROR_SUCCESS)
                            break;
                        saved.sName.resize(cchName);
                        saved.data.resize(cb);
                        // Going on after a failed deletion would read the same first value for
                        // ever.
                        if (RegDeleteValueA(hKey, saved.sName.c_str()) != ERROR_SUCCESS)
                            break;
                        values.push_back(saved);
                    }
                    RegCloseKey(hKey);
                }
    }
    ~ShellFolderValuesAway()
    {
        for (const Saved& saved : values)
        {
            HKEY hKey;
            if (RegOpenKeyExA(saved.hRoot, saved.szKey, 0, KEY_SET_VALUE | saved.samView, &hKey) != ERROR_SUCCESS)
                continue;
            // Type and bytes go back as they were read: an expandable text stays expandable, and
            // its terminator is part of the stored data.
            RegSetValueExA(hKey, saved.sName.c_str(), 0, saved.dwType, saved.data.data(),
                           static_cast<DWORD>(saved.data.size()));
            RegCloseKey(hKey);
        }
    }

private:
    struct Saved
    {
        HKEY hRoot;
        const char* szKey;
        REGSAM samView;
        std::string sName;
        DWORD dwType;
        std::vector<BYTE> data;
    };
    std::vector<Saved> values;
};

} // namespace

// Shell Folders is only the shell's cache: where neither it nor User Shell
// Folders names a folder, the shell's own Start-menu folders are protected.
TEST(ProtectedFolders, StartMenuFromTheShellWhereTheValuesAreMissing)
{
    {
        // The values are away only while the list is built. They are back before the checks, so a
        // failing assertion below cannot leave the user's registry without them.
        ShellFolderValuesAway away;
        Build_Protected_Folders();
    }
    for (int nFolder : { CSIDL_PROGRAMS, CSIDL_STARTMENU, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_STARTMENU })
    {
        // Starts empty so that a failed call leaves no stray text; the assertion then names the
        // folder's number.
        char szShell[MAX_PATH] = "";
        ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, nFolder, nullptr, SHGFP_TYPE_CURRENT, szShell))) << nFolder;
        EXPECT_TRUE(Is_Protected_Folder(szShell)) << szShell;
    }
    Build_Protected_Folders();
}

// --- the removal steps on a protected folder ---------------------------------

namespace {

// A scratch tree whose folder P is protected (as the TMP variable) while the
// object lives: P holds files, and K beside it a component.
class ProtectedTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both old values are saved before either is changed, as TearDown runs even when an
        // assertion below ends SetUp early.
        sSavedTmp = Variable("TMP");
        sSavedTemp = Variable("TEMP");
        ASSERT_TRUE(SetEnvironmentVariableA("TMP", (dir / "P").c_str()));
        // E: protected too, and made empty by the cases that need it.
        ASSERT_TRUE(SetEnvironmentVariableA("TEMP", (dir / "E").c_str()));
        for (const char* sz : { "P\\p.txt", "P\\Sub\\s.txt", "K\\Q\\q.dll", "K\\k.txt", "top.txt" })
        {
            std::string sPath = dir / sz;
            ASSERT_TRUE(Make_Dirs(sPath.substr(0, sPath.find_last_of('\\'))));
            ASSERT_TRUE(Write_File(sPath, "x"));
        }
        // Built after the variables point into the scratch tree: P and E get on the list because
        // TMP and TEMP name them.
        Build_Protected_Folders();
        // Fatal, because without the protection the removal steps would empty P and the cases
        // would test something else.
        ASSERT_TRUE(Is_Protected_Folder(Path("P").c_str()));
        // DestinationDir belongs to the whole program and keeps its text between tests; the link
        // step compares folders with it, so each test starts and ends with it empty.
        Copy_Destination("");
    }
    void TearDown() override
    {
        Copy_Destination("");
        // An empty text stands for a variable that was not set, so it is removed again and not
        // left as an empty one.
        SetEnvironmentVariableA("TMP", sSavedTmp.empty() ? nullptr : sSavedTmp.c_str());
        SetEnvironmentVariableA("TEMP", sSavedTemp.empty() ? nullptr : sSavedTemp.c_str());
        Build_Protected_Folders();
    }

    // An empty item means the scratch folder itself, which lies above P and so is protected as
    // well.
    std::string Path(const char* szItem) const { return *szItem ? dir / szItem : dir.Path(); }
    bool Exists(const char* szItem) const { return GetFileAttributesA(Path(szItem).c_str()) != INVALID_FILE_ATTRIBUTES; }
    // lstrcpynA cuts the text at the buffer's size and still terminates it.
    void Copy_Destination(const std::string& s) { lstrcpynA(DestinationDir, s.c_str(), sizeof(DestinationDir)); }

    ScratchDir dir;
    std::string sSavedTmp;
    std::string sSavedTemp;
};

} // namespace

TEST_F(ProtectedTree, ComponentDirectoryIsNotEmptied)
{
    // The folder itself, with a backslash, the folder above it, and a way through dots that ends
    // at P again.
    for (const char* sz : { "P", "P\\", "", "P\\Sub\\.." })
    {
        char szDir[PATH_SIZE];
        lstrcpynA(szDir, Path(sz).c_str(), sizeof(szDir));
        // The return values differ on a protected folder: the two steps report success although
        // they remove nothing, while Delete_Directory, which was told to delete this very folder,
        // reports failure.
        EXPECT_TRUE(Remove_Component_Directory(szDir));
        EXPECT_FALSE(Delete_Directory(szDir)) << sz;
        EXPECT_TRUE(Remove_Program_Directories(Path(sz).c_str()));
    }
    for (const char* sz : { "P\\p.txt", "P\\Sub\\s.txt", "K\\Q\\q.dll", "top.txt" })
        EXPECT_TRUE(Exists(sz)) << sz;

    // Below it the removal works as ever.
    char szSub[PATH_SIZE];
    // Protection covers P and what lies above it, not the folders inside: P\Sub goes with its file
    // while P\p.txt stays.
    lstrcpynA(szSub, Path("P\\Sub").c_str(), sizeof(szSub));
    EXPECT_TRUE(Delete_Directory(szSub));
    EXPECT_FALSE(Exists("P\\Sub"));
    EXPECT_TRUE(Exists("P\\p.txt"));
}

TEST_F(ProtectedTree, ParentWalkStopsBelowIt)
{
    ASSERT_TRUE(Make_Dirs(Path("P\\A\\B")));
    // The folder Gone was never made. The walk climbs from it through B and A, both empty and so
    // removed, and ends at P.
    EXPECT_TRUE(Remove_Program_Directories(Path("P\\A\\B\\Gone").c_str()));
    EXPECT_FALSE(Exists("P\\A"));
    EXPECT_TRUE(Exists("P"));
}

namespace {

struct LinkStepCase
{
    const char* szName;
    // An empty text means the scratch folder itself, and "<cwd>" is a marker which the test turns
    // into a change of directory and the path ".".
    const char* szLinkDir;      // below the scratch directory; <cwd> for a relative text
    // How many folders the step may take, the link folder first and then upwards.
    unsigned nIterations;
    const char* szDestination;  // the component directory, below the scratch directory
    std::vector<const char*> present;
    std::vector<const char*> absent;
    // Has a default so that the rows which need no extra folder can leave it out.
    std::vector<const char*> made = {};     // folders made for the case
};

// In "passes_stop_below_it" three passes would reach P\Link, then P, then the scratch folder; only
// P\Link may go. In "empty_protected_folder_at_the_top" E has nothing in it once E\Link is gone,
// so nothing but the protection can hold it. The component directory and the folders above it are
// left alone too, as they are not the link step's to take.
const LinkStepCase linkStepCases[] = {
    { "protected_folder", "P", 1, "K\\Q", { "P\\p.txt", "P\\Sub\\s.txt", "top.txt" }, {} },
    { "above_the_protected_folder", "", 1, "K\\Q", { "top.txt", "P\\p.txt" }, {} },
    { "passes_stop_below_it", "P\\Link", 3, "K\\Q", { "P\\p.txt", "P\\Sub\\s.txt", "top.txt" }, { "P\\Link" },
      { "P\\Link" } },
    { "component_directory", "K\\Q", 1, "K\\Q", { "K\\Q\\q.dll", "K\\k.txt" }, {} },
    { "above_the_component_directory", "K", 1, "K\\Q", { "K\\k.txt", "K\\Q\\q.dll", "top.txt" }, {} },
    { "relative_text", "<cwd>", 1, "K\\Q", { "top.txt", "K\\k.txt" }, {} },
    // Empty, a protected folder would go: only its check keeps it.
    { "empty_protected_folder", "E", 1, "K\\Q", { "E" }, {}, { "E" } },
    { "empty_protected_folder_at_the_top", "E\\Link", 1, "K\\Q", { "E" }, { "E\\Link" }, { "E\\Link" } },
};

void PrintTo(const LinkStepCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Adds the parameter to an existing fixture. WithParamInterface is used because ProtectedTree is
// already a Test; TestWithParam would bring in that base a second time.
class ProtectedLinkStep : public ProtectedTree, public ::testing::WithParamInterface<LinkStepCase> {};

} // namespace

TEST_P(ProtectedLinkStep, LeavesItAlone)
{
    const LinkStepCase& c = GetParam();
    // Made after SetUp has built the list: E is protected by its path even though it did not exist
    // at that time.
    for (const char* sz : c.made)
        ASSERT_TRUE(Make_Dirs(Path(sz)));
    Copy_Destination(Path(c.szDestination));
    char szCurrent[MAX_PATH];
    GetCurrentDirectoryA(sizeof(szCurrent), szCurrent);
    bool bRelative = strcmp(c.szLinkDir, "<cwd>") == 0;
    // Makes "." stand for the scratch folder, so a step that accepted the relative text would
    // delete top.txt, which the case expects to find.
    if (bRelative)
        SetCurrentDirectoryA(dir.Path().c_str());
    char szLeftIn[MAX_PATH];
    Remove_LNK_Files(bRelative ? "." : Path(c.szLinkDir).c_str(), c.nIterations, szLeftIn);
    // Put back whether it was changed or not, and before the checks, so that no later test starts
    // inside a scratch folder.
    SetCurrentDirectoryA(szCurrent);
    for (const char* sz : c.present)
        EXPECT_TRUE(Exists(sz)) << sz << " should still be there";
    for (const char* sz : c.absent)
        EXPECT_FALSE(Exists(sz)) << sz << " should be gone";
}

INSTANTIATE_TEST_SUITE_P(Protect, ProtectedLinkStep, ::testing::ValuesIn(linkStepCases),
                         [](const ::testing::TestParamInfo<LinkStepCase>& info) { return std::string(info.param.szName); });

// --- one folder above another ------------------------------------------------

namespace {

struct HoldsCase
{
    const char* szName;
    const char* szFolder;       // below the scratch directory
    const char* szOther;
    bool bHolds;
};

// The question runs one way: a folder holds itself and what lies below it, so "child" is false
// although the two are on one path. "name_prefix_only" needs the comparison to end at a whole
// name, as K\Quil is the beginning of K\Quilan only as text.
const HoldsCase holdsCases[] = {
    { "same", "K\\Quilan", "K\\Quilan", true },
    { "same_with_backslash", "K\\Quilan\\", "K\\Quilan", true },
    { "parent", "K", "K\\Quilan", true },
    { "grandparent_other_letters", "", "k\\QUILAN", true },
    { "child", "K\\Quilan\\Sub", "K\\Quilan", false },
    { "sibling", "K\\Other", "K\\Quilan", false },
    { "name_prefix_only", "K\\Quil", "K\\Quilan", false },
    { "through_dots", "K\\Quilan\\..", "K\\Quilan", true },
    { "long_name_and_short_form", "Long Folder Name", "<short>Long Folder Name\\Quilan", true },
};

void PrintTo(const HoldsCase& c, std::ostream* os)
{
    *os << c.szName;
}

class HoldsFolder : public ::testing::TestWithParam<HoldsCase> {};

} // namespace

TEST_P(HoldsFolder, IsTold)
{
    const HoldsCase& c = GetParam();
    ScratchDir dir;
    // Made before any 8.3 form is asked for, since only an existing folder has one.
    ASSERT_TRUE(Make_Dirs(dir / "K\\Quilan\\Sub"));
    ASSERT_TRUE(Make_Dirs(dir / "K\\Other"));
    ASSERT_TRUE(Make_Dirs(dir / "Long Folder Name\\Quilan"));
    std::string sFolder = *c.szFolder ? dir / c.szFolder : dir.Path();
    std::string sOther = c.szOther;
    // Seven is the length of the marker "<short>"; what follows it is the path to shorten.
    if (sOther.compare(0, 7, "<short>") == 0)
    {
        sOther = Short_Form(dir / sOther.substr(7));
        // If the long name is still there the volume keeps no 8.3 names, and the case would
        // compare two equal spellings.
        ASSERT_EQ(std::string::npos, sOther.find("Long Folder Name")) << "no 8.3 form: " << sOther;
    }
    else
        sOther = dir / sOther;
    EXPECT_EQ(c.bHolds, Holds_Folder(sFolder.c_str(), sOther.c_str())) << sFolder << " / " << sOther;
}

INSTANTIATE_TEST_SUITE_P(Protect, HoldsFolder, ::testing::ValuesIn(holdsCases),
                         [](const ::testing::TestParamInfo<HoldsCase>& info) { return std::string(info.param.szName); });

TEST(HoldsFolder, NothingHoldsAnEmptyText)
{
    // The root of a drive holds every path on it, so an empty or null text is tried against the
    // widest folder there is.
    EXPECT_FALSE(Holds_Folder("C:\\", ""));
    EXPECT_FALSE(Holds_Folder("C:\\", nullptr));
}

// A protected folder written in its 8.3 form protects its long form too,
// and the other way round.
TEST(ProtectedFolders, MeetInEitherForm)
{
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "Long Folder Name\\Inner"));
    std::string sShort = Short_Form(dir / "Long Folder Name");
    ASSERT_EQ(std::string::npos, sShort.find("Long Folder Name")) << "no 8.3 form: " << sShort;
    std::string sSaved = Variable("TMP");
    SetEnvironmentVariableA("TMP", sShort.c_str());
    Build_Protected_Folders();
    // The answers are kept in variables and compared only after TMP has its old value and the list
    // is built again, so the state is right whatever the comparisons say.
    bool bLong = Is_Protected_Folder((dir / "Long Folder Name").c_str());
    bool bInner = Is_Protected_Folder((dir / "Long Folder Name\\Inner").c_str());
    // The roles change: now the long form is in the list and the short one is asked about.
    SetEnvironmentVariableA("TMP", (dir / "Long Folder Name").c_str());
    Build_Protected_Folders();
    bool bShort = Is_Protected_Folder(sShort.c_str());
    SetEnvironmentVariableA("TMP", sSaved.empty() ? nullptr : sSaved.c_str());
    Build_Protected_Folders();
    EXPECT_TRUE(bLong) << "long form of the protected " << sShort;
    EXPECT_FALSE(bInner);
    EXPECT_TRUE(bShort) << sShort << " is the protected long-named folder";
}

// --- every source of the set, in every view -----------------------------------

namespace {

const char UNINSTALL[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char PROFILE_LIST[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const char USER_SHELL_FOLDERS[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char MAKER[] = "SOFTWARE\\Kelvarin";
// The rows of sourceCases spell this name out between percent signs, so a change here has to be
// made there as well.
const char DIR_VARIABLE[] = "SWEEPNET_PROTECT_DIR";

// A value of a key in one registry view, put back as it was when the object
// goes.
class ViewValue
{
public:
    // Only remembers the value; nothing is written before Set or Delete is called. The view flag
    // goes into each call that opens the key, so reading, writing and putting back all reach the
    // same view; 0 is the view the process sees by default.
    ViewValue(HKEY hRoot, const std::string& sKey, const std::string& sName, REGSAM samView)
        : hRoot(hRoot), sKey(sKey), sName(sName), samView(samView)
    {
        HKEY hKey;
        if (RegOpenKeyExA(hRoot, sKey.c_str(), 0, KEY_QUERY_VALUE | samView, &hKey) == ERROR_SUCCESS)
        {
            BYTE data[4096];
            DWORD cb = sizeof(data);
            // A value counts as there before only if it was read whole into the buffer; dwType
            // takes its type for the way back.
            bHad = RegQueryValueExA(hKey, sName.c_str(), nullptr, &dwType, data, &cb) == ERROR_SUCCESS;
            if (bHad)
                saved.assign(data, data + cb);
            RegCloseKey(hKey);
        }
    }
    // Puts the old value back, or removes the one that was set. A key that Put had to create
    // stays, so tests that make a new key delete it themselves.
    ~ViewValue()
    {
        if (bHad)
            Put(dwType, saved.data(), static_cast<DWORD>(saved.size()));
        else
            Delete();
    }
    bool Set(const std::string& sText, DWORD dwNewType = REG_SZ)
    {
        // The length includes the terminating zero, as registry texts store it.
        return Put(dwNewType, reinterpret_cast<const BYTE*>(sText.c_str()), static_cast<DWORD>(sText.size() + 1));
    }
    // Does nothing if the key or the value is not there, so it may be called more than once, by a
    // test and again by the destructor.
    void Delete()
    {
        HKEY hKey;
        if (RegOpenKeyExA(hRoot, sKey.c_str(), 0, KEY_SET_VALUE | samView, &hKey) == ERROR_SUCCESS)
        {
            RegDeleteValueA(hKey, sName.c_str());
            RegCloseKey(hKey);
        }
    }

private:
    bool Put(DWORD dwPutType, const BYTE* pData, DWORD cb)
    {
        HKEY hKey;
        // Opens the key or makes it, along with any keys missing above it, so Set works for
        // products and entries that the registry does not have yet.
        if (RegCreateKeyExA(hRoot, sKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | samView, nullptr, &hKey, nullptr)
            != ERROR_SUCCESS)
            return false;
        bool bOk = RegSetValueExA(hKey, sName.c_str(), 0, dwPutType, pData, cb) == ERROR_SUCCESS;
        RegCloseKey(hKey);
        return bOk;
    }

    HKEY hRoot;
    std::string sKey;
    std::string sName;
    REGSAM samView;
    bool bHad = false;
    DWORD dwType = REG_SZ;
    std::vector<BYTE> saved;
};

// Deletes a key of one view with its subkeys (as deep as the tests make them).
void Delete_View_Key(HKEY hRoot, const std::string& sKey, REGSAM samView)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sKey.c_str(), 0, KEY_ALL_ACCESS | samView, &hKey) != ERROR_SUCCESS)
        return;
    char szName[MAX_PATH];
    // Index 0 each time: deleting a subkey moves the next one to the front.
    while (RegEnumKeyA(hKey, 0, szName, sizeof(szName)) == ERROR_SUCCESS)
    {
        // The call gets a bare name with no backslash, for which Parent_Of returns the name
        // itself. It therefore only empties the subkey, and the line after it deletes it.
        Delete_View_Key(hKey, szName, samView);
        // Without the way out, a subkey that cannot be deleted would be found first again and
        // again.
        if (RegDeleteKeyA(hKey, szName) != ERROR_SUCCESS)
            break;
    }
    RegCloseKey(hKey);
    HKEY hParent;
    std::string sParent = Parent_Of(sKey);
    // Reached with a full path only. RegDeleteKeyA has no parameter for the view, so the view is
    // chosen when the parent is opened.
    if (sParent != sKey && RegOpenKeyExA(hRoot, sParent.c_str(), 0, KEY_ALL_ACCESS | samView, &hParent) == ERROR_SUCCESS)
    {
        // The + 1 skips the backslash between the parent's path and the last name.
        RegDeleteKeyA(hParent, sKey.substr(sParent.size() + 1).c_str());
        RegCloseKey(hParent);
    }
}

enum SourceWhere
{
    IN_VALUE,       // szValue of szKey
    IN_SUBKEY,      // szValue of the subkey szSubkey of szKey, made for the case
    IN_VARIABLE     // the environment variable szValue
};

struct SourceCase
{
    const char* szName;
    // Decides which of the following fields count: the root and key are null for a variable, and
    // the subkey is set for IN_SUBKEY alone.
    SourceWhere eWhere;
    HKEY hRoot;
    const char* szKey;
    const char* szSubkey;
    const char* szValue;
    bool b64;                   // in the 64-bit view, which only 64-bit Windows has
    const char* szText;         // what it holds: <dir> the scratch folder, <short> its Long Folder
                                // Name's 8.3 form, <nodrive> the scratch folder without its drive,
                                // <long> 300 characters; null: missing
    const char* szProtected;    // below the scratch folder, protected once built; null: none
    // Mostly a folder inside the protected one, to show that protection stops there; where nothing
    // is protected, the folder that would be if the value were wrongly taken.
    const char* szNotProtected; // below the scratch folder, not protected
};

void PrintTo(const SourceCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Short names that keep the table readable; they are undefined again right after it so as not to
// reach the code below.
#define HKLM HKEY_LOCAL_MACHINE
#define HKCU HKEY_CURRENT_USER
#define CV CURRENT_VERSION

const SourceCase sourceCases[] = {
    // Program Files and Common Files, as each view names them.
    { "program_files_dir", IN_VALUE, HKLM, CV, nullptr, "ProgramFilesDir", false, "<dir>\\PF", "PF", "PF\\Kelvarin" },
    { "program_files_dir_64", IN_VALUE, HKLM, CV, nullptr, "ProgramFilesDir", true, "<dir>\\PF", "PF", "PF\\Kelvarin" },
    { "program_files_x86", IN_VALUE, HKLM, CV, nullptr, "ProgramFilesDir (x86)", false, "<dir>\\PF", "PF", "PF\\K" },
    { "program_files_x86_64", IN_VALUE, HKLM, CV, nullptr, "ProgramFilesDir (x86)", true, "<dir>\\PF", "PF", "PF\\K" },
    { "program_w6432", IN_VALUE, HKLM, CV, nullptr, "ProgramW6432Dir", false, "<dir>\\PF", "PF", "PF\\K" },
    { "program_w6432_64", IN_VALUE, HKLM, CV, nullptr, "ProgramW6432Dir", true, "<dir>\\PF", "PF", "PF\\K" },
    { "common_files_dir", IN_VALUE, HKLM, CV, nullptr, "CommonFilesDir", false, "<dir>\\CF", "CF", "CF\\K" },
    { "common_files_dir_64", IN_VALUE, HKLM, CV, nullptr, "CommonFilesDir", true, "<dir>\\CF", "CF", "CF\\K" },
    { "common_files_x86", IN_VALUE, HKLM, CV, nullptr, "CommonFilesDir (x86)", false, "<dir>\\CF", "CF", "CF\\K" },
    { "common_files_x86_64", IN_VALUE, HKLM, CV, nullptr, "CommonFilesDir (x86)", true, "<dir>\\CF", "CF", "CF\\K" },
    { "common_w6432", IN_VALUE, HKLM, CV, nullptr, "CommonW6432Dir", false, "<dir>\\CF", "CF", "CF\\K" },
    { "common_w6432_64", IN_VALUE, HKLM, CV, nullptr, "CommonW6432Dir", true, "<dir>\\CF", "CF", "CF\\K" },
    // The values that name nothing are not taken, and cost nothing else.
    { "missing", IN_VALUE, HKLM, CV, nullptr, "ProgramFilesDir", false, nullptr, nullptr, "PF" },
    { "empty", IN_VALUE, HKLM, CV, nullptr, "CommonFilesDir", false, "", nullptr, "CF" },
    { "relative", IN_VALUE, HKLM, CV, nullptr, "CommonFilesDir", false, "Relative", nullptr, "Relative" },
    { "root", IN_VALUE, HKLM, CV, nullptr, "CommonFilesDir", false, "C:\\", nullptr, "CF" },
    { "too_long", IN_VALUE, HKLM, CV, nullptr, "CommonFilesDir", false, "<dir>\\<long>", nullptr, "CF" },
    { "mixed_8_3_and_long", IN_VARIABLE, nullptr, nullptr, nullptr, "TMP", false, "<short>\\Long Name",
      "Long Folder Name\\Long Name", "Long Folder Name\\Long Name\\K" },
    // The shell's folders, with their variables expanded where they have them.
    { "shell_folders_machine", IN_VALUE, HKLM, ShellFoldersKey, nullptr, "Sweepnet Test", false, "<dir>\\SF", "SF", "SF\\K" },
    { "shell_folders_user", IN_VALUE, HKCU, ShellFoldersKey, nullptr, "Sweepnet Test", false, "<dir>\\SF", "SF", "SF\\K" },
    { "user_shell_folders_machine", IN_VALUE, HKLM, USER_SHELL_FOLDERS, nullptr, "Sweepnet Test", false,
      "%SWEEPNET_PROTECT_DIR%\\USF", "USF", "USF\\K" },
    { "user_shell_folders_user", IN_VALUE, HKCU, USER_SHELL_FOLDERS, nullptr, "Sweepnet Test", false,
      "%SWEEPNET_PROTECT_DIR%\\USF", "USF", "USF\\K" },
    { "user_shell_folders_expanding_too_long", IN_VALUE, HKCU, USER_SHELL_FOLDERS, nullptr, "Sweepnet Test", false,
      "%SWEEPNET_PROTECT_DIR%\\<long>", nullptr, "USF" },
    { "profiles_directory", IN_VALUE, HKLM, PROFILE_LIST, nullptr, "ProfilesDirectory", false,
      "%SWEEPNET_PROTECT_DIR%\\Users", "Users", "Users\\K" },
    { "profiles_default", IN_VALUE, HKLM, PROFILE_LIST, nullptr, "Default", false, "<dir>\\Default", "Default", "Default\\K" },
    { "profiles_public", IN_VALUE, HKLM, PROFILE_LIST, nullptr, "Public", false, "<dir>\\Public", "Public", "Public\\K" },
    { "profiles_program_data", IN_VALUE, HKLM, PROFILE_LIST, nullptr, "ProgramData", false, "<dir>\\PD", "PD", "PD\\K" },
    { "profile_image_path", IN_SUBKEY, HKLM, PROFILE_LIST, "S-1-5-21-0-0-0-1999", "ProfileImagePath", false,
      "%SWEEPNET_PROTECT_DIR%\\Other User", "Other User", "Other User\\K" },
    // The folders the environment names.
    { "variable_program_files", IN_VARIABLE, nullptr, nullptr, nullptr, "ProgramFiles", false, "<dir>\\V", "V", "V\\K" },
    { "variable_program_files_x86", IN_VARIABLE, nullptr, nullptr, nullptr, "ProgramFiles(x86)", false, "<dir>\\V", "V", "V\\K" },
    { "variable_program_w6432", IN_VARIABLE, nullptr, nullptr, nullptr, "ProgramW6432", false, "<dir>\\V", "V", "V\\K" },
    { "variable_common_files", IN_VARIABLE, nullptr, nullptr, nullptr, "CommonProgramFiles", false, "<dir>\\V", "V", "V\\K" },
    { "variable_common_files_x86", IN_VARIABLE, nullptr, nullptr, nullptr, "CommonProgramFiles(x86)", false, "<dir>\\V", "V",
      "V\\K" },
    { "variable_common_w6432", IN_VARIABLE, nullptr, nullptr, nullptr, "CommonProgramW6432", false, "<dir>\\V", "V", "V\\K" },
    { "variable_program_data", IN_VARIABLE, nullptr, nullptr, nullptr, "ProgramData", false, "<dir>\\V", "V", "V\\K" },
    { "variable_all_users", IN_VARIABLE, nullptr, nullptr, nullptr, "ALLUSERSPROFILE", false, "<dir>\\V", "V", "V\\K" },
    { "variable_public", IN_VARIABLE, nullptr, nullptr, nullptr, "PUBLIC", false, "<dir>\\V", "V", "V\\K" },
    { "variable_app_data", IN_VARIABLE, nullptr, nullptr, nullptr, "APPDATA", false, "<dir>\\V", "V", "V\\K" },
    { "variable_local_app_data", IN_VARIABLE, nullptr, nullptr, nullptr, "LOCALAPPDATA", false, "<dir>\\V", "V", "V\\K" },
    { "variable_user_profile", IN_VARIABLE, nullptr, nullptr, nullptr, "USERPROFILE", false, "<dir>\\V", "V", "V\\K" },
    { "variable_home", IN_VARIABLE, nullptr, nullptr, nullptr, "HOMEPATH", false, "<nodrive>\\V", "V", "V\\K" },
    { "variable_temp", IN_VARIABLE, nullptr, nullptr, nullptr, "TEMP", false, "<dir>\\V", "V", "V\\K" },
    { "variable_tmp", IN_VARIABLE, nullptr, nullptr, nullptr, "TMP", false, "<dir>\\V", "V", "V\\K" },
    // The Windows directory, with everything in it.
    { "variable_system_root", IN_VARIABLE, nullptr, nullptr, nullptr, "SystemRoot", false, "<dir>\\W", "W\\Any\\Below", nullptr },
    { "variable_windir", IN_VARIABLE, nullptr, nullptr, nullptr, "windir", false, "<dir>\\W", "W\\Any\\Below", nullptr },
    // Other programs, from their uninstall entries in both views and the user's.
    { "uninstall_location", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "InstallLocation", false, "<dir>\\App", "App",
      "App\\Sub" },
    { "uninstall_location_64", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "InstallLocation", true, "<dir>\\App", "App",
      "App\\Sub" },
    { "uninstall_location_quoted", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "InstallLocation", false,
      "\"<dir>\\App\\\"", "App", "App\\Sub" },
    { "uninstall_location_user", IN_SUBKEY, HKCU, UNINSTALL, "Sweepnet Other", "InstallLocation", false, "<dir>\\App", "App",
      "App\\Sub" },
    { "uninstall_string_quoted", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "UninstallString", false,
      "\"<dir>\\App\\unins.exe\" /S /LOG=C:\\x", "App", "App\\Sub" },
    { "uninstall_string_unquoted_with_blanks", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "UninstallString", false,
      "<dir>\\App Dir\\unins.exe /S", "App Dir", "App Dir\\Sub" },
    { "uninstall_string_64", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "UninstallString", true,
      "<dir>\\App\\unins.exe", "App", "App\\Sub" },
    { "uninstall_string_user", IN_SUBKEY, HKCU, UNINSTALL, "Sweepnet Other", "UninstallString", false,
      "<dir>\\App\\unins.exe", "App", "App\\Sub" },
    { "display_icon", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "DisplayIcon", false, "<dir>\\App\\app.exe,0", "App",
      "App\\Sub" },
    { "display_icon_64", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "DisplayIcon", true, "\"<dir>\\App\\app.exe\",0",
      "App", "App\\Sub" },
    { "display_icon_user", IN_SUBKEY, HKCU, UNINSTALL, "Sweepnet Other", "DisplayIcon", false, "<dir>\\App\\app.ico", "App",
      "App\\Sub" },
    { "uninstall_string_relative", IN_SUBKEY, HKLM, UNINSTALL, "Sweepnet Other", "UninstallString", false,
      "MsiExec.exe /X{00000000-0000-0000-0000-000000000000}", nullptr, "App" },
    // The component's own entries name no other program.
    { "own_uninstall_entry", IN_SUBKEY, HKLM, UNINSTALL, "QUILAN", "InstallLocation", false, "<dir>\\Own", nullptr, "Own" },
    { "own_signup_entry", IN_SUBKEY, HKLM, UNINSTALL, "Signup", "UninstallString", false, "<dir>\\Own\\Hopstart.exe",
      nullptr, "Own" },
    // The maker's other products, named by a file or a folder.
    { "maker_product_file", IN_SUBKEY, HKLM, MAKER, "Zerovo", "InstallPath", false, "<dir>\\Game\\Zerovo.exe", "Game",
      "Game\\Saves" },
    { "maker_product_folder", IN_SUBKEY, HKLM, MAKER, "Zerovo", "InstallPath", false, "<dir>\\Game", "Game", "Game\\Saves" },
    { "maker_product_64", IN_SUBKEY, HKLM, MAKER, "Zerovo", "InstallPath", true, "<dir>\\Game\\Zerovo.exe", "Game",
      "Game\\Saves" },
    { "maker_own_product", IN_SUBKEY, HKLM, MAKER, "Quilan", "InstallPath", false, "<dir>\\Own\\Quilan.dll", nullptr, "Own" },
};

#undef HKLM
#undef HKCU
#undef CV

std::string Replace_All(std::string s, const std::string& sToken, const std::string& sBy)
{
    // The position moves on by the length of what was put in, so a replacement that contains the
    // token itself is not replaced again. With "<dir>" as "C:\T", the text "<dir>\PF" becomes
    // "C:\T\PF".
    for (size_t n = 0; (n = s.find(sToken, n)) != std::string::npos; n += sBy.size())
        s.replace(n, sToken.size(), sBy);
    return s;
}

class ProtectedSourceTest : public ::testing::TestWithParam<SourceCase> {};

} // namespace

TEST_P(ProtectedSourceTest, NamesItsFolder)
{
    const SourceCase& c = GetParam();
    if (c.b64 && !Is_64_Bit_Windows())
        GTEST_SKIP() << "only 64-bit Windows has a 64-bit view";
    REGSAM samView = c.b64 ? KEY_WOW64_64KEY : 0;
    ScratchDir dir;
    for (const char* sz : { c.szProtected, c.szNotProtected })
    {
        // A row may leave either folder out with a null pointer.
        if (sz)
        {
            ASSERT_TRUE(Make_Dirs(dir / sz));
        }
    }
    ASSERT_TRUE(Make_Dirs(dir / "Long Folder Name\\Long Name"));
    std::string sShort = Short_Form(dir / "Long Folder Name");
    ASSERT_EQ(std::string::npos, sShort.find("Long Folder Name")) << "no 8.3 form: " << sShort;
    // The rows with percent signs expand to the scratch folder only while this variable exists, so
    // it has to be set before the list is built.
    VariableScope dirVariable(DIR_VARIABLE, dir.Path());
    // The home folder is told in two variables. For a scratch folder C:\T this one gets "C:", and
    // the text for "<nodrive>" is "\T", so the two together give the folder back.
    VariableScope homeDrive("HOMEDRIVE", dir.Path().substr(0, 2));
    std::string sText;
    if (c.szText)
    {
        sText = Replace_All(c.szText, "<short>", sShort);
        sText = Replace_All(sText, "<dir>", dir.Path());
        sText = Replace_All(sText, "<nodrive>", dir.Path().substr(2));
        // Longer than MAX_PATH, which is 260, whatever the scratch folder's own length.
        sText = Replace_All(sText, "<long>", std::string(300, 'n'));
    }

    Build_Protected_Folders();
    if (c.szProtected)
    {
        // Shows that the folder owes its protection to the value set below and not to something
        // already on the machine.
        ASSERT_FALSE(Is_Protected_Folder((dir / c.szProtected).c_str())) << "protected before the value was set";
    }

    char szCurrent[MAX_PATH];
    GetCurrentDirectoryA(sizeof(szCurrent), szCurrent);
    // Gives the row with the text "Relative" a real folder to point at, so that taking the value
    // would show.
    SetCurrentDirectoryA(dir.Path().c_str());
    bool bProtected = false;
    bool bNotProtected = false;
    {
        std::string sKey = c.szKey ? c.szKey : "";
        // Tells whether the parent key was absent from this view. The cleanup then removes that
        // key as a whole; otherwise it takes away only the subkey made for the case.
        bool bMadeKey = false;
        if (c.eWhere == IN_SUBKEY)
        {
            HKEY hKey;
            bMadeKey = RegOpenKeyExA(c.hRoot, sKey.c_str(), 0, KEY_QUERY_VALUE | samView, &hKey) != ERROR_SUCCESS;
            if (!bMadeKey)
                RegCloseKey(hKey);
            sKey += std::string("\\") + c.szSubkey;
        }
        // Pointers, because a case needs just one of the two objects, and because the registry
        // value has to end before its key is deleted.
        std::unique_ptr<VariableScope> variable;
        std::unique_ptr<ViewValue> value;
        if (c.eWhere == IN_VARIABLE)
            variable.reset(new VariableScope(c.szValue, sText));
        else
        {
            value.reset(new ViewValue(c.hRoot, sKey, c.szValue, samView));
            if (c.szText)
            {
                // A percent sign in the row means that the value is to be expanded when read, so
                // it is stored with the type that says so.
                EXPECT_TRUE(value->Set(sText, strchr(c.szText, '%') ? REG_EXPAND_SZ : REG_SZ));
            }
            else
                value->Delete();
        }
        Build_Protected_Folders();
        if (c.szProtected)
            bProtected = Is_Protected_Folder((dir / c.szProtected).c_str());
        // Turned round, so that true means the expected answer; a row without such a folder leaves
        // it false, and the check below is passed over.
        if (c.szNotProtected)
            bNotProtected = !Is_Protected_Folder((dir / c.szNotProtected).c_str());
        // Ends before the key is deleted: the destructor still works on that key, and with an old
        // value to put back it would create the key anew.
        value.reset();
        if (c.eWhere == IN_SUBKEY)
            Delete_View_Key(c.hRoot, bMadeKey ? std::string(c.szKey) : sKey, samView);
    }
    SetCurrentDirectoryA(szCurrent);
    // The variable of the case has its old value again by now, since its scope ended with the
    // block above.
    Build_Protected_Folders();

    if (c.szProtected)
    {
        EXPECT_TRUE(bProtected) << c.szProtected << " from " << sText;
    }
    if (c.szNotProtected)
    {
        EXPECT_TRUE(bNotProtected) << c.szNotProtected << " from " << sText;
    }
    EXPECT_TRUE(Is_Protected_Folder(Windows_Folder().c_str())) << "the other sources still count";
}

INSTANTIATE_TEST_SUITE_P(Protect, ProtectedSourceTest, ::testing::ValuesIn(sourceCases), Named_Case<SourceCase>);

// --- what lies below protected folders ------------------------------------------

// The Windows directory with everything in it, but the Start menu the shell
// keeps there (as on Windows 95 and 98), where link folders live.
TEST(ProtectedFolders, HoldTheWindowsTreeButItsStartMenu)
{
    const std::string sStart = Windows_Folder() + "\\Sweepnet Start Menu";
    // Only the registry value points there; no folder is made in the Windows directory, as the
    // answers come from the paths alone.
    ViewValue programs(HKEY_CURRENT_USER, ShellFoldersKey, "Programs", 0);
    ASSERT_TRUE(programs.Set(sStart + "\\Programs"));
    Build_Protected_Folders();
    bool bDrivers = Is_Protected_Folder((System_Folder() + "\\drivers").c_str());
    bool bDeep = Is_Protected_Folder((Windows_Folder() + "\\Sweepnet Below\\Deeper").c_str());
    bool bPrograms = Is_Protected_Folder((sStart + "\\Programs").c_str());
    // The one exception under test: it lies inside the Windows directory, where everything else is
    // protected, but below the Programs folder, where the removal has its work to do.
    bool bLinkFolder = Is_Protected_Folder((sStart + "\\Programs\\Kelvarin\\Vodavi").c_str());
    // The added x makes a different folder whose name merely starts with the same letters.
    bool bBeside = Is_Protected_Folder((Windows_Folder() + "x\\Below").c_str());
    programs.Delete();
    Build_Protected_Folders();
    EXPECT_TRUE(bDrivers);
    EXPECT_TRUE(bDeep);
    EXPECT_TRUE(bPrograms);
    EXPECT_FALSE(bLinkFolder) << "the link step's, below the Programs folder";
    EXPECT_FALSE(bBeside) << "a name that only begins like the Windows directory";
}

namespace {

struct SharedCase
{
    const char* szName;
    const char* szValue;        // the Shell Folders value set to the scratch folder's Own
    const char* szFolder;       // below the scratch folder
    bool bShared;
    bool bProtected;
};

// Shared reaches further than protected: below the documents or the desktop a folder is shared,
// but may still be removed in part, so it is not protected. The folder itself and those above it
// are both. Below AppData and Templates neither holds, although those are shell folders as well.
const SharedCase sharedCases[] = {
    { "below_personal", "Personal", "Own\\Work", true, false },
    { "deep_below_desktop", "Desktop", "Own\\A\\B", true, false },
    { "below_my_pictures", "My Pictures", "Own\\Work", true, false },
    { "below_my_music", "My Music", "Own\\Work", true, false },
    { "below_my_video", "My Video", "Own\\Work", true, false },
    { "below_favorites", "Favorites", "Own\\Work", true, false },
    { "below_downloads", "{374DE290-123F-4565-9164-39C4925E467B}", "Own\\Work", true, false },
    { "below_common_documents", "Common Documents", "Own\\Work", true, false },
    { "below_common_desktop", "Common Desktop", "Own\\Work", true, false },
    { "below_common_pictures", "CommonPictures", "Own\\Work", true, false },
    { "the_folder_itself", "Personal", "Own", true, true },
    { "above_it", "Personal", "", true, true },
    { "beside_it", "Personal", "Other\\Work", false, false },
    // Below the other shell folders a component is a component.
    { "below_app_data", "AppData", "Own\\Kelvarin\\Quilan", false, false },
    { "below_templates", "Templates", "Own\\Work", false, false },
};

void PrintTo(const SharedCase& c, std::ostream* os)
{
    *os << c.szName;
}

class SharedFolder : public ::testing::TestWithParam<SharedCase> {};

} // namespace

TEST_P(SharedFolder, IsTold)
{
    const SharedCase& c = GetParam();
    ScratchDir dir;
    // Rows such as Own\A\B and Other\Work ask about folders that are not on the disk; their answer
    // follows from the path.
    ASSERT_TRUE(Make_Dirs(dir / "Own\\Work"));
    // Filled inside the block and compared after it, when the registry value and the list are back
    // as they were.
    bool bShared;
    bool bProtected;
    {
        ViewValue value(HKEY_CURRENT_USER, ShellFoldersKey, c.szValue, 0);
        ASSERT_TRUE(value.Set(dir / "Own"));
        Build_Protected_Folders();
        std::string sFolder = *c.szFolder ? dir / c.szFolder : dir.Path();
        bShared = Is_Shared_Folder(sFolder.c_str());
        bProtected = Is_Protected_Folder(sFolder.c_str());
    }
    Build_Protected_Folders();
    EXPECT_EQ(c.bShared, bShared);
    EXPECT_EQ(c.bProtected, bProtected);
}

INSTANTIATE_TEST_SUITE_P(Protect, SharedFolder, ::testing::ValuesIn(sharedCases), Named_Case<SharedCase>);

// However many folders the machine names, each one counts: hundreds of
// other programs' entries, and the sources read after them.
TEST(ProtectedFolders, HaveNoCap)
{
    ScratchDir dir;
    const int nEntries = 400;
    const std::string sKey = std::string(UNINSTALL) + "\\Sweepnet Many ";
    for (int i = 0; i < nEntries; ++i)
        ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, sKey + std::to_string(i), "InstallLocation",
                               dir / ("App" + std::to_string(i))));
    // Collected and reported at once, so that a limit on the list gives one message with a count
    // and not hundreds of them.
    std::vector<int> unprotected;
    {
        ViewValue maker(HKEY_LOCAL_MACHINE, std::string(MAKER) + "\\Zerovo", "InstallPath", 0);
        ASSERT_TRUE(maker.Set(dir / "Last\\Zerovo.exe"));
        Build_Protected_Folders();
        for (int i = 0; i < nEntries; ++i)
            if (!Is_Protected_Folder((dir / ("App" + std::to_string(i))).c_str()))
                unprotected.push_back(i);
        // If room ran out on the entries, a source read later would be the first to lose its
        // folder.
        EXPECT_TRUE(Is_Protected_Folder((dir / "Last").c_str())) << "the source after them";
        EXPECT_FALSE(Is_Protected_Folder((dir / "App1\\Below").c_str()));
    }
    for (int i = 0; i < nEntries; ++i)
        Delete_Tree(HKEY_CURRENT_USER, sKey + std::to_string(i));
    // The value is gone with its object, but the key made for it is still there and goes with the
    // maker's key.
    Delete_Tree(HKEY_LOCAL_MACHINE, MAKER);
    Build_Protected_Folders();
    // The message is put together only when the check fails, so the first element is not read from
    // an empty vector.
    EXPECT_TRUE(unprotected.empty()) << unprotected.size() << " not protected, the first " << unprotected[0];
}

// A folder whose full path cannot be had (a relative text that the current
// directory makes too long) might be anything: it counts as protected, and as
// holding anything.
TEST(ProtectedFolders, TakeWhatCannotBeToldAsProtected)
{
    ScratchDir dir;
    // With the backslash that joins them, the folder's path comes to 201 characters, still short
    // enough to be the current directory.
    std::string sDeep = dir / std::string(200 - dir.Path().size(), 'd');
    ASSERT_TRUE(Make_Dirs(sDeep));
    // 84 characters. Behind the 201 of the current directory and a backslash that makes 286, more
    // than the 260 of MAX_PATH, though the text by itself is short.
    const std::string sRelative = "Sub\\" + std::string(80, 'r');
    char szCurrent[MAX_PATH];
    GetCurrentDirectoryA(sizeof(szCurrent), szCurrent);
    ASSERT_TRUE(SetCurrentDirectoryA(sDeep.c_str()));
    Build_Protected_Folders();
    bool bProtected = Is_Protected_Folder(sRelative.c_str());
    bool bShared = Is_Shared_Folder(sRelative.c_str());
    bool bHolds = Holds_Folder(sRelative.c_str(), (dir / "Other").c_str());
    // Asked in both directions, as either side of the question can be the one whose place is
    // unknown.
    bool bHeld = Holds_Folder((dir / "Other").c_str(), sRelative.c_str());
    bool bOrHolds = Is_Protected_Or_Holds((dir / "Other").c_str(), sRelative.c_str());
    // The counterpart: 201 and 1 and 9 make 211, so the full path can be worked out and the text
    // gets an ordinary answer.
    bool bPlain = Is_Protected_Folder("Sub\\Short");
    SetCurrentDirectoryA(szCurrent);
    // Absolute, but longer than a path: told apart from no root.
    const std::string sTooLong = dir / std::string(PATH_SIZE - dir.Path().size() - 1, 'n');
    // The text has exactly PATH_SIZE characters, which leaves no room for the terminator in a
    // buffer of that size.
    bool bTooLong = Is_Protected_Folder(sTooLong.c_str());
    bool bTooLongShared = Is_Shared_Folder(sTooLong.c_str());
    EXPECT_TRUE(bTooLong) << sTooLong.size() << " characters";
    EXPECT_TRUE(bTooLongShared) << sTooLong.size() << " characters";
    EXPECT_TRUE(bProtected);
    EXPECT_TRUE(bShared);
    EXPECT_TRUE(bHolds);
    EXPECT_TRUE(bHeld);
    EXPECT_TRUE(bOrHolds);
    EXPECT_FALSE(bPlain) << "a relative text that fits is told as any other";
}

// --- the component directory in a shared folder -------------------------------

namespace {

struct DestinationCase
{
    const char* szName;
    const char* szInstallPath;      // <p> the protected scratch folder P, <dir> the scratch folder
    // May also be "<own>", the folder of the running test program, which the test fills in from
    // argument 0.
    const char* szExpected;         // the component directory, "" for none
    bool bShared;
};

// Two ways lead to true: the folder is protected or lies above one that is, as K does through the
// entry for K\Other, or its list does not name a program found in it, as in U. The user's notes
// and saves in V are no program, so V stays the component's own.
const DestinationCase destinationCases[] = {
    { "own_folder", "<dir>\\K\\Q\\x.exe", "<dir>\\K\\Q", false },
    { "protected_folder", "<p>\\x.exe", "<p>", true },
    { "above_a_protected_folder", "<dir>\\x.exe", "<dir>", true },
    { "holds_another_program", "<dir>\\K\\x.exe", "<dir>\\K", true },
    // A file that is gone, in a folder without a list.
    { "fallback_to_the_programs_own_folder", "<dir>\\K\\Q\\Gone\\gone.exe", "<own>", false },
    // No entry names OtherApp: only its program, which the list does not name.
    { "holds_an_unregistered_program", "<dir>\\U\\x.exe", "<dir>\\U", true },
    { "holds_the_users_files", "<dir>\\V\\x.exe", "<dir>\\V", false },
};

void PrintTo(const DestinationCase& c, std::ostream* os)
{
    *os << c.szName;
}

class SharedDestination : public ::testing::TestWithParam<DestinationCase> {};

} // namespace

TEST_P(SharedDestination, IsKeptWhole)
{
    const DestinationCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "K\\Q"));
    ASSERT_TRUE(Make_Dirs(dir / "P"));
    for (const char* sz : { "K\\Q\\x.exe", "K\\x.exe", "P\\x.exe", "x.exe", "U\\x.exe", "U\\OtherApp\\OtherApp.exe",
                            "V\\x.exe", "V\\Notes.txt", "V\\Saves\\Slot 1.sav" })
        ASSERT_TRUE(Make_Dirs(Parent_Of(dir / sz)) && Write_File(dir / sz, "MZ"));
    // Each list names x.exe only. That leaves OtherApp.exe in U unlisted, while in V just the
    // notes and saves are left over.
    for (const char* sz : { "K\\Q", "U", "V" })
        ASSERT_TRUE(Write_File(dir / sz + "\\Sweepnet.RML", "x.exe\r\n"));
    VariableScope tmp("TMP", dir / "P");
    const std::string sSignup = std::string(MAKER) + "\\Signup";
    std::string sValue = Replace_All(Replace_All(c.szInstallPath, "<p>", dir / "P"), "<dir>", dir.Path());
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sSignup, "InstallPath", sValue));
    // The folder K\Other is registered but not made: the entry is enough for K to count as holding
    // another program.
    ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, std::string(UNINSTALL) + "\\Sweepnet Other", "InstallLocation",
                           dir / "K\\Other"));
    // Has to exist before the paths are worked out, since the fallback row takes the program's own
    // folder from argument 0.
    ArgumentTablePtr = new ArgumentTable(nullptr, GetCommandLineA());
    // Called once TMP, the install path and the other program's entry are all in place, as the
    // list takes in only what is there at that moment.
    Build_Protected_Folders();
    char szDestination[PATH_SIZE];
    char szLink[PATH_SIZE];
    Get_Install_Paths(nullptr, IDS_PRODUCT_SIGNUP, szDestination, szLink);
    // As the sequence decides it once the list is read.
    bool bShared = DestinationShared
                || (Read_Uninstall_List(szDestination) > 0 && Holds_Unlisted_Program(szDestination));
    // Reading a list leaves it in this pointer for the whole program. It is freed and cleared so
    // that no later test sees it; where the folder was already shared no list was read here, and
    // deleting null does nothing.
    delete UnlinkFiles;
    UnlinkFiles = nullptr;
    char szOwn[PATH_SIZE] = "";
    // Taken before the argument table is deleted, because the text comes from it.
    Directory_Of(ArgumentTablePtr->Get_Argument(0), szOwn, sizeof(szOwn));
    delete ArgumentTablePtr;
    ArgumentTablePtr = nullptr;
    Delete_Tree(HKEY_LOCAL_MACHINE, MAKER);
    Delete_Tree(HKEY_CURRENT_USER, std::string(UNINSTALL) + "\\Sweepnet Other");
    Build_Protected_Folders();
    // Worked out from the same tokens as the install path, so the rows hold no real path.
    std::string sExpected = Replace_All(Replace_All(Replace_All(c.szExpected, "<p>", dir / "P"), "<dir>", dir.Path()),
                                        "<own>", szOwn);
    EXPECT_EQ(sExpected, std::string(szDestination));
    EXPECT_EQ(c.bShared, bShared);
}

INSTANTIATE_TEST_SUITE_P(Protect, SharedDestination, ::testing::ValuesIn(destinationCases), Named_Case<DestinationCase>);

// --- a component directory holding a program that the list does not name ------

namespace {

struct UnlistedCase
{
    const char* szName;
    std::vector<const char*> files;     // planted below the component directory
    std::vector<const char*> lines;     // of its uninstall list
    const char* szReadOnly;             // a folder made read-only, or null
    const char* szLinkTo;               // a folder outside, linked as "Linked", or null
    bool bHolds;
};

// Serves as the files on disk and as the lines of the list. It must stay above unlistedCases,
// which copies it: both are filled at start-up in the order in which they are written.
const std::vector<const char*> OwnFiles = { "Quilan.dll", "Signup.exe", "Readme.txt", "Classes\\Parley.dll" };

// Takes its argument by value and puts the component's files in front, so a row names only what is
// added to them.
std::vector<const char*> With_Own(std::vector<const char*> others)
{
    others.insert(others.begin(), OwnFiles.begin(), OwnFiles.end());
    return others;
}

// What counts is a program file that the list does not name: .exe, .dll, .ocx and .cmd do in these
// rows, .txt, .sav and .dat do not. Names are compared with their folder, so "Old\Quilan.dll" is
// unlisted although "Quilan.dll" is in the list, while letter case and the kind of slash make no
// difference.
const UnlistedCase unlistedCases[] = {
    { "only_the_listed_files", OwnFiles, OwnFiles, nullptr, nullptr, false },
    // What the warning says may go with the tree.
    { "the_users_documents_and_saves", With_Own({ "My Notes.txt", "Saves\\Slot 1.sav", "Saves\\Old\\Slot 2.sav" }),
      OwnFiles, nullptr, nullptr, false },
    { "another_program_in_a_folder", With_Own({ "OtherApp\\OtherApp.exe", "OtherApp\\Data\\save.dat", "about.txt" }),
      OwnFiles, nullptr, nullptr, true },
    { "an_unlisted_library_beside", With_Own({ "Helper.DLL" }), OwnFiles, nullptr, nullptr, true },
    { "deep_below", With_Own({ "A\\B\\C\\Viewer.ocx" }), OwnFiles, nullptr, nullptr, true },
    { "a_users_tool", With_Own({ "Tools\\Trainer.exe", "Tools\\readme.txt" }), OwnFiles, nullptr, nullptr, true },
    { "in_a_dot_folder", With_Own({ ".bin\\run.cmd" }), OwnFiles, nullptr, nullptr, true },
    { "in_a_read_only_folder", With_Own({ "Locked\\Other.exe" }), OwnFiles, "Locked", nullptr, true },
    { "listed_in_other_case_and_with_slashes", { "Classes\\Parley.dll", "Signup.exe" },
      { "classes/PARLEY.DLL", "SIGNUP.EXE" }, nullptr, nullptr, false },
    // The list names the file in a folder, not beside.
    { "listed_only_in_another_folder", { "Parley.dll" }, { "Classes\\Parley.dll" }, nullptr, nullptr, true },
    { "the_same_name_in_another_folder", With_Own({ "Old\\Quilan.dll" }), OwnFiles, nullptr, nullptr, true },
    // A link to a folder elsewhere is not the component's to walk.
    { "behind_a_link_to_a_folder", With_Own({}), OwnFiles, nullptr, "Elsewhere", false },
};

void PrintTo(const UnlistedCase& c, std::ostream* os)
{
    *os << c.szName;
}

class UnlistedProgram : public ::testing::TestWithParam<UnlistedCase> {};

} // namespace

TEST_P(UnlistedProgram, IsTold)
{
    const UnlistedCase& c = GetParam();
    ScratchDir dir;
    const std::string sComponent = dir / "Quilan";
    for (const char* sz : c.files)
    {
        std::string sPath = sComponent + "\\" + sz;
        ASSERT_TRUE(Make_Dirs(Parent_Of(sPath)) && Write_File(sPath, "MZ")) << sPath;
    }
    std::string sList;
    for (const char* sz : c.lines)
        sList += std::string(sz) + "\r\n";
    // The list lies in the folder it describes without naming itself, and the rows that expect
    // false show that it does not count as a program.
    ASSERT_TRUE(Write_File(sComponent + "\\Sweepnet.RML", sList));
    if (c.szLinkTo)
    {
        // The program behind the link is one that would count if the search went through it.
        ASSERT_TRUE(Make_Dirs(dir / c.szLinkTo) && Write_File(dir / c.szLinkTo + "\\Elsewhere.exe", "MZ"));
        ASSERT_TRUE(Plant_Unix_Link(dir / c.szLinkTo, sComponent + "\\Linked"));
    }
    if (c.szReadOnly)
    {
        // Set after the files are planted; the search must go into the folder in spite of the
        // attribute.
        ASSERT_TRUE(SetFileAttributesA((sComponent + "\\" + c.szReadOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    }
    // Every line has to be taken, or a file would look unlisted because of the reading and not the
    // search. The folder is given with a backslash here and without one in other tests.
    ASSERT_EQ(static_cast<int>(c.lines.size()), Read_Uninstall_List((sComponent + "\\").c_str()));
    bool bHolds = Holds_Unlisted_Program(sComponent.c_str());
    // Both spellings have to find the same files, as a doubled or absent backslash would change
    // the paths compared with the list.
    bool bHoldsWithBackslash = Holds_Unlisted_Program((sComponent + "\\").c_str());
    delete UnlinkFiles;
    UnlinkFiles = nullptr;
    // The link is taken away before the scratch folder goes at the end of the test.
    if (c.szLinkTo)
        Remove_Unix_Link(sComponent + "\\Linked");
    EXPECT_EQ(c.bHolds, bHolds);
    EXPECT_EQ(c.bHolds, bHoldsWithBackslash);
}

INSTANTIATE_TEST_SUITE_P(Protect, UnlistedProgram, ::testing::ValuesIn(unlistedCases), Named_Case<UnlistedCase>);

// What cannot be looked at might hold anything; an empty text names nothing.
TEST(UnlistedProgram, IsAssumedWhereItCannotBeTold)
{
    ScratchDir dir;
    EXPECT_TRUE(Holds_Unlisted_Program((dir / "Missing").c_str())) << "a folder that cannot be listed";
    const std::string sTooLong = dir / std::string(PATH_SIZE - dir.Path().size() - 4, 'n');
    // The path has PATH_SIZE - 3 characters: it fits a buffer with its terminator, and just two
    // more would still fit, too few for the pattern.
    EXPECT_TRUE(Holds_Unlisted_Program(sTooLong.c_str())) << "no room for the listing pattern";
    EXPECT_FALSE(Holds_Unlisted_Program(""));
    EXPECT_FALSE(Holds_Unlisted_Program(nullptr));

    // The folder's pattern fits, the path of a folder in it does not: what
    // that folder holds cannot be looked at.
    const std::string sFolder = dir / std::string(PATH_SIZE - 10 - dir.Path().size() - 1, 'f');
    // The folder has PATH_SIZE - 10 characters and this adds 15, a backslash and a name of 14, so
    // the child's path is 5 over the size.
    const std::string sChild = sFolder + "\\Unlisted Tools";
    // The prefix lifts the length limit for the wide functions, without which folders this deep
    // could not be made or removed here.
    const std::wstring sWideFolder = L"\\\\?\\" + std::wstring(sFolder.begin(), sFolder.end());
    const std::wstring sWideChild = L"\\\\?\\" + std::wstring(sChild.begin(), sChild.end());
    ASSERT_TRUE(CreateDirectoryW(sWideFolder.c_str(), nullptr) && CreateDirectoryW(sWideChild.c_str(), nullptr));
    bool bHolds = Holds_Unlisted_Program(sFolder.c_str());
    // The inner folder first, as only an empty one can be removed, and both before the check and
    // the end of the scratch folder.
    RemoveDirectoryW(sWideChild.c_str());
    RemoveDirectoryW(sWideFolder.c_str());
    EXPECT_TRUE(bHolds) << "a folder too deep to look at, in " << sFolder;
}

// A list of many programs: each file found in it, whatever the order and
// letter case of the lines, and the one file it does not name found out.
TEST(UnlistedProgram, IsFoundAmongManyListedOnes)
{
    ScratchDir dir;
    const std::string sComponent = dir / "Quilan";
    ASSERT_TRUE(Make_Dirs(sComponent + "\\Lib"));
    std::string sList;
    const int nFiles = 400;
    // Counts down, so the lines stand in the list in the opposite order to the numbers.
    for (int i = nFiles - 1; i >= 0; --i)
    {
        std::string sName = "Lib\\Part" + std::to_string(i) + ".dll";
        ASSERT_TRUE(Write_File(sComponent + "\\" + sName, "MZ"));
        // Odd numbers get another spelling: 3 is listed as "lib/part3.DLL" and 4 as
        // "Lib\Part4.dll", while the files on disk are all named in the second way.
        sList += (i % 2 ? "lib/part" + std::to_string(i) + ".DLL" : sName) + "\r\n";
    }
    ASSERT_TRUE(Write_File(sComponent + "\\Sweepnet.RML", sList));
    ASSERT_EQ(nFiles, Read_Uninstall_List(sComponent.c_str()));
    bool bAllListed = Holds_Unlisted_Program(sComponent.c_str());
    // The files run from 0 to 399, so Part400.dll is the first name that the list lacks.
    ASSERT_TRUE(Write_File(sComponent + "\\Lib\\Part" + std::to_string(nFiles) + ".dll", "MZ"));
    // The list in memory is the same as before; only the folder has changed, so a different answer
    // must come from the new file.
    bool bOneMore = Holds_Unlisted_Program(sComponent.c_str());
    delete UnlinkFiles;
    UnlinkFiles = nullptr;
    EXPECT_FALSE(bAllListed);
    EXPECT_TRUE(bOneMore);
}
