/*
 * Turns the FixtureOptions a test installed with into expectations about the registry and the
 * disk, and checks them with Google Test. Expect_Component covers the component's own pieces and
 * takes one flag for both directions, so the same list of pieces serves an untouched install and a
 * removed one; Expect_Others covers what must survive either way. A piece whose option is off is
 * not checked at all. The public checks combine these two and add the parent keys and folders,
 * whose fate depends on what else is in them. These checks use EXPECT macros, so a run reports
 * each wrong piece instead of stopping at the first.
 */
#include "component_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "files.h"
#include "keys.h"
#include "ui_texts.h"

namespace {

// Maps 0, 1 and 2 to the class's three keys below HKEY_CLASSES_ROOT, so that the caller can loop
// over them; any other index also gives the versioned ProgID.
std::string Com_Keys(const FixtureClass& c, int nIndex)
{
    switch (nIndex)
    {
    case 0: return std::string("CLSID\\") + c.szClsid;
    case 1: return c.szProgId;
    default: return c.szVersionedProgId;
    }
}

// szRoot only feeds the message, so it must name the same root as hRoot or a failure points to the
// wrong key.
void Expect_Key(bool bPresent, HKEY hRoot, const char* szRoot, const std::string& sPath)
{
    EXPECT_EQ(bPresent, Key_Exists(hRoot, sPath)) << szRoot << "\\" << sPath << (bPresent ? " is gone" : " is left");
}

void Expect_File(bool bPresent, const std::string& sPath)
{
    EXPECT_EQ(bPresent, File_Exists(sPath)) << sPath << (bPresent ? " is gone" : " is left");
}

void Expect_Dir(bool bPresent, const std::string& sPath)
{
    EXPECT_EQ(bPresent, Dir_Exists(sPath)) << sPath << (bPresent ? " is gone" : " is left");
}

// The names in a directory, "." and ".." aside.
std::vector<std::string> Names_In(const std::string& sDir)
{
    std::vector<std::string> names;
    for (const WIN32_FIND_DATAA& fd : Entries_Of(sDir))
        names.push_back(fd.cFileName);
    return names;
}

// The match is exact and minds case, unlike Windows file names: a kept name must be spelled as in
// the list it is compared with.
bool Is_Kept(const std::vector<std::string>& keptFiles, const std::string& sName)
{
    return std::find(keptFiles.begin(), keptFiles.end(), sName) != keptFiles.end();
}

// The component's own pieces, present or not; the kept files of the
// component directory and the kept links are present in any case.
void Expect_Component(const FixtureOptions& options, bool bPresent, const std::vector<std::string>& keptFiles,
                      const std::vector<std::string>& keptLinks)
{
    const std::string sComponent = Fixture_Component_Dir(options);
    if (options.bComponentDir)
    {
        Expect_Dir(bPresent || !keptFiles.empty(), sComponent);
        // Names with a backslash lie outside the top level of the component directory and get no
        // check of their own here.
        if (options.bListedFiles)
            for (const std::string& sName : options.listedFiles)
                if (sName.find('\\') == std::string::npos)
                    Expect_File(bPresent || Is_Kept(keptFiles, sName), sComponent + "\\" + sName);
        if (options.list != FixtureOptions::LIST_NONE)
            Expect_File(bPresent, sComponent + "\\Sweepnet.RML");
        if (options.bExtraFiles)
        {
            Expect_File(bPresent, sComponent + "\\Notes.txt");
            Expect_Dir(bPresent, sComponent + "\\Saves");
        }
        // The checks above look for known names only; comparing the whole listing also catches a
        // file or folder nobody expected. Both sides are sorted because the order of a directory
        // listing is not fixed, and a name given twice in keptFiles would fail the comparison.
        if (!bPresent && !keptFiles.empty())
        {
            std::vector<std::string> left = Names_In(sComponent);
            std::vector<std::string> kept = keptFiles;
            std::sort(left.begin(), left.end());
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, left) << "what is left in " << sComponent;
        }
    }
    if (options.bQuilanKey)
        Expect_Key(bPresent, HKEY_LOCAL_MACHINE, "HKLM", FixtureQuilanKey);
    if (options.bSignupKey)
        Expect_Key(bPresent, HKEY_LOCAL_MACHINE, "HKLM", FixtureSignupKey);
    if (options.bUninstallEntries)
    {
        Expect_Key(bPresent, HKEY_LOCAL_MACHINE, "HKLM", std::string(FixtureUninstallKey) + "\\QUILAN");
        Expect_Key(bPresent, HKEY_LOCAL_MACHINE, "HKLM", std::string(FixtureUninstallKey) + "\\Signup");
    }
    if (options.bComClasses)
        for (const FixtureClass& c : FixtureClasses)
            for (int i = 0; i < 3; ++i)
                Expect_Key(bPresent, HKEY_CLASSES_ROOT, "HKCR", Com_Keys(c, i));
    if (options.bLinkFolder)
    {
        // With one link kept, the folder and that link must exist while the other links must be
        // gone.
        Expect_Dir(bPresent || !keptLinks.empty(), Fixture_Link_Dir(options));
        for (const std::string& sLink : Fixture_Link_Files())
            Expect_File(bPresent || Is_Kept(keptLinks, sLink), Fixture_Link_Dir(options) + "\\" + sLink);
    }
}

// What belongs to others stays in every case.
void Expect_Others(const FixtureOptions& options)
{
    const std::string sMaker = Fixture_Maker_Dir(options);
    const std::string sPrograms = Fixture_Programs_Dir(options);
    if (options.bOtherProduct)
        Expect_Key(true, HKEY_LOCAL_MACHINE, "HKLM", "SOFTWARE\\Kelvarin\\Zerovo");
    if (options.bOutsideFiles)
        Expect_File(true, sMaker + "\\Shared\\Common.dll");
    if (options.bSiblingFolder)
    {
        Expect_File(true, sPrograms + "\\Accessories\\Notepad.lnk");
        Expect_File(true, sPrograms + "\\Kelvarin\\Zerovo\\Zerovo.lnk");
    }
    if (options.bLinkFolder)
        Expect_Dir(true, sPrograms);
    for (const FixtureCanary& canary : Fixture_Canaries(options))
    {
        std::string sBytes;
        // A missing canary and a changed one get different messages. EXPECT_TRUE on the
        // comparison, not EXPECT_EQ, keeps the file's bytes out of the output.
        if (!Read_File(canary.sPath, &sBytes))
            ADD_FAILURE() << "the canary " << canary.sPath << " is gone";
        else
            EXPECT_TRUE(sBytes == canary.sBytes) << "the canary " << canary.sPath << " was changed";
    }
}

} // namespace

void Expect_Nothing_Removed(const FixtureOptions& options)
{
    // The kept lists can be empty: with bPresent true every piece is expected anyway.
    Expect_Component(options, true, std::vector<std::string>(), std::vector<std::string>());
    Expect_Others(options);
}

void Expect_Component_Removed(const FixtureOptions& options, const std::vector<std::string>& keptFiles,
                              const std::vector<std::string>& keptLinks)
{
    Expect_Component(options, false, keptFiles, keptLinks);
    Expect_Others(options);

    // The maker's key goes once nothing of another product is below it.
    if (options.bQuilanKey || options.bSignupKey)
        Expect_Key(options.bOtherProduct, HKEY_LOCAL_MACHINE, "HKLM", FixtureMakerKey);
    // The emptied directories above the component directory and the link
    // folder go; one still holding something stays.
    if (options.bComponentDir)
        Expect_Dir(options.bParentNotEmpty || options.bOutsideFiles || !keptFiles.empty(), Fixture_Maker_Dir(options));
    if (options.bLinkFolder)
    {
        // A deeper link folder goes with every level between it and
        // Programs\Kelvarin, which stays only while it holds another's links;
        // a level holding another's link keeps every level above it.
        const std::string sKelvarin = Fixture_Programs_Dir(options) + "\\Kelvarin";
        std::string sLevel = Fixture_Link_Dir(options);
        bool bAboveKept = !keptLinks.empty() || options.bLinkAbove;
        // Each pass cuts the last name off and checks the level that remains; the link folder
        // itself was checked in Expect_Component. For Programs\Kelvarin\A\B the first pass checks
        // Programs\Kelvarin\A. The next backslash then sits exactly at sKelvarin.size(), which
        // ends the loop, so Kelvarin is left to the check below, where a sibling's links count
        // too. A link folder directly below Kelvarin gives no pass at all.
        for (size_t n; (n = sLevel.find_last_of('\\')) != std::string::npos && n > sKelvarin.size();)
        {
            sLevel.resize(n);
            Expect_Dir(bAboveKept, sLevel);
        }
        Expect_Dir(options.bSiblingFolder || bAboveKept, sKelvarin);
    }
}

void Expect_Listed_Removed(const FixtureOptions& options)
{
    // Switching bComponentDir off in a copy skips the checks of the folder and its files, which
    // would otherwise demand that the shared folder be gone. The maker's directory is not checked
    // here either.
    FixtureOptions rest = options;
    rest.bComponentDir = false;
    Expect_Component(rest, false, std::vector<std::string>(), std::vector<std::string>());
    Expect_Others(rest);
    if (options.bQuilanKey || options.bSignupKey)
        Expect_Key(options.bOtherProduct, HKEY_LOCAL_MACHINE, "HKLM", FixtureMakerKey);
}

std::string Uninstall_Command()
{
    std::string sCommand;
    Get_String(HKEY_LOCAL_MACHINE, std::string(FixtureUninstallKey) + "\\QUILAN", "UninstallString", &sCommand);
    return sCommand;
}

void Expect_Box(const ScenarioResult& run, const std::string& sMessage, size_t nDialogs)
{
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    // ASSERT_EQ leaves this function on a wrong count, before back() is called on what may be an
    // empty vector. nDialogs must therefore be at least 1: with 0 an empty vector would pass. The
    // calling test goes on after such a failure.
    ASSERT_EQ(nDialogs, dialogs.size());
    const SeenDialog& box = *dialogs.back();
    EXPECT_EQ("Sweepnet.exe", box.sProcess);
    EXPECT_EQ(UninstCaption, box.sCaption);
    EXPECT_EQ(sMessage, box.Message());
    EXPECT_EQ(1, box.Button_Count());
}
