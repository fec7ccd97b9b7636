// Registry links among the component's keys, under Wine's default version
// (an NT): a key of the component that is a link to another key goes as the
// link, and the key it points to stays whole, with its values and subkeys;
// a link above the key a step removes ends that step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cases.h"
#include "keys.h"
#include "regfncs.h"
#include "resource_ids.h"

namespace {

// Stands for a key of someone else that the links lead to. Whatever a removal step does to it must
// have gone through a link.
const char CANARY[] = "SOFTWARE\\SweepnetLinkCanary";
const std::string sCanaryInner = std::string(CANARY) + "\\Inner";
const char QUILAN[] = "SOFTWARE\\Kelvarin\\QUILAN";
const char SIGNUP[] = "SOFTWARE\\Kelvarin\\Signup";
const char MAKER[] = "SOFTWARE\\Kelvarin";
const std::string sUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string sUninstallQuilan = sUninstall + "\\QUILAN";
const std::string sUninstallSignup = sUninstall + "\\Signup";

const CLSID LINK_CLSID = { 0x0C0FFEE2, 0x6B28, 0x4F3C, { 0x8E, 0x52, 0x6B, 0x44, 0x1C, 0x7F, 0xD3, 0x29 } };
// The text form of LINK_CLSID. The setup writes keys under this text while Remove_Com_Class is
// given the structure, so both have to be changed together.
const std::string sClsidKey = "CLSID\\{0C0FFEE2-6B28-4F3C-8E52-6B441C7FD329}";
const char PROGID[] = "SweepnetLinks.Gadget";
const char VERSIONED_PROGID[] = "SweepnetLinks.Gadget.1";

// A null name gives the handle of the running program, here the test program itself.
HINSTANCE Instance()
{
    return GetModuleHandleA(nullptr);
}

struct LinkCase
{
    const char* szName;
    HKEY hRoot;
    std::string sLink;          // the component's key that is a link to the canary
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Objects at namespace scope are initialized in the order of their definition within a file, so
// the strings used in this table have to stay above it. Some cases put the link where a removal
// step starts, others, such as product_subkey, put it inside a tree that is being removed.
const LinkCase linkCases[] = {
    { "versioned_progid", HKEY_CLASSES_ROOT, VERSIONED_PROGID },
    { "progid", HKEY_CLASSES_ROOT, PROGID },
    { "clsid_key", HKEY_CLASSES_ROOT, sClsidKey },
    { "below_the_clsid_key", HKEY_CLASSES_ROOT, sClsidKey + "\\InprocServer32" },
    { "product_key", HKEY_LOCAL_MACHINE, QUILAN },
    { "product_subkey", HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\Ondrel" },
    { "other_products_key", HKEY_LOCAL_MACHINE, SIGNUP },
    { "uninstall_entry", HKEY_LOCAL_MACHINE, sUninstallQuilan },
};

// The tests share fixed registry paths, so two of them must not run at the same time. Cleaning
// before as well as after a test keeps the leftovers of an aborted run from deciding the next one.
class KeyLinks : public ::testing::Test
{
protected:
    void SetUp() override { Remove_All(); }
    void TearDown() override { Remove_All(); }

    // Delete_Tree takes links as links, so the canary is never reached
    // through one here.
    static void Remove_All()
    {
        Delete_Tree(HKEY_CLASSES_ROOT, VERSIONED_PROGID);
        Delete_Tree(HKEY_CLASSES_ROOT, PROGID);
        Delete_Tree(HKEY_CLASSES_ROOT, sClsidKey);
        Delete_Tree(HKEY_LOCAL_MACHINE, sUninstallQuilan);
        Delete_Tree(HKEY_LOCAL_MACHINE, sUninstallSignup);
        // This takes both product keys with it, as they lie below the maker's key. The uninstall
        // entries lie elsewhere and need calls of their own.
        Delete_Tree(HKEY_LOCAL_MACHINE, MAKER);
        Delete_Tree(HKEY_LOCAL_MACHINE, CANARY);
    }

    // A failing ASSERT leaves only the function it stands in. This helper and the next ones
    // therefore have to be called within ASSERT_NO_FATAL_FAILURE, or the test would go on with
    // half a setup.
    static void Install_Canary()
    {
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, CANARY, "Owner", "someone else"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sCanaryInner, "Kept", "yes"));
    }

    static void Expect_Canary_Intact()
    {
        std::string sValue;
        EXPECT_TRUE(Get_String(HKEY_LOCAL_MACHINE, CANARY, "Owner", &sValue)) << "the canary key is gone";
        EXPECT_EQ("someone else", sValue);
        EXPECT_FALSE(Value_Exists(HKEY_LOCAL_MACHINE, CANARY, "Usage")) << "a count was written into the canary";
        EXPECT_TRUE(Get_String(HKEY_LOCAL_MACHINE, sCanaryInner, "Kept", &sValue)) << "the canary's subkey is gone";
        // Exactly one subkey, Inner: this fails when it was deleted and also when a step created
        // another key through the link.
        EXPECT_EQ(1, Subkey_Count(HKEY_LOCAL_MACHINE, CANARY));
    }

    // The test class and both products, as the installer leaves them.
    static void Install_Component()
    {
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sClsidKey, "", "Sweepnet link gadget"));
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sClsidKey + "\\InprocServer32", "", "C:\\Kelvarin\\gadget.dll"));
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, sClsidKey + "\\ProgID", "", VERSIONED_PROGID));
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(PROGID) + "\\CurVer", "", VERSIONED_PROGID));
        ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(VERSIONED_PROGID) + "\\CLSID", "", "{}"));
        ASSERT_TRUE(Set_Dword(HKEY_LOCAL_MACHINE, QUILAN, "Usage", 2));
        ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\Ondrel"));
        ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\Tessary"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, SIGNUP, "InstallPath", "C:\\Kelvarin\\Signup.exe"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sUninstallQuilan, "UninstallString", "C:\\Hopstart.exe"));
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sUninstallSignup, "UninstallString", "C:\\Hopstart.exe"));
    }

    static void Replace_With_Link(HKEY hRoot, const std::string& sPath)
    {
        // The ordinary key, with all below it, has to make way before a link can be created at the
        // same path.
        Delete_Tree(hRoot, sPath);
        ASSERT_TRUE(Create_Link(hRoot, sPath, Machine_Key_Path(CANARY))) << sPath;
        ASSERT_TRUE(Is_Link(hRoot, sPath)) << sPath;
        // Opening a path normally follows links, and Inner exists only below the canary. Finding
        // it here proves that the link resolves; otherwise an intact canary at the end would prove
        // nothing.
        ASSERT_TRUE(Key_Exists(hRoot, sPath + "\\Inner")) << "the link does not lead to the canary";
    }
};

// The fixture is already a GoogleTest test class, so only the parameter interface is added.
// TestWithParam would bring in the test class a second time.
class KeyLinkTable : public KeyLinks, public ::testing::WithParamInterface<LinkCase> {};

} // namespace

TEST_P(KeyLinkTable, TheLinkGoesAndItsTargetStays)
{
    const LinkCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Install_Canary());
    ASSERT_NO_FATAL_FAILURE(Install_Component());
    ASSERT_NO_FATAL_FAILURE(Replace_With_Link(c.hRoot, c.sLink));

    int nUsage = 0;
    // The count isn't checked here. The call is made because it works on the product key and could
    // write a Usage value through the link, which the check of the canary would reveal.
    Check_Usage(Instance(), IDS_PRODUCT_QUILAN, &nUsage);
    // All removal steps run in each case, though only one key is a link. This shows that the link
    // neither leads a step astray nor keeps the ordinary keys from being removed.
    Remove_Com_Class(LINK_CLSID, PROGID, VERSIONED_PROGID);
    Remove_Product_Keys(Instance(), IDS_PRODUCT_QUILAN);
    Remove_Product_Keys(Instance(), IDS_PRODUCT_SIGNUP);

    Expect_Canary_Intact();
    // Asks about the path itself. Some links lie below a key that is checked next, and a link that
    // stayed behind would mean that its parent is still there too.
    EXPECT_FALSE(Is_Link(c.hRoot, c.sLink)) << "the link stayed";
    for (const std::string& sKey : { sClsidKey, std::string(PROGID), std::string(VERSIONED_PROGID) })
        EXPECT_FALSE(Key_Exists(HKEY_CLASSES_ROOT, sKey)) << sKey << " is left";
    // No key can outlast its parent, so the missing maker's key covers both product keys and the
    // subkeys of QUILAN.
    for (const std::string& sKey : { std::string(MAKER), sUninstallQuilan, sUninstallSignup })
        EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, sKey)) << sKey << " is left";
}

INSTANTIATE_TEST_SUITE_P(Table, KeyLinkTable, ::testing::ValuesIn(linkCases), Named_Case<LinkCase>);

// Opened as itself the link holds no count and no subkeys: nothing is
// written through it, and no other product seems to use the component.
TEST_F(KeyLinks, UsageOfALinkedProductKeyIsNotWrittenIntoItsTarget)
{
    ASSERT_NO_FATAL_FAILURE(Install_Canary());
    ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, MAKER));
    ASSERT_NO_FATAL_FAILURE(Replace_With_Link(HKEY_LOCAL_MACHINE, QUILAN));

    // The start value differs from the expected 0, so the check can tell a result that was written
    // from a variable that was left alone.
    int nUsage = 7;
    Check_Usage(Instance(), IDS_PRODUCT_QUILAN, &nUsage);
    EXPECT_EQ(0, nUsage);
    Expect_Canary_Intact();
    EXPECT_TRUE(Is_Link(HKEY_LOCAL_MACHINE, QUILAN));
}

TEST_F(KeyLinks, ALinkToAMissingKeyIsRemovedAsALink)
{
    // The target is never created. A removal that tried to open the target would fail with a
    // missing key, so success shows that the link itself was opened.
    ASSERT_TRUE(Create_Link(HKEY_CLASSES_ROOT, PROGID, Machine_Key_Path("SOFTWARE\\SweepnetNoSuchKey")));
    EXPECT_EQ(ERROR_SUCCESS, Delete_Key_Tree(HKEY_CLASSES_ROOT, PROGID));
    EXPECT_FALSE(Is_Link(HKEY_CLASSES_ROOT, PROGID));
}

TEST_F(KeyLinks, AKeyThatIsNoLinkIsNotTakenForOne)
{
    // Setting a value in CurVer also creates the key above it, which makes PROGID an ordinary key
    // with one subkey.
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(PROGID) + "\\CurVer", "", VERSIONED_PROGID));
    HKEY hKey;
    ASSERT_EQ(ERROR_SUCCESS, Open_Key_Path(HKEY_CLASSES_ROOT, PROGID, KEY_ALL_ACCESS, KEY_PATH_NO_LINK, &hKey));
    EXPECT_FALSE(Is_Registry_Link(hKey));
    // The handle is closed before the deletion below, so that no open handle can influence it.
    RegCloseKey(hKey);
    EXPECT_EQ(ERROR_SUCCESS, Delete_Key(HKEY_CLASSES_ROOT, (std::string(PROGID) + "\\CurVer").c_str()));
    EXPECT_EQ(0, Subkey_Count(HKEY_CLASSES_ROOT, PROGID));
}

// Only a key made as a link is one: an ordinary key with subkeys that holds
// a value of the link's name and type goes whole, as any other.
TEST_F(KeyLinks, AnOrdinaryKeyWithALinkValueAndSubkeysIsNoLink)
{
    ASSERT_TRUE(Set_String(HKEY_CLASSES_ROOT, std::string(PROGID) + "\\CurVer", "", VERSIONED_PROGID));
    HKEY hKey;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, PROGID, 0, KEY_SET_VALUE, &hKey));
    const WCHAR wszTarget[] = L"\\Registry\\Machine\\Software\\SweepnetNoSuchKey";
    // Gives the ordinary key the same value name and type that a real link has. The size leaves
    // out the terminating null, because the target of a registry link is stored without one.
    LONG nSet = RegSetValueExA(hKey, "SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(wszTarget),
                               sizeof(wszTarget) - sizeof(WCHAR));
    RegCloseKey(hKey);
    ASSERT_EQ(ERROR_SUCCESS, nSet);
    // A link is allowed as the last key here, so opening succeeds either way and it is left to
    // Is_Registry_Link to tell the two kinds apart.
    ASSERT_EQ(ERROR_SUCCESS, Open_Key_Path(HKEY_CLASSES_ROOT, PROGID, KEY_ALL_ACCESS, KEY_PATH_LAST_MAY_BE_LINK, &hKey));
    EXPECT_FALSE(Is_Registry_Link(hKey));
    RegCloseKey(hKey);
    // The key still has its subkey CurVer. If it were taken for a link, the subkey would be passed
    // over and the key could not be deleted.
    EXPECT_EQ(ERROR_SUCCESS, Delete_Key_Tree(HKEY_CLASSES_ROOT, PROGID));
    EXPECT_FALSE(Key_Exists(HKEY_CLASSES_ROOT, PROGID));
}

// --- a link above the key a step removes ----------------------------------

namespace {

const char LINKED_DIR[] = "SOFTWARE\\SweepnetLinkedDir";    // a link to the canary
// Names the same key as sCanaryInner, but by way of the link. Each step that is given this path
// has to notice the link one level above.
const std::string sThroughLink = std::string(LINKED_DIR) + "\\Inner";

class LinkOnThePath : public KeyLinks
{
protected:
    void SetUp() override
    {
        KeyLinks::SetUp();
        // The base class doesn't know this link, so it is removed here before it is made anew.
        Delete_Tree(HKEY_LOCAL_MACHINE, LINKED_DIR);
        ASSERT_NO_FATAL_FAILURE(Install_Canary());
        // Gives Inner a subkey of its own, so that a tree removal which follows the link has
        // something to destroy at both levels.
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, sCanaryInner + "\\Deeper", "Kept", "yes"));
        ASSERT_TRUE(Create_Link(HKEY_LOCAL_MACHINE, LINKED_DIR, Machine_Key_Path(CANARY)));
        ASSERT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sThroughLink + "\\Deeper")) << "the link does not lead to the canary";
    }
    void TearDown() override
    {
        // The link goes first, while its target still exists. The base class then removes the
        // canary and the rest.
        Delete_Tree(HKEY_LOCAL_MACHINE, LINKED_DIR);
        KeyLinks::TearDown();
    }

    static void Expect_Canary_Whole()
    {
        EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sCanaryInner + "\\Deeper")) << "the canary's subkeys are gone";
        std::string sValue;
        EXPECT_TRUE(Get_String(HKEY_LOCAL_MACHINE, sCanaryInner, "Kept", &sValue)) << "the canary's value is gone";
        // A step that stops at the link must leave it in place too, since the link was not the key
        // it was asked to remove.
        EXPECT_TRUE(Is_Link(HKEY_LOCAL_MACHINE, LINKED_DIR)) << "the link above was removed";
    }
};

} // namespace

TEST_F(LinkOnThePath, TreeBelowItIsNotRemoved)
{
    EXPECT_NE(ERROR_SUCCESS, Delete_Key_Tree(HKEY_LOCAL_MACHINE, sThroughLink.c_str()));
    Expect_Canary_Whole();
    // The second path puts the link two levels above the key to be removed, so looking only at the
    // direct parent would not be enough.
    EXPECT_NE(ERROR_SUCCESS, Delete_Key_Tree(HKEY_LOCAL_MACHINE, (sThroughLink + "\\Deeper").c_str()));
    Expect_Canary_Whole();
}

TEST_F(LinkOnThePath, KeyBelowItIsNotDeleted)
{
    // Deeper holds a value but no subkeys, so a plain deletion would succeed if the path were
    // followed. Only the link on the way can be the ground for refusal.
    EXPECT_NE(ERROR_SUCCESS, Delete_Key(HKEY_LOCAL_MACHINE, (sThroughLink + "\\Deeper").c_str()));
    Expect_Canary_Whole();
}

TEST_F(LinkOnThePath, OpensOnlyTheLinkItselfAndOnlyWhenAllowed)
{
    HKEY hKey;
    EXPECT_NE(ERROR_SUCCESS, Open_Key_Path(HKEY_LOCAL_MACHINE, sThroughLink.c_str(), KEY_ALL_ACCESS,
                                           KEY_PATH_LAST_MAY_BE_LINK, &hKey))
        << "opened through the link";
    EXPECT_NE(ERROR_SUCCESS, Open_Key_Path(HKEY_LOCAL_MACHINE, LINKED_DIR, KEY_ALL_ACCESS, KEY_PATH_NO_LINK, &hKey))
        << "a link opened where none may be";
    // The same path as in the call before; only the mode differs. The handle must belong to the
    // link and not to the canary, which the next check confirms.
    ASSERT_EQ(ERROR_SUCCESS, Open_Key_Path(HKEY_LOCAL_MACHINE, LINKED_DIR, KEY_ALL_ACCESS, KEY_PATH_LAST_MAY_BE_LINK,
                                           &hKey));
    EXPECT_TRUE(Is_Registry_Link(hKey));
    RegCloseKey(hKey);
    // Separators doubled or at the end name the same keys.
    ASSERT_EQ(ERROR_SUCCESS, Open_Key_Path(HKEY_LOCAL_MACHINE, (std::string(CANARY) + "\\\\Inner\\").c_str(),
                                           KEY_QUERY_VALUE, KEY_PATH_NO_LINK, &hKey));
    RegCloseKey(hKey);
    EXPECT_NE(ERROR_SUCCESS, Open_Key_Path(HKEY_LOCAL_MACHINE, "", KEY_QUERY_VALUE, KEY_PATH_NO_LINK, &hKey))
        << "an empty path names the root itself";
    Expect_Canary_Whole();
}

// The maker's key a link to another vendor's key that has keys of the same
// names: nothing below it is counted into, emptied or deleted; the
// uninstall entries, which are the component's own, still go.
TEST_F(LinkOnThePath, MakersKeyThatIsALinkKeepsWhatItLeadsTo)
{
    // Through the link these keys appear as the component's own product keys, although they belong
    // to the target. Their subkeys hold the contents that a removal through the link would
    // destroy.
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, std::string(CANARY) + "\\QUILAN\\TheirProduct", "Kept", "yes"));
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, std::string(CANARY) + "\\Signup\\Sub", "Kept", "yes"));
    ASSERT_NO_FATAL_FAILURE(Install_Component());
    Delete_Tree(HKEY_LOCAL_MACHINE, MAKER);
    ASSERT_NO_FATAL_FAILURE(Replace_With_Link(HKEY_LOCAL_MACHINE, MAKER));
    // Makes sure that the product path really leads to the foreign keys before the steps run, so
    // that their survival means something.
    ASSERT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, std::string(QUILAN) + "\\TheirProduct"));

    int nUsage = 0;
    Check_Usage(Instance(), IDS_PRODUCT_QUILAN, &nUsage);
    // TheirProduct can be seen below the product path through the link, but it must not count as a
    // user of the component.
    EXPECT_EQ(0, nUsage) << "counted through the link";
    Remove_Product_Keys(Instance(), IDS_PRODUCT_QUILAN);
    Remove_Product_Keys(Instance(), IDS_PRODUCT_SIGNUP);

    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, std::string(CANARY) + "\\QUILAN\\TheirProduct"));
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, std::string(CANARY) + "\\Signup\\Sub"));
    EXPECT_FALSE(Value_Exists(HKEY_LOCAL_MACHINE, std::string(CANARY) + "\\QUILAN", "Usage"));
    EXPECT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, sCanaryInner));
    EXPECT_TRUE(Is_Link(HKEY_LOCAL_MACHINE, MAKER)) << "the link leads to keys of others and stays";
    for (const std::string& sKey : { sUninstallQuilan, sUninstallSignup })
        EXPECT_FALSE(Key_Exists(HKEY_LOCAL_MACHINE, sKey)) << sKey << " is left";
}
