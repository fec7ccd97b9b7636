// Registry cleanup: product keys, the maker's key, uninstall entries and COM
// classes, on the real registry. Where Wine's RegDeleteKeyA matters (it
// deletes a key with subkeys under win95/win98 and refuses it under nt40),
// the test runs again under a stated version.
#include <gtest/gtest.h>

#include <string.h>

#include <objbase.h>

#include <string>
#include <vector>

#include "cases.h"
#include "keys.h"
#include "process.h"
#include "regfncs.h"
#include "resource_ids.h"

namespace {

// The three product keys below all lie under this one, so deleting its tree in Remove_All takes
// them too; a product key placed elsewhere would need a Delete_Tree call of its own.
const char MAKER[] = "SOFTWARE\\Kelvarin";
const char QUILAN[] = "SOFTWARE\\Kelvarin\\QUILAN";
const char SIGNUP[] = "SOFTWARE\\Kelvarin\\Signup";
const char OTHER[] = "SOFTWARE\\Kelvarin\\Ondrel";
const char UNINSTALL[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Built at start-up from UNINSTALL. Strings at this level are initialised in the order they stand
// in the file, so a string or table that uses another has to come after it.
const std::string sUninstallQuilan = std::string(UNINSTALL) + "\\QUILAN";
const std::string sUninstallSignup = std::string(UNINSTALL) + "\\Signup";
// The name begins with QUILAN's own entry name, so a removal that matched entries by prefix would
// take it and fail the tests that expect it to stay.
const std::string sUninstallNeighbour = std::string(UNINSTALL) + "\\QUILAN Tools";
// AnUnknownProductNameRemovesNothing relies on no string having this id. A string added under 999
// would turn that test into an ordinary removal.
const UINT IDS_NOT_IN_TABLE = 999;

// The handle of the test executable itself: product names are looked up by string id through it,
// so the IDS_PRODUCT_ strings have to be linked into the test program.
HINSTANCE Instance()
{
    return GetModuleHandleA(nullptr);
}

// A class of the test's own, and keys beside it that must stay.
const CLSID TEST_CLSID = { 0x0C0FFEE1, 0x5A17, 0x4E2B, { 0x9D, 0x41, 0x7A, 0x33, 0x0B, 0x6E, 0xC2, 0x18 } };
// Must stay the text form of TEST_CLSID: the first three fields in hex, then the eight bytes split
// two and six. If the two part ways, Install_Test_Class writes one key while Remove_Com_Class is
// asked to delete another.
const char TEST_CLSID_TEXT[] = "{0C0FFEE1-5A17-4E2B-9D41-7A330B6EC218}";
const std::string sTestClsidKey = std::string("CLSID\\") + TEST_CLSID_TEXT;
// Differs from the test class in the last digit only, 9 instead of 8, so a comparison that stopped
// one character early would hit both.
const std::string sNeighbourClsidKey = "CLSID\\{0C0FFEE1-5A17-4E2B-9D41-7A330B6EC219}";
const char TEST_PROGID[] = "SweepnetTest.Gadget";
const char TEST_VERSIONED_PROGID[] = "SweepnetTest.Gadget.1";
// Shares its stem with the versioned name, and Install_Test_Class points it at the test class. Its
// survival shows that the removal goes by the names it is given, not by which keys refer to the
// class.
const char NEIGHBOUR_PROGID[] = "SweepnetTest.Gadget.2";

// Remove_Com_Classes takes no arguments, so the classes it is expected to remove are repeated here
// as text. A class added on one side has to be added on the other.
struct RealClass
{
    const char* szClsid;
    const char* szProgId;
    const char* szVersionedProgId;
};

const RealClass realClasses[] = {
    { "{8E2A61C0-3F4B-4D77-A925-1B6C0E93D482}", "Parley.Parley", "Parley.Parley.1" },
    { "{5C19E4D2-6A08-4F3E-B7D1-93A2C45E0B67}", "Wirebox.Wirebox", "Wirebox.Wirebox.1" },
    { "{2D7F0B93-C1E6-4A58-8E3B-6F04D9A1C752}", "Fetcher.Fetcher", "Fetcher.Fetcher.1" },
};

// Every test starts and ends without the keys it works on.
class RegistryCleanup : public ::testing::Test
{
protected:
    // Clearing first matters as well as clearing last: a run that was broken off never reached its
    // TearDown, and its leftovers would change the subkey counts the tests depend on.
    void SetUp() override { Remove_All(); }
    void TearDown() override { Remove_All(); }

    // Works on the real registry by fixed names, so anything registered under them on the machine
    // running the tests is lost. The results of Delete_Tree are not looked at, which lets keys a
    // test never made pass without a failure.
    static void Remove_All()
    {
        Delete_Tree(HKEY_LOCAL_MACHINE, MAKER);
        for (const std::string& s : { sUninstallQuilan, sUninstallSignup, sUninstallNeighbour })
            Delete_Tree(HKEY_LOCAL_MACHINE, s);
        // The char arrays are wrapped in std::string because a braced list in a range for needs
        // one element type, and two of the names already are strings.
        for (const std::string& s : { sTestClsidKey, sNeighbourClsidKey, std::string(TEST_PROGID),
                                      std::string(TEST_VERSIONED_PROGID), std::string(NEIGHBOUR_PROGID) })
            Delete_Tree(HKEY_CLASSES_ROOT, s);
        // These are deleted before and after each test of the fixture, though a single test
        // creates them, so no test has to tidy up after a failed assertion.
        for (const RealClass& c : realClasses)
        {
            Delete_Tree(HKEY_CLASSES_ROOT, std::string("CLSID\\") + c.szClsid);
            Delete_Tree(HKEY_CLASSES_ROOT, c.szProgId);
            Delete_Tree(HKEY_CLASSES_ROOT, c.szVersionedProgId);
        }
    }

    // An installed pair of products, as the maker's installer leaves them.
    static void Install_Both_Products()
    {
        // A failing ASSERT_TRUE returns from this helper alone. The failure is recorded, but the
        // calling test goes on, so one failed write here can be followed by further failures
        // there.
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, QUILAN, "InstallPath", "C:\\Kelvarin\\Quilan\\q.dll"));
        // Usage equals the number of subkeys made next, two here; the later tests keep to the same
        // rule by writing the size of their name lists.
        ASSERT_TRUE(Set_Dword(HKEY_LOCAL_MACHINE, QUILAN, "Usage", 2));
        ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\Ondrel"));
        ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\Tessary"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, SIGNUP, "InstallPath", "C:\\Kelvarin\\Quilan\\Signup.exe"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sUninstallQuilan, "UninstallString", "C:\\Kelvarin\\Hopstart.exe"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sUninstallSignup, "UninstallString", "C:\\Kelvarin\\Hopstart.exe"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sUninstallNeighbour, "UninstallString", "C:\\Other.exe"));
    }
};

} // namespace

// ---------------------------------------------------------------- product keys

TEST_F(RegistryCleanup, WithBothProductsTheFirstCallKeepsTheMakersKeyAndTheSecondRemovesIt)
{
    Install_Both_Products();

    // At this point Signup is still below the maker's key, so one subkey is left after QUILAN goes
    // and the maker's key has to stay.
    Remove_Product_Keys(Instance(), IDS_PRODUCT_QUILAN);
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, QUILAN));
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, SIGNUP));
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, MAKER));
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, sUninstallQuilan));
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sUninstallSignup));

    // Now Signup was the last subkey: the count falls from one to none, and the same call that
    // removes the product takes the maker's key as well.
    Remove_Product_Keys(Instance(), IDS_PRODUCT_SIGNUP);
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, SIGNUP));
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, MAKER));
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, sUninstallSignup));

    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sUninstallNeighbour)) << "another program's uninstall entry";
    // The climb has to end at the maker's key; its parent is shared with the whole system.
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, "SOFTWARE"));
}

namespace {

// Under Windows 98 RegDeleteKeyA would take the maker's key with every key
// below it, so only there does "another product stays" depend on the
// uninstaller's own count; NT refuses a key with subkeys by itself.
struct MakerCase
{
    // Becomes part of the gtest test name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* szName;
    const char* szVersion;
    bool bMakerValue;           // a value held directly in the maker's key
    bool bOtherProduct;         // another product's key below the maker's key
    bool bSignupKey;            // the product key itself
    // In the table this equals bOtherProduct in all eight rows: a subkey keeps the maker's key,
    // while values in it or a missing product key make no difference.
    bool bMakerRemains;
};

// Each situation is listed for both versions, because a wrong decision shows only under win98:
// there the deletion of a key that still holds Ondrel would succeed.
const MakerCase makerCases[] = {
    { "maker_key_holding_only_values_is_deleted_nt40", "nt40", true, false, true, false },
    { "maker_key_holding_only_values_is_deleted_win98", "win98", true, false, true, false },
    { "maker_key_holding_another_product_stays_nt40", "nt40", true, true, true, true },
    { "maker_key_holding_another_product_stays_win98", "win98", true, true, true, true },
    { "empty_maker_key_is_deleted_without_the_product_key_nt40", "nt40", false, false, false, false },
    { "empty_maker_key_is_deleted_without_the_product_key_win98", "win98", false, false, false, false },
    { "maker_key_with_another_product_stays_without_the_product_key_nt40", "nt40", false, true, false, true },
    { "maker_key_with_another_product_stays_without_the_product_key_win98", "win98", false, true, false, true },
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it has to stand in
// the same namespace as the struct. Without it a failure message would show the raw bytes of the
// case.
void PrintTo(const MakerCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Adds WithParamInterface to the fixture instead of deriving from TestWithParam, which would bring
// in a second ::testing::Test base beside the one RegistryCleanup already has.
class MakersKey : public RegistryCleanup, public ::testing::WithParamInterface<MakerCase> {};

} // namespace

TEST_P(MakersKey, GoesOnlyWhenNoSubkeyIsLeft)
{
    const MakerCase& c = GetParam();
    // The outer run does no registry work of its own: it starts this same test again under the
    // stated version and takes over its result. Without the return it would go on to repeat the
    // steps under whatever version the prefix is set to.
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under(c.szVersion));
        return;
    }
    // Made on its own first, so that the rows with every flag false still have a maker's key, an
    // empty one, to be judged.
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, MAKER));
    if (c.bMakerValue)
    {
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, MAKER, "Owner", "Kelvarin Games"));
    }
    if (c.bOtherProduct)
    {
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, OTHER, "InstallPath", "C:\\Ondrel\\o.exe"));
    }
    if (c.bSignupKey)
    {
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, SIGNUP, "InstallPath", "C:\\Kelvarin\\Signup.exe"));
    }
    // Written in all rows, also those without a product key, since the last check demands that the
    // entry goes even when there was no product key to delete.
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, sUninstallSignup));

    Remove_Product_Keys(Instance(), IDS_PRODUCT_SIGNUP);
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, SIGNUP));
    EXPECT_EQ(Key_Exists(HKEY_LOCAL_MACHINE, MAKER), c.bMakerRemains);
    // OTHER exists afterwards exactly when it was made above, which covers both loss of another
    // product and a key that should not have appeared.
    EXPECT_EQ(Key_Exists(HKEY_LOCAL_MACHINE, OTHER), c.bOtherProduct);
    if (c.bMakerRemains && c.bMakerValue)
    {
        EXPECT_TRUE(Value_Exists(HKEY_LOCAL_MACHINE, MAKER, "Owner"));
    }
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, sUninstallSignup)) << "the entry goes whatever the product key did";
}

INSTANTIATE_TEST_SUITE_P(Table, MakersKey, ::testing::ValuesIn(makerCases), Named_Case<MakerCase>);

TEST_F(RegistryCleanup, AMissingUninstallEntryChangesNothingThere)
{
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, SIGNUP, "InstallPath", "C:\\Kelvarin\\Signup.exe"));
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sUninstallNeighbour, "UninstallString", "C:\\Other.exe"));
    // The list belongs to the real system and may hold entries of other programs, so the test
    // compares the count before and after instead of expecting a fixed number. The neighbour made
    // above guarantees at least one.
    int nEntries = Subkey_Count(HKEY_LOCAL_MACHINE, UNINSTALL);
    ASSERT_GT(nEntries, 0);

    Remove_Product_Keys(Instance(), IDS_PRODUCT_SIGNUP);
    EXPECT_EQ(Subkey_Count(HKEY_LOCAL_MACHINE, UNINSTALL), nEntries);
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sUninstallNeighbour));
    // Signup was the only subkey here, so the maker's key still goes although there was no
    // uninstall entry to delete.
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, MAKER));
}

// A product name that cannot be loaded must not turn the maker's key into
// the product's key, nor the uninstall list into the product's entry.
TEST_F(RegistryCleanup, AnUnknownProductNameRemovesNothing)
{
    Install_Both_Products();
    int nEntries = Subkey_Count(HKEY_LOCAL_MACHINE, UNINSTALL);

    Remove_Product_Keys(Instance(), IDS_NOT_IN_TABLE);
    // Looks at a subkey of the product, not at QUILAN itself: a removal that had begun with the
    // leaf subkeys and then stopped would leave QUILAN in place and go unnoticed.
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\Ondrel"));
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, SIGNUP));
    EXPECT_EQ(Subkey_Count(HKEY_LOCAL_MACHINE, UNINSTALL), nEntries);
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sUninstallQuilan));
}

namespace {

// The product key's subkeys under a stated version. Keys are given below
// the product key; "" is the product key itself.
struct SubkeyCase
{
    const char* szName;
    const char* szVersion;
    // Created in this order, so a parent such as Nested is listed before Nested\Inner.
    std::vector<std::string> keys;
    // Keys expected to survive, spelled exactly as in keys because the test compares the strings.
    // A key not named here must be gone, the product key included unless "" is listed.
    std::vector<std::string> remaining;
};

// Pads to two digits, so up to 100 names have the same length: Numbered(12) gives Product00 to
// Product11, each nine characters long.
std::vector<std::string> Numbered(int nCount)
{
    std::vector<std::string> names;
    for (int i = 0; i < nCount; ++i)
        names.push_back("Product" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return names;
}

// Takes the first list by value and adds to that copy. With(Numbered(12), { s20, s255 }) gives 14
// names, the long ones last.
std::vector<std::string> With(std::vector<std::string> names, const std::vector<std::string>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// Each length has its own letter, so no two of these share a beginning. The table adds s19 + "Z",
// whose first 19 characters are s19 itself: a name cut at that length would point at the wrong
// key.
const std::string s19(19, 'N');
const std::string s20(20, 'L');
const std::string s100(100, 'M');
const std::string s255(255, 'R');       // the longest name the registry takes

// Ten, eleven and twenty-five subkeys reach ten, pass it by one and pass it more than twice, so a
// removal that works in rounds must repeat until nothing is left. In the nested nt40 row Leaf
// goes, Nested is refused because of Inner, and the product key is then refused because of Nested,
// which leaves three keys.
const SubkeyCase subkeyCases[] = {
    { "three_leaf_subkeys_nt40", "nt40", { "Ondrel", "Tessary", "Vask" }, {} },
    { "three_leaf_subkeys_win98", "win98", { "Ondrel", "Tessary", "Vask" }, {} },
    { "ten_leaf_subkeys_nt40", "nt40", Numbered(10), {} },
    { "eleven_leaf_subkeys_nt40", "nt40", Numbered(11), {} },
    { "twenty_five_leaf_subkeys_nt40", "nt40", Numbered(25), {} },
    // Without recursion a nested subkey is refused by NT...
    { "subkey_with_its_own_subkey_nt40", "nt40", { "Leaf", "Nested", "Nested\\Inner" }, { "", "Nested", "Nested\\Inner" } },
    // ...and taken whole by Windows 98.
    { "subkey_with_its_own_subkey_win98", "win98", { "Leaf", "Nested", "Nested\\Inner" }, {} },
    // Names of any length the registry takes go by their whole name.
    { "names_of_every_length_nt40", "nt40", { s19, s20, s100, "Short", s19 + "Z", s255 }, {} },
    { "long_names_with_more_than_ten_subkeys_nt40", "nt40", With(Numbered(12), { s20, s255 }), {} },
    // (Wine's own subkey walk keeps the first name's length as its buffer
    // size, so a single long name is left for it here.)
    { "long_name_goes_with_the_product_key_win98", "win98", { s19, s100, "Short" }, {} },
};

void PrintTo(const SubkeyCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ProductSubkeys : public RegistryCleanup, public ::testing::WithParamInterface<SubkeyCase> {};

} // namespace

TEST_P(ProductSubkeys, AreDeletedWithoutRecursionBeforeTheProductKey)
{
    const SubkeyCase& c = GetParam();
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under(c.szVersion));
        return;
    }
    // Also brings the product key into being, which the open call below needs.
    ASSERT_TRUE(Set_Dword(HKEY_LOCAL_MACHINE, QUILAN, "Usage", static_cast<DWORD>(c.keys.size())));
    // Below an open product key: Wine takes no longer ANSI path from a root.
    HKEY hQuilan;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, QUILAN, 0, KEY_ALL_ACCESS, &hQuilan));
    for (const std::string& sKey : c.keys)
        ASSERT_TRUE(Create_Key(hQuilan, sKey)) << sKey;
    // Keeps a second product below the maker's key, so that the maker's key stays and only the
    // deletion of QUILAN is under test.
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, SIGNUP));

    Remove_Product_Keys(Instance(), IDS_PRODUCT_QUILAN);

    // Through the handle, a deleted product key shows none of its subkeys.
    std::vector<std::string> all = c.keys;
    // The empty name stands for the product key, so one loop checks it together with its subkeys.
    all.push_back("");
    for (const std::string& sKey : all)
    {
        bool bExpected = false;
        for (const std::string& s : c.remaining)
            bExpected = bExpected || s == sKey;
        // An empty name given with the handle would mean the key behind the handle, not a fresh
        // lookup, so the product key itself is asked for by its path from the root.
        bool bExists = sKey.empty() ? Key_Exists(HKEY_LOCAL_MACHINE, QUILAN) : Key_Exists(hQuilan, sKey);
        EXPECT_EQ(bExists, bExpected) << "key [" << sKey << "]";
    }
    RegCloseKey(hQuilan);
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, SIGNUP));
}

INSTANTIATE_TEST_SUITE_P(Table, ProductSubkeys, ::testing::ValuesIn(subkeyCases), Named_Case<SubkeyCase>);

namespace {

// Twelve subkeys of one name length, more than one round of the table, as a
// product's own usage keys may be named: ProductWithAVeryLongSubkeyName_1.
struct NameLengthCase
{
    const char* szName;
    const char* szVersion;
    // Length of the whole name, final letter included. It has to be at least 1, because
    // Names_Of_Length subtracts one from it.
    size_t nLength;
};

const NameLengthCase nameLengthCases[] = {
    { "length_5_nt40", "nt40", 5 },     { "length_5_win98", "win98", 5 },
    { "length_19_nt40", "nt40", 19 },   { "length_19_win98", "win98", 19 },
    { "length_20_nt40", "nt40", 20 },   { "length_20_win98", "win98", 20 },
    { "length_26_nt40", "nt40", 26 },   { "length_26_win98", "win98", 26 },
    { "length_40_nt40", "nt40", 40 },   { "length_40_win98", "win98", 40 },
};

void PrintTo(const NameLengthCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Pads or cuts the stem to nLength - 1 characters and adds a letter from a to l. Length 5 gives
// Proda to Prodl; length 40 gives the 31 characters of the stem, eight x and the letter. The names
// differ in the last character alone, so one cut short matches none of them.
std::vector<std::string> Names_Of_Length(size_t nLength)
{
    const std::string sStem = "ProductWithAVeryLongSubkeyName_";
    std::vector<std::string> names;
    for (char c = 'a'; c < 'a' + 12; ++c)
        names.push_back((sStem + std::string(nLength, 'x')).substr(0, nLength - 1) + c);
    return names;
}

class ProductSubkeyNames : public RegistryCleanup, public ::testing::WithParamInterface<NameLengthCase>
{
protected:
    // gtest calls just the most derived TearDown, so the base version is called by hand. The
    // neighbour's key lies outside the maker's tree, where Remove_All does not reach it.
    void TearDown() override
    {
        Delete_Tree(HKEY_LOCAL_MACHINE, NEIGHBOUR);
        RegistryCleanup::TearDown();
    }

    static const char NEIGHBOUR[];
};

// Another program's key beside the maker's key, holding keys of the same names.
const char ProductSubkeyNames::NEIGHBOUR[] = "SOFTWARE\\Zerovo";

} // namespace

TEST_P(ProductSubkeyNames, GoWholeWithTheProductAndTheMakersKey)
{
    const NameLengthCase& c = GetParam();
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under(c.szVersion));
        return;
    }
    // SetUp is not overridden and knows nothing of this key, so leftovers are cleared here;
    // otherwise the count at the end could be wrong.
    Delete_Tree(HKEY_LOCAL_MACHINE, NEIGHBOUR);
    std::vector<std::string> names = Names_Of_Length(c.nLength);
    ASSERT_EQ(c.nLength, names[0].size());
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, QUILAN, "InstallPath", "C:\\Kelvarin\\Quilan\\q.dll"));
    ASSERT_TRUE(Set_Dword(HKEY_LOCAL_MACHINE, QUILAN, "Usage", static_cast<DWORD>(names.size())));
    for (const std::string& sName : names)
    {
        ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\" + sName)) << sName;
        // The same twelve names under another parent: a deletion that resolved a name against the
        // wrong key would lower the count checked last.
        ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(NEIGHBOUR) + "\\" + sName)) << sName;
    }
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, SIGNUP, "InstallPath", "C:\\Kelvarin\\Quilan\\Signup.exe"));

    // Order matters for what is shown: the first call leaves the maker's key because of Signup,
    // and the second can take it under nt40 only if no QUILAN subkey was left behind.
    Remove_Product_Keys(Instance(), IDS_PRODUCT_QUILAN);
    Remove_Product_Keys(Instance(), IDS_PRODUCT_SIGNUP);

    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, QUILAN));
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, MAKER));
    EXPECT_EQ(static_cast<int>(names.size()), Subkey_Count(HKEY_LOCAL_MACHINE, NEIGHBOUR)) << "another program's keys";
}

INSTANTIATE_TEST_SUITE_P(Table, ProductSubkeyNames, ::testing::ValuesIn(nameLengthCases), Named_Case<NameLengthCase>);

// ---------------------------------------------------------------- class identifier text

TEST(ClsidToText, GivesTheBracedUpperCaseForm)
{
    // Exactly enough room: 32 hex digits, four hyphens and two braces make 38 characters, and the
    // terminator is the 39th.
    char szText[39];
    // Filled with a letter so that the comparison passes only if the function writes the
    // terminator itself.
    memset(szText, 'X', sizeof(szText));
    EXPECT_TRUE(Clsid_To_Text(TEST_CLSID, szText, sizeof(szText)));
    EXPECT_STREQ(szText, TEST_CLSID_TEXT);
}

TEST(ClsidToText, ABufferTooSmallGivesNoTextRatherThanACutOne)
{
    // A cut text would name another key below CLSID.
    struct Guarded
    {
        // One byte short of the 39 needed. The array behind it starts at the very next byte, as
        // char arrays need no padding, so a write past the end shows up there.
        char szText[38];
        char after[8];
    } block;
    memset(&block, 'X', sizeof(block));
    EXPECT_FALSE(Clsid_To_Text(TEST_CLSID, block.szText, sizeof(block.szText)));
    EXPECT_EQ(block.szText[0], '\0');
    for (char c : block.after)
        ASSERT_EQ(c, 'X') << "written past the buffer";

    // With size 0 not even a terminator may be written, so this refusal has to leave the byte
    // alone, unlike the one above that empties the text.
    char cUntouched = 'X';
    EXPECT_FALSE(Clsid_To_Text(TEST_CLSID, &cUntouched, 0));
    EXPECT_EQ(cUntouched, 'X');
}

// ---------------------------------------------------------------- key trees and COM classes

namespace {

// Builds a class key with a branch two levels deep and both program names. The empty value name
// stands for a key's default value. As in the other helpers, a failed assertion ends this
// function, not the test.
void Install_Test_Class()
{
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sTestClsidKey, "", "Sweepnet test gadget"));
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sTestClsidKey + "\\InprocServer32", "", "C:\\Kelvarin\\gadget.dll"));
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sTestClsidKey + "\\ProgID", "", TEST_VERSIONED_PROGID));
    // Two siblings at the deepest level, so the walk must delete the first, find the second and
    // only then return to their parent.
    ASSERT_TRUE(Create_Key(HKEY_CLASSES_ROOT, sTestClsidKey + "\\Implemented Categories\\{40FC6ED5-2438-11CF-A3DB-080036F12502}"));
    ASSERT_TRUE(Create_Key(HKEY_CLASSES_ROOT, sTestClsidKey + "\\Implemented Categories\\{40FC6ED4-2438-11CF-A3DB-080036F12502}"));
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(TEST_PROGID) + "\\CLSID", "", TEST_CLSID_TEXT));
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(TEST_PROGID) + "\\CurVer", "", TEST_VERSIONED_PROGID));
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(TEST_VERSIONED_PROGID) + "\\CLSID", "", TEST_CLSID_TEXT));
    // Beside it, and to stay.
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sNeighbourClsidKey + "\\InprocServer32", "", "C:\\other.dll"));
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(NEIGHBOUR_PROGID) + "\\CLSID", "", TEST_CLSID_TEXT));
}

// Expects the two neighbour keys to have been written before, by Install_Test_Class or by the test
// itself. The shared CLSID key is checked too, since it is the parent of the class removed.
void Expect_Neighbours_Kept()
{
    EXPECT_TRUE(Key_Exists(HKEY_CLASSES_ROOT, sNeighbourClsidKey + "\\InprocServer32"));
    EXPECT_TRUE(Key_Exists(HKEY_CLASSES_ROOT, std::string(NEIGHBOUR_PROGID) + "\\CLSID"));
    EXPECT_TRUE(Key_Exists(HKEY_CLASSES_ROOT, "CLSID"));
}

} // namespace

// Under nt40 RegDeleteKeyA refuses a key with subkeys, so only a walk that
// goes deepest first gets these trees out.
TEST_F(RegistryCleanup, ComClassGoesDeepestFirst)
{
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under("nt40"));
        return;
    }
    Install_Test_Class();
    // 0 means success, and AClassWhoseKeysAreAllMissingChangesNothing shows that absent keys count
    // as success as well, so the removal may be run again.
    EXPECT_EQ(Remove_Com_Class(TEST_CLSID, TEST_PROGID, TEST_VERSIONED_PROGID), 0);
    EXPECT_FALSE(Key_Exists(HKEY_CLASSES_ROOT, sTestClsidKey));
    EXPECT_FALSE(Key_Exists(HKEY_CLASSES_ROOT, TEST_PROGID));
    EXPECT_FALSE(Key_Exists(HKEY_CLASSES_ROOT, TEST_VERSIONED_PROGID));
    Expect_Neighbours_Kept();
}

TEST_F(RegistryCleanup, KeyTreeOfSeveralLevelsIsRemovedAndItsParentStays)
{
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under("nt40"));
        return;
    }
    const std::string sTree = std::string(MAKER) + "\\Tree";
    // Gives branches of unequal depth: B is a leaf, A1 has two children, and C111 lies four levels
    // below Tree.
    for (const char* szKey : { "A\\A1\\A11", "A\\A1\\A12", "A\\A2", "B", "C\\C1\\C11\\C111" })
        ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, sTree + "\\" + szKey));
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sTree + "\\A\\A1", "Value", "x"));
    // Begins with the name of the tree being deleted, so a match by prefix would take it.
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(MAKER) + "\\Treehouse"));

    EXPECT_EQ(Delete_Key_Tree(HKEY_LOCAL_MACHINE, sTree.c_str()), ERROR_SUCCESS);
    EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, sTree));
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, std::string(MAKER) + "\\Treehouse"));
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, MAKER));
}

TEST_F(RegistryCleanup, KeyTreeBelowAnOpenKeyWithAnEmptyNameLeavesThatKey)
{
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(MAKER) + "\\Tree\\Leaf"));
    HKEY hKey;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, MAKER, 0, KEY_ALL_ACCESS, &hKey), ERROR_SUCCESS);
    // An empty name would lead back to the open key itself and so to everything below it. Any
    // error code will do here; what counts is that Leaf is still there afterwards.
    EXPECT_NE(Delete_Key_Tree(hKey, ""), ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, std::string(MAKER) + "\\Tree\\Leaf"));
}

TEST_F(RegistryCleanup, AClassWhoseKeysAreAllMissingChangesNothing)
{
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sNeighbourClsidKey + "\\InprocServer32", "", "C:\\other.dll"));
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(NEIGHBOUR_PROGID) + "\\CLSID", "", TEST_CLSID_TEXT));
    int nClasses = Subkey_Count(HKEY_CLASSES_ROOT, "CLSID");

    // Delete_Key_Tree reports a missing key to its caller, whereas Remove_Com_Class below turns
    // the same situation into 0.
    EXPECT_EQ(Delete_Key_Tree(HKEY_CLASSES_ROOT, sTestClsidKey.c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Delete_Key_Tree(HKEY_CLASSES_ROOT, TEST_PROGID), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Delete_Key_Tree(HKEY_CLASSES_ROOT, TEST_VERSIONED_PROGID), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Remove_Com_Class(TEST_CLSID, TEST_PROGID, TEST_VERSIONED_PROGID), 0);

    EXPECT_EQ(Subkey_Count(HKEY_CLASSES_ROOT, "CLSID"), nClasses);
    Expect_Neighbours_Kept();
}

TEST_F(RegistryCleanup, TheComponentsThreeClassesAreRemoved)
{
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under("nt40"));
        return;
    }
    for (const RealClass& c : realClasses)
    {
        const std::string sClsidKey = std::string("CLSID\\") + c.szClsid;
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sClsidKey + "\\InprocServer32", "", "C:\\Kelvarin\\q.dll"));
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sClsidKey + "\\ProgID", "", c.szVersionedProgId));
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(c.szProgId) + "\\CLSID", "", c.szClsid));
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(c.szVersionedProgId) + "\\CLSID", "", c.szClsid));
    }
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sNeighbourClsidKey + "\\InprocServer32", "", "C:\\other.dll"));
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(NEIGHBOUR_PROGID) + "\\CLSID", "", TEST_CLSID_TEXT));

    // Success reads the other way round here: true for the whole set, against 0 from
    // Remove_Com_Class for a single class.
    EXPECT_TRUE(Remove_Com_Classes());
    for (const RealClass& c : realClasses)
    {
        EXPECT_FALSE(Key_Exists(HKEY_CLASSES_ROOT, std::string("CLSID\\") + c.szClsid)) << c.szClsid;
        EXPECT_FALSE(Key_Exists(HKEY_CLASSES_ROOT, c.szProgId)) << c.szProgId;
        EXPECT_FALSE(Key_Exists(HKEY_CLASSES_ROOT, c.szVersionedProgId)) << c.szVersionedProgId;
    }
    Expect_Neighbours_Kept();
}
