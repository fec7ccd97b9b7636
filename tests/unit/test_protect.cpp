// The folders that no removal step may touch, the shapes of the paths the
// removal takes from the registry, and the device names it never deletes.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctype.h>
#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "files.h"
#include "keys.h"
#include "listparse.h"
#include "paths.h"
#include "regfncs.h"

namespace {

const char CURRENT_VERSION[] = "Software\\Microsoft\\Windows\\CurrentVersion";

std::string Parent_Of(const std::string& s)
{
    return s.substr(0, s.find_last_of('\\'));
}

std::string Variable(const char* szName)
{
    char sz[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(szName, sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

std::string Short_Form(const std::string& s)
{
    char sz[MAX_PATH];
    DWORD n = GetShortPathNameA(s.c_str(), sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

std::string Lower(std::string s)
{
    CharLowerBuffA(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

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
    bool bAbsolute;
    int nLevels;        // below the root
};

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

const DeviceCase deviceCases[] = {
    { "CON", true }, { "prn", true }, { "Aux", true }, { "NUL", true },
    { "COM1", true }, { "com9", true }, { "LPT1", true }, { "lpt9", true },
    { "COM1.txt", true }, { "nul.tar.gz", true }, { "Sub\\Com3.ini", true }, { "Sub/aux", true },
    { "NUL .x", true }, { "COM1:", true },
    { "COM0", false }, { "COM10", false }, { "LPT", false }, { "CONSOLE", false },
    { "NULL.txt", false }, { "xCON", false }, { "CON\\file.dll", false }, { "Readme.txt", false },
    { "", false },
};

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
    std::string sName = info.param.bDevice ? "device_" : "plain_";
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
    std::string (*pfnFolder)();
    bool bProtected;
};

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
    void SetUp() override { Build_Protected_Folders(); }
};

} // namespace

TEST_P(ProtectedFolder, IsTold)
{
    const FolderCase& c = GetParam();
    std::string sFolder = c.pfnFolder();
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
    VariableScope(const char* szName, const std::string& sValue) : sName(szName)
    {
        char sz[MAX_PATH];
        DWORD n = GetEnvironmentVariableA(szName, sz, sizeof(sz));
        bHad = n > 0 && n < sizeof(sz);
        if (bHad)
            sPrevious.assign(sz, n);
        SetEnvironmentVariableA(szName, sValue.c_str());
    }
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
    EXPECT_FALSE(Is_Protected_Folder(sTmp.c_str()));
    {
        VariableScope tmp("TMP", sTmp);
        VariableScope profile("USERPROFILE", dir / "Profile");
        ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, ShellFoldersKey, "Sweepnet Test", dir / "Shell"));
        ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, ShellFoldersKey, "Sweepnet Relative", "Relative"));
        EXPECT_FALSE(Is_Protected_Folder(sTmp.c_str())) << "the list was built before the change";
        char szCurrent[MAX_PATH];
        GetCurrentDirectoryA(sizeof(szCurrent), szCurrent);
        SetCurrentDirectoryA(dir.Path().c_str());
        Build_Protected_Folders();
        SetCurrentDirectoryA(szCurrent);
        Delete_Value(HKEY_CURRENT_USER, ShellFoldersKey, "Sweepnet Test");
        Delete_Value(HKEY_CURRENT_USER, ShellFoldersKey, "Sweepnet Relative");

        EXPECT_TRUE(Is_Protected_Folder(sTmp.c_str()));
        EXPECT_TRUE(Is_Protected_Folder(dir.Path().c_str())) << "it holds protected folders";
        EXPECT_FALSE(Is_Protected_Folder((dir / "Tmp\\Inner").c_str()));
        EXPECT_TRUE(Is_Protected_Folder((dir / "Profile").c_str()));
        EXPECT_TRUE(Is_Protected_Folder((dir / "Shell").c_str()));
        // A relative value names no folder for sure: it is not taken.
        EXPECT_FALSE(Is_Protected_Folder((dir / "Relative").c_str()));
    }
    Build_Protected_Folders();
    EXPECT_FALSE(Is_Protected_Folder(sTmp.c_str())) << "the list follows the machine again";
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
        sSavedTmp = Variable("TMP");
        ASSERT_TRUE(SetEnvironmentVariableA("TMP", (dir / "P").c_str()));
        for (const char* sz : { "P\\p.txt", "P\\Sub\\s.txt", "K\\Q\\q.dll", "K\\k.txt", "top.txt" })
        {
            std::string sPath = dir / sz;
            ASSERT_TRUE(Make_Dirs(sPath.substr(0, sPath.find_last_of('\\'))));
            ASSERT_TRUE(Write_File(sPath, "x"));
        }
        Build_Protected_Folders();
        ASSERT_TRUE(Is_Protected_Folder(Path("P").c_str()));
        Copy_Destination("");
    }
    void TearDown() override
    {
        Copy_Destination("");
        SetEnvironmentVariableA("TMP", sSavedTmp.empty() ? nullptr : sSavedTmp.c_str());
        Build_Protected_Folders();
    }

    std::string Path(const char* szItem) const { return *szItem ? dir / szItem : dir.Path(); }
    bool Exists(const char* szItem) const { return GetFileAttributesA(Path(szItem).c_str()) != INVALID_FILE_ATTRIBUTES; }
    void Copy_Destination(const std::string& s) { lstrcpynA(DestinationDir, s.c_str(), sizeof(DestinationDir)); }

    ScratchDir dir;
    std::string sSavedTmp;
};

} // namespace

TEST_F(ProtectedTree, ComponentDirectoryIsNotEmptied)
{
    for (const char* sz : { "P", "P\\", "", "P\\Sub\\.." })
    {
        char szDir[PATH_SIZE];
        lstrcpynA(szDir, Path(sz).c_str(), sizeof(szDir));
        EXPECT_TRUE(Remove_Component_Directory(szDir));
        EXPECT_FALSE(Delete_Directory(szDir)) << sz;
        EXPECT_TRUE(Remove_Program_Directories(Path(sz).c_str()));
    }
    for (const char* sz : { "P\\p.txt", "P\\Sub\\s.txt", "K\\Q\\q.dll", "top.txt" })
        EXPECT_TRUE(Exists(sz)) << sz;

    // Below it the removal works as ever.
    char szSub[PATH_SIZE];
    lstrcpynA(szSub, Path("P\\Sub").c_str(), sizeof(szSub));
    EXPECT_TRUE(Delete_Directory(szSub));
    EXPECT_FALSE(Exists("P\\Sub"));
    EXPECT_TRUE(Exists("P\\p.txt"));
}

TEST_F(ProtectedTree, ParentWalkStopsBelowIt)
{
    ASSERT_TRUE(Make_Dirs(Path("P\\A\\B")));
    EXPECT_TRUE(Remove_Program_Directories(Path("P\\A\\B\\Gone").c_str()));
    EXPECT_FALSE(Exists("P\\A"));
    EXPECT_TRUE(Exists("P"));
}

namespace {

struct LinkStepCase
{
    const char* szName;
    const char* szLinkDir;      // below the scratch directory; <cwd> for a relative text
    unsigned nIterations;
    const char* szDestination;  // the component directory, below the scratch directory
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

const LinkStepCase linkStepCases[] = {
    { "protected_folder", "P", 1, "K\\Q", { "P\\p.txt", "P\\Sub\\s.txt", "top.txt" }, {} },
    { "above_the_protected_folder", "", 1, "K\\Q", { "top.txt", "P\\p.txt" }, {} },
    { "passes_stop_below_it", "P\\Sub", 3, "K\\Q", { "P\\p.txt", "top.txt" }, { "P\\Sub" } },
    { "component_directory", "K\\Q", 1, "K\\Q", { "K\\Q\\q.dll", "K\\k.txt" }, {} },
    { "above_the_component_directory", "K", 1, "K\\Q", { "K\\k.txt", "K\\Q\\q.dll", "top.txt" }, {} },
    { "relative_text", "<cwd>", 1, "K\\Q", { "top.txt", "K\\k.txt" }, {} },
};

void PrintTo(const LinkStepCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ProtectedLinkStep : public ProtectedTree, public ::testing::WithParamInterface<LinkStepCase> {};

} // namespace

TEST_P(ProtectedLinkStep, LeavesItAlone)
{
    const LinkStepCase& c = GetParam();
    Copy_Destination(Path(c.szDestination));
    char szCurrent[MAX_PATH];
    GetCurrentDirectoryA(sizeof(szCurrent), szCurrent);
    bool bRelative = strcmp(c.szLinkDir, "<cwd>") == 0;
    if (bRelative)
        SetCurrentDirectoryA(dir.Path().c_str());
    Remove_LNK_Files(bRelative ? "." : Path(c.szLinkDir).c_str(), c.nIterations);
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
    ASSERT_TRUE(Make_Dirs(dir / "K\\Quilan\\Sub"));
    ASSERT_TRUE(Make_Dirs(dir / "K\\Other"));
    ASSERT_TRUE(Make_Dirs(dir / "Long Folder Name\\Quilan"));
    std::string sFolder = *c.szFolder ? dir / c.szFolder : dir.Path();
    std::string sOther = c.szOther;
    if (sOther.compare(0, 7, "<short>") == 0)
    {
        sOther = Short_Form(dir / sOther.substr(7));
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
    bool bLong = Is_Protected_Folder((dir / "Long Folder Name").c_str());
    bool bInner = Is_Protected_Folder((dir / "Long Folder Name\\Inner").c_str());
    SetEnvironmentVariableA("TMP", (dir / "Long Folder Name").c_str());
    Build_Protected_Folders();
    bool bShort = Is_Protected_Folder(sShort.c_str());
    SetEnvironmentVariableA("TMP", sSaved.empty() ? nullptr : sSaved.c_str());
    Build_Protected_Folders();
    EXPECT_TRUE(bLong) << "long form of the protected " << sShort;
    EXPECT_FALSE(bInner);
    EXPECT_TRUE(bShort) << sShort << " is the protected long-named folder";
}
