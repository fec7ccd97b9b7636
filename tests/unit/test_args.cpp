// The command-line argument table.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "args.h"
#include "cases.h"
#include "files.h"
#include "process.h"

namespace {

// Slot 0 holds the module path and not a token of the command line, so the loop starts at 1. A
// table with a count of 1 therefore gives an empty list.
std::vector<std::string> Tokens_Of(const ArgumentTable& table)
{
    std::vector<std::string> tokens;
    for (int i = 1; i < table.Get_Count(); ++i)
        tokens.push_back(table.Get_Argument(i));
    return tokens;
}

struct SplitCase
{
    const char* szName;
    std::string sCommandLine;
    std::vector<std::string> tokens;
};

// These stand above splitCases because that table builds a command line from s79 during
// initialisation, which runs in order within a source file. 79 characters is the longest token
// kept whole, and 80 the first length that gets cut.
const std::string s79(79, 'a');
const std::string s80(80, 'b');
const std::string s200(200, 'c');

// Only a blank separates. A quote opens a quoted token only at the token's start, and the closing
// quote ends the token even with no blank after it, so "a b"c d gives a b, c and d. Inside ab"cd
// the quote is plain text, and the blank after it still separates. A backslash escapes nothing,
// and without a closing quote the token runs to the end of the line.
const SplitCase splitCases[] = {
    { "empty", "", {} },
    { "all_spaces", "     ", {} },
    { "quoted_program_path", "\"C:\\Program Files\\Hopstart.exe\"", { "C:\\Program Files\\Hopstart.exe" } },
    { "path_and_switch", "\"C:\\P Q\\x.exe\" /v", { "C:\\P Q\\x.exe", "/v" } },
    { "several_spaces", "a    b  c", { "a", "b", "c" } },
    { "tab_does_not_separate", "a\tb c", { "a\tb", "c" } },
    { "quoted_then_text", "\"a b\"c d", { "a b", "c", "d" } },
    { "empty_quotes", "x \"\" y", { "x", "", "y" } },
    { "quote_inside_plain", "ab\"cd ef\" g", { "ab\"cd", "ef\"", "g" } },
    { "unmatched_quote", "x \"rest of  text", { "x", "rest of  text" } },
    { "backslashes_kept", "C:\\a\\ \\\"q", { "C:\\a\\", "\\\"q" } },
    { "token_of_79", s79 + " next", { s79, "next" } },
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ArgumentSplit : public ::testing::TestWithParam<SplitCase> {};

} // namespace

TEST_P(ArgumentSplit, GivesTheTokensInOrder)
{
    const SplitCase& c = GetParam();
    ArgumentTable table(nullptr, c.sCommandLine.c_str());
    EXPECT_EQ(Tokens_Of(table), c.tokens) << "command line [" << c.sCommandLine << "]";
    EXPECT_EQ(table.Get_Count(), static_cast<int>(c.tokens.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ArgumentSplit, ::testing::ValuesIn(splitCases), Named_Case<SplitCase>);

TEST(ArgumentTable, LongTokensKeepTheirFirst79CharactersAndTheNextTokenIsRead)
{
    for (const std::string& sLong : { s80, s200 })
    {
        // prog, the long token and after are three tokens, so with slot 0 the count is 4. This
        // shows that the cut-off rest, 1 character of s80 or 121 of s200, is skipped and not read
        // as a further token.
        std::string sLine = "prog " + sLong + " after";
        ArgumentTable table(nullptr, sLine.c_str());
        ASSERT_EQ(table.Get_Count(), 4);
        EXPECT_EQ(std::string(table.Get_Argument(2)), sLong.substr(0, 79));
        EXPECT_EQ(std::string(table.Get_Argument(3)), "after");
    }
}

TEST(ArgumentTable, MoreThanNineTokensFillTheTableAndNothingBeyond)
{
    // The table sits inside a guarded block, so a write past its end shows.
    struct Guarded
    {
        char before[64];
        alignas(ArgumentTable) unsigned char table[sizeof(ArgumentTable)];
        char after[64];
    } block;
    // The fill 0x5A is 90, which fits a char whether signed or not, so the comparisons below hold
    // either way. Of the twelve tokens, nine join slot 0 to make the count of 10; t10 to t12 are
    // dropped.
    memset(&block, 0x5A, sizeof(block));
    ArgumentTable* pTable = new (block.table) ArgumentTable(nullptr, "t1 t2 t3 t4 t5 t6 t7 t8 t9 t10 t11 t12");
    EXPECT_EQ(pTable->Get_Count(), 10);
    EXPECT_STREQ(pTable->Get_Argument(9), "t9");
    // An object built in raw storage needs its destructor called by hand. The guards are checked
    // only afterwards, so writes by the destructor are covered too.
    pTable->~ArgumentTable();
    for (char c : block.before)
        ASSERT_EQ(c, 0x5A);
    for (char c : block.after)
        ASSERT_EQ(c, 0x5A);
}

TEST(ArgumentTable, UnusedSlotsAreZeroAndDestructionClearsEverything)
{
    alignas(ArgumentTable) unsigned char storage[sizeof(ArgumentTable)];
    memset(storage, 0x5A, sizeof(storage));
    ArgumentTable* pTable = new (storage) ArgumentTable(nullptr, "prog /a \"b c\"");
    ASSERT_EQ(pTable->Get_Count(), 4);
    for (int i = 0; i < ArgumentTable::SLOT_COUNT; ++i)
    {
        const char* szSlot = pTable->Get_Argument(i);
        size_t nLength = strnlen(szSlot, ArgumentTable::SLOT_SIZE);
        ASSERT_LT(nLength, static_cast<size_t>(ArgumentTable::SLOT_SIZE)) << "slot " << i << " is terminated";
        // A used slot is checked from its terminator on, an unused one from its first character.
        // For slot 3, b c, the characters from 3 to the slot's end must be zero.
        size_t nFrom = i < pTable->Get_Count() ? nLength : 0;
        for (size_t j = nFrom; j < ArgumentTable::SLOT_SIZE; ++j)
            ASSERT_EQ(szSlot[j], '\0') << "slot " << i << " character " << j;
    }
    EXPECT_STREQ(pTable->Get_Argument(3), "b c");

    // What the destructor left, read from the storage as bytes: the count
    // is -1 and every character of every slot is zero. The count comes
    // first, the slots right after it.
    size_t nSlots = reinterpret_cast<const unsigned char*>(pTable->Get_Argument(0)) - storage;
    // The offset is measured while the object still lives, since Get_Argument must not be called
    // after the destructor. The byte checks below depend on this layout.
    ASSERT_EQ(nSlots, sizeof(int));
    pTable->~ArgumentTable();
    const volatile unsigned char* pBytes = storage;
    int nCount;
    unsigned char counted[sizeof(nCount)];
    for (size_t i = 0; i < sizeof(counted); ++i)
        counted[i] = pBytes[i];
    memcpy(&nCount, counted, sizeof(nCount));
    EXPECT_EQ(nCount, -1);
    for (size_t i = nSlots; i < nSlots + ArgumentTable::SLOT_COUNT * ArgumentTable::SLOT_SIZE; ++i)
        ASSERT_EQ(pBytes[i], 0) << "byte " << i - nSlots << " of the slots";
}

TEST(ArgumentTable, SlotZeroIsTheModulePathFromTheSystem)
{
    char szModule[MAX_PATH];
    GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    ArgumentTable table(nullptr, "\"some other name.exe\" /x");
    if (strlen(szModule) < 80)
        EXPECT_STREQ(table.Get_Argument(0), szModule);
    else
    {
        // A long path arrives in its short form, or not at all.
        char szShort[MAX_PATH];
        // GetShortPathNameA returns the length without the terminator, 0 on failure, or the needed
        // size when the buffer is too small. Only 1 to 79 fits; otherwise slot 0 is expected
        // empty, not cut.
        DWORD n = GetShortPathNameA(szModule, szShort, sizeof(szShort));
        EXPECT_STREQ(table.Get_Argument(0), n > 0 && n < 80 ? szShort : "");
    }
    EXPECT_STREQ(table.Get_Argument(1), "some other name.exe");
}

namespace {

// Slot 0 of a copy of this program run from a deep directory. The parent
// makes the directory, copies itself there and runs the copy on this same
// test with the slot it expects in EXPECTED_SLOT0, after a prefix so that
// an empty slot is still a value.
const char EXPECTED_SLOT0[] = "SWEEPNET_EXPECTED_SLOT0";
const char SLOT_PREFIX[] = "slot:";

enum SlotForm
{
    AS_IS,          // the path is under 80 characters
    SHORT_FORM,     // 80 or more, its 8.3 form fits
    EMPTY           // even the 8.3 form is 80 or more
};

struct DeepCase
{
    const char* szName;
    const char* szLevel;    // the name of each directory level
    int nLevels;
    SlotForm form;
};

// The copy's own name and its backslash take 27 characters. Two levels of 28 characters with their
// backslashes add 58, so that path passes 80 wherever the scratch folder lies. Ten levels are too
// long even in short form: at 8 characters and a backslash each they take 90.
const DeepCase deepCases[] = {
    { "short_path_kept", "d", 1, AS_IS },
    { "long_path_in_short_form", "A directory with a long name", 2, SHORT_FORM },
    { "too_deep_left_empty", "Long dir x", 10, EMPTY },
};

void PrintTo(const DeepCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ModulePathSlot : public ::testing::TestWithParam<DeepCase> {};

std::string Own_Path()
{
    char szModule[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    return std::string(szModule, n);
}

// The slot and the program's path both go through this before they are compared, since one may be
// in 8.3 form. A failure or a buffer that is too small gives an empty string.
std::string Long_Form(const std::string& sPath)
{
    char szLong[MAX_PATH];
    DWORD n = GetLongPathNameA(sPath.c_str(), szLong, sizeof(szLong));
    return n > 0 && n < sizeof(szLong) ? std::string(szLong, n) : std::string();
}

} // namespace

TEST_P(ModulePathSlot, NeverNamesAnotherDirectory)
{
    // The test plays two roles: without the variable it is the parent that makes the copy, with it
    // the copy that checks its own slot 0.
    const char* szVariable = getenv(EXPECTED_SLOT0);
    if (szVariable)
    {
        ASSERT_EQ(strncmp(szVariable, SLOT_PREFIX, strlen(SLOT_PREFIX)), 0) << szVariable;
        const char* szExpected = szVariable + strlen(SLOT_PREFIX);
        // The copy: the slot is what the parent foresaw, a terminated text
        // within the slot, and when given it names this very program.
        ArgumentTable table(GetModuleHandleA(nullptr), GetCommandLineA());
        const char* szSlot = table.Get_Argument(0);
        EXPECT_LT(strnlen(szSlot, ArgumentTable::SLOT_SIZE), static_cast<size_t>(ArgumentTable::SLOT_SIZE));
        EXPECT_STREQ(szSlot, szExpected) << "running as " << Own_Path();
        if (szSlot[0] != '\0')
        {
            EXPECT_EQ(Long_Form(szSlot), Long_Form(Own_Path())) << "slot 0 names another file";
        }
        // The copy must stop here, or it would go on to make and start a further copy of itself.
        return;
    }

    const DeepCase& c = GetParam();
    ScratchDir scratch;
    std::string sDir = scratch.Path();
    for (int i = 0; i < c.nLevels; ++i)
        sDir += std::string("\\") + c.szLevel;
    ASSERT_TRUE(Make_Dirs(sDir)) << sDir;
    std::string sCopy = sDir + "\\uninstaller_unit_tests.exe";
    ASSERT_TRUE(CopyFileA(Own_Path().c_str(), sCopy.c_str(), FALSE)) << sCopy;

    char szShort[MAX_PATH];
    // The short form is asked for only once the copy exists, because the system has none for a
    // missing file.
    DWORD nShort = GetShortPathNameA(sCopy.c_str(), szShort, sizeof(szShort));
    ASSERT_GT(nShort, 0u);
    ASSERT_LT(nShort, sizeof(szShort));
    std::string sExpected;
    switch (c.form)
    {
    case AS_IS:
        ASSERT_LT(sCopy.size(), 80u) << "the case needs a path that fits as it is";
        sExpected = sCopy;
        break;
    case SHORT_FORM:
        ASSERT_GE(sCopy.size(), 80u);
        ASSERT_LT(nShort, 80u) << "the case needs a short form that fits: " << szShort;
        sExpected = szShort;
        break;
    case EMPTY:
        ASSERT_GE(sCopy.size(), 80u);
        ASSERT_LT(sCopy.size(), static_cast<size_t>(MAX_PATH));
        ASSERT_GE(nShort, 80u) << "the case needs a short form that does not fit: " << szShort;
        break;
    }

    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string sLine = "\"" + sCopy + "\" --gtest_filter=" + pInfo->test_suite_name() + "." + pInfo->name();
    SetEnvironmentVariableA(EXPECTED_SLOT0, (SLOT_PREFIX + sExpected).c_str());
    DWORD dwCode = 1;
    std::string sOutput;
    bool bEnded = Run_Capture(sLine, 60000, &dwCode, &sOutput);
    // Taken away again so that processes started by later cases do not inherit it.
    SetEnvironmentVariableA(EXPECTED_SLOT0, nullptr);
    // A filter that matches no test also ends with code 0, so the output must show that exactly
    // one test ran and passed.
    EXPECT_TRUE(bEnded && dwCode == 0 && sOutput.find("[  PASSED  ] 1 test") != std::string::npos)
        << "the copy in " << sDir << " (exit code " << dwCode << "):\n" << sOutput;
}

INSTANTIATE_TEST_SUITE_P(Deep, ModulePathSlot, ::testing::ValuesIn(deepCases), Named_Case<DeepCase>);
