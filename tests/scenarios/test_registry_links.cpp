// Sweepnet.exe on an installed component some of whose keys are registry
// links to keys of others, under Wine's default version (an NT): the links
// go as links, and what they point to stays whole. And the uninstall through
// Hopstart.exe when the maker's key is a link to another vendor's key that
// holds keys of the same names: nothing below the link is touched, under
// every version (Wine has links whichever it presents).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "process.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

struct PlantedLink
{
    HKEY hRoot;
    std::string sLink;          // the component's key, made a link
    std::string sCanary;        // below HKEY_LOCAL_MACHINE, what it points to
};

class RegistryLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        links = {
            { HKEY_CLASSES_ROOT, FixtureClasses[0].szVersionedProgId, "SOFTWARE\\Sweepnet Canary ProgID" },
            { HKEY_CLASSES_ROOT, std::string("CLSID\\") + FixtureClasses[1].szClsid, "SOFTWARE\\Sweepnet Canary CLSID" },
            { HKEY_LOCAL_MACHINE, FixtureQuilanKey, "SOFTWARE\\Sweepnet Canary Product" },
        };
        Clean();
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
        for (const PlantedLink& link : links)
        {
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, link.sCanary, "Owner", "another program"));
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, link.sCanary + "\\Settings", "Kept", "yes"));
            Delete_Tree(link.hRoot, link.sLink);
            ASSERT_TRUE(Create_Link(link.hRoot, link.sLink, Machine_Key_Path(link.sCanary))) << link.sLink;
            ASSERT_TRUE(Key_Exists(link.hRoot, link.sLink + "\\Settings")) << link.sLink << " does not lead to its canary";
        }
        sProgram = scratch / "Sweepnet.exe";
        ASSERT_TRUE(CopyFileA(Sweepnet_Exe().c_str(), sProgram.c_str(), FALSE)) << sProgram;
    }

    void TearDown() override { Clean(); }

    // Links first, as links, so that no cleaning reaches a canary through one.
    void Clean()
    {
        for (const PlantedLink& link : links)
            Delete_Tree(link.hRoot, link.sLink);
        Clean_Fixture(options);
        for (const PlantedLink& link : links)
            Delete_Tree(HKEY_LOCAL_MACHINE, link.sCanary);
    }

    FixtureOptions options;
    std::vector<PlantedLink> links;
    ScratchDir scratch;
    std::string sProgram;
};

} // namespace

TEST_F(RegistryLinks, GoAsLinksAndWhatTheyPointToStays)
{
    WindowsVersionScope version("");
    ScenarioResult run = Run_Scenario(Quote(sProgram), { "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size()) << "a usage warning or a failure came in between";
    EXPECT_EQ(Uninstalled, dialogs[1]->Message());

    for (const PlantedLink& link : links)
    {
        EXPECT_FALSE(Is_Link(link.hRoot, link.sLink)) << link.sLink << ": the link stayed";
        std::string sValue;
        EXPECT_TRUE(Get_String(HKEY_LOCAL_MACHINE, link.sCanary, "Owner", &sValue)) << link.sCanary << " is gone";
        EXPECT_EQ("another program", sValue) << link.sCanary;
        EXPECT_TRUE(Get_String(HKEY_LOCAL_MACHINE, link.sCanary + "\\Settings", "Kept", &sValue))
            << link.sCanary << "\\Settings is gone";
        EXPECT_FALSE(Value_Exists(HKEY_LOCAL_MACHINE, link.sCanary, "Usage")) << "a count was written into " << link.sCanary;
    }
    Expect_Component_Removed(options);
}

namespace {

const char VendorKey[] = "SOFTWARE\\Sweepnet Canary Vendor";

const VersionCase LinkVersions[] = {
    { "nt40", "nt40" },
    { "win98", "win98" },
    { "default", "" },
};

// The other vendor's keys, named as the component's, with keys and values
// of its own below them.
const char* const VendorKeys[] = { "QUILAN\\TheirProduct", "Signup\\Sub" };

class MakersKeyLink : public ::testing::TestWithParam<VersionCase>
{
protected:
    void SetUp() override
    {
        Clean();
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
        // The component's values now live in the vendor's keys, which the
        // maker's key leads to.
        const char* const Values[][2] = { { "QUILAN", "InstallPath" }, { "Signup", "InstallPath" },
                                          { "Signup", "InternetPath" }, { "Signup", "FolderPath" } };
        for (const auto& value : Values)
        {
            std::string sValue;
            ASSERT_TRUE(Get_String(HKEY_LOCAL_MACHINE, std::string(FixtureMakerKey) + "\\" + value[0], value[1], &sValue));
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, std::string(VendorKey) + "\\" + value[0], value[1], sValue));
        }
        for (const char* szKey : VendorKeys)
            ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, std::string(VendorKey) + "\\" + szKey, "Owner", "another vendor"));
        Delete_Tree(HKEY_LOCAL_MACHINE, FixtureMakerKey);
        ASSERT_TRUE(Create_Link(HKEY_LOCAL_MACHINE, FixtureMakerKey, Machine_Key_Path(VendorKey)));
        ASSERT_TRUE(Key_Exists(HKEY_LOCAL_MACHINE, std::string(FixtureMakerKey) + "\\" + VendorKeys[0]))
            << "the maker's key does not lead to the vendor's";
    }

    void TearDown() override { Clean(); }

    void Clean()
    {
        Delete_Tree(HKEY_LOCAL_MACHINE, FixtureMakerKey);     // the link as the link
        Clean_Fixture(options);
        Delete_Tree(HKEY_LOCAL_MACHINE, VendorKey);
    }

    FixtureOptions options;
};

} // namespace

TEST_P(MakersKeyLink, KeepsEverythingBelowItAndRemovesTheRest)
{
    WindowsVersionScope version(GetParam().szVersion);
    ScenarioResult run = Run_Scenario(Quote(Fixture_Component_Dir(options) + "\\Hopstart.exe"), { "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size()) << "a usage warning counted through the link, or a failure";
    EXPECT_EQ(Uninstalled, dialogs[1]->Message());

    for (const char* szKey : VendorKeys)
    {
        std::string sValue;
        EXPECT_TRUE(Get_String(HKEY_LOCAL_MACHINE, std::string(VendorKey) + "\\" + szKey, "Owner", &sValue))
            << VendorKey << "\\" << szKey << " is gone";
    }
    std::string sValue;
    EXPECT_TRUE(Get_String(HKEY_LOCAL_MACHINE, std::string(VendorKey) + "\\Signup", "InstallPath", &sValue));
    EXPECT_FALSE(Value_Exists(HKEY_LOCAL_MACHINE, std::string(VendorKey) + "\\QUILAN", "Usage"))
        << "a count was written through the link";
    EXPECT_TRUE(Is_Link(HKEY_LOCAL_MACHINE, FixtureMakerKey)) << "the link leads to another vendor's keys and stays";

    // Everything else of the component goes; its product keys are the
    // vendor's now, checked above.
    FixtureOptions removed = options;
    removed.bQuilanKey = false;
    removed.bSignupKey = false;
    Expect_Component_Removed(removed);
}

INSTANTIATE_TEST_SUITE_P(Versions, MakersKeyLink, ::testing::ValuesIn(LinkVersions), Named_Case<VersionCase>);
