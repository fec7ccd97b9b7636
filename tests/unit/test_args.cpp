// The command-line argument table.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "args.h"

namespace {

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

const std::string s79(79, 'a');
const std::string s80(80, 'b');
const std::string s200(200, 'c');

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

INSTANTIATE_TEST_SUITE_P(Table, ArgumentSplit, ::testing::ValuesIn(splitCases),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.szName; });

TEST(ArgumentTable, LongTokensKeepTheirFirst79CharactersAndTheNextTokenIsRead)
{
    for (const std::string& sLong : { s80, s200 })
    {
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
    memset(&block, 0x5A, sizeof(block));
    ArgumentTable* pTable = new (block.table) ArgumentTable(nullptr, "t1 t2 t3 t4 t5 t6 t7 t8 t9 t10 t11 t12");
    EXPECT_EQ(pTable->Get_Count(), 10);
    EXPECT_STREQ(pTable->Get_Argument(9), "t9");
    pTable->~ArgumentTable();
    for (char c : block.before)
        ASSERT_EQ(c, 0x5A);
    for (char c : block.after)
        ASSERT_EQ(c, 0x5A);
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
        DWORD n = GetShortPathNameA(szModule, szShort, sizeof(szShort));
        EXPECT_STREQ(table.Get_Argument(0), n > 0 && n < 80 ? szShort : "");
    }
    EXPECT_STREQ(table.Get_Argument(1), "some other name.exe");
}
