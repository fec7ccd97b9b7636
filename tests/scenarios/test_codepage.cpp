// The whole uninstall through Hopstart.exe on a Japanese Windows (code page
// 932), where the folders are named with characters whose second byte is a
// backslash: "\x83\x5C" and "\x95\x5C". This program runs with
// LC_ALL=ja_JP.UTF-8, so that Wine gives it, and the programs it starts,
// code page 932.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "process.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

const std::string SO = "\x83\x5C";      // a katakana letter
const std::string HYO = "\x95\x5C";     // a kanji

struct NamesCase
{
    const char* szName;
    // Files named as the component's folders would name them without their
    // separator, beside those folders; they, and the folders holding them,
    // stay.
    bool bLookalikes;
};

void PrintTo(const NamesCase& c, std::ostream* os)
{
    *os << c.szName;
}

const NamesCase NamesCases[] = {
    { "alone", false },
    { "beside_lookalikes", true },
};

typedef std::tuple<NamesCase, VersionCase> CodePageParam;

class CodePageUninstall : public ::testing::TestWithParam<CodePageParam>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(932u, GetACP()) << "not run under the Japanese locale (LC_ALL=ja_JP.UTF-8)";
        // The maker's folder, the component directory (which holds the
        // launcher) and the link folder all end in such a character.
        options.sComponentDir = options.sRoot + "\\Kelvarin" + SO + "\\Quilan" + HYO;
        options.sLinkFolder = "Vodavi" + SO;
        options.bExtraFiles = true;
        options.bOtherProduct = true;
        options.bSiblingFolder = true;
        bLookalikes = std::get<0>(GetParam()).bLookalikes;
        options.bParentNotEmpty = bLookalikes;
        Clean();
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
        ASSERT_TRUE(Dir_Exists(Fixture_Component_Dir(options))) << Fixture_Component_Dir(options);
        ASSERT_TRUE(Make_Dirs(Canary_Dir()) && Write_File(Canary_File(), "another program's\r\n"));
        if (bLookalikes)
        {
            for (const std::string& sPath : Lookalikes())
                ASSERT_TRUE(Write_File(sPath, "not the component's\r\n")) << sPath;
        }
    }

    void TearDown() override
    {
        Clean();
    }

    void Clean()
    {
        for (const std::string& sPath : Lookalikes())
            DeleteFileA(sPath.c_str());
        Remove_Tree(Canary_Dir());
        Clean_Fixture(options);
        Remove_Copy_Folders(Temp_Folder() + "\\");
    }

    // The maker's folder's name without its last character: a folder that
    // a cut name would reach.
    std::string Canary_Dir() const
    {
        return options.sRoot + "\\Kelvarin";
    }

    std::string Canary_File() const
    {
        return Canary_Dir() + "\\Keep.txt";
    }

    // A listed file's name right after the component directory's, and a
    // link's name right after the link folder's.
    std::vector<std::string> Lookalikes() const
    {
        return { Fixture_Component_Dir(options) + "Quilan.dll", Fixture_Link_Dir(options) + "Signup.lnk" };
    }

    FixtureOptions options;
    bool bLookalikes = false;
};

} // namespace

TEST_P(CodePageUninstall, RemovesTheComponentAndKeepsTheRest)
{
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    std::string sLauncher = Fixture_Component_Dir(options) + "\\Hopstart.exe";
    ScenarioResult run = Run_Scenario(Quote(sLauncher), { "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Hopstart.exe"));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    for (const SeenDialog* pDialog : dialogs)
    {
        EXPECT_EQ("Sweepnet.exe", pDialog->sProcess);
        EXPECT_EQ(UninstCaption, pDialog->sCaption);
    }
    EXPECT_EQ(Uninstalled, dialogs[1]->Message());

    Expect_Component_Removed(options);
    EXPECT_FALSE(Dir_Exists(Fixture_Component_Dir(options)));
    EXPECT_FALSE(Dir_Exists(Fixture_Link_Dir(options)));
    EXPECT_EQ(bLookalikes, Dir_Exists(Fixture_Maker_Dir(options)));
    for (const std::string& sPath : Lookalikes())
        EXPECT_EQ(bLookalikes, File_Exists(sPath)) << sPath;
    EXPECT_TRUE(File_Exists(Canary_File())) << Canary_File();
    std::vector<std::string> folders = Copy_Folders_In(Temp_Folder() + "\\");
    ASSERT_EQ(1u, folders.size()) << "not one folder of the launcher's in " << Temp_Folder();
    EXPECT_TRUE(File_Exists(folders[0] + "\\Sweepnet.exe")) << folders[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageUninstall,
                         ::testing::Combine(::testing::ValuesIn(NamesCases), ::testing::ValuesIn(NtAnd98Versions)),
                         Named_Case_Under<NamesCase>);
