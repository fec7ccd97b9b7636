// Splitting and joining paths, and the directory of a path.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "cases.h"
#include "paths.h"

namespace {

// The longest part that a split accepts, and below it one character more. Both must be defined
// before the tables that build their rows from them.
const std::string s255(255, 'd');
const std::string s256(256, 'd');

struct SplitCase
{
    const char* szName;
    std::string sPath;
    // The expected return value. When it is false, all four parts are expected empty, including
    // those that would have fitted.
    bool bFits;
    std::string sDrive;
    std::string sDir;
    std::string sName;
    std::string sExt;
    // Last and with a default, so that rows can leave it out.
    bool bOnlyNameTooLong = false;  // a split that leaves the name out fits
};

// The directory keeps its closing separator and the extension its dot, and both count towards the
// limit: 254 d's and a backslash make 255 and fit, 255 d's and a backslash make 256 and are
// refused. A colon marks a drive when it is the second character, so "abc:d" is all name. The
// extension starts at the last dot after the last separator, which leaves ".profile" with an empty
// name.
const SplitCase splitCases[] = {
    { "full_path", "C:\\Kelvarin\\Quilan\\Sweepnet.exe", true, "C:", "\\Kelvarin\\Quilan\\", "Sweepnet", ".exe" },
    { "no_drive", "Quilan\\Sweepnet.RML", true, "", "Quilan\\", "Sweepnet", ".RML" },
    { "name_only", "Sweepnet", true, "", "", "Sweepnet", "" },
    { "drive_and_name", "C:Setup.ini", true, "C:", "", "Setup", ".ini" },
    { "drive_only", "C:", true, "C:", "", "", "" },
    { "empty", "", true, "", "", "", "" },
    { "forward_slashes", "D:/a/b/c.txt", true, "D:", "/a/b/", "c", ".txt" },
    { "mixed_separators", "D:\\a/b\\c.txt", true, "D:", "\\a/b\\", "c", ".txt" },
    { "dots_in_directories", "C:\\a.b\\c.d\\name", true, "C:", "\\a.b\\c.d\\", "name", "" },
    { "last_dot_starts_extension", "C:\\x\\archive.tar.gz", true, "C:", "\\x\\", "archive.tar", ".gz" },
    { "trailing_dot", "C:\\x\\name.", true, "C:", "\\x\\", "name", "." },
    { "dot_first", "C:\\x\\.profile", true, "C:", "\\x\\", "", ".profile" },
    { "trailing_backslash", "C:\\Program Files\\Quilan\\", true, "C:", "\\Program Files\\Quilan\\", "", "" },
    { "trailing_slash", "C:/Quilan/", true, "C:", "/Quilan/", "", "" },
    { "unc", "\\\\server\\share\\f.x", true, "", "\\\\server\\share\\", "f", ".x" },
    { "colon_not_second", "abc:d", true, "", "", "abc:d", "" },
    { "directory_of_255", "C:" + s255.substr(0, 254) + "\\n.e", true, "C:", s255.substr(0, 254) + "\\", "n", ".e" },
    { "directory_of_256_refused", "C:" + s255 + "\\n.e", false, "", "", "", "" },
    { "name_of_255", "C:\\" + s255 + ".e", true, "C:", "\\", s255, ".e" },
    { "name_of_256_refused", "C:\\" + s256 + ".e", false, "", "", "", "", true },
    { "extension_of_255", "C:\\n." + s255.substr(0, 254), true, "C:", "\\", "n", "." + s255.substr(0, 254) },
    { "extension_of_256_refused", "C:\\n." + s255, false, "", "", "", "" },
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.szName;
}

class SplitPath : public ::testing::TestWithParam<SplitCase> {};

} // namespace

TEST_P(SplitPath, GivesTheFourParts)
{
    const SplitCase& c = GetParam();
    char szDrive[PATH_DRIVE_SIZE];
    char szDir[PATH_PART_SIZE];
    char szName[PATH_PART_SIZE];
    char szExt[PATH_PART_SIZE];
    // The fill leaves no stray terminator behind, so an empty part shows that Split_Path wrote
    // one, on refusal too.
    memset(szDrive, 'z', sizeof(szDrive));
    memset(szDir, 'z', sizeof(szDir));
    memset(szName, 'z', sizeof(szName));
    memset(szExt, 'z', sizeof(szExt));
    EXPECT_EQ(Split_Path(c.sPath.c_str(), szDrive, szDir, szName, szExt), c.bFits) << c.sPath;
    EXPECT_EQ(std::string(szDrive), c.sDrive);
    EXPECT_EQ(std::string(szDir), c.sDir);
    EXPECT_EQ(std::string(szName), c.sName);
    EXPECT_EQ(std::string(szExt), c.sExt);
}

// Only the parts asked for are written, and only they must fit.
TEST_P(SplitPath, TakesOnlyThePartsAskedFor)
{
    const SplitCase& c = GetParam();
    char szDir[PATH_PART_SIZE];
    char szExt[PATH_PART_SIZE];
    bool bFits = Split_Path(c.sPath.c_str(), nullptr, szDir, nullptr, szExt);
    // The full split of this path is refused for its name of 256 characters. Here the name is
    // passed as null, so the same path must succeed.
    if (c.bOnlyNameTooLong)
    {
        EXPECT_TRUE(bFits);
        // These literals belong to the one row that sets the flag, whose own sDir and sExt are
        // empty. Another row with the flag would need the same directory and extension.
        EXPECT_EQ(std::string(szDir), "\\");
        EXPECT_EQ(std::string(szExt), ".e");
        return;
    }
    // An overlong directory or extension is still refused here, since both are asked for.
    EXPECT_EQ(bFits, c.bFits);
    EXPECT_EQ(std::string(szDir), c.sDir);
    EXPECT_EQ(std::string(szExt), c.sExt);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitPath, ::testing::ValuesIn(splitCases), Named_Case<SplitCase>);

namespace {

struct JoinCase
{
    const char* szName;
    // The first character is used and a colon put after it, so "C" gives "C:" and "D:\\junk" gives
    // "D:". Null and "" both mean no drive.
    const char* szDrive;
    const char* szDir;
    // The name part handed to Make_Path, while szName above is the label of the case.
    const char* szName_;
    const char* szExt;
    // The size told to Make_Path, counting the terminator.
    size_t cchPath;
    bool bFits;
    std::string sPath;
};

// "C:" and a directory of 201 and a name of 51 make 259 characters with
// the backslash and the extension.
const std::string sDir201 = "\\" + std::string(200, 'p');
const std::string sName51(51, 'f');
// One character more makes 260, which leaves no room for the terminator in PATH_SIZE.
const std::string sName52(52, 'f');

// A backslash is added when a directory that is not empty ends in neither kind of slash, and a dot
// when an extension that is not empty lacks one. Added characters count towards the size: "ab" and
// "cd" become "ab.cd", five characters, so a size of 5 is refused and 6 fits.
const JoinCase joinCases[] = {
    { "all_parts", "C:", "\\Kelvarin\\Quilan\\", "Sweepnet", ".exe", PATH_SIZE, true, "C:\\Kelvarin\\Quilan\\Sweepnet.exe" },
    { "drive_letter_only", "C", "\\x\\", "n", ".e", PATH_SIZE, true, "C:\\x\\n.e" },
    { "drive_takes_first_character", "D:\\junk", "\\x\\", "n", "", PATH_SIZE, true, "D:\\x\\n" },
    { "backslash_added", "C:", "\\Kelvarin\\Quilan", "Sweepnet", ".RML", PATH_SIZE, true, "C:\\Kelvarin\\Quilan\\Sweepnet.RML" },
    { "slash_kept", "C:", "/a/b/", "n", ".e", PATH_SIZE, true, "C:/a/b/n.e" },
    { "dot_added", "C:", "\\x\\", "Setup", "ini", PATH_SIZE, true, "C:\\x\\Setup.ini" },
    { "no_extension", "C:", "\\x\\", "Setup", "", PATH_SIZE, true, "C:\\x\\Setup" },
    { "directory_only", "C:", "\\x", nullptr, nullptr, PATH_SIZE, true, "C:\\x\\" },
    { "no_drive", nullptr, "Quilan", "f", ".t", PATH_SIZE, true, "Quilan\\f.t" },
    { "empty_drive_and_directory", "", "", "f", ".t", PATH_SIZE, true, "f.t" },
    { "nothing", nullptr, nullptr, nullptr, nullptr, PATH_SIZE, true, "" },
    { "drive_alone", "E:", nullptr, nullptr, nullptr, PATH_SIZE, true, "E:" },
    { "exactly_259", "C:", sDir201.c_str(), sName51.c_str(), ".exe", PATH_SIZE, true, "C:" + sDir201 + "\\" + sName51 + ".exe" },
    { "260_refused", "C:", sDir201.c_str(), sName52.c_str(), ".exe", PATH_SIZE, false, "" },
    { "added_backslash_does_not_fit", "C:", "\\abc", nullptr, nullptr, 7, false, "" },
    { "added_dot_does_not_fit", nullptr, nullptr, "ab", "cd", 5, false, "" },
    { "fits_small_buffer", nullptr, nullptr, "ab", "cd", 6, true, "ab.cd" },
};

void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.szName;
}

class MakePath : public ::testing::TestWithParam<JoinCase> {};

} // namespace

TEST_P(MakePath, JoinsTheParts)
{
    const JoinCase& c = GetParam();
    // The buffer is larger than the size given, so a write past it shows.
    char szPath[PATH_SIZE + 16];
    memset(szPath, 'z', sizeof(szPath));
    EXPECT_EQ(Make_Path(szPath, c.cchPath, c.szDrive, c.szDir, c.szName_, c.szExt), c.bFits);
    EXPECT_EQ(std::string(szPath), c.sPath);
    // Starts at the size given, not at the end of the array, so with a size of 5 everything from
    // the sixth byte on must be untouched.
    for (size_t i = c.cchPath; i < sizeof(szPath); ++i)
        ASSERT_EQ(szPath[i], 'z') << "written past the buffer at " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, MakePath, ::testing::ValuesIn(joinCases), Named_Case<JoinCase>);

TEST(MakePath, ZeroSizedBufferIsRefused)
{
    // With size zero there is no room even for a terminator, so the result cannot be read as a
    // string as in the table. This one byte must stay as it was.
    char c = 'z';
    EXPECT_FALSE(Make_Path(&c, 0, "C:", "\\", "n", ".e"));
    EXPECT_EQ(c, 'z');
}

// A split path joined again is the path itself.
TEST_P(SplitPath, JoinsBackToThePath)
{
    const SplitCase& c = GetParam();
    // A refused split leaves its parts empty, so there is nothing to join back.
    if (!c.bFits)
        return;
    char szDrive[PATH_DRIVE_SIZE], szDir[PATH_PART_SIZE], szName[PATH_PART_SIZE], szExt[PATH_PART_SIZE];
    ASSERT_TRUE(Split_Path(c.sPath.c_str(), szDrive, szDir, szName, szExt));
    // Larger than PATH_SIZE because the rows with a part of 255 can exceed it: "C:", a directory
    // of 255 and "n.e" make 260 characters. The round trip holds because the parts keep their
    // separator and dot, so Make_Path has nothing to add.
    char szPath[PATH_SIZE * 2];
    ASSERT_TRUE(Make_Path(szPath, sizeof(szPath), szDrive, szDir, szName, szExt));
    EXPECT_EQ(std::string(szPath), c.sPath);
}

namespace {

struct DirectoryCase
{
    const char* szName;
    std::string sPath;
    // Counts the terminator: "C:\\ab\\" has six characters, so 7 fits and 6 is refused.
    size_t cchTarget;
    bool bFits;
    std::string sDirectory;
};

// The closing separator stays in the result, and a path without a directory gives just its drive
// or nothing. The last row is refused although its target is large enough, because the directory
// part alone is over the limit of 255.
const DirectoryCase directoryCases[] = {
    { "program_path", "C:\\users\\root\\Temp\\Sweepnet.exe", PATH_SIZE, true, "C:\\users\\root\\Temp\\" },
    { "forward_slashes", "C:/a/b.exe", PATH_SIZE, true, "C:/a/" },
    { "directory_path", "C:\\a\\b\\", PATH_SIZE, true, "C:\\a\\b\\" },
    { "name_only", "b.exe", PATH_SIZE, true, "" },
    { "drive_and_name", "C:b.exe", PATH_SIZE, true, "C:" },
    { "unc", "\\\\srv\\share\\x.exe", PATH_SIZE, true, "\\\\srv\\share\\" },
    { "exact_fit", "C:\\ab\\c", 7, true, "C:\\ab\\" },
    { "target_too_small", "C:\\ab\\c", 6, false, "" },
    { "directory_part_too_long", "C:" + s256 + "\\x", PATH_SIZE * 2, false, "" },
};

void PrintTo(const DirectoryCase& c, std::ostream* os)
{
    *os << c.szName;
}

class DirectoryOf : public ::testing::TestWithParam<DirectoryCase> {};

} // namespace

TEST_P(DirectoryOf, GivesDriveAndDirectory)
{
    const DirectoryCase& c = GetParam();
    // Sixteen bytes more than the largest cchTarget in the table, so that row too has bytes behind
    // its target to check.
    char szTarget[PATH_SIZE * 2 + 16];
    memset(szTarget, 'z', sizeof(szTarget));
    EXPECT_EQ(Directory_Of(c.sPath.c_str(), szTarget, c.cchTarget), c.bFits);
    EXPECT_EQ(std::string(szTarget), c.sDirectory);
    for (size_t i = c.cchTarget; i < sizeof(szTarget); ++i)
        ASSERT_EQ(szTarget[i], 'z') << "written past the buffer at " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, DirectoryOf, ::testing::ValuesIn(directoryCases), Named_Case<DirectoryCase>);

namespace {

struct JoinPathCase
{
    const char* szName;
    std::string sDir;
    // May be empty, which gives the directory closed by a backslash.
    const char* szName2;
    size_t cchPath;
    bool bFits;
    std::string sPath;
};

// Unlike Make_Path, a closing forward slash would not count as a separator here, and an empty
// directory still gets a backslash, so "" and "*.*" give "\\*.*". "C:\\ab\\c" has seven characters
// and needs a size of 8. In the last row 253 characters, the backslash and 10 more make 264, too
// many for PATH_SIZE.
const JoinPathCase joinPathCases[] = {
    { "entry", "C:\\K", "Q", PATH_SIZE, true, "C:\\K\\Q" },
    { "dir_with_backslash", "C:\\K\\", "Q", PATH_SIZE, true, "C:\\K\\Q" },
    { "pattern", "C:\\K", "*.*", PATH_SIZE, true, "C:\\K\\*.*" },
    { "closing_backslash_only", "C:\\K", "", PATH_SIZE, true, "C:\\K\\" },
    { "closing_backslash_kept", "C:\\K\\", "", PATH_SIZE, true, "C:\\K\\" },
    { "empty_dir", "", "*.*", PATH_SIZE, true, "\\*.*" },
    { "slash_is_no_backslash", "C:/K", "Q", PATH_SIZE, true, "C:/K\\Q" },
    { "exact_fit", "C:\\ab", "c", 8, true, "C:\\ab\\c" },
    { "one_too_long", "C:\\ab", "c", 7, false, "" },
    { "name_does_not_fit", std::string("C:\\") + std::string(250, 'a'), "0123456789", PATH_SIZE, false, "" },
};

void PrintTo(const JoinPathCase& c, std::ostream* os)
{
    *os << c.szName;
}

class JoinPath : public ::testing::TestWithParam<JoinPathCase> {};

} // namespace

// Never a cut path: what does not fit leaves nothing, and nothing is written
// past the buffer.
TEST_P(JoinPath, JoinsWithOneBackslash)
{
    const JoinPathCase& c = GetParam();
    char szPath[PATH_SIZE + 16];
    // Without the fill, neither the empty result after a refusal nor the untouched bytes past
    // cchPath could be told from leftovers on the stack.
    memset(szPath, 'z', sizeof(szPath));
    EXPECT_EQ(Join_Path(szPath, c.cchPath, c.sDir.c_str(), c.szName2), c.bFits);
    EXPECT_EQ(std::string(szPath), c.sPath);
    for (size_t i = c.cchPath; i < sizeof(szPath); ++i)
        ASSERT_EQ(szPath[i], 'z') << "written past the buffer at " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, JoinPath, ::testing::ValuesIn(joinPathCases), Named_Case<JoinPathCase>);
