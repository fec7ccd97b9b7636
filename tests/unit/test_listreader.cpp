// The uninstall list reader and the file wrapper it reads through, on real
// files under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cases.h"
#include "files.h"
#include "listfile.h"
#include "regfncs.h"

namespace {

// The bytes of a literal, NULs inside included.
template <size_t N> std::string Bytes(const char (&szBytes)[N])
{
    // N counts the literal's closing NUL, so N - 1 leaves that one out and keeps those inside:
    // Bytes("a\0b") has N = 4 and gives three bytes.
    return std::string(szBytes, N - 1);
}

// Lengths around the longest line the reader keeps: 251 + 4 = 255 stays, 252 + 4 = 256 goes. These
// stand above readCases because globals of one file are initialized in order of definition, and
// the table copies them.
const std::string s100(100, 'm');
const std::string s255 = std::string(251, 'k') + ".dll";
const std::string s256 = std::string(252, 'k') + ".dll";
const std::string s400 = std::string(396, 'k') + ".dll";

// Each test starts without a vector and deletes the one it caused.
class ListReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(UnlinkFiles, nullptr) << "a vector left over from elsewhere";
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that end without a vector need no check.
        // The pointer has to become null again, or the next SetUp fails.
        delete UnlinkFiles;
        UnlinkFiles = nullptr;
    }

    bool Write_List(const std::string& sBytes) { return Write_File(dir / "Sweepnet.RML", sBytes); }

    // The names in index order; every record must carry the directory with
    // exactly one closing backslash and zero reserved fields.
    std::vector<std::string> Names(const std::string& sDirectory)
    {
        std::vector<std::string> names;
        if (!UnlinkFiles)
            return names;
        for (int i = 0; i < UnlinkFiles->nUsed; ++i)
        {
            const FileEntry& entry = UnlinkFiles->pEntries[i];
            EXPECT_EQ(std::string(entry.szDirectory), sDirectory) << "record " << i;
            EXPECT_EQ(entry.dwReserved1, 0u) << "record " << i;
            EXPECT_EQ(entry.dwReserved2, 0u) << "record " << i;
            names.push_back(entry.szFileName);
        }
        return names;
    }

    void Forget_Vector()
    {
        delete UnlinkFiles;
        UnlinkFiles = nullptr;
    }

    ScratchDir dir;
};

struct ReadCase
{
    const char* szName;
    std::string sBytes;
    std::vector<std::string> names;     // the entries, in order
};

// A CR ends a name and the byte after it is skipped whatever it is: in "a.dll\rb.dll\r\n" the b
// goes and ".dll" is the next name. A NUL, or the end of the bytes, ends the data, and a name
// without its CR is dropped. Empty lines count as an empty name, which sorts first. Names are
// compared as unsigned bytes, case included, so A.DLL comes before a.dll and 0xE9 after every
// ASCII letter; equal names give one entry. Lines of 256 bytes or more vanish without touching the
// names around them.
const ReadCase readCases[] = {
    { "crlf_lines_sorted", "b.dll\r\na.dll\r\n", { "a.dll", "b.dll" } },
    { "case_and_high_bytes", "b.dll\r\n\xe9t\xe9.dll\r\nA.DLL\r\na.dll\r\n", { "A.DLL", "a.dll", "b.dll", "\xe9t\xe9.dll" } },
    { "repeated_names_once", "a.dll\r\nb.dll\r\na.dll\r\nb.dll\r\n", { "a.dll", "b.dll" } },
    { "names_taken_byte_for_byte", "sub\\x.dll\r\nMixed Case.TXT\r\n", { "Mixed Case.TXT", "sub\\x.dll" } },
    { "last_line_without_cr_alone", "a.dll", {} },
    { "last_line_without_cr_dropped", "b.dll\r\na.dll", { "b.dll" } },
    { "empty_line_first", "b\r\n\r\na\r\n", { "", "a", "b" } },
    { "several_empty_lines_once", "\r\n\r\nx\r\n\r\n", { "", "x" } },
    { "lone_cr", "\r", { "" } },
    { "trailing_blank_is_another_name", "a.dll \r\na.dll\r\n", { "a.dll", "a.dll " } },
    { "cr_swallows_a_non_lf_byte", "a.dll\rb.dll\r\n", { ".dll", "a.dll" } },
    { "cr_cr_lf_leaves_the_lf_in_the_next_name", "a\r\r\nb\r\n", { "\nb", "a" } },
    { "lf_only_gives_nothing", "a.dll\nb.dll\nc.dll\n", {} },
    { "nul_ends_the_data", Bytes("a.dll\r\nb.d\0ll\r\nc.dll\r\n"), { "a.dll" } },
    { "nul_right_after_cr_ends_the_data", Bytes("a.dll\r\0b.dll\r\n"), { "a.dll" } },
    { "nul_at_start", Bytes("\0a.dll\r\n"), {} },
    { "cr_as_last_byte_ends_the_data", "b.dll\r\na.dll\r", { "a.dll", "b.dll" } },
    { "empty_file", "", {} },
    { "line_of_100_kept_whole", s100 + "\r\nz\r\n", { s100, "z" } },
    { "line_of_255_kept_whole", "z\r\n" + s255 + "\r\n", { s255, "z" } },
    { "line_of_256_dropped_whole", s256 + "\r\nz\r\n", { "z" } },
    { "line_of_400_dropped_whole", "a\r\n" + s400 + "\r\nz\r\n", { "a", "z" } },
    { "long_line_at_the_end_dropped", "a\r\n" + s400 + "\r", { "a" } },
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ListContents : public ListReader, public ::testing::WithParamInterface<ReadCase> {};

} // namespace

TEST_P(ListContents, GiveTheseEntries)
{
    const ReadCase& c = GetParam();
    ASSERT_TRUE(Write_List(c.sBytes));
    const std::string sExpectedDir = dir.Path() + "\\";
    // Given with and without its closing backslash, the directory must lead to the same records,
    // each with exactly one.
    for (const std::string& sGiven : { dir.Path(), sExpectedDir })
    {
        int nResult = Read_Uninstall_List(sGiven.c_str());
        ASSERT_NE(UnlinkFiles, nullptr) << "given " << sGiven;
        EXPECT_EQ(nResult, static_cast<int>(c.names.size())) << "given " << sGiven;
        EXPECT_EQ(UnlinkFiles->nUsed, nResult);
        EXPECT_EQ(UnlinkFiles->nGrowBy, 1);
        EXPECT_TRUE(UnlinkFiles->bNoDuplicates);
        EXPECT_EQ(Names(sExpectedDir), c.names) << "given " << sGiven;
        // Without this the second round could not tell a new vector from the first one.
        Forget_Vector();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ListContents, ::testing::ValuesIn(readCases), Named_Case<ReadCase>);

TEST_F(ListReader, MissingListLeavesTheVectorAbsent)
{
    // Nothing is deleted between these calls, so a vector made by one of them would still be seen
    // by the check after it. No list may exist here yet.
    EXPECT_EQ(Read_Uninstall_List(dir.Path().c_str()), 0);
    EXPECT_EQ(UnlinkFiles, nullptr);
    EXPECT_EQ(Read_Uninstall_List((dir / "no such dir").c_str()), 0);
    EXPECT_EQ(UnlinkFiles, nullptr);
    EXPECT_EQ(Read_Uninstall_List(""), 0);
    EXPECT_EQ(UnlinkFiles, nullptr);
    EXPECT_EQ(Read_Uninstall_List(nullptr), 0);
    EXPECT_EQ(UnlinkFiles, nullptr);
    // A file of another name is not the list.
    ASSERT_TRUE(Write_File(dir / "Sweepnet.RM", "a.dll\r\n"));
    EXPECT_EQ(Read_Uninstall_List(dir.Path().c_str()), 0);
    EXPECT_EQ(UnlinkFiles, nullptr);
}

TEST_F(ListReader, ListThatCannotBeOpenedLeavesTheVectorEmpty)
{
    ASSERT_TRUE(Write_List("a.dll\r\n"));
    // Share mode 0 makes every other open fail while this handle lives, although the file can
    // still be found by name. That separates this case from a missing list: the vector is made,
    // but stays empty.
    HANDLE hLock = CreateFileA((dir / "Sweepnet.RML").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Read_Uninstall_List(dir.Path().c_str()), 0);
    CloseHandle(hLock);
    ASSERT_NE(UnlinkFiles, nullptr);
    EXPECT_EQ(UnlinkFiles->nUsed, 0);
    EXPECT_EQ(UnlinkFiles->nCapacity, 0);
    EXPECT_EQ(UnlinkFiles->nGrowBy, 1);
}

TEST_F(ListReader, DirectoryNamedLikeTheListLeavesTheVectorEmpty)
{
    // A directory can be found under the list's name, but CreateFile refuses it without
    // FILE_FLAG_BACKUP_SEMANTICS, so it ends like a locked list rather than a missing one.
    ASSERT_TRUE(CreateDirectoryA((dir / "Sweepnet.RML").c_str(), nullptr));
    EXPECT_EQ(Read_Uninstall_List(dir.Path().c_str()), 0);
    ASSERT_NE(UnlinkFiles, nullptr);
    EXPECT_EQ(UnlinkFiles->nUsed, 0);
}

TEST_F(ListReader, EmptyListLeavesTheVectorEmpty)
{
    ASSERT_TRUE(Write_List(""));
    EXPECT_EQ(Read_Uninstall_List(dir.Path().c_str()), 0);
    ASSERT_NE(UnlinkFiles, nullptr);
    EXPECT_EQ(UnlinkFiles->nUsed, 0);
    EXPECT_EQ(UnlinkFiles->nCapacity, 0);
}

TEST_F(ListReader, ASecondReadReplacesTheVector)
{
    ASSERT_TRUE(Write_List("a\r\n"));
    // The first vector stays in place for the second call. If that added to it instead of
    // replacing it, the result would be 3 with "a" among the names.
    ASSERT_EQ(Read_Uninstall_List(dir.Path().c_str()), 1);
    ASSERT_TRUE(Write_List("b\r\nc\r\n"));
    EXPECT_EQ(Read_Uninstall_List(dir.Path().c_str()), 2);
    EXPECT_EQ(Names(dir.Path() + "\\"), (std::vector<std::string>{ "b", "c" }));
}

namespace {

std::wstring Extended(const std::string& sPath)
{
    return L"\\\\?\\" + std::wstring(sPath.begin(), sPath.end());
}

} // namespace

// The directory, a backslash and "Sweepnet.RML" must fit 259 characters.
TEST_F(ListReader, DirectoryTooLongForThePathGivesNothing)
{
    struct LongCase
    {
        size_t nLength;
        bool bTrailingBackslash;
        bool bFits;
    };
    // nLength counts the trailing backslash. The list's name has 12 characters: 246 + 1 + 12 = 259
    // fits and 247 + 1 + 12 = 260 does not; with the backslash already given, 247 + 12 = 259 fits
    // and 248 + 12 = 260 does not.
    const LongCase cases[] = {
        { 246, false, true }, { 247, false, false }, { 247, true, true }, { 248, true, false },
    };
    for (const LongCase& c : cases)
    {
        // What is left for the directory's own name after the scratch path, the backslash joining
        // them and a trailing one. With a scratch path of 40 characters the first case gives 246 -
        // 40 - 1 = 205. The arithmetic is unsigned, so the scratch path has to be shorter than the
        // smallest nLength.
        size_t nNameLength = c.nLength - dir.Path().size() - 1 - (c.bTrailingBackslash ? 1 : 0);
        std::string sLongDir = dir / std::string(nNameLength, 'd');
        ASSERT_TRUE(CreateDirectoryW(Extended(sLongDir).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        std::wstring sList = Extended(sLongDir + "\\Sweepnet.RML");
        HANDLE hFile = CreateFileW(sList.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
        DWORD dwWritten;
        WriteFile(hFile, "a.dll\r\n", 7, &dwWritten, nullptr);
        CloseHandle(hFile);

        std::string sGiven = sLongDir + (c.bTrailingBackslash ? "\\" : "");
        ASSERT_EQ(sGiven.size(), c.nLength);
        int nResult = Read_Uninstall_List(sGiven.c_str());
        if (c.bFits)
        {
            EXPECT_EQ(nResult, 1) << "length " << c.nLength;
            EXPECT_EQ(Names(sLongDir + "\\"), std::vector<std::string>{ "a.dll" });
        }
        else
        {
            EXPECT_EQ(nResult, 0) << "length " << c.nLength;
            EXPECT_EQ(UnlinkFiles, nullptr) << "length " << c.nLength;
        }
        Forget_Vector();
        DeleteFileW(sList.c_str());
        RemoveDirectoryW(Extended(sLongDir).c_str());
    }
}

namespace {

// Names with many repeats and shared beginnings, in a fixed pseudo-random order.
std::vector<std::string> Shuffled_Names(size_t nCount, size_t nDistinct, unsigned nSeed)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < nCount; ++i)
    {
        // A linear congruential step; unsigned overflow wraps, so a seed gives the same names on
        // each run. The shift drops the low bits, which repeat with short periods.
        nSeed = nSeed * 1103515245u + 12345u;
        size_t n = (nSeed >> 8) % nDistinct;
        // The name depends on n alone, so at most nDistinct different names arise: 14 gives "x14",
        // 15 gives "File15.DLL" and 16 gives "File16.dll".
        names.push_back(n % 7 == 0 ? std::string() + "x" + std::to_string(n) : "File" + std::to_string(n) + (n % 3 ? ".dll" : ".DLL"));
    }
    return names;
}

// Each name gets its CR LF, the last one too, since the reader drops a final name without CR.
std::string As_List(const std::vector<std::string>& names)
{
    std::string sBytes;
    for (const std::string& sName : names)
        sBytes += sName + "\r\n";
    return sBytes;
}

} // namespace

// The vector must end as one Sorted_Add per line, in file order, leaves it:
// the same records in the same slots and the same capacity.
TEST_F(ListReader, EndsLikeOneSortedAddPerLine)
{
    for (unsigned nSeed : { 1u, 2u, 3u })
    {
        std::vector<std::string> names = Shuffled_Names(400, 150, nSeed);
        names.push_back("");
        names.insert(names.begin() + 17, "");
        // Names that are the beginnings of others, and bytes above 0x7F.
        names.insert(names.begin() + 5 * nSeed, { "ab", "a", "abc\x80", "abc\xff", "abc", "\xe9t\xe9.dll", "ab", "A",
                                                  "abc\x80", "File1", "File1.dl" });
        ASSERT_TRUE(Write_List(As_List(names)));

        FileEntryVector expected;
        // Set before the first add, so that this vector grows by the same step as the reader's and
        // the capacities can be compared.
        expected.nGrowBy = 1;
        for (const std::string& sName : names)
        {
            FileEntry entry;
            memset(&entry, 0, sizeof(entry));
            strcpy(entry.szDirectory, (dir.Path() + "\\").c_str());
            strcpy(entry.szFileName, sName.c_str());
            expected.Sorted_Add(entry);
        }

        int nResult = Read_Uninstall_List(dir.Path().c_str());
        ASSERT_NE(UnlinkFiles, nullptr);
        EXPECT_EQ(nResult, expected.nUsed) << "seed " << nSeed;
        EXPECT_EQ(UnlinkFiles->nCapacity, expected.nCapacity) << "seed " << nSeed;
        EXPECT_TRUE(UnlinkFiles->Is_Equal(expected)) << "seed " << nSeed;
        Names(dir.Path() + "\\");
        Forget_Vector();
    }
}

TEST_F(ListReader, TenThousandNamesInAnyOrderComeOutSortedOnce)
{
    std::vector<std::string> names = Shuffled_Names(12000, 10000, 99);
    // 7919 and 10000 share no factor, so i * 7919 % 10000 takes each value from 0 to 9999 once, in
    // scattered order: 0, 7919, 5838 and so on. The largest product, about 79 million, fits an
    // int. The letter n keeps these names apart from the "x" and "File" ones.
    for (int i = 0; i < 10000; ++i)
        names.push_back("n" + std::to_string(i * 7919 % 10000));
    ASSERT_TRUE(Write_List(As_List(names)));

    // The set both drops repeats and sorts by byte value, the order asked of the reader: "n10"
    // comes before "n2".
    std::set<std::string> distinct(names.begin(), names.end());
    std::vector<std::string> sorted(distinct.begin(), distinct.end());

    DWORD dwStart = GetTickCount();
    int nResult = Read_Uninstall_List(dir.Path().c_str());
    DWORD dwElapsed = GetTickCount() - dwStart;
    RecordProperty("read_ms", static_cast<int>(dwElapsed));
    EXPECT_EQ(nResult, static_cast<int>(sorted.size()));
    EXPECT_EQ(Names(dir.Path() + "\\"), sorted);
}

// --- ListFile

namespace {

class ListFileTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The prefixes are globals that ListFile::Open puts in front of a name; left set, they
        // would misdirect the files of later tests.
        szOpenPrefix[0] = '\0';
        szRetryPrefix[0] = '\0';
    }
    ScratchDir dir;
};

} // namespace

TEST_F(ListFileTest, ReadsTheWholeFileAsOneBlock)
{
    // The length is given because the NUL would otherwise end the string after 8 bytes: 3 + 2 + 3
    // + 1 + 5 = 14.
    const std::string sBytes("one\r\ntwo\0three", 14);
    ASSERT_TRUE(Write_File(dir / "list", sBytes));
    ListFile file;
    ASSERT_TRUE(file.Open((dir / "list").c_str(), ListFile::MODE_READ));
    EXPECT_TRUE(file.Is_Open());
    EXPECT_EQ(file.Size(), 14);
    char buffer[32];
    // A known fill, so that buffer[14] shows whether Read wrote past the 14 bytes asked for.
    memset(buffer, 0x5A, sizeof(buffer));
    EXPECT_EQ(file.Read(buffer, 14), 14);
    EXPECT_EQ(std::string(buffer, 14), sBytes);
    EXPECT_EQ(buffer[14], 0x5A);
    EXPECT_EQ(file.Read(buffer, 1), 0) << "nothing left";
    EXPECT_EQ(file.Read(buffer, 0), 0);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Is_Open());
    EXPECT_FALSE(file.Close()) << "closed twice";
    EXPECT_EQ(file.Size(), -1);
    EXPECT_EQ(file.Read(buffer, 1), 0);
}

TEST_F(ListFileTest, ShortReadGivesZero)
{
    ASSERT_TRUE(Write_File(dir / "list", "abc"));
    ListFile file;
    ASSERT_TRUE(file.Open((dir / "list").c_str(), ListFile::MODE_READ));
    char buffer[8];
    // Three bytes are there and four are asked for: the answer is 0, not 3. Read is all or
    // nothing, so a caller has to ask for no more than what is left.
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_TRUE(file.Close());
}

TEST_F(ListFileTest, ClosedFileAnswersNothing)
{
    ListFile file;
    EXPECT_FALSE(file.Is_Open());
    EXPECT_EQ(file.Size(), -1);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.Open((dir / "missing").c_str(), ListFile::MODE_READ));
    EXPECT_FALSE(file.Is_Open());
    EXPECT_EQ(file.Size(), -1);
}

struct ModeCase
{
    const char* szName;
    int nMode;
    bool bFileExists;
    bool bOpens;
    int nSizeAfterOpen;
    std::string sContentAfter;      // on disk after Close; "-" for no file
};

// Modes 0 and 2 need an existing file and keep its bytes, 1 and 4 leave an empty one, 3 keeps or
// creates. Numbers outside 0 to 4 are refused before the file is touched, as "hello" is still
// there afterwards.
const ModeCase modeCases[] = {
    { "read_existing", 0, true, true, 5, "hello" },
    { "read_missing", 0, false, false, -1, "-" },
    { "write_empties", 1, true, true, 0, "" },
    { "write_creates", 1, false, true, 0, "" },
    { "update_keeps", 2, true, true, 5, "hello" },
    { "update_missing", 2, false, false, -1, "-" },
    { "append_keeps", 3, true, true, 5, "hello" },
    { "append_creates", 3, false, true, 0, "" },
    { "create_update_empties", 4, true, true, 0, "" },
    { "mode_below_table", -1, true, false, -1, "hello" },
    { "mode_above_table", 5, true, false, -1, "hello" },
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ListFileModes : public ListFileTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ListFileModes, OpenAsTheTableSays)
{
    const ModeCase& c = GetParam();
    const std::string sPath = dir / "file";
    if (c.bFileExists)
    {
        ASSERT_TRUE(Write_File(sPath, "hello"));
    }
    ListFile file;
    EXPECT_EQ(file.Open(sPath.c_str(), c.nMode), c.bOpens);
    EXPECT_EQ(file.Is_Open(), c.bOpens);
    EXPECT_EQ(file.Size(), c.nSizeAfterOpen);
    EXPECT_EQ(file.Close(), c.bOpens);
    std::string sContent;
    if (!Read_File(sPath, &sContent))
        sContent = "-";
    EXPECT_EQ(sContent, c.sContentAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, ListFileModes, ::testing::ValuesIn(modeCases), Named_Case<ModeCase>);

TEST_F(ListFileTest, OpenWhileOpenKeepsTheFirstFile)
{
    ASSERT_TRUE(Write_File(dir / "first", "first"));
    ASSERT_TRUE(Write_File(dir / "second", "2"));
    ListFile file;
    ASSERT_TRUE(file.Open((dir / "first").c_str(), ListFile::MODE_READ));
    // The refusal must cost nothing: size 5 and the text "first" show that the object still holds
    // its first file, where the second has only one byte.
    EXPECT_FALSE(file.Open((dir / "second").c_str(), ListFile::MODE_READ));
    EXPECT_EQ(file.Size(), 5);
    char buffer[5];
    EXPECT_EQ(file.Read(buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "first");
    EXPECT_TRUE(file.Close());
}

TEST_F(ListFileTest, PrefixesGoInFrontOfTheName)
{
    ASSERT_TRUE(Write_File(dir / "list", "abc"));
    ListFile file;
    strcpy(szOpenPrefix, (dir.Path() + "\\").c_str());
    ASSERT_TRUE(file.Open("list", ListFile::MODE_READ)) << "first attempt with the open prefix";
    EXPECT_EQ(file.Size(), 3);
    EXPECT_TRUE(file.Close());

    // This directory does not exist, so the first attempt fails and only the retry prefix can
    // reach the list.
    strcpy(szOpenPrefix, (dir / "nowhere\\").c_str());
    strcpy(szRetryPrefix, (dir.Path() + "\\").c_str());
    ASSERT_TRUE(file.Open("list", ListFile::MODE_READ)) << "second attempt with the retry prefix";
    EXPECT_EQ(file.Size(), 3);
    EXPECT_TRUE(file.Close());

    strcpy(szRetryPrefix, (dir / "elsewhere\\").c_str());
    EXPECT_FALSE(file.Open("list", ListFile::MODE_READ));
}

TEST_F(ListFileTest, NameTooLongWithItsPrefixIsNotCutAndOpened)
{
    // The first 259 characters of prefix and name together name a file that
    // exists; the whole text does not fit and must open nothing.
    const std::string sPrefix = dir / "a";
    // The prefix has no closing backslash, so the joined text is one long file name in the scratch
    // directory, and cutting it at 259 characters still gives a valid name, that of sCut.
    const std::string sFile(300, 'x');
    const std::string sCut = (sPrefix + sFile).substr(0, 259);
    ASSERT_TRUE(Write_File(sCut, "cut"));
    strcpy(szOpenPrefix, sPrefix.c_str());
    ListFile file;
    EXPECT_FALSE(file.Open(sFile.c_str(), ListFile::MODE_READ));
    EXPECT_FALSE(file.Is_Open());
    DeleteFileA(sCut.c_str());
}
