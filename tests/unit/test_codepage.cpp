// Paths under the Japanese code page 932, where the second byte of a
// double-byte character may be a backslash (0x5C) or fall in the letters:
// "\x83\x5C" and "\x95\x5C" end in one. Splitting, joining and every
// backslash test must take such a character whole. This program runs with
// LC_ALL=ja_JP.UTF-8, so that Wine gives it code page 932.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <ostream>
#include <string>

#include "cases.h"
#include "files.h"
#include "paths.h"
#include "regfncs.h"
#include "text.h"

namespace {

// SO and HYO stand above the tables, which build their texts from them during initialisation. They
// are joined with + and not written inside longer literals, because a hex escape takes in any hex
// digit that follows it.
const std::string SO = "\x83\x5C";      // a katakana letter
const std::string HYO = "\x95\x5C";     // a kanji

class CodePage932 : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so a wrong locale is reported as
    // such and not as wrong path results.
    void SetUp() override
    {
        ASSERT_EQ(932u, GetACP()) << "not run under the Japanese locale (LC_ALL=ja_JP.UTF-8)";
        ASSERT_TRUE(IsDBCSLeadByte(0x83));
    }
};

struct SplitCase
{
    const char* szName;
    std::string sPath;
    std::string sDrive;
    std::string sDir;
    std::string sFileName;
    std::string sExt;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.szName;
}

// In the first case the last 0x5C byte belongs to HYO. A search by bytes would split there and
// leave no file name; the real last backslash is the one before Quilan. In the last case SO and x
// form one name with neither drive nor directory, although its second byte is 0x5C.
const SplitCase splitCases[] = {
    { "folders_ending_in_trail_backslashes", "C:\\Kelvarin" + SO + "\\Quilan" + HYO, "C:", "\\Kelvarin" + SO + "\\",
      "Quilan" + HYO, "" },
    { "file_in_such_a_folder", "C:\\Quilan" + HYO + "\\Sweepnet.exe", "C:", "\\Quilan" + HYO + "\\", "Sweepnet", ".exe" },
    { "name_of_one_such_character", "C:\\" + SO + "\\" + HYO + ".dll", "C:", "\\" + SO + "\\", HYO, ".dll" },
    { "extension_ending_in_one", "C:\\a.b" + HYO, "C:", "\\", "a", ".b" + HYO },
    { "relative", SO + "\\" + HYO, "", SO + "\\", HYO, "" },
    { "a_trail_byte_is_no_drive_colon", SO + "x", "", "", SO + "x", "" },
};

class SplitPath932 : public CodePage932, public ::testing::WithParamInterface<SplitCase> {};

} // namespace

TEST_P(SplitPath932, GivesTheFourPartsAndJoinsBack)
{
    const SplitCase& c = GetParam();
    char szDrive[PATH_DRIVE_SIZE];
    char szDir[PATH_PART_SIZE];
    char szName[PATH_PART_SIZE];
    char szExt[PATH_PART_SIZE];
    ASSERT_TRUE(Split_Path(c.sPath.c_str(), szDrive, szDir, szName, szExt));
    EXPECT_EQ(c.sDrive, szDrive);
    EXPECT_EQ(c.sDir, szDir);
    EXPECT_EQ(c.sFileName, szName);
    EXPECT_EQ(c.sExt, szExt);

    char szPath[PATH_SIZE];
    // Joined from the parts just split, not from the expected ones, so both functions must agree
    // on who keeps the colon, the backslash and the dot.
    ASSERT_TRUE(Make_Path(szPath, sizeof(szPath), szDrive, szDir, szName, szExt));
    EXPECT_EQ(c.sPath, szPath);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitPath932, ::testing::ValuesIn(splitCases), Named_Case<SplitCase>);

// A directory whose last character ends in 0x5C still gets its backslash.
TEST_F(CodePage932, MakePathAddsTheBackslashAfterSuchACharacter)
{
    char szPath[PATH_SIZE];
    // The drive comes without its colon and the directory without its closing backslash; Make_Path
    // adds both. The second call leaves the drive out and gives an extension without its dot,
    // which is added too.
    ASSERT_TRUE(Make_Path(szPath, sizeof(szPath), "C", ("\\Kelvarin" + SO).c_str(), "Quilan", ".dll"));
    EXPECT_EQ("C:\\Kelvarin" + SO + "\\Quilan.dll", std::string(szPath));
    ASSERT_TRUE(Make_Path(szPath, sizeof(szPath), nullptr, ("Quilan" + HYO + "\\").c_str(), "Readme", "txt"));
    EXPECT_EQ("Quilan" + HYO + "\\Readme.txt", std::string(szPath));
}

TEST_F(CodePage932, DirectoryOfAFileInSuchAFolder)
{
    char szDir[PATH_SIZE];
    ASSERT_TRUE(Directory_Of(("C:\\Kelvarin" + SO + "\\Quilan" + HYO + "\\Hopstart.exe").c_str(), szDir, sizeof(szDir)));
    EXPECT_EQ("C:\\Kelvarin" + SO + "\\Quilan" + HYO + "\\", std::string(szDir));
}

namespace {

struct BackslashCase
{
    const char* szName;
    std::string sPath;
    bool bEndsWithBackslash;
    std::string sAppended;      // after Append_Backslash
    std::string sStripped;      // after Strip_Backslash
    std::string sCut;           // after Cut_At_Last_Backslash
};

void PrintTo(const BackslashCase& c, std::ostream* os)
{
    *os << c.szName;
}

// The third text is the four bytes 83 5C 95 5C and has no real backslash, so appending adds one,
// while stripping and cutting leave it whole.
const BackslashCase backslashCases[] = {
    { "ends_in_a_character", "C:\\Kelvarin" + SO + "\\Quilan" + HYO, false, "C:\\Kelvarin" + SO + "\\Quilan" + HYO + "\\",
      "C:\\Kelvarin" + SO + "\\Quilan" + HYO, "C:\\Kelvarin" + SO },
    { "ends_in_a_backslash", "C:\\Quilan" + HYO + "\\", true, "C:\\Quilan" + HYO + "\\", "C:\\Quilan" + HYO,
      "C:\\Quilan" + HYO },
    { "only_such_characters", SO + HYO, false, SO + HYO + "\\", SO + HYO, SO + HYO },
};

class Backslashes932 : public CodePage932, public ::testing::WithParamInterface<BackslashCase> {};

} // namespace

TEST_P(Backslashes932, AreTheRealOnesOnly)
{
    const BackslashCase& c = GetParam();
    EXPECT_EQ(c.bEndsWithBackslash, Ends_With_Backslash(c.sPath.c_str()));

    char szPath[PATH_SIZE];
    // The functions change the buffer in place, so it is filled afresh before each.
    // Cut_At_Last_Backslash must return true only when it cut something, which the table shows as
    // sCut differing from sPath.
    ASSERT_TRUE(Copy_Text(szPath, sizeof(szPath), c.sPath.c_str()));
    EXPECT_EQ(c.sAppended, std::string(Append_Backslash(szPath)));
    ASSERT_TRUE(Copy_Text(szPath, sizeof(szPath), c.sPath.c_str()));
    EXPECT_EQ(c.sStripped, std::string(Strip_Backslash(szPath)));
    ASSERT_TRUE(Copy_Text(szPath, sizeof(szPath), c.sPath.c_str()));
    EXPECT_EQ(c.sCut != c.sPath, Cut_At_Last_Backslash(szPath));
    EXPECT_EQ(c.sCut, std::string(szPath));

    const char* pLast = Last_Character(c.sPath.c_str());
    ASSERT_NE(nullptr, pLast);
    // Last_Character points at the start of the last character. One byte remains for a real
    // backslash, and two for the double-byte character that ends each of the other cases.
    EXPECT_EQ(c.bEndsWithBackslash ? 1u : 2u, strlen(pLast)) << "the last character is not taken whole";
}

INSTANTIATE_TEST_SUITE_P(Table, Backslashes932, ::testing::ValuesIn(backslashCases), Named_Case<BackslashCase>);

TEST_F(CodePage932, RootsAreTheRealOnes)
{
    EXPECT_TRUE(Is_Root_Directory("C:\\"));
    EXPECT_FALSE(Is_Root_Directory(("C:\\" + SO).c_str()));
    EXPECT_FALSE(Is_Root_Directory(("C:\\" + SO + "\\").c_str()));
    // Here share and HYO form one share name, so the path is a root. A real backslash before HYO
    // makes it a folder below the share, and in the last line HYO is itself the share with x below
    // it.
    EXPECT_TRUE(Is_Root_Directory(("\\\\server\\share" + HYO).c_str()));
    EXPECT_FALSE(Is_Root_Directory(("\\\\server\\share\\" + HYO).c_str()));
    EXPECT_FALSE(Is_Root_Directory(("\\\\server\\" + HYO + "\\x").c_str()));
}

// Only real backslashes count the levels below the Programs folder, the one
// right after it included.
TEST_F(CodePage932, LinkDepthCountsRealLevels)
{
    const std::string sPrograms = "C:\\Start Menu\\Programs";
    // The backslash straight after Programs adds nothing to the number here: Kelvarin alone above
    // the link gives 1, Kelvarin and Games give 2.
    EXPECT_EQ(1u, Link_Depth(sPrograms.c_str(), (sPrograms + "\\Kelvarin" + SO + "\\Vodavi" + HYO).c_str()));
    EXPECT_EQ(2u, Link_Depth(sPrograms.c_str(), (sPrograms + "\\Kelvarin" + SO + "\\Games\\Vodavi" + HYO).c_str()));
    // The character after the Programs folder's name is a double-byte one.
    EXPECT_EQ(2u, Link_Depth(sPrograms.c_str(), (sPrograms + SO + "\\Kelvarin\\Vodavi").c_str()));
}

// The list is found in such a directory, and its entries carry the
// directory with one backslash added.
TEST_F(CodePage932, ListInAFolderEndingInSuchACharacterIsRead)
{
    ScratchDir scratch;
    const std::string sDir = scratch / ("Quilan" + HYO);
    ASSERT_TRUE(CreateDirectoryA(sDir.c_str(), nullptr)) << sDir;
    ASSERT_TRUE(Write_File(sDir + "\\Sweepnet.RML", "b.dll\r\n" + SO + ".dll\r\n"));
    ASSERT_TRUE(Write_File(scratch.Path() + "\\Quilan" + HYO + "Sweepnet.RML", "stray.dll\r\n"))
        << "what the directory without its backslash would name";

    // Joined without a backslash, the directory and the list's name would lead to the stray file,
    // which gives one entry, stray.dll, instead of these two.
    EXPECT_EQ(2, Read_Uninstall_List(sDir.c_str()));
    ASSERT_NE(nullptr, UnlinkFiles);
    ASSERT_EQ(2, UnlinkFiles->nUsed);
    EXPECT_EQ("b.dll", std::string(UnlinkFiles->pEntries[0].szFileName));
    EXPECT_EQ(SO + ".dll", std::string(UnlinkFiles->pEntries[1].szFileName));
    for (int i = 0; i < UnlinkFiles->nUsed; ++i)
        EXPECT_EQ(sDir + "\\", std::string(UnlinkFiles->pEntries[i].szDirectory));
    // The list is global and stays allocated after Read_Uninstall_List. It is freed and set to
    // null so that later tests do not find these entries.
    delete UnlinkFiles;
    UnlinkFiles = nullptr;
}
