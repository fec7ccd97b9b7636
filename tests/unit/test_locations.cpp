// Install locations and the usage count, read from the real registry.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "args.h"
#include "cases.h"
#include "files.h"
#include "keys.h"
#include "paths.h"
#include "process.h"
#include "regfncs.h"
#include "resource_ids.h"
#include "winversion.h"

namespace {

// Plants values in the real registry, calls the uninstaller's lookup functions and compares what
// they return, and what they leave stored, with tables of cases. Two kinds of key are shared
// between tests. The maker's tree is deleted before and after each test that uses it, while the
// Shell Folders values belong to the user and the machine and are therefore saved first and put
// back. The Programs folder tests start themselves again in a child under the Windows version they
// need, and only the child touches the registry. In each test the order is seed, call, compare.
const char MAKER[] = "SOFTWARE\\Kelvarin";
const char QUILAN[] = "SOFTWARE\\Kelvarin\\QUILAN";
const char SIGNUP[] = "SOFTWARE\\Kelvarin\\Signup";
const char SHELL_FOLDERS[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Used where a product name must fail to load, so that a test can tell whether a missing name is
// mistaken for the maker's own key.
const UINT IDS_NOT_IN_TABLE = 999;

HINSTANCE Instance()
{
    // The handle of the running program itself, so product names are looked up by id in the test
    // program's own resources. This call adds no reference, so the handle must not be freed.
    return GetModuleHandleA(nullptr);
}

// Creates the key if it is missing, along with the keys above it. It returns false if either the
// key or the value could not be written.
bool Set_Binary(HKEY hRoot, const std::string& sPath, const std::string& sName, const std::string& sBytes)
{
    HKEY hKey;
    if (RegCreateKeyExA(hRoot, sPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return false;
    // The size is the string's length without its terminating null, so a path of 20 characters is
    // stored as exactly 20 bytes. That is how the tests make a value that a reader has to
    // terminate for itself.
    LONG n = RegSetValueExA(hKey, sName.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(sBytes.data()),
                            static_cast<DWORD>(sBytes.size()));
    RegCloseKey(hKey);
    return n == ERROR_SUCCESS;
}

// A value's type and bytes, as stored.
struct RawValue
{
    // The other two fields mean something only when this is true.
    bool bExists;
    DWORD dwType;
    std::string sBytes;
};

// A missing key, a missing value and a failed read all give bExists false.
RawValue Get_Raw(HKEY hRoot, const std::string& sPath, const std::string& sName)
{
    RawValue value = { false, REG_NONE, "" };
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return value;
    // A longer value makes the query fail and so counts as not existing. Values saved and compared
    // here have to fit in 1024 bytes.
    char bytes[1024];
    DWORD cb = sizeof(bytes);
    if (RegQueryValueExA(hKey, sName.c_str(), nullptr, &value.dwType, reinterpret_cast<BYTE*>(bytes), &cb) == ERROR_SUCCESS)
    {
        value.bExists = true;
        // The query left the number of bytes copied in cb. Giving that length keeps zero bytes: a
        // DWORD of 2 is 02 00 00 00 and would shrink to one byte if it were taken as a C string.
        value.sBytes.assign(bytes, cb);
    }
    RegCloseKey(hKey);
    return value;
}

// The reverse of Get_Raw: the type and the bytes go back unchanged, terminator included if there
// was one.
bool Put_Raw(HKEY hRoot, const std::string& sPath, const std::string& sName, const RawValue& value)
{
    // A value that did not exist is put back by deleting whatever the test wrote. This counts as
    // success even when there is nothing to delete.
    if (!value.bExists)
    {
        Delete_Value(hRoot, sPath, sName);
        return true;
    }
    HKEY hKey;
    if (RegCreateKeyExA(hRoot, sPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return false;
    LONG n = RegSetValueExA(hKey, sName.c_str(), 0, value.dwType, reinterpret_cast<const BYTE*>(value.sBytes.data()),
                            static_cast<DWORD>(value.sBytes.size()));
    RegCloseKey(hKey);
    return n == ERROR_SUCCESS;
}

// The bytes in memory order, low byte first on Windows, which is also how a REG_DWORD is stored.
// The result can be compared directly with RawValue::sBytes.
std::string Dword_Bytes(DWORD dw)
{
    return std::string(reinterpret_cast<const char*>(&dw), sizeof(dw));
}

// Puts a value of the prefix back as it was when the object was made.
class SavedValue
{
public:
    // The value is read during construction, so the object must be made before the test changes
    // that value. In the initializers the names mean the parameters, not the members.
    SavedValue(HKEY hRoot, const std::string& sPath, const std::string& sName)
        : hRoot(hRoot), sPath(sPath), sName(sName), saved(Get_Raw(hRoot, sPath, sName)) {}
    // Runs on every way out of a test, including the early return of a failed ASSERT, so the
    // user's settings come back then too.
    ~SavedValue() { Put_Raw(hRoot, sPath, sName, saved); }

private:
    // One of the predefined roots, which is neither opened nor closed here.
    HKEY hRoot;
    std::string sPath;
    std::string sName;
    RawValue saved;
};

// Every test starts and ends without the maker's key.
class MakerKeyTest : public ::testing::Test
{
protected:
    // Both product keys lie below the maker's key, so one deletion clears them. Doing it before
    // the test as well removes what a run that was cut off left behind, which would otherwise be
    // counted as extra subkeys.
    void SetUp() override { Delete_Tree(HKEY_LOCAL_MACHINE, MAKER); }
    void TearDown() override { Delete_Tree(HKEY_LOCAL_MACHINE, MAKER); }
};

// Output buffers that start full of garbage and unterminated, so that a
// function that forgets to clear or terminate shows it.
struct PathBuffer
{
    PathBuffer() { memset(sz, 'X', sizeof(sz)); }
    // The search for the terminator stops at the end of the buffer. If a function never terminates
    // its output, the text comes back with all PATH_SIZE characters and the comparison fails,
    // instead of memory beyond the buffer being read. An untouched buffer gives a row of X, which
    // differs from an empty result.
    std::string Text() const { return std::string(sz, strnlen(sz, sizeof(sz))); }
    char sz[PATH_SIZE];
};

// ---------------------------------------------------------------- Programs folder

struct ProgramsCase
{
    const char* szName;
    const char* szVersion;
    bool bExpectedValuePresent;     // the value this version reads
    // The text "<shell>" is a marker, not a path: the right answer then depends on the machine and
    // is asked of the shell during the test.
    const char* szExpected;
};

// The NT case must read the machine's "Common Programs" and the 9x cases the user's "Programs".
// The last two rows remove just that value, so the answer has to come from the shell.
const ProgramsCase programsCases[] = {
    { "nt40_reads_common_programs_below_local_machine", "nt40", true, "C:\\SweepnetTest\\Common Programs" },
    { "win98_reads_programs_below_current_user", "win98", true, "C:\\SweepnetTest\\User Programs" },
    { "win95_reads_programs_below_current_user", "win95", true, "C:\\SweepnetTest\\User Programs" },
    // Shell Folders is only the shell's cache: without the value the shell says.
    { "nt40_without_common_programs_asks_the_shell", "nt40", false, "<shell>" },
    { "win98_without_programs_asks_the_shell", "win98", false, "<shell>" },
};

// The shell's folder nFolder, as SHGetFolderPathA gives it.
std::string Shell_Folder(int nFolder)
{
    // SHGetFolderPathA expects room for MAX_PATH characters. A failure gives an empty string,
    // which the caller must rule out before comparing.
    char sz[MAX_PATH] = "";
    return SUCCEEDED(SHGetFolderPathA(nullptr, nFolder, nullptr, SHGFP_TYPE_CURRENT, sz)) ? std::string(sz) : std::string();
}

void PrintTo(const ProgramsCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ProgramsFolder : public ::testing::TestWithParam<ProgramsCase> {};

} // namespace

// Covers both the choice of root and value name and the way out when that value is missing.
TEST_P(ProgramsFolder, ComesFromTheKeyAndValueOfTheWindowsFamily)
{
    const ProgramsCase& c = GetParam();
    // The first process only starts this same test again under the wanted version and reports
    // whether it passed. Everything below runs in the child.
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under(c.szVersion));
        return;
    }
    // "nt40" is the one NT version in the table, so bWinNT must be set for it and clear for win95
    // and win98. A row for another NT version would need this condition widened.
    ASSERT_EQ(TheWindowsVersion.bWinNT != 0, strcmp(c.szVersion, "nt40") == 0) << "Wine did not take the version";

    // All four values are saved before the first one is written. They are restored at either
    // return and after a failed ASSERT.
    SavedValue machineCommon(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, "Common Programs");
    SavedValue machinePrograms(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, "Programs");
    SavedValue userCommon(HKEY_CURRENT_USER, SHELL_FOLDERS, "Common Programs");
    SavedValue userPrograms(HKEY_CURRENT_USER, SHELL_FOLDERS, "Programs");
    // Each of the four places holds a different text, so a wrong root or
    // value name shows.
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, "Common Programs", "C:\\SweepnetTest\\Common Programs"));
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, "Programs", "C:\\SweepnetTest\\Machine Programs"));
    ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, SHELL_FOLDERS, "Common Programs", "C:\\SweepnetTest\\User Common"));
    ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, SHELL_FOLDERS, "Programs", "C:\\SweepnetTest\\User Programs"));
    // Only the value that this version reads is removed. The other three stay as decoys, so
    // falling back to one of them instead of asking the shell is noticed.
    if (!c.bExpectedValuePresent)
    {
        if (TheWindowsVersion.bWinNT)
            Delete_Value(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, "Common Programs");
        else
            Delete_Value(HKEY_CURRENT_USER, SHELL_FOLDERS, "Programs");
    }

    PathBuffer folder;
    Get_Programs_Folder(folder.sz);
    if (strcmp(c.szExpected, "<shell>") != 0)
    {
        EXPECT_EQ(folder.Text(), c.szExpected);
        return;
    }
    std::string sShell = Shell_Folder(TheWindowsVersion.bWinNT ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
    // Without this check, a shell that gave no folder would agree with a function that returned
    // nothing.
    ASSERT_NE("", sShell);
    EXPECT_EQ(sShell, folder.Text());
    // Equality alone would also hold if the shell had answered from one of the planted values.
    // They all contain this word, so its absence shows that none was used.
    EXPECT_EQ(std::string::npos, folder.Text().find("SweepnetTest")) << "another value taken for the missing one";
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramsFolder, ::testing::ValuesIn(programsCases), Named_Case<ProgramsCase>);

namespace {

// A Programs folder nearer its root than two levels would let the link
// walk reach far above the link folder: it counts as missing.
struct ProgramsShapeCase
{
    const char* szName;
    const char* szValue;
    const char* szExpected;
};

const ProgramsShapeCase programsShapeCases[] = {
    { "two_levels", "C:\\Start Menu\\Programs", "C:\\Start Menu\\Programs" },
    { "one_level", "C:\\Start", "" },
    { "one_level_with_backslash", "C:\\Start\\", "" },
    { "share_two_levels", "\\\\server\\share\\Menu\\Programs", "\\\\server\\share\\Menu\\Programs" },
    { "share_one_level", "\\\\server\\share\\Programs", "" },
};

void PrintTo(const ProgramsShapeCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ProgramsFolderShape : public ::testing::TestWithParam<ProgramsShapeCase> {};

} // namespace

// A value that is present but too shallow gives an empty text, not the shell's folder as a missing
// value would.
TEST_P(ProgramsFolderShape, IsTwoLevelsBelowItsRoot)
{
    const ProgramsShapeCase& c = GetParam();
    if (!In_Version_Child())
    {
        // One version is enough, because the shape of the path is what varies. Under nt40 the
        // value read is the machine's "Common Programs", so that is the only one saved and set.
        EXPECT_TRUE(Run_This_Test_Under("nt40"));
        return;
    }
    SavedValue machineCommon(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, "Common Programs");
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, "Common Programs", c.szValue));
    PathBuffer folder;
    Get_Programs_Folder(folder.sz);
    EXPECT_EQ(c.szExpected, folder.Text());
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramsFolderShape, ::testing::ValuesIn(programsShapeCases),
                         Named_Case<ProgramsShapeCase>);

// ---------------------------------------------------------------- usage count

namespace {

// The form of the value before and after the call. As a rewrite stores a REG_DWORD, a value that
// is still REG_BINARY afterwards was left alone.
enum StoredForm
{
    STORED_NONE,
    STORED_DWORD,
    STORED_BINARY4,     // the right size, another type
    STORED_BINARY8      // too big to be read as a count
};

struct UsageCase
{
    const char* szName;
    StoredForm storedBefore;
    // For STORED_BINARY8 this is the low half of the eight bytes. It is ignored for STORED_NONE.
    DWORD dwStored;
    // The real number of products, which the count has to match in the end.
    int nSubkeys;
    // What the caller's variable holds on entry. It matters when the stored value is missing or
    // cannot be read as a count.
    int nCallerCount;
    int nExpectedCount;
    StoredForm storedAfter;
    DWORD dwStoredAfter;
};

// The stored count is compared with the subkeys and written only if they differ. With 3 stored,
// one subkey and a caller's 7, the result is 1 in both places. When eight bytes are stored the
// caller's number is compared instead: 0 against two subkeys causes a write of 2, while 2 against
// two subkeys leaves the eight bytes as they were.
const UsageCase usageCases[] = {
    { "five_without_subkeys_is_rewritten_as_zero", STORED_DWORD, 5, 0, 0, 0, STORED_DWORD, 0 },
    { "missing_with_two_subkeys_is_written_as_two", STORED_NONE, 0, 2, 0, 2, STORED_DWORD, 2 },
    { "equal_value_is_not_rewritten", STORED_BINARY4, 2, 2, 0, 2, STORED_BINARY4, 2 },
    { "missing_without_subkeys_writes_nothing", STORED_NONE, 0, 0, 0, 0, STORED_NONE, 0 },
    { "stale_value_corrected_whatever_the_caller_gave", STORED_DWORD, 3, 1, 7, 1, STORED_DWORD, 1 },
    { "minus_one_without_subkeys_is_rewritten", STORED_DWORD, 0xFFFFFFFF, 0, 0, 0, STORED_DWORD, 0 },
    { "unreadable_value_differing_from_callers_count_is_rewritten", STORED_BINARY8, 2, 2, 0, 2, STORED_DWORD, 2 },
    { "unreadable_value_equal_to_callers_count_stays", STORED_BINARY8, 2, 2, 2, 2, STORED_BINARY8, 2 },
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.szName;
}

// A DWORD of 2 gives 02 00 00 00 in both four-byte forms, and the same followed by four zero bytes
// for STORED_BINARY8. It serves for the seed and for the expected result, so the two cannot drift
// apart.
std::string Stored_Bytes(StoredForm form, DWORD dwValue)
{
    return form == STORED_BINARY8 ? Dword_Bytes(dwValue) + Dword_Bytes(0) : Dword_Bytes(dwValue);
}

// The parameter comes in through WithParamInterface because MakerKeyTest is already a Test.
// TestWithParam would bring in that base a second time.
class UsageCount : public MakerKeyTest, public ::testing::WithParamInterface<UsageCase> {};

} // namespace

TEST_P(UsageCount, EndsEqualToTheSubkeysAndIsWrittenOnlyWhenItDiffered)
{
    const UsageCase& c = GetParam();
    // The key is made even for cases with no subkeys and no value, since a missing product key is
    // a different case with its own test.
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, QUILAN));
    for (int i = 0; i < c.nSubkeys; ++i)
        ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\Product" + std::to_string(i)));
    // Stays true when nothing is to be stored, so the ASSERT below fails only on a write that went
    // wrong.
    bool bStored = true;
    if (c.storedBefore == STORED_DWORD)
        bStored = Set_Dword(HKEY_LOCAL_MACHINE, QUILAN, "Usage", c.dwStored);
    else if (c.storedBefore != STORED_NONE)
        bStored = Set_Binary(HKEY_LOCAL_MACHINE, QUILAN, "Usage", Stored_Bytes(c.storedBefore, c.dwStored));
    ASSERT_TRUE(bStored);

    int nUsage = c.nCallerCount;
    Check_Usage(Instance(), IDS_PRODUCT_QUILAN, &nUsage);
    EXPECT_EQ(nUsage, c.nExpectedCount);

    // Read back raw, because both the type and the exact bytes are needed to tell a value that was
    // rewritten from one that was left.
    RawValue after = Get_Raw(HKEY_LOCAL_MACHINE, QUILAN, "Usage");
    if (c.storedAfter == STORED_NONE)
    {
        EXPECT_FALSE(after.bExists) << "Usage was written";
        return;
    }
    ASSERT_TRUE(after.bExists);
    EXPECT_EQ(after.dwType, static_cast<DWORD>(c.storedAfter == STORED_DWORD ? REG_DWORD : REG_BINARY));
    EXPECT_EQ(after.sBytes, Stored_Bytes(c.storedAfter, c.dwStoredAfter));
    EXPECT_EQ(Subkey_Count(HKEY_LOCAL_MACHINE, QUILAN), c.nSubkeys) << "subkeys are only counted";
}

INSTANTIATE_TEST_SUITE_P(Table, UsageCount, ::testing::ValuesIn(usageCases), Named_Case<UsageCase>);

// The sibling product has a subkey, and the maker's key has that sibling. Counting below either of
// them by mistake would give 1, which differs from both 0 and 7.
TEST_F(MakerKeyTest, UsageWithoutTheProductKeyLeavesTheCallersCountAndCreatesNothing)
{
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(SIGNUP) + "\\Sub"));
    for (int nCaller : { 0, 7 })
    {
        int nUsage = nCaller;
        Check_Usage(Instance(), IDS_PRODUCT_QUILAN, &nUsage);
        EXPECT_EQ(nUsage, nCaller);
    }
    // Looking for the product key must not bring it into being, and the count must not land one
    // level higher.
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, QUILAN));
    EXPECT_FALSE(Value_Exists(HKEY_LOCAL_MACHINE, MAKER, "Usage"));
}

// A product name that cannot be loaded must not make the maker's key count
// as the product's key.
TEST_F(MakerKeyTest, UsageWithAnUnknownProductNameTouchesNothing)
{
    // Two subkeys below the maker's key: had the empty name led there, the count would become 2
    // and be written as the maker's "Usage". The caller's 7 makes either change visible.
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, QUILAN));
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, SIGNUP));
    int nUsage = 7;
    Check_Usage(Instance(), IDS_NOT_IN_TABLE, &nUsage);
    EXPECT_EQ(nUsage, 7);
    EXPECT_FALSE(Value_Exists(HKEY_LOCAL_MACHINE, MAKER, "Usage"));
}

// ---------------------------------------------------------------- component directory

namespace {

// Nineteen characters, padded with n to the length a case needs, so 259 takes 240 of them. It must
// be defined above installCases, because objects in one source file are initialized in the order
// they are written.
const std::string sNowhere = "C:\\SweepnetNowhere\\";

struct InstallCase
{
    const char* szName;
    bool bValue;                // "InstallPath" present
    bool bBinary;               // stored as REG_BINARY without a terminator
    std::string sInstallPath;   // <scratch> stands for the scratch directory
    std::string sExpected;      // <scratch>, or <program> for the program's own folder
};

// The result is the value's folder if the file exists or the list lies beside it, the program's
// own folder if neither is so, and empty if the value is missing or does not fit. A buffer of
// PATH_SIZE needs one place for the terminator, so 259 characters are read and then give the
// program's folder because no such file exists, whereas 260 characters give nothing.
const InstallCase installCases[] = {
    { "existing_file_gives_its_folder", true, false, "<scratch>\\K\\Q\\x.exe", "<scratch>\\K\\Q" },
    { "missing_file_gives_the_programs_own_folder", true, false, "<scratch>\\K\\Q\\gone.exe", "<program>" },
    // A run cut off after the file went: the folder still holds the list.
    { "missing_file_beside_the_list_gives_its_folder", true, false, "<scratch>\\K\\L\\gone.exe", "<scratch>\\K\\L" },
    { "existing_folder_gives_its_parent", true, false, "<scratch>\\K\\Q", "<scratch>\\K" },
    { "missing_value_is_empty", false, false, "", "" },
    { "unterminated_binary_value_is_read_whole", true, true, "<scratch>\\K\\Q\\x.exe", "<scratch>\\K\\Q" },
    { "slashes_are_backslashes", true, false, "<scratch>/K/Q/x.exe", "<scratch>\\K\\Q" },
    { "value_of_259_characters_is_read", true, false, sNowhere + std::string(259 - sNowhere.size(), 'n'), "<program>" },
    { "value_of_260_characters_counts_as_missing", true, false, sNowhere + std::string(PATH_SIZE - sNowhere.size(), 'n'), "" },
    { "value_of_300_characters_counts_as_missing", true, false, sNowhere + std::string(300 - sNowhere.size(), 'n'), "" },
    { "unterminated_value_filling_the_buffer_counts_as_missing", true, true,
      sNowhere + std::string(PATH_SIZE - sNowhere.size(), 'n'), "" },
};

void PrintTo(const InstallCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Replaces the first occurrence only and returns the text unchanged when the token is absent. It
// works on its own copy, so the shared tables keep their tokens.
std::string Replace(std::string s, const std::string& sToken, const std::string& sBy)
{
    size_t n = s.find(sToken);
    // Calling replace with npos would throw std::out_of_range.
    if (n != std::string::npos)
        s.replace(n, sToken.size(), sBy);
    return s;
}

// The argument table that Get_Install_Paths reads its own path from.
class WithArgumentTable : public MakerKeyTest
{
protected:
    void SetUp() override
    {
        MakerKeyTest::SetUp();
        // A global that must be set before Get_Install_Paths is called. It is built from the real
        // command line, so the program's own folder is that of the test program.
        ArgumentTablePtr = new ArgumentTable(nullptr, GetCommandLineA());
    }
    void TearDown() override
    {
        delete ArgumentTablePtr;
        // Cleared so that later tests in the same process do not find a pointer to the deleted
        // table.
        ArgumentTablePtr = nullptr;
        MakerKeyTest::TearDown();
    }
};

class InstallPath : public WithArgumentTable, public ::testing::WithParamInterface<InstallCase> {};

} // namespace

// Also checks that the link folder comes back empty, as no value for it is ever set here.
TEST_P(InstallPath, GivesTheComponentDirectory)
{
    const InstallCase& c = GetParam();
    ScratchDir scratch;
    ASSERT_TRUE(Make_Dirs(scratch / "K\\Q"));
    ASSERT_TRUE(Write_File(scratch / "K\\Q\\x.exe", "MZ"));
    ASSERT_TRUE(Make_Dirs(scratch / "K\\L"));
    // Only K\L holds the list; K\Q has none. A missing gone.exe therefore leads to K\L in the one
    // folder and to the program's own folder in the other.
    ASSERT_TRUE(Write_File(scratch / "K\\L\\Sweepnet.RML", "x.exe\r\n"));
    std::string sValue = Replace(c.sInstallPath, "<scratch>", scratch.Path());
    // Made for every case, so that "missing_value_is_empty" really tests a missing value and not a
    // missing key.
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, SIGNUP));
    if (c.bValue)
    {
        ASSERT_TRUE(c.bBinary ? Set_Binary(HKEY_LOCAL_MACHINE, SIGNUP, "InstallPath", sValue)
                              : Set_String(HKEY_LOCAL_MACHINE, SIGNUP, "InstallPath", sValue));
    }

    PathBuffer destination;
    PathBuffer link;
    Get_Install_Paths(Instance(), IDS_PRODUCT_SIGNUP, destination.sz, link.sz);
    // The program's own folder is expected with a trailing backslash, the folders taken from the
    // value without one.
    std::string sExpected = Replace(Replace(c.sExpected, "<scratch>", scratch.Path()), "<program>", Test_Dir() + "\\");
    EXPECT_EQ(destination.Text(), sExpected);
    EXPECT_EQ(link.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, InstallPath, ::testing::ValuesIn(installCases), Named_Case<InstallCase>);

// The path is planted under another product's key, so an answer taken from there would show as
// text where nothing is expected.
TEST_F(WithArgumentTable, InstallPathsWithoutTheProductKeyAreEmpty)
{
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, QUILAN, "InstallPath", "C:\\windows\\notepad.exe"));
    PathBuffer destination;
    PathBuffer link;
    Get_Install_Paths(Instance(), IDS_PRODUCT_SIGNUP, destination.sz, link.sz);
    EXPECT_EQ(destination.Text(), "");
    EXPECT_EQ(link.Text(), "");
}

// If the empty name were joined to the maker's path, these two values would be found and returned.
// Both outputs must be empty instead.
TEST_F(WithArgumentTable, InstallPathsWithAnUnknownProductNameReadNotTheMakersKey)
{
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, MAKER, "InstallPath", "C:\\windows\\notepad.exe"));
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, MAKER, "FolderPath", "C:\\Links"));
    PathBuffer destination;
    PathBuffer link;
    Get_Install_Paths(Instance(), IDS_NOT_IN_TABLE, destination.sz, link.sz);
    EXPECT_EQ(destination.Text(), "");
    EXPECT_EQ(link.Text(), "");
}

// ---------------------------------------------------------------- link folder

namespace {

// How a link value is stored for a case. VALUE_NONE leaves it out altogether.
enum ValueForm
{
    VALUE_NONE,
    VALUE_TEXT,
    VALUE_UNTERMINATED     // REG_BINARY, no terminator
};

struct LinkValue
{
    ValueForm form;
    std::string sText;
};

struct LinkCase
{
    const char* szName;
    LinkValue internetPath;
    LinkValue folderPath;
    std::string sExpected;
};

const std::string sInternet = "C:\\Start Menu\\Programs\\Kelvarin\\Internet";
const std::string sFolder = "C:\\Start Menu\\Programs\\Kelvarin\\Folder";
// The prefix has 9 characters, so 250 more make 259, the longest text that fits in PATH_SIZE with
// its terminator. The next one is a single character too long.
const std::string s259 = "C:\\Links\\" + std::string(250, 'l');
const std::string s260 = "C:\\Links\\" + std::string(251, 'l');

const LinkCase linkCases[] = {
    { "internet_path_over_folder_path", { VALUE_TEXT, sInternet }, { VALUE_TEXT, sFolder }, sInternet },
    { "folder_path_when_internet_path_missing", { VALUE_NONE, "" }, { VALUE_TEXT, sFolder }, sFolder },
    { "internet_path_alone", { VALUE_TEXT, sInternet }, { VALUE_NONE, "" }, sInternet },
    { "neither_is_empty", { VALUE_NONE, "" }, { VALUE_NONE, "" }, "" },
    { "internet_path_of_259_characters", { VALUE_TEXT, s259 }, { VALUE_TEXT, sFolder }, s259 },
    { "internet_path_of_260_characters_counts_as_missing", { VALUE_TEXT, s260 }, { VALUE_TEXT, sFolder }, sFolder },
    { "internet_path_too_long_and_no_folder_path", { VALUE_TEXT, s260 + s260 }, { VALUE_NONE, "" }, "" },
    { "unterminated_internet_path_is_terminated", { VALUE_UNTERMINATED, sInternet }, { VALUE_TEXT, sFolder }, sInternet },
    { "unterminated_internet_path_filling_the_buffer_counts_as_missing", { VALUE_UNTERMINATED, s260 },
      { VALUE_UNTERMINATED, sFolder }, sFolder },
    // Given as the folder it names, so that its levels are counted and
    // walked as folders.
    { "slashes_are_backslashes", { VALUE_TEXT, "C:/Start Menu/Programs/Kelvarin/Internet" }, { VALUE_NONE, "" },
      sInternet },
    { "dots_are_resolved", { VALUE_TEXT, "C:\\Start Menu\\Programs\\Kelvarin\\..\\..\\Programs\\.\\Kelvarin\\Internet" },
      { VALUE_NONE, "" }, sInternet },
    { "trailing_backslash_goes", { VALUE_TEXT, sInternet + "\\" }, { VALUE_NONE, "" }, sInternet },
    { "climb_above_the_root_stops_there", { VALUE_TEXT, "C:\\Start Menu\\..\\..\\..\\Links" }, { VALUE_NONE, "" },
      "C:\\Links" },
    { "relative_text_stays_as_read", { VALUE_TEXT, "Start Menu/Programs" }, { VALUE_NONE, "" },
      "Start Menu\\Programs" },
    { "prefixed_text_stays_as_read", { VALUE_TEXT, "\\\\?\\C:\\Start Menu\\..\\Links" }, { VALUE_NONE, "" },
      "\\\\?\\C:\\Start Menu\\..\\Links" },
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.szName;
}

// VALUE_NONE writes nothing and succeeds; the value is then missing because the fixture deleted
// the maker's key beforehand.
bool Put_Link_Value(const char* szName, const LinkValue& value)
{
    if (value.form == VALUE_TEXT)
        return Set_String(HKEY_LOCAL_MACHINE, SIGNUP, szName, value.sText);
    if (value.form == VALUE_UNTERMINATED)
        return Set_Binary(HKEY_LOCAL_MACHINE, SIGNUP, szName, value.sText);
    return true;
}

class LinkFolder : public WithArgumentTable, public ::testing::WithParamInterface<LinkCase> {};

} // namespace

// Both values are set before the call, so the order of preference is tested together with the
// fallback.
TEST_P(LinkFolder, ComesFromInternetPathOrElseFolderPath)
{
    const LinkCase& c = GetParam();
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, SIGNUP));
    ASSERT_TRUE(Put_Link_Value("InternetPath", c.internetPath));
    ASSERT_TRUE(Put_Link_Value("FolderPath", c.folderPath));

    PathBuffer destination;
    PathBuffer link;
    Get_Install_Paths(Instance(), IDS_PRODUCT_SIGNUP, destination.sz, link.sz);
    EXPECT_EQ(link.Text(), c.sExpected);
    // The two outputs are independent: a link folder that was found must not leave anything in the
    // destination, not even the garbage the buffer started with.
    EXPECT_EQ(destination.Text(), "") << "no InstallPath was given";
}

INSTANTIATE_TEST_SUITE_P(Table, LinkFolder, ::testing::ValuesIn(linkCases), Named_Case<LinkCase>);

// ---------------------------------------------------------------- Start-menu link folder

namespace {

// The Shell Folders values that can name a Start menu. They are cleared under both roots, so that
// the real settings of the machine cannot decide a case.
const char* const StartMenuValues[] = { "Programs", "Start Menu", "Common Programs", "Common Start Menu" };

struct StartMenuCase
{
    const char* szName;
    HKEY hRoot;
    const char* szValue;        // the Shell Folders value set; every other Start-menu value is missing
    std::string sValueText;     // <scratch>, <short> for the 8.3 form of <scratch>\Long Start Menu, <top> for
                                // the scratch directory's first level below its root
    std::string sLinkDir;       // <scratch> likewise
    // Whether the link folder counts as the component's own with this single value set.
    bool bOwn;
    // The passes of the link step when the Programs folder is not above the
    // link folder: its levels below the Start menu's Programs folder; 0 not asked.
    unsigned nDepth = 0;
};

// Two levels below Programs. The test creates this folder on disk, so the cases differ in the
// registry value and not in whether the folder exists.
const std::string sVodavi = "<scratch>\\Long Start Menu\\Programs\\Kelvarin\\Vodavi";

// The expected depth does not depend on which value names the menu: sVodavi gives 1 whether "Start
// Menu" or "Programs" is set. A folder three levels below Programs gives 2, and the Programs
// folder itself gives 1. The refused cases are link folders outside the menu once dots are
// resolved, relative paths, and menus that are a root or only one level below it.
const StartMenuCase startMenuCases[] = {
    { "below_the_users_start_menu", HKEY_CURRENT_USER, "Start Menu", "<scratch>\\Long Start Menu", sVodavi, true, 1 },
    { "below_the_users_programs", HKEY_CURRENT_USER, "Programs", "<scratch>\\Long Start Menu\\Programs", sVodavi, true,
      1 },
    // A Start Menu holds its Programs folder: the walk of a deep link folder
    // ends below that, wherever the Programs value is missing.
    { "three_deep_below_the_start_menu", HKEY_CURRENT_USER, "Start Menu", "<scratch>\\Long Start Menu",
      "<scratch>\\Long Start Menu\\Programs\\Kelvarin\\Games\\Vodavi", true, 2 },
    { "three_deep_below_common_programs", HKEY_LOCAL_MACHINE, "Common Programs", "<scratch>\\Long Start Menu\\Programs",
      "<scratch>\\Long Start Menu\\Programs\\Kelvarin\\Games\\Vodavi", true, 2 },
    { "three_deep_by_the_short_form", HKEY_CURRENT_USER, "Start Menu", "<short>",
      "<scratch>\\Long Start Menu\\Programs\\Kelvarin\\Games\\Vodavi", true, 2 },
    { "below_common_programs", HKEY_LOCAL_MACHINE, "Common Programs", "<scratch>\\Long Start Menu\\Programs", sVodavi,
      true },
    { "below_the_common_start_menu", HKEY_LOCAL_MACHINE, "Common Start Menu", "<scratch>\\Long Start Menu", sVodavi,
      true },
    { "value_with_slashes", HKEY_CURRENT_USER, "Start Menu", "<scratch>/Long Start Menu", sVodavi, true },
    { "value_in_its_8_3_form", HKEY_CURRENT_USER, "Start Menu", "<short>", sVodavi, true },
    // Named itself, only the component's shortcuts in it go, never the folder.
    { "the_start_menu_folder_itself", HKEY_CURRENT_USER, "Programs", "<scratch>\\Long Start Menu\\Programs",
      "<scratch>\\Long Start Menu\\Programs", true, 1 },
    { "outside_every_start_menu", HKEY_CURRENT_USER, "Start Menu", "<scratch>\\Long Start Menu",
      "<scratch>\\Other\\Vodavi", false },
    { "climbing_out_by_dots", HKEY_CURRENT_USER, "Start Menu", "<scratch>\\Long Start Menu",
      "<scratch>\\Long Start Menu\\..\\Other\\Vodavi", false },
    { "start_menu_a_root", HKEY_CURRENT_USER, "Start Menu", "C:\\", sVodavi, false },
    { "start_menu_one_level_below_its_root", HKEY_CURRENT_USER, "Start Menu", "<top>", sVodavi, false },
    { "start_menu_relative", HKEY_CURRENT_USER, "Start Menu", "Long Start Menu", sVodavi, false },
    { "another_shell_folder_does_not_count", HKEY_CURRENT_USER, "Desktop", "<scratch>\\Long Start Menu", sVodavi,
      false },
    { "relative_link_folder", HKEY_CURRENT_USER, "Start Menu", "<scratch>\\Long Start Menu", "Programs\\Vodavi",
      false },
};

void PrintTo(const StartMenuCase& c, std::ostream* os)
{
    *os << c.szName;
}

class StartMenuLinkFolder : public ::testing::TestWithParam<StartMenuCase> {};

} // namespace

// Checks whether a link folder belongs to the component and, where a case asks for it, how many
// passes the link step may make.
TEST_P(StartMenuLinkFolder, IsTheComponentsOnlyInAStartMenuFolder)
{
    const StartMenuCase& c = GetParam();
    ScratchDir scratch;
    ASSERT_TRUE(Make_Dirs(scratch / "Long Start Menu\\Programs\\Kelvarin\\Vodavi"));
    ASSERT_TRUE(Make_Dirs(scratch / "Other\\Vodavi"));
    char szShort[PATH_SIZE];
    // The short form can be had only for a folder that exists, so this comes after Make_Dirs.
    DWORD nShort = GetShortPathNameA((scratch / "Long Start Menu").c_str(), szShort, sizeof(szShort));
    // Zero means failure. If the buffer is too small, the size needed is returned, which is not
    // below the buffer's size.
    ASSERT_TRUE(nShort > 0 && nShort < sizeof(szShort));
    std::string sTop = scratch.Path().substr(0, scratch.Path().find('\\', 3));

    // Each value as the prefix had it, saved before anything changes and put
    // back last saved first, so that every value ends as it was.
    std::vector<std::unique_ptr<SavedValue>> saved;
    // The case's own value is saved separately because it may be one that StartMenuValues does not
    // list, such as "Desktop". The others are saved twice, both times before any change. The
    // vector holds pointers so that growing never copies or destroys a SavedValue, whose
    // destructor writes to the registry.
    saved.emplace_back(new SavedValue(c.hRoot, SHELL_FOLDERS, c.szValue));
    for (HKEY hRoot : { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER })
        for (const char* szValue : StartMenuValues)
            saved.emplace_back(new SavedValue(hRoot, SHELL_FOLDERS, szValue));
    // Deleting starts only when all eight values are saved. After it, the value set below is the
    // only Start-menu value left.
    for (HKEY hRoot : { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER })
        for (const char* szValue : StartMenuValues)
            Delete_Value(hRoot, SHELL_FOLDERS, szValue);
    std::string sValue = Replace(Replace(Replace(c.sValueText, "<scratch>", scratch.Path()), "<short>", szShort),
                                 "<top>", sTop);
    ASSERT_TRUE(Set_String(c.hRoot, SHELL_FOLDERS, c.szValue, sValue));

    std::string sLinkDir = Replace(c.sLinkDir, "<scratch>", scratch.Path());
    EXPECT_EQ(c.bOwn, Is_Own_Link_Folder(sLinkDir.c_str())) << sLinkDir << " with " << c.szValue << " = " << sValue;
    // Zero is the default of cases that leave the depth out, so it means that no depth is
    // expected, not a depth of zero.
    if (c.nDepth != 0)
    {
        EXPECT_EQ(c.nDepth, Start_Menu_Link_Depth(sLinkDir.c_str())) << sLinkDir << " with " << c.szValue << " = " << sValue;
    }
    // Taking them from the back fixes the order, which a vector's own clearing does not promise.
    while (!saved.empty())
        saved.pop_back();
}

INSTANTIATE_TEST_SUITE_P(Table, StartMenuLinkFolder, ::testing::ValuesIn(startMenuCases), Named_Case<StartMenuCase>);
