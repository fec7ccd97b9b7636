// Sweepnet.exe on an installed component some of whose keys are registry
// links to keys of others, under Wine's default version (an NT): the links
// go as links, and what they point to stays whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
