// The registry text reader both programs share: what it takes of a value
// of each shape, under each rule for a value that fills the buffer, and the
// subkey counter beside it.
#include <gtest/gtest.h>

#include <string.h>

#include <ostream>
#include <string>

#include "cases.h"
#include "files.h"
#include "keys.h"
#include "paths.h"
#include "registry.h"

namespace {

// Lies under the current user, and both the fixture and the subkey test delete it whole, so
// nothing lasting may be kept there.
const char SCRATCH_KEY[] = "Software\\SweepnetValueTest";

struct ValueCase
{
    const char* szName;
    DWORD dwType;               // REG_NONE: the value is not written
    // Its size() is passed to the registry as it is, so a row that wants a terminator has to add
    // '\0' itself.
    std::string sData;          // written as it stands, with no terminator added
    FullValueRule eRule;
    bool bRead;
    // Also compared when the read fails: the buffer must then hold an empty text, not leftovers.
    std::string sExpected;
};

const std::string sFull(PATH_SIZE, 'f');
// One character fewer than sFull and a terminator in the last byte, so both fill the buffer
// exactly and differ in that byte alone.
const std::string sFullTerminated = std::string(PATH_SIZE - 1, 'f') + '\0';
// Five characters, the terminator and PATH_SIZE - 6 more add up to PATH_SIZE again: full, with a
// terminator inside but none at the end.
const std::string sFullWithInnerTerminator = std::string("C:\\In") + '\0' + std::string(PATH_SIZE - 6, 'x');

// The two rules part only for a value that fills the buffer. One wants the terminator in the last
// byte, the other accepts it anywhere, so the same bytes with an inner terminator count as missing
// under the first and read as C:\In under the second.
const ValueCase valueCases[] = {
    { "terminated_text", REG_SZ, std::string("C:\\Quilan") + '\0', FULL_VALUE_ENDS_WITH_TERMINATOR, true, "C:\\Quilan" },
    { "unterminated_binary_gets_a_terminator", REG_BINARY, "C:\\Quilan", FULL_VALUE_ENDS_WITH_TERMINATOR, true, "C:\\Quilan" },
    { "text_ends_at_its_first_terminator", REG_BINARY, std::string("C:\\A") + '\0' + "B",
      FULL_VALUE_ENDS_WITH_TERMINATOR, true, "C:\\A" },
    { "empty_value_is_an_empty_text", REG_BINARY, "", FULL_VALUE_ENDS_WITH_TERMINATOR, true, "" },
    { "missing_value", REG_NONE, "", FULL_VALUE_ENDS_WITH_TERMINATOR, false, "" },
    { "missing_value_under_the_launchers_rule", REG_NONE, "", FULL_VALUE_HOLDS_TERMINATOR, false, "" },
    { "259_characters_and_terminator_fill_the_buffer", REG_SZ, sFullTerminated,
      FULL_VALUE_ENDS_WITH_TERMINATOR, true, std::string(PATH_SIZE - 1, 'f') },
    { "longer_than_the_buffer", REG_SZ, sFull + "ff" + '\0', FULL_VALUE_ENDS_WITH_TERMINATOR, false, "" },
    { "longer_than_the_buffer_under_the_launchers_rule", REG_SZ, sFull + "ff" + '\0',
      FULL_VALUE_HOLDS_TERMINATOR, false, "" },
    { "full_without_terminator", REG_BINARY, sFull, FULL_VALUE_ENDS_WITH_TERMINATOR, false, "" },
    { "full_without_terminator_under_the_launchers_rule", REG_BINARY, sFull, FULL_VALUE_HOLDS_TERMINATOR, false, "" },
    { "full_with_an_inner_terminator_counts_as_missing", REG_BINARY, sFullWithInnerTerminator,
      FULL_VALUE_ENDS_WITH_TERMINATOR, false, "" },
    { "full_with_an_inner_terminator_is_read_to_it_under_the_launchers_rule", REG_BINARY,
      sFullWithInnerTerminator, FULL_VALUE_HOLDS_TERMINATOR, true, "C:\\In" },
    { "number_is_read_as_its_bytes", REG_DWORD, std::string("AB\0\0", 4), FULL_VALUE_ENDS_WITH_TERMINATOR, true, "AB" },
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.szName;
}

class TextValue : public ::testing::TestWithParam<ValueCase>
{
protected:
    void SetUp() override { Delete_Tree(HKEY_CURRENT_USER, SCRATCH_KEY); }
    void TearDown() override { Delete_Tree(HKEY_CURRENT_USER, SCRATCH_KEY); }
};

} // namespace

TEST_P(TextValue, ReadsWhatFitsAndNothingCut)
{
    const ValueCase& c = GetParam();
    HKEY hKey;
    // The key is created in every row, so the missing_value rows test an absent value in a key
    // that exists.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SCRATCH_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    if (c.dwType != REG_NONE)
    {
        ASSERT_EQ(RegSetValueExA(hKey, "Value", 0, c.dwType, reinterpret_cast<const BYTE*>(c.sData.data()),
                                 static_cast<DWORD>(c.sData.size())),
                  ERROR_SUCCESS);
    }
    char szText[PATH_SIZE];
    // A filler without any terminator: the one looked for below can come only from the reader.
    memset(szText, '?', sizeof(szText));
    bool bRead = Read_Text_Value(hKey, "Value", szText, c.eRule);
    RegCloseKey(hKey);
    EXPECT_EQ(bRead, c.bRead);
    // Has to be an ASSERT and come first, because building a std::string from an unterminated
    // buffer would read past its end.
    ASSERT_NE(memchr(szText, '\0', sizeof(szText)), nullptr) << "the buffer always holds a text";
    EXPECT_EQ(std::string(szText), c.sExpected);
}

INSTANTIATE_TEST_SUITE_P(Table, TextValue, ::testing::ValuesIn(valueCases), Named_Case<ValueCase>);

TEST(SubkeyCount, CountsOwnSubkeysAndLeavesTheCountAloneOnAFailure)
{
    // A plain TEST has no fixture to clear the key, so it is deleted here and again at the end.
    Delete_Tree(HKEY_CURRENT_USER, SCRATCH_KEY);
    const std::string sKey = SCRATCH_KEY;
    // Creates One on the way to Deeper. With Two that makes two direct subkeys, while Deeper and
    // the value must not be counted.
    ASSERT_TRUE(Create_Key(HKEY_CURRENT_USER, sKey + "\\One\\Deeper"));
    ASSERT_TRUE(Create_Key(HKEY_CURRENT_USER, sKey + "\\Two"));
    ASSERT_TRUE(Set_String(HKEY_CURRENT_USER, sKey, "NotAKey", "value"));
    HKEY hKey;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SCRATCH_KEY, 0, KEY_READ, &hKey), ERROR_SUCCESS);
    DWORD dwCount = 99;
    // The overload that takes an open key and fills a DWORD, not the one that takes a key name and
    // returns the count.
    EXPECT_EQ(Subkey_Count(hKey, &dwCount), ERROR_SUCCESS);
    EXPECT_EQ(dwCount, 2u) << "values and deeper levels do not count";
    RegCloseKey(hKey);

    dwCount = 99;
    // A null handle forces the failure; the 99 set just before must survive, so a caller's
    // starting value stays in force.
    EXPECT_NE(Subkey_Count(nullptr, &dwCount), ERROR_SUCCESS);
    EXPECT_EQ(dwCount, 99u);
    Delete_Tree(HKEY_CURRENT_USER, SCRATCH_KEY);
}

// Each view read back through the flags given: on a 64-bit prefix (one that
// has SysWOW64) the program's own view names the 32-bit Program Files and
// the second the 64-bit one; a 32-bit prefix has one view only.
TEST(RegistryViews, ReadTheProgramFilesOfEachView)
{
    const bool b64BitPrefix = Is_64_Bit_Windows();
    // Indexed like samViews: entry 0 is the program's own view, entry 1 is read only when a second
    // view exists.
    const char* const expected[] = { b64BitPrefix ? "C:\\Program Files (x86)" : "C:\\Program Files",
                                     "C:\\Program Files" };

    REGSAM samViews[2];
    // Only the first nViews entries of the array are used afterwards; on a 32-bit prefix the
    // second one is left unread.
    int nViews = Registry_Views(samViews);
    ASSERT_EQ(nViews, b64BitPrefix ? 2 : 1);
    for (int i = 0; i < nViews; ++i)
    {
        HKEY hKey;
        // The view flag is combined with the access right, and that alone decides which of the two
        // copies of this key is opened.
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                                KEY_QUERY_VALUE | samViews[i], &hKey),
                  ERROR_SUCCESS)
            << "view " << i;
        char szValue[PATH_SIZE];
        EXPECT_TRUE(Read_Text_Value(hKey, "ProgramFilesDir", szValue, FULL_VALUE_ENDS_WITH_TERMINATOR));
        RegCloseKey(hKey);
        EXPECT_STRCASEEQ(szValue, expected[i]) << "view " << i;
    }
}
