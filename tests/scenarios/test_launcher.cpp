// Hopstart.exe from start to exit code: the full uninstall through it under
// each Windows version, what the uninstaller it starts receives, where it
// looks for Sweepnet.exe, the temporary directory and the folder of its own
// it copies into, what it leaves alone there, its version report, its gate,
// and a second launcher started while it works.
//
// Where a scenario needs to see how the uninstaller was started, the test
// tool standin.exe takes Sweepnet.exe's place: it appends its command line,
// module path and current directory to the file that SWEEPNET_STANDIN_RECORD
// names and exits 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "process.h"
#include "resource_ids.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

const char LauncherClass[] = "Sweepnet Launcher";
const char RecordVariable[] = "SWEEPNET_STANDIN_RECORD";

// The temporary directory that the test and the programs it starts share,
// ending in a backslash.
std::string Temp_Dir()
{
    char szTemp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof(szTemp), szTemp);
    return std::string(szTemp, n < sizeof(szTemp) ? n : 0);
}

// Where the launcher copied the uninstaller in earlier versions; nothing
// may be written there now.
std::string Temp_Copy()
{
    return Temp_Dir() + "Sweepnet.exe";
}

// The launcher's fallback: TEMP below the Windows directory.
std::string Windows_Temp_Dir()
{
    char szWindows[MAX_PATH];
    UINT n = GetWindowsDirectoryA(szWindows, sizeof(szWindows));
    std::string s(szWindows, n < sizeof(szWindows) ? n : 0);
    if (s.empty() || s.back() != '\\')
        s += "\\";
    return s + "TEMP\\";
}

std::string Current_Dir()
{
    char szDir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof(szDir), szDir);
    return std::string(szDir, n < sizeof(szDir) ? n : 0);
}

std::string Standin_Exe()
{
    return Test_Dir() + "\\standin.exe";
}

std::string Bytes_Of(const std::string& sPath)
{
    std::string s;
    if (!Read_File(sPath, &s))
        return "<no file " + sPath + ">";
    return s;
}

// The stand-in's bytes with a marker after the image, so that a copy tells
// which of several stand-ins it was made from (what follows a PE image does
// not change how it runs).
bool Install_Standin(const std::string& sPath, const std::string& sMarker = std::string())
{
    std::string sBytes;
    if (!Read_File(Standin_Exe(), &sBytes))
        return false;
    if (!sMarker.empty())
        sBytes += "\r\nstand-in " + sMarker + "\r\n";
    return Write_File(sPath, sBytes);
}

struct StandinStart
{
    std::string sCommand;
    std::string sModule;
    std::string sDirectory;
};

// The stand-in's record file, in a directory of its own.
class StandinRecord
{
public:
    StandinRecord() : sPath(scratch / "record.txt") {}

    ScenarioVariable Variable() const { return ScenarioVariable{ RecordVariable, sPath }; }

    std::vector<StandinStart> Starts() const
    {
        std::vector<StandinStart> starts;
        std::string sText;
        if (!Read_File(sPath, &sText))
            return starts;
        for (const std::string& sLine : Lines_Of(sText))
        {
            if (sLine.compare(0, 8, "command=") == 0)
                starts.push_back(StandinStart{ sLine.substr(8), "", "" });
            else if (!starts.empty() && sLine.compare(0, 7, "module=") == 0)
                starts.back().sModule = sLine.substr(7);
            else if (!starts.empty() && sLine.compare(0, 10, "directory=") == 0)
                starts.back().sDirectory = sLine.substr(10);
        }
        return starts;
    }

    // A started stand-in that userplay had no time to see may still be
    // writing when userplay ends.
    std::vector<StandinStart> Wait_For(size_t nCount) const
    {
        for (int i = 0; i < 100 && Starts().size() < nCount; ++i)
            Sleep(50);
        return Starts();
    }

private:
    ScratchDir scratch;
    std::string sPath;
};

// Nothing installed and no copy in either temporary directory before and
// after each test.
class LauncherScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bWindowsTempExisted = Dir_Exists(Windows_Temp_Dir());
        Clean();
    }

    void TearDown() override
    {
        Clean();
        if (!bWindowsTempExisted)
            RemoveDirectoryA(Windows_Temp_Dir().c_str());
    }

    void Clean()
    {
        for (const std::string& sPath : extraFiles)
            DeleteFileA(sPath.c_str());
        Clean_Fixture(options);
        Remove_Copy_Folders(Temp_Dir());
        Remove_Copy_Folders(Windows_Temp_Dir());
    }

    void Install()
    {
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    }

    // The fixture with the stand-in as the component's Sweepnet.exe.
    void Install_With_Standin()
    {
        ASSERT_NO_FATAL_FAILURE(Install());
        ASSERT_TRUE(Install_Standin(Component_File("Sweepnet.exe")));
    }

    std::string Component_File(const std::string& sName) const
    {
        return Fixture_Component_Dir(options) + "\\" + sName;
    }

    // A file outside the fixture's own that Clean removes.
    std::string Extra_File(const std::string& sPath)
    {
        extraFiles.push_back(sPath);
        return sPath;
    }

    FixtureOptions options;
    StandinRecord record;
    std::vector<std::string> extraFiles;
    bool bWindowsTempExisted = false;
};

int Start_Exit_Code(const ScenarioResult& run)
{
    int nCode = 12345;
    EXPECT_TRUE(run.Exit_Code_Of(run.dwStartPid, &nCode)) << "the launcher's end is not in the transcript";
    return nCode;
}

// The launcher's one box: caption, text and an OK button only.
void Expect_Box(const SeenDialog& box, const std::string& sCaption, const std::string& sMessage)
{
    EXPECT_EQ(sCaption, box.sCaption);
    EXPECT_EQ(sMessage, box.Message());
    EXPECT_EQ("OK", box.Text(IDOK));
    EXPECT_EQ(1, box.Button_Count());
}

// A run of the launcher that started nothing: no uninstaller ran, no copy
// folder is in either temporary directory, and the stand-in wrote nothing.
void Expect_Nothing_Started(const ScenarioResult& run, const StandinRecord& record)
{
    EXPECT_TRUE(run.Exit_Codes("Sweepnet.exe").empty());
    EXPECT_TRUE(Copy_Folders_In(Temp_Dir()).empty()) << Temp_Dir();
    EXPECT_TRUE(Copy_Folders_In(Windows_Temp_Dir()).empty()) << Windows_Temp_Dir();
    EXPECT_FALSE(File_Exists(Temp_Copy())) << Temp_Copy();
    EXPECT_TRUE(record.Starts().empty());
}

// What a run that must start the uninstaller's copy waits for: the stand-in,
// which may start and end in one moment.
const std::vector<std::string> StandinStarts = { "Sweepnet.exe" };

// The launcher ended with 0 and showed nothing; the stand-in ran once, from
// Sweepnet.exe in a folder of the launcher's directly in sTempDir (ending
// in a backslash), the only such folder there, which holds nothing else;
// the copy holds sSourceBytes. *psCopy is its path as the launcher spells it.
void Expect_Started_Once(const ScenarioResult& run, const StandinRecord& record, const std::string& sTempDir,
                         const std::string& sSourceBytes, std::string* psCopy)
{
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_TRUE(run.dialogs.empty());
    EXPECT_TRUE(run.windows.empty());
    std::vector<StandinStart> starts = record.Wait_For(1);
    ASSERT_EQ(1u, starts.size());
    const std::string& sModule = starts[0].sModule;
    size_t nName = sModule.find_last_of('\\');
    ASSERT_NE(std::string::npos, nName) << sModule;
    size_t nFolder = sModule.find_last_of('\\', nName - 1);
    ASSERT_NE(std::string::npos, nFolder) << sModule;
    std::string sFolderName = sModule.substr(nFolder + 1, nName - nFolder - 1);
    // Wine gives the module's name as the disk spells it (C:\windows\temp
    // for the launcher's C:\windows\TEMP); Windows file names ignore case.
    EXPECT_EQ(0, lstrcmpiA(sTempDir.c_str(), sModule.substr(0, nFolder + 1).c_str()))
        << "the stand-in ran from " << sModule << ", not from a folder in " << sTempDir;
    EXPECT_TRUE(Looks_Like_Copy_Folder(sFolderName)) << sModule;
    EXPECT_EQ(0, lstrcmpiA("Sweepnet.exe", sModule.substr(nName + 1).c_str())) << sModule;
    *psCopy = sTempDir + sFolderName + "\\Sweepnet.exe";
    EXPECT_TRUE(Bytes_Of(*psCopy) == sSourceBytes) << *psCopy << " is not the copy expected";
    EXPECT_EQ(std::vector<std::string>{ sTempDir + sFolderName }, Copy_Folders_In(sTempDir));
    EXPECT_EQ(1u, Entries_Of(sTempDir + sFolderName).size()) << "the copy's folder holds more";
    EXPECT_FALSE(File_Exists(sTempDir + "Sweepnet.exe")) << "a copy at the fixed path of earlier versions";
}

// Where the first transcript line that begins with sLineStart is; npos when
// there is none.
size_t Position_Of(const std::string& sTranscript, const std::string& sLineStart)
{
    return ("\n" + sTranscript).find("\n" + sLineStart);
}

// --- the full uninstall through Hopstart.exe, under each version ------------

const VersionCase VersionCases[] = {
    { "win95", "win95" },
    { "win98", "win98" },
    { "nt40", "nt40" },
    { "default", "" },
    { "win10", "win10" },
};

// The folders of the launcher's name in sTempDir that the test did not put
// there.
std::vector<std::string> New_Copy_Folders(const std::string& sTempDir, const std::vector<std::string>& planted)
{
    std::vector<std::string> folders;
    for (const std::string& sFolder : Copy_Folders_In(sTempDir))
    {
        bool bPlanted = false;
        for (const std::string& sPlanted : planted)
            bPlanted = bPlanted || lstrcmpiA(sPlanted.c_str(), sFolder.c_str()) == 0;
        if (!bPlanted)
            folders.push_back(sFolder);
    }
    return folders;
}

// A whole uninstall as the uninstall entry starts it (Hopstart.exe in the
// component directory, no arguments), answered "leave", "press 100", "ok".
// The launcher ends while the uninstaller's confirmation is still open; the
// uninstaller runs from its copy, removes everything, the two programs'
// directory included. The copy stays, the build's uninstaller and alone in
// a new folder of the launcher's in sTempDir: *psFolder.
void Expect_Uninstalled_From_Own_Folder(const ScenarioResult& run, const FixtureOptions& options,
                                        const std::string& sTempDir, const std::vector<std::string>& planted,
                                        std::string* psFolder)
{
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Hopstart.exe"));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_TRUE(run.Dialogs_Of(run.dwStartPid).empty()) << "the launcher showed a box";
    size_t nLauncherEnd = Position_Of(run.sTranscript, "exit name=\"Hopstart.exe\"");
    size_t nGoOn = Position_Of(run.sTranscript, "answer press 100");
    ASSERT_NE(std::string::npos, nLauncherEnd);
    ASSERT_NE(std::string::npos, nGoOn);
    EXPECT_LT(nLauncherEnd, nGoOn) << "the launcher waited for the uninstaller";

    // The confirmation and the success message, both the uninstaller's.
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    for (const SeenDialog* pDialog : dialogs)
    {
        EXPECT_EQ("Sweepnet.exe", pDialog->sProcess);
        EXPECT_NE(run.dwStartPid, pDialog->dwProcessId);
        EXPECT_EQ(UninstCaption, pDialog->sCaption);
    }
    EXPECT_EQ("&Next", dialogs[0]->Text(100));
    EXPECT_EQ(Uninstalled, dialogs[1]->Message());
    EXPECT_TRUE(run.windows.empty());

    Expect_Pauses(run, 2500);
    Expect_Component_Removed(options);
    EXPECT_FALSE(Dir_Exists(Fixture_Component_Dir(options)));
    std::vector<std::string> folders = New_Copy_Folders(sTempDir, planted);
    ASSERT_EQ(1u, folders.size()) << "not one new folder of the launcher's in " << sTempDir;
    *psFolder = folders[0];
    std::vector<WIN32_FIND_DATAA> entries = Entries_Of(*psFolder);
    ASSERT_EQ(1u, entries.size()) << *psFolder << " holds more than the copy";
    EXPECT_STREQ("Sweepnet.exe", entries[0].cFileName);
    EXPECT_TRUE(Bytes_Of(*psFolder + "\\Sweepnet.exe") == Bytes_Of(Sweepnet_Exe())) << "not the build's uninstaller";
    EXPECT_FALSE(Bytes_Of(sTempDir + "Sweepnet.exe") == Bytes_Of(Sweepnet_Exe()))
        << "a copy at the fixed path of earlier versions";
}

PSID New_Sid(BYTE nAuthority, BYTE nCount, DWORD dwFirst, DWORD dwSecond)
{
    SID_IDENTIFIER_AUTHORITY authority = { { 0, 0, 0, 0, 0, nAuthority } };
    PSID pSid = nullptr;
    if (!AllocateAndInitializeSid(&authority, nCount, dwFirst, dwSecond, 0, 0, 0, 0, 0, 0, &pSid))
        return nullptr;
    return pSid;
}

// Who the list of a folder's descriptor, as GetFileSecurityA reads it back,
// lets write, and whether it names Everyone at all.
struct FolderAccess
{
    bool bRead = false;
    bool bNamesAdministrators = false;
    bool bNamesEveryone = false;
    std::vector<std::string> writers;       // "Administrators", "SYSTEM" or "other"
};

FolderAccess Access_Of(const std::string& sFolder)
{
    FolderAccess access;
    DWORD cbNeeded = 0;
    GetFileSecurityA(sFolder.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &cbNeeded);
    if (cbNeeded == 0)
        return access;
    std::vector<DWORD> descriptor(cbNeeded / sizeof(DWORD) + 1);
    BOOL bPresent = FALSE;
    BOOL bDefaulted = FALSE;
    PACL pAcl = nullptr;
    ACL_SIZE_INFORMATION size;
    if (!GetFileSecurityA(sFolder.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                          static_cast<DWORD>(descriptor.size() * sizeof(DWORD)), &cbNeeded)
        || !GetSecurityDescriptorDacl(descriptor.data(), &bPresent, &pAcl, &bDefaulted) || !bPresent || !pAcl
        || !GetAclInformation(pAcl, &size, sizeof(size), AclSizeInformation))
        return access;
    access.bRead = true;
    PSID pAdministrators = New_Sid(5, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
    PSID pSystem = New_Sid(5, 1, SECURITY_LOCAL_SYSTEM_RID, 0);
    PSID pEveryone = New_Sid(1, 1, SECURITY_WORLD_RID, 0);
    const DWORD dwWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD | FILE_WRITE_ATTRIBUTES
                          | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD i = 0; i < size.AceCount; ++i)
    {
        ACCESS_ALLOWED_ACE* pAce = nullptr;
        if (!GetAce(pAcl, i, reinterpret_cast<void**>(&pAce)) || pAce->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        PSID pSid = &pAce->SidStart;
        bool bAdministrators = pAdministrators && EqualSid(pSid, pAdministrators);
        bool bSystem = pSystem && EqualSid(pSid, pSystem);
        access.bNamesAdministrators = access.bNamesAdministrators || bAdministrators;
        access.bNamesEveryone = access.bNamesEveryone || (pEveryone && EqualSid(pSid, pEveryone));
        if (pAce->Mask & dwWrite)
            access.writers.push_back(bAdministrators ? "Administrators" : bSystem ? "SYSTEM" : "other");
    }
    for (PSID pSid : { pAdministrators, pSystem, pEveryone })
        if (pSid)
            FreeSid(pSid);
    return access;
}

// Only Administrators and SYSTEM may write in the launcher's folder. Where
// the descriptor is kept as given (Windows) that shows in its list. Wine 8
// keeps none: it sets the folder's Unix mode from the list and reports a
// list made from the mode (SYSTEM and the owner, and Everyone when others
// may read), so there the sign is that Everyone is left out, as it is not
// for a folder made without a descriptor.
void Expect_Written_By_Administrators_And_System_Only(const std::string& sFolder)
{
    FolderAccess access = Access_Of(sFolder);
    ASSERT_TRUE(access.bRead) << "no list read back for " << sFolder;
    if (access.bNamesAdministrators)
    {
        for (const std::string& sWriter : access.writers)
            EXPECT_NE("other", sWriter) << "someone else may write in " << sFolder;
        return;
    }
    ScratchDir plain;
    FolderAccess plainAccess = Access_Of(plain.Path());
    ASSERT_TRUE(plainAccess.bNamesEveryone) << "a folder made without a descriptor reads like one made with it";
    EXPECT_FALSE(access.bNamesEveryone) << sFolder << " was made without the launcher's descriptor";
}

class LauncherUninstall : public LauncherScenario, public ::testing::WithParamInterface<VersionCase>
{
};

// On NT the folder is made with the launcher's descriptor; 95 and 98 have
// none, and the folder is new all the same.
TEST_P(LauncherUninstall, RemovesEverythingFromTheCopyInItsOwnFolder)
{
    WindowsVersionScope version(GetParam().szVersion);
    ASSERT_NO_FATAL_FAILURE(Install());
    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")), { "leave", "press 100", "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sFolder;
    ASSERT_NO_FATAL_FAILURE(Expect_Uninstalled_From_Own_Folder(run, options, Temp_Dir(), {}, &sFolder));
    if (strncmp(GetParam().szVersion, "win9", 4) != 0)
    {
        Expect_Written_By_Administrators_And_System_Only(sFolder);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, LauncherUninstall, ::testing::ValuesIn(VersionCases),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.szName); });

// --- what the uninstaller receives -------------------------------------------

struct ReceiveCase
{
    const char* szName;
    const char* szArguments;    // after the launcher's path
    const char* szForwarded;    // what follows the copy's path and one space
};

void PrintTo(const ReceiveCase& c, std::ostream* os)
{
    *os << c.szName;
}

const ReceiveCase ReceiveCases[] = {
    { "no_arguments", "", "" },
    { "switches_and_a_word", " -x foo /y", "-x /y" },
    { "lone_slash_and_hyphen", " / -", "/ -" },
};

class LauncherReceives : public LauncherScenario, public ::testing::WithParamInterface<ReceiveCase>
{
};

// The copy's path unquoted, one space and the switches; its module file is
// the copy, in a folder of the launcher's; its current directory is the
// launcher's. The component is left
// as it was.
TEST_P(LauncherReceives, CopyPathAndSwitches)
{
    const ReceiveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")) + c.szArguments, {}, 30000,
                                      { record.Variable() }, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy;
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Temp_Dir(), Bytes_Of(Standin_Exe()), &sCopy));
    StandinStart start = record.Starts()[0];
    EXPECT_EQ(sCopy + " " + c.szForwarded, start.sCommand);
    EXPECT_EQ(Current_Dir(), start.sDirectory);
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    Expect_Nothing_Removed(options);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LauncherReceives, ::testing::ValuesIn(ReceiveCases),
                         [](const ::testing::TestParamInfo<ReceiveCase>& info) { return std::string(info.param.szName); });

// Eight switches of 29 characters do not all fit the 260-character command
// line behind the copy's path: the copy starts all the same, with the
// switches that fit from the first, the others left out whole.
TEST_F(LauncherScenario, SwitchesThatDoNotFitAreLeftOutWholeFromTheLast)
{
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    std::string sArguments;
    std::vector<std::string> switches;
    for (int i = 1; i <= 8; ++i)
    {
        switches.push_back("/" + std::to_string(i) + std::string(27, 's'));
        sArguments += " " + switches.back();
    }
    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")) + sArguments, {}, 30000,
                                      { record.Variable() }, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy;
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Temp_Dir(), Bytes_Of(Standin_Exe()), &sCopy));
    std::string sExpected = sCopy + " ";
    for (size_t i = 0; i < switches.size(); ++i)
    {
        std::string sLonger = sExpected + (i > 0 ? " " : "") + switches[i];
        if (sLonger.size() > 259)
            break;
        sExpected = sLonger;
    }
    ASSERT_LT(sExpected.size(), (sCopy + sArguments).size()) << "every switch fits; the test shows nothing";
    EXPECT_EQ(sExpected, record.Starts()[0].sCommand);
    Expect_Nothing_Removed(options);
}

// --- where Sweepnet.exe is looked for ------------------------------------------

enum InstallPathKind
{
    FILE_IN_COMPONENT,      // ...\Quilan\Quilan.dll, as the installer writes it
    DIR_WITHOUT_BACKSLASH,  // ...\Quilan
    DIR_WITH_BACKSLASH,     // ...\Quilan\ .
    BARE_NAME,              // Quilan.dll: the root of the current drive is searched
    NO_VALUE                // the key without "InstallPath"
};

enum Source
{
    FROM_COMPONENT,         // the component directory's Sweepnet.exe
    FROM_PARENT,            // the one in the component directory's parent
    FROM_BESIDE,            // the one beside the launcher
    FROM_NOWHERE
};

struct CandidateCase
{
    const char* szName;
    InstallPathKind path;
    bool bInComponent;
    bool bInParent;
    bool bBeside;
    const char* szLauncherBelow;    // folders between the scratch directory and the launcher, or null
    Source expected;
};

void PrintTo(const CandidateCase& c, std::ostream* os)
{
    *os << c.szName;
}

// A name of 8.3 form is its own short form, so that ten of them give a short
// path as long as the long one.
const char LongName[] = "\\A Directory Whose Name Alone Is Longer Than Any Argument Slot Holds";
const char ManyLevels[] = "\\Levels01\\Levels02\\Levels03\\Levels04\\Levels05\\Levels06\\Levels07\\Levels08"
                          "\\Levels09\\Levels10";

const CandidateCase CandidateCases[] = {
    { "file_in_component", FILE_IN_COMPONENT, true, true, true, nullptr, FROM_COMPONENT },
    { "file_in_directory_without_copy", FILE_IN_COMPONENT, false, true, true, nullptr, FROM_BESIDE },
    { "directory_without_backslash", DIR_WITHOUT_BACKSLASH, true, true, true, nullptr, FROM_PARENT },
    { "directory_without_backslash_parent_empty", DIR_WITHOUT_BACKSLASH, true, false, true, nullptr, FROM_BESIDE },
    { "directory_with_backslash", DIR_WITH_BACKSLASH, true, true, true, nullptr, FROM_COMPONENT },
    { "bare_file_name", BARE_NAME, true, true, true, nullptr, FROM_BESIDE },
    { "no_value", NO_VALUE, true, true, true, nullptr, FROM_BESIDE },
    { "no_value_deep_launcher", NO_VALUE, true, true, true, LongName, FROM_BESIDE },
    // Even the short form of the launcher's path is longer than an argument
    // slot: its own folder is still known.
    { "no_value_launcher_short_path_too_long", NO_VALUE, true, true, true, ManyLevels, FROM_BESIDE },
    { "nowhere", FILE_IN_COMPONENT, false, false, false, nullptr, FROM_NOWHERE },
};

class LauncherCandidate : public LauncherScenario, public ::testing::WithParamInterface<CandidateCase>
{
};

// The launcher runs from a directory of its own; each possible source holds
// a stand-in marked with its place, so the copy tells which one was taken.
TEST_P(LauncherCandidate, TakesTheCopyItShould)
{
    const CandidateCase& c = GetParam();
    options.bPrograms = false;
    ASSERT_NO_FATAL_FAILURE(Install());
    std::string sComponent = Fixture_Component_Dir(options);
    switch (c.path)
    {
    case FILE_IN_COMPONENT:
        break;      // the fixture's own value
    case DIR_WITHOUT_BACKSLASH:
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", sComponent));
        break;
    case DIR_WITH_BACKSLASH:
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", sComponent + "\\"));
        break;
    case BARE_NAME:
        ASSERT_FALSE(File_Exists("\\Sweepnet.exe")) << "the current drive's root holds a Sweepnet.exe";
        ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", "Quilan.dll"));
        break;
    case NO_VALUE:
        ASSERT_TRUE(Delete_Value(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath"));
        break;
    }
    ScratchDir scratch;
    std::string sLauncherDir = scratch.Path();
    if (c.szLauncherBelow)
    {
        sLauncherDir += c.szLauncherBelow;
        ASSERT_TRUE(Make_Dirs(sLauncherDir));
    }
    std::string sLauncher = sLauncherDir + "\\Hopstart.exe";
    ASSERT_TRUE(CopyFileA(Hopstart_Exe().c_str(), sLauncher.c_str(), FALSE));
    const std::string sSources[] = { Component_File("Sweepnet.exe"),
                                     Extra_File(Fixture_Maker_Dir(options) + "\\Sweepnet.exe"),
                                     sLauncherDir + "\\Sweepnet.exe" };
    const bool bPresent[] = { c.bInComponent, c.bInParent, c.bBeside };
    const char* const szMarkers[] = { "component", "parent", "beside" };
    for (int i = 0; i < 3; ++i)
    {
        if (bPresent[i])
        {
            ASSERT_TRUE(Install_Standin(sSources[i], szMarkers[i])) << sSources[i];
        }
    }

    ScenarioResult run = Run_Scenario(Quote(sLauncher), { "ok" }, 30000, { record.Variable() },
                                      c.expected == FROM_NOWHERE ? std::vector<std::string>() : StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    if (c.expected == FROM_NOWHERE)
    {
        std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
        ASSERT_EQ(1u, dialogs.size());
        EXPECT_EQ(run.dwStartPid, dialogs[0]->dwProcessId);
        Expect_Box(*dialogs[0], LaunchCaption, NotFound);
        EXPECT_EQ(0, Start_Exit_Code(run));
        EXPECT_TRUE(run.windows.empty());
        Expect_Nothing_Started(run, record);
        return;
    }
    std::string sCopy;
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Temp_Dir(), Bytes_Of(sSources[c.expected]), &sCopy));
    EXPECT_EQ(sCopy + " ", record.Starts()[0].sCommand);
}

INSTANTIATE_TEST_SUITE_P(Sources, LauncherCandidate, ::testing::ValuesIn(CandidateCases),
                         [](const ::testing::TestParamInfo<CandidateCase>& info) { return std::string(info.param.szName); });

// --- the temporary directory -----------------------------------------------------

class LauncherTempDir : public LauncherScenario
{
protected:
    void SetUp() override
    {
        LauncherScenario::SetUp();
        ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    }

    // The launcher in the component directory, run with TMP and TEMP set to
    // sTemp.
    ScenarioResult Run_With_Temp(const std::string& sTemp, const std::vector<std::string>& answers,
                                 const std::vector<std::string>& expected = {})
    {
        return Run_Scenario(Quote(Component_File("Hopstart.exe")), answers, 30000,
                            { record.Variable(), { "TMP", sTemp }, { "TEMP", sTemp } }, expected);
    }
};

// A temporary directory that is not there (one level or two) is not made:
// the copy goes to TEMP below the Windows directory, as when the system
// names none.
struct MissingCase
{
    const char* szName;
    const char* szBelow;
};

const MissingCase MissingCases[] = {
    { "one_level", "Missing" },
    { "two_levels", "Missing\\Below" },
};

class LauncherMissingTemp : public LauncherTempDir, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(LauncherMissingTemp, GivesWayToWindowsTemp)
{
    ScratchDir parent;
    std::string sTemp = parent / GetParam().szBelow;
    ScenarioResult run = Run_With_Temp(sTemp, {}, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy;
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Windows_Temp_Dir(), Bytes_Of(Standin_Exe()), &sCopy));
    EXPECT_EQ(sCopy + " ", record.Starts()[0].sCommand);
    EXPECT_FALSE(Dir_Exists(parent / "Missing"));
    EXPECT_TRUE(Copy_Folders_In(Temp_Dir()).empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, LauncherMissingTemp, ::testing::ValuesIn(MissingCases), Named_Case<MissingCase>);

// Without a temporary directory of the system's and with TEMP below the
// Windows directory a file, so that it cannot be made, the not-found box
// names that directory, and nothing is copied or started.
TEST_F(LauncherTempDir, WindowsTempThatCannotBeMadeIsReported)
{
    std::string sWindowsTemp = Windows_Temp_Dir();
    std::string sAside = Windows_Folder() + "\\Sweepnet Temp Aside";
    std::string sFolder = sWindowsTemp.substr(0, sWindowsTemp.size() - 1);
    bool bMoved = Dir_Exists(sFolder);
    if (bMoved)
    {
        ASSERT_TRUE(MoveFileA(sFolder.c_str(), sAside.c_str())) << "cannot move " << sFolder << " aside";
    }
    bool bWritten = Write_File(sFolder, "not a folder\r\n");
    ScratchDir parent;
    ScenarioResult run = Run_With_Temp(parent / "Missing", { "ok" });
    DeleteFileA(sFolder.c_str());
    if (bMoved)
        MoveFileA(sAside.c_str(), sFolder.c_str());
    ASSERT_TRUE(bWritten);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(1u, dialogs.size());
    Expect_Box(*dialogs[0], LaunchCaption, "Could not find " + sWindowsTemp + ".");
    EXPECT_EQ(0, Start_Exit_Code(run));
    Expect_Nothing_Started(run, record);
}

// When the temporary directory is the one the uninstaller is taken from, the
// copy goes to TEMP below the Windows directory instead of onto itself.
TEST_F(LauncherTempDir, SourceDirectoryGivesWayToWindowsTemp)
{
    ScenarioResult run = Run_With_Temp(Fixture_Component_Dir(options), {}, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy;
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Windows_Temp_Dir(), Bytes_Of(Standin_Exe()), &sCopy));
    EXPECT_EQ(sCopy + " ", record.Starts()[0].sCommand);
    EXPECT_TRUE(Bytes_Of(Component_File("Sweepnet.exe")) == Bytes_Of(Standin_Exe()));
}

// How long the temporary directory's path may be: the copy's path in the
// launcher's folder there (18 characters of folder name and backslash) and
// the space after it must fit the command line. The length counts the
// closing backslash that GetTempPathA adds.
struct TempLengthCase
{
    const char* szName;
    size_t nLength;
    bool bFromTemp;             // else from TEMP below the Windows directory
    bool bExists;               // the directory is there; else it is not made
};

void PrintTo(const TempLengthCase& c, std::ostream* os)
{
    *os << c.szName;
}

const TempLengthCase TempLengthCases[] = {
    { "length_228_copy_of_258_is_used", 228, true, true },
    { "length_228_missing_is_not_made", 228, false, false },
    { "length_229_copy_of_259_leaves_no_room_for_the_space", 229, false, true },
    { "length_230_copy_does_not_fit_a_path", 230, false, true },
};

class LauncherTempLength : public LauncherTempDir, public ::testing::WithParamInterface<TempLengthCase>
{
};

TEST_P(LauncherTempLength, StartsTheCopyFromWhereItFits)
{
    const TempLengthCase& c = GetParam();
    ScratchDir parent;
    std::string sTemp = parent.Path() + "\\";
    ASSERT_LT(sTemp.size() + 1, c.nLength);
    sTemp += std::string(c.nLength - 1 - sTemp.size(), 'x');
    if (c.bExists)
    {
        ASSERT_TRUE(Make_Dirs(sTemp)) << sTemp;
    }
    ScenarioResult run = Run_With_Temp(sTemp, {}, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy;
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, c.bFromTemp ? sTemp + "\\" : Windows_Temp_Dir(),
                                                Bytes_Of(Standin_Exe()), &sCopy));
    EXPECT_EQ(sCopy + " ", record.Starts()[0].sCommand);
    if (c.bFromTemp)
    {
        EXPECT_EQ(c.nLength + 30, sCopy.size()) << sCopy;
    }
    EXPECT_EQ(c.bFromTemp ? 1u : 0u, Copy_Folders_In(sTemp + "\\").size());
    EXPECT_EQ(c.bExists, Dir_Exists(sTemp));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LauncherTempLength, ::testing::ValuesIn(TempLengthCases),
                         [](const ::testing::TestParamInfo<TempLengthCase>& info) { return std::string(info.param.szName); });

// The temporary directory is the source directory in other letters, or by
// another way of writing it: its full path is compared with the source's,
// letter case ignored, and the copy goes to TEMP below the Windows
// directory instead of onto itself. The uninstaller is left whole.
struct SameDirCase
{
    const char* szName;
    bool bLower;                // in small letters
    bool bDotted;               // with a "\." level
};

void PrintTo(const SameDirCase& c, std::ostream* os)
{
    *os << c.szName;
}

const SameDirCase SameDirCases[] = {
    { "other_letters", true, false },
    { "dot_level", false, true },
    { "other_letters_and_dot_level", true, true },
};

class LauncherSameDir : public LauncherTempDir, public ::testing::WithParamInterface<SameDirCase>
{
};

TEST_P(LauncherSameDir, IsTakenForTheSourceDirectory)
{
    const SameDirCase& c = GetParam();
    std::string sTemp = Fixture_Component_Dir(options);
    if (c.bDotted)
    {
        size_t nCut = sTemp.find_last_of('\\');
        sTemp = sTemp.substr(0, nCut) + "\\." + sTemp.substr(nCut);
    }
    if (c.bLower)
        CharLowerA(&sTemp[0]);
    ScenarioResult run = Run_With_Temp(sTemp, {}, StandinStarts);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sCopy;
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(run, record, Windows_Temp_Dir(), Bytes_Of(Standin_Exe()), &sCopy));
    EXPECT_TRUE(Bytes_Of(Component_File("Sweepnet.exe")) == Bytes_Of(Standin_Exe()))
        << "the component's uninstaller was damaged";
}

INSTANTIATE_TEST_SUITE_P(Spellings, LauncherSameDir, ::testing::ValuesIn(SameDirCases),
                         [](const ::testing::TestParamInfo<SameDirCase>& info) { return std::string(info.param.szName); });

// --- what others put in the temporary directory ---------------------------------

enum PlantKind
{
    LINK_AT_TEMP_COPY,              // at %TEMP%\Sweepnet.exe, where earlier versions copied
    LINK_AT_WINDOWS_TEMP_COPY,      // at the Windows TEMP's, with no temporary directory of the system's
    FOLDERS_OF_ITS_PATTERN          // named as the launcher names its folders
};

struct PlantCase
{
    const char* szName;
    PlantKind kind;
};

const PlantCase PlantCases[] = {
    { "link_at_the_temp_copy", LINK_AT_TEMP_COPY },
    { "link_at_the_windows_temp_copy", LINK_AT_WINDOWS_TEMP_COPY },
    { "folders_of_its_name_pattern", FOLDERS_OF_ITS_PATTERN },
};

const VersionCase NtVersions[] = {
    { "nt40", "nt40" },
    { "default", "" },
};

class LauncherPlanted : public LauncherScenario,
                        public ::testing::WithParamInterface<std::tuple<PlantCase, VersionCase>>
{
protected:
    void TearDown() override
    {
        for (const std::string& sLink : links)
            Remove_Unix_Link(sLink);
        LauncherScenario::TearDown();
    }

    std::vector<std::string> links;
};

// What an unelevated program of the user's may have put where the elevated
// launcher works: a link to the user's file where earlier versions wrote
// their copy, and folders of the launcher's own name (one empty, one with
// a DLL beside an uninstaller of someone else's, one a link to a folder of
// the user's that holds only a Sweepnet.exe). Through the uninstall entry:
// none of it is used or changed, the user's files are byte for byte as
// they were, and the uninstall completes from a new folder that only
// Administrators and SYSTEM may write in.
TEST_P(LauncherPlanted, IsLeftAloneAndTheUninstallCompletes)
{
    const PlantCase& c = std::get<0>(GetParam());
    WindowsVersionScope version(std::get<1>(GetParam()).szVersion);
    ASSERT_NO_FATAL_FAILURE(Install());
    ScratchDir user;
    const std::string sPrecious = user / "precious.db";
    std::vector<FixtureCanary> intact = { { sPrecious, std::string("the user's data\r\n") + std::string(3000, 'd') } };
    std::vector<std::string> planted;
    std::string sTempDir = Temp_Dir();
    std::vector<ScenarioVariable> variables;
    ScratchDir missing;
    switch (c.kind)
    {
    case LINK_AT_TEMP_COPY:
        links.push_back(Temp_Copy());
        break;
    case LINK_AT_WINDOWS_TEMP_COPY:
        ASSERT_TRUE(Make_Dirs(Windows_Temp_Dir()));
        links.push_back(Windows_Temp_Dir() + "Sweepnet.exe");
        sTempDir = Windows_Temp_Dir();
        variables = { { "TMP", missing / "Gone" }, { "TEMP", missing / "Gone" } };
        break;
    case FOLDERS_OF_ITS_PATTERN:
        planted = { Temp_Dir() + "Sweepnet-00000000", Temp_Dir() + "Sweepnet-0BADF00D",
                    Temp_Dir() + "Sweepnet-DEADBEEF" };
        ASSERT_TRUE(CreateDirectoryA(planted[0].c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(planted[1].c_str(), nullptr));
        intact.push_back({ planted[1] + "\\Sweepnet.exe", "someone else's program\r\n" });
        intact.push_back({ planted[1] + "\\version.dll", "a planted DLL\r\n" });
        ASSERT_TRUE(CreateDirectoryA((user / "Tools").c_str(), nullptr));
        intact.push_back({ user / "Tools\\Sweepnet.exe", "the user's own tool\r\n" });
        links.push_back(planted[2]);
        break;
    }
    for (const FixtureCanary& file : intact)
        ASSERT_TRUE(Write_File(file.sPath, file.sBytes)) << file.sPath;
    for (const std::string& sLink : links)
        ASSERT_TRUE(Plant_Unix_Link(c.kind == FOLDERS_OF_ITS_PATTERN ? user / "Tools" : sPrecious, sLink)) << sLink;

    ScenarioResult run =
        Run_Scenario(Quote(Component_File("Hopstart.exe")), { "leave", "press 100", "ok" }, 30000, variables);
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::string sFolder;
    ASSERT_NO_FATAL_FAILURE(Expect_Uninstalled_From_Own_Folder(run, options, sTempDir, planted, &sFolder));
    Expect_Written_By_Administrators_And_System_Only(sFolder);
    for (const FixtureCanary& file : intact)
        EXPECT_TRUE(Bytes_Of(file.sPath) == file.sBytes) << file.sPath << " changed";
    for (const std::string& sPlanted : planted)
    {
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sPlanted.c_str())) << sPlanted << " was removed";
    }
    if (c.kind == FOLDERS_OF_ITS_PATTERN)
    {
        EXPECT_TRUE(Entries_Of(planted[0]).empty());
        EXPECT_EQ(2u, Entries_Of(planted[1]).size());
        EXPECT_EQ(1u, Entries_Of(user / "Tools").size());
    }
    for (const std::string& sLink : links)
    {
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sLink.c_str())) << sLink << " is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, LauncherPlanted,
                         ::testing::Combine(::testing::ValuesIn(PlantCases), ::testing::ValuesIn(NtVersions)),
                         Named_Case_Under<PlantCase>);

// --- earlier runs' folders ----------------------------------------------------------

struct SecondRunCase
{
    const char* szName;
    bool bHeld;                 // the first run's copy is held open meanwhile
};

const SecondRunCase SecondRunCases[] = {
    { "first_folder_removed", false },
    { "first_folder_held_open_stays", true },
};

class LauncherSecondRun : public LauncherScenario, public ::testing::WithParamInterface<SecondRunCase>
{
};

// The uninstall entry started twice: the second run copies into a new
// folder and removes the first run's, unless that one cannot be removed
// (its copy held open), which then stays without stopping the second.
TEST_P(LauncherSecondRun, RemovesTheFirstRunsFolder)
{
    const SecondRunCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    const std::string sLauncher = Quote(Component_File("Hopstart.exe"));
    ScenarioResult first = Run_Scenario(sLauncher, {}, 30000, { record.Variable() }, StandinStarts);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(first));
    std::string sFirst;
    ASSERT_NO_FATAL_FAILURE(Expect_Started_Once(first, record, Temp_Dir(), Bytes_Of(Standin_Exe()), &sFirst));
    const std::string sFirstFolder = sFirst.substr(0, sFirst.find_last_of('\\'));

    HANDLE hHeld = INVALID_HANDLE_VALUE;
    if (c.bHeld)
    {
        hHeld = CreateFileA(sFirst.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    }
    ScenarioResult second = Run_Scenario(sLauncher, {}, 30000, { record.Variable() }, StandinStarts);
    if (hHeld != INVALID_HANDLE_VALUE)
        CloseHandle(hHeld);
    SCENARIO_TRACE(second);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(second));
    EXPECT_EQ(0, Start_Exit_Code(second));
    EXPECT_TRUE(second.dialogs.empty());

    std::vector<StandinStart> starts = record.Wait_For(2);
    ASSERT_EQ(2u, starts.size());
    const std::string& sSecond = starts[1].sModule;
    std::string sSecondFolder = sSecond.substr(0, sSecond.find_last_of('\\'));
    EXPECT_NE(0, lstrcmpiA(sFirstFolder.c_str(), sSecondFolder.c_str())) << "the second run used the first's folder";
    EXPECT_TRUE(Bytes_Of(sSecond) == Bytes_Of(Standin_Exe()));
    EXPECT_EQ(c.bHeld, Dir_Exists(sFirstFolder)) << sFirstFolder;
    EXPECT_EQ(c.bHeld, File_Exists(sFirst));
    EXPECT_EQ(c.bHeld ? 2u : 1u, Copy_Folders_In(Temp_Dir()).size());
}

INSTANTIATE_TEST_SUITE_P(Runs, LauncherSecondRun, ::testing::ValuesIn(SecondRunCases), Named_Case<SecondRunCase>);

// An uninstaller that runs from a folder of the launcher's name takes that
// folder for a temporary directory, a protected folder. With "InstallPath"
// missing (the uninstaller then takes its own folder) there is no component
// directory and nothing is removed. With "InstallPath" naming a file in it,
// the component counts as installed straight into a protected folder: only
// its listed files go (the running uninstaller cannot), the folder and
// what is not listed stay, and the box names the folder.
struct OwnFolderCase
{
    const char* szName;
    bool bInstallPathInIt;      // else "InstallPath" names a file that is gone, in a folder without a list
};

const OwnFolderCase OwnFolderCases[] = {
    { "install_path_in_it", true },
    { "own_folder_fallback", false },
};

class LauncherOwnFolder : public LauncherScenario, public ::testing::WithParamInterface<OwnFolderCase>
{
};

TEST_P(LauncherOwnFolder, IsProtectedAsATemporaryDirectory)
{
    const OwnFolderCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Install());
    const std::string sFolder = Temp_Dir() + "Sweepnet-00C0FFEE";
    ASSERT_TRUE(CreateDirectoryA(sFolder.c_str(), nullptr));
    const std::string sCopy = sFolder + "\\Sweepnet.exe";
    ASSERT_TRUE(CopyFileA(Sweepnet_Exe().c_str(), sCopy.c_str(), FALSE));
    ASSERT_TRUE(Write_File(sFolder + "\\Sweepnet.RML", "Sweepnet.exe\r\nListed.txt\r\n"));
    ASSERT_TRUE(Write_File(sFolder + "\\Listed.txt", "listed\r\n"));
    ASSERT_TRUE(Write_File(sFolder + "\\Other.txt", "not listed\r\n"));
    ASSERT_TRUE(Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath",
                           c.bInstallPathInIt ? sCopy : Fixture_Component_Dir(options) + "\\Gone\\Gone.exe"));
    ScenarioResult run = Run_Scenario(Quote(sCopy), c.bInstallPathInIt ? std::vector<std::string>{ "press 100", "ok" }
                                                                        : std::vector<std::string>{ "ok" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(c.bInstallPathInIt ? 2u : 1u, dialogs.size());
    EXPECT_TRUE(File_Exists(sCopy));
    EXPECT_EQ("not listed\r\n", Bytes_Of(sFolder + "\\Other.txt"));
    EXPECT_TRUE(File_Exists(sFolder + "\\Sweepnet.RML"));
    if (!c.bInstallPathInIt)
    {
        Expect_Box(*dialogs[0], UninstCaption, NoGameDir);
        EXPECT_EQ("listed\r\n", Bytes_Of(sFolder + "\\Listed.txt"));
        Expect_Nothing_Removed(options);
        return;
    }
    Expect_Box(*dialogs[1], UninstCaption, Not_All_Removed(sFolder));
    EXPECT_FALSE(File_Exists(sFolder + "\\Listed.txt"));
    EXPECT_TRUE(Dir_Exists(Fixture_Component_Dir(options))) << "the component directory of the fixture is not this one";
}

INSTANTIATE_TEST_SUITE_P(InstallPaths, LauncherOwnFolder, ::testing::ValuesIn(OwnFolderCases),
                         Named_Case<OwnFolderCase>);

// --- the version report ------------------------------------------------------------

struct ReportCase
{
    const char* szName;
    const char* szSwitch;
    const char* szSetupIni;     // Setup.ini beside the launcher; null for none
    const char* szMessage;
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.szName;
}

const ReportCase ReportCases[] = {
    { "registry", "/v", nullptr, "Version 1.3." },
    { "setup_ini", "/v", "[Setup]\r\nVersion=2.5\r\n", "Version 2.5." },
    { "setup_ini_zero", "-V", "[Setup]\r\nVersion=0.0\r\n", "Version 1.3." },
};

class LauncherVersionReport : public LauncherScenario, public ::testing::WithParamInterface<ReportCase>
{
};

// The box, and nothing copied or started. While the box is open a second
// launcher with the same switch is started: had the first made its window,
// the second would find it, show it and end; instead it shows its own box.
TEST_P(LauncherVersionReport, ShowsTheVersionAndStartsNothing)
{
    const ReportCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    if (c.szSetupIni)
    {
        ASSERT_TRUE(Write_File(Component_File("Setup.ini"), c.szSetupIni));
    }
    std::string sCommand = Quote(Component_File("Hopstart.exe")) + " " + c.szSwitch;
    ScenarioResult run = Run_Scenario(sCommand, { "run " + sCommand, "ok", "ok" }, 30000, { record.Variable() });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    ASSERT_EQ(1u, run.runs.size());
    const ScenarioRunOf& second = run.runs[0];
    ASSERT_TRUE(second.bStarted);
    ASSERT_TRUE(second.bEnded);
    EXPECT_EQ(run.dwStartPid, dialogs[0]->dwProcessId);
    EXPECT_EQ(second.dwPid, dialogs[1]->dwProcessId);
    for (const SeenDialog* pDialog : dialogs)
        Expect_Box(*pDialog, LaunchCaption, c.szMessage);
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_EQ(0, second.nCode);
    EXPECT_TRUE(run.windows.empty());
    Expect_Nothing_Started(run, record);
}

INSTANTIATE_TEST_SUITE_P(Sources, LauncherVersionReport, ::testing::ValuesIn(ReportCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.szName); });

// --- the gate, and a second launcher ----------------------------------------------

struct GateCase
{
    const char* szName;
    const char* szArguments;
};

void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << c.szName;
}

const GateCase GateCases[] = {
    { "no_arguments", "" },
    { "version_switch", " /v" },
};

class LauncherGate : public LauncherScenario, public ::testing::WithParamInterface<GateCase>
{
};

// Under Win32s the launcher refuses before it looks at its arguments.
TEST_P(LauncherGate, RefusesWin31)
{
    WindowsVersionScope version("win31");
    ASSERT_NO_FATAL_FAILURE(Install_With_Standin());
    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")) + GetParam().szArguments, { "ok" },
                                      30000, { record.Variable() });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(1u, dialogs.size());
    Expect_Box(*dialogs[0], GateCaption, LaunchWrongVersion);
    EXPECT_EQ(-1, Start_Exit_Code(run));
    EXPECT_TRUE(run.windows.empty());
    Expect_Nothing_Started(run, record);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LauncherGate, ::testing::ValuesIn(GateCases),
                         [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.szName); });

// A launcher started while the first one's not-found box is open finds the
// first one's hidden window, shows it and ends with 0, showing nothing of its
// own; the first one then ends as before.
TEST_F(LauncherScenario, SecondLauncherShowsTheFirstOnesWindow)
{
    ScratchDir launcherDir;
    std::string sLauncher = launcherDir / "Hopstart.exe";
    ASSERT_TRUE(CopyFileA(Hopstart_Exe().c_str(), sLauncher.c_str(), FALSE));
    ScenarioResult run = Run_Scenario(Quote(sLauncher), { "run " + Quote(sLauncher), "ok" }, 30000,
                                      { record.Variable() });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ(run.dwStartPid, dialogs[0]->dwProcessId);
    Expect_Box(*dialogs[0], LaunchCaption, NotFound);
    EXPECT_EQ((std::vector<std::string>{ "run " + Quote(sLauncher), "ok" }), dialogs[0]->answers);

    ASSERT_NO_FATAL_FAILURE(Expect_Run_Ended_Silently(run));

    std::vector<const ScenarioWindow*> windows = run.Windows_Of(run.dwStartPid);
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ(LauncherClass, windows[0]->sClass);
    EXPECT_EQ(LauncherClass, windows[0]->sTitle);
    EXPECT_EQ(0, Start_Exit_Code(run));
    EXPECT_EQ((std::vector<int>{ 0, 0 }), run.Exit_Codes("Hopstart.exe"));
    Expect_Nothing_Started(run, record);
}

// The uninstall entry used again while the first uninstaller is still
// open: the second launcher copies into a new folder of its own and starts
// that copy, which finds the first uninstaller's window and ends. The first
// run's folder, its copy running, stays; the first one, cancelled, removes
// nothing.
TEST_F(LauncherScenario, SecondLaunchWhileTheFirstRunsUsesAFolderOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(Install());
    std::string sLauncher = Quote(Component_File("Hopstart.exe"));
    // The first is left open a while, so that the second uninstaller finds
    // its window (it starts after the second launcher has ended).
    ScenarioResult run =
        Run_Scenario(sLauncher, { "run " + sLauncher, "leave", "leave", "leave", "leave", "press 101" });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    ASSERT_EQ(1u, run.runs.size());
    const ScenarioRunOf& second = run.runs[0];
    ASSERT_TRUE(second.bStarted);
    ASSERT_TRUE(second.bEnded);
    EXPECT_EQ(0, second.nCode);
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ("Sweepnet.exe", dialogs[0]->sProcess);
    EXPECT_EQ("&Cancel", dialogs[0]->Text(101));
    EXPECT_EQ((std::vector<int>{ 0, 0 }), run.Exit_Codes("Hopstart.exe"));
    EXPECT_EQ((std::vector<int>{ 0, 0 }), run.Exit_Codes("Sweepnet.exe"));
    Expect_Nothing_Removed(options);
    std::vector<std::string> folders = Copy_Folders_In(Temp_Dir());
    ASSERT_EQ(2u, folders.size());
    for (const std::string& sFolder : folders)
        EXPECT_TRUE(Bytes_Of(sFolder + "\\Sweepnet.exe") == Bytes_Of(Sweepnet_Exe())) << sFolder;
}

// --- one uninstaller at a time -------------------------------------------------

// Every Sweepnet.exe of the run: exactly one showed dialogs, the
// confirmation (answered Next) and then the end box; every other one ended
// by itself with 0 and showed nothing. The component is gone.
// *pnUninstallers is how many Sweepnet.exe ran.
void Expect_One_Of_The_Uninstallers_Removed(const ScenarioResult& run, const FixtureOptions& options,
                                            size_t* pnUninstallers)
{
    std::vector<DWORD> shown;
    *pnUninstallers = 0;
    for (const ScenarioExit& exit : run.exits)
    {
        if (lstrcmpiA(exit.sName.c_str(), "Sweepnet.exe") != 0)
            continue;
        ++*pnUninstallers;
        EXPECT_EQ(0, exit.nCode) << "pid " << exit.dwPid;
        if (!run.Dialogs_Of(exit.dwPid).empty())
            shown.push_back(exit.dwPid);
        EXPECT_TRUE(run.Windows_Of(exit.dwPid).empty()) << "pid " << exit.dwPid;
    }
    ASSERT_EQ(1u, shown.size()) << "not one uninstaller that showed its dialogs";
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    EXPECT_NE(nullptr, dialogs[0]->Control(IDC_NEXT));
    EXPECT_EQ(shown[0], dialogs[0]->dwProcessId);
    EXPECT_EQ(Uninstalled, dialogs[1]->Message());
    EXPECT_EQ(shown[0], dialogs[1]->dwProcessId);
    Expect_Component_Removed(options);
}

// The same, where two uninstallers or more must have run.
void Expect_One_Uninstaller_Removed(const ScenarioResult& run, const FixtureOptions& options)
{
    size_t nUninstallers = 0;
    ASSERT_NO_FATAL_FAILURE(Expect_One_Of_The_Uninstallers_Removed(run, options, &nUninstallers));
    EXPECT_LE(2u, nUninstallers) << "not two uninstallers";
}

// Two launchers started at the same moment, as a double click in the list
// of programs does: each starts its copy, and only one copy removes.
// together.exe releases both from suspended starts, so that their
// uninstallers race for the instance mutex. The second launcher may still
// be late enough to find the first one's window and end at once: right,
// but with one uninstaller the mutex went untried, so such an attempt is
// judged all the same and another made, until two have had two
// uninstallers racing.
TEST_F(LauncherScenario, TwoAtOnceShowOneConfirmationAndRemoveOnce)
{
    const int nRacesWanted = 2;
    const int nMostAttempts = 8;
    int nRaces = 0;
    int nAttempts = 0;
    std::string sCounts;
    while (nRaces < nRacesWanted && nAttempts < nMostAttempts)
    {
        ++nAttempts;
        SCOPED_TRACE("attempt " + std::to_string(nAttempts) + ", " + std::to_string(nRaces) + " races before it");
        ASSERT_NO_FATAL_FAILURE(Install());
        ScenarioResult run = Run_Scenario(Quote(Test_Dir() + "\\together.exe") + " 2 "
                                              + Quote(Component_File("Hopstart.exe")),
                                          { "press 100", "ok" }, 30000, {}, { "Sweepnet.exe" });
        SCENARIO_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
        EXPECT_EQ((std::vector<int>{ 0, 0 }), run.Exit_Codes("Hopstart.exe"));
        size_t nUninstallers = 0;
        ASSERT_NO_FATAL_FAILURE(Expect_One_Of_The_Uninstallers_Removed(run, options, &nUninstallers));
        if (nUninstallers >= 2)
            ++nRaces;
        sCounts += (sCounts.empty() ? "" : " ") + std::to_string(nUninstallers);
        Clean();
    }
    printf("two launchers at once: %d attempts for %d races (uninstallers per attempt: %s)\n", nAttempts, nRaces,
           sCounts.c_str());
    fflush(stdout);
    EXPECT_EQ(nRacesWanted, nRaces) << "the race was not reached: two uninstallers ran in " << nRaces << " of "
                                    << nAttempts << " attempts (uninstallers per attempt: " << sCounts << ")";
}

struct SecondUninstallerCase
{
    const char* szName;
    bool bThroughEntry;     // the uninstall entry's launcher, else a copy in a folder of its own
};

const SecondUninstallerCase SecondUninstallerCases[] = {
    { "copy_in_another_folder", false },
    { "through_the_entry", true },
};

void PrintTo(const SecondUninstallerCase& c, std::ostream* os)
{
    *os << c.szName;
}

class SecondUninstaller : public LauncherScenario, public ::testing::WithParamInterface<SecondUninstallerCase>
{
};

// A second uninstaller started while the first shows its confirmation ends
// at once without a dialog, whatever folder it runs from; the first goes on.
TEST_P(SecondUninstaller, EndsAtOnceWhileTheFirstAsks)
{
    ASSERT_NO_FATAL_FAILURE(Install());
    std::string sSecond = Component_File("Hopstart.exe");
    if (!GetParam().bThroughEntry)
    {
        std::string sFolder = Temp_Dir() + "Sweepnet Second Copy";
        ASSERT_TRUE(Make_Dirs(sFolder));
        sSecond = Extra_File(sFolder + "\\Sweepnet.exe");
        ASSERT_TRUE(CopyFileA(Component_File("Sweepnet.exe").c_str(), sSecond.c_str(), FALSE));
    }
    ScenarioResult run = Run_Scenario(Quote(Component_File("Hopstart.exe")),
                                      { "run " + Quote(sSecond), "press 100", "ok" }, 30000, {}, { "Sweepnet.exe" });
    RemoveDirectoryA((Temp_Dir() + "Sweepnet Second Copy").c_str());
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));
    ASSERT_NO_FATAL_FAILURE(Expect_Run_Ended_Silently(run));
    ASSERT_NO_FATAL_FAILURE(Expect_One_Uninstaller_Removed(run, options));
    // The confirmation took Next only after the second one had ended.
    EXPECT_EQ((std::vector<std::string>{ "run " + Quote(sSecond), "press 100" }), run.New_Dialogs()[0]->answers);
}

INSTANTIATE_TEST_SUITE_P(Starts, SecondUninstaller, ::testing::ValuesIn(SecondUninstallerCases),
                         Named_Case<SecondUninstallerCase>);

} // namespace
