// The whole uninstall through Hopstart.exe on a Western Windows (code page
// 1252) whose temporary directory is named in Cyrillic, as a user named
// Дмитрий has it: GetTempPathA gives the name with '?' in place of each
// letter the code page lacks, and nothing can be made there. This program
// runs with LC_ALL=en_US.UTF-8, so that Wine gives it, and the programs it
// starts, code page 1252.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.h"
#include "component_state.h"
#include "files.h"
#include "fixture_lib.h"
#include "process.h"
#include "scenario.h"
#include "ui_texts.h"

namespace {

const wchar_t CyrillicName[] = L"\x0414\x043C\x0438\x0442\x0440\x0438\x0439";     // Дмитрий

std::string Utf8_Of(const std::wstring& s)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> utf8(static_cast<size_t>(n > 0 ? n : 1), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, utf8.data(), n, nullptr, nullptr);
    return utf8.data();
}

std::wstring Wide_Temp_Dir()
{
    WCHAR szTemp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, szTemp);
    return std::wstring(szTemp, n < MAX_PATH ? n : 0);
}

// What GetTempPathA gives a program whose TMP and TEMP name sTemp.
std::string Ansi_Temp_Path_With(const std::wstring& sTemp)
{
    WCHAR szTmp[MAX_PATH];
    WCHAR szTempVar[MAX_PATH];
    DWORD nTmp = GetEnvironmentVariableW(L"TMP", szTmp, MAX_PATH);
    DWORD nTempVar = GetEnvironmentVariableW(L"TEMP", szTempVar, MAX_PATH);
    SetEnvironmentVariableW(L"TMP", sTemp.c_str());
    SetEnvironmentVariableW(L"TEMP", sTemp.c_str());
    char szAnsi[MAX_PATH];
    DWORD n = GetTempPathA(sizeof(szAnsi), szAnsi);
    SetEnvironmentVariableW(L"TMP", nTmp > 0 && nTmp < MAX_PATH ? szTmp : nullptr);
    SetEnvironmentVariableW(L"TEMP", nTempVar > 0 && nTempVar < MAX_PATH ? szTempVar : nullptr);
    return std::string(szAnsi, n < sizeof(szAnsi) ? n : 0);
}

std::string Windows_Temp_Dir()
{
    return Windows_Folder() + "\\TEMP\\";
}

const VersionCase ForeignTempVersions[] = {
    { "default", "" },
    { "win98", "win98" },
};

class ForeignTemp : public ::testing::TestWithParam<VersionCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(1252u, GetACP()) << "not run under the Western locale (LC_ALL=en_US.UTF-8)";
        sTemp = Wide_Temp_Dir() + CyrillicName;
        sCanary = sTemp + L"\\Sweepnet Canary.txt";
        Clean();
        ASSERT_TRUE(CreateDirectoryW(sTemp.c_str(), nullptr));
        HANDLE hFile = CreateFileW(sCanary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
        CloseHandle(hFile);
        std::string sError;
        ASSERT_TRUE(Install_Fixture(options, &sError)) << sError;
    }

    void TearDown() override { Clean(); }

    void Clean()
    {
        Clean_Fixture(options);
        Remove_Copy_Folders(Windows_Temp_Dir());
        DeleteFileW(sCanary.c_str());
        RemoveDirectoryW(sTemp.c_str());
    }

    std::vector<std::wstring> Names_In_Temp() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE hFind = FindFirstFileW((sTemp + L"\\*").c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE)
            return names;
        do
            if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
                names.push_back(data.cFileName);
        while (FindNextFileW(hFind, &data));
        FindClose(hFind);
        return names;
    }

    FixtureOptions options;
    std::wstring sTemp;
    std::wstring sCanary;
};

// The launcher copies into a folder of its own below TEMP in the Windows
// directory instead, as when the system names no temporary directory; the
// uninstaller started from there removes the component, and the Cyrillic
// folder keeps what it held.
TEST_P(ForeignTemp, FullUninstallFromTheWindowsTemp)
{
    WindowsVersionScope version(GetParam().szVersion);
    ASSERT_NE(std::string::npos, Ansi_Temp_Path_With(sTemp).find('?'))
        << "the code page holds the Cyrillic name; the test shows nothing";
    ScenarioResult run = Run_Scenario(Quote(Fixture_Component_Dir(options) + "\\Hopstart.exe"),
                                      { "press 100", "ok" }, 30000,
                                      { { "TMP", Utf8_Of(sTemp), true }, { "TEMP", Utf8_Of(sTemp), true } });
    SCENARIO_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(Expect_Ran(run));

    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Hopstart.exe"));
    EXPECT_EQ(std::vector<int>{ 0 }, run.Exit_Codes("Sweepnet.exe"));
    EXPECT_TRUE(run.Dialogs_Of(run.dwStartPid).empty()) << "the launcher showed a box";
    std::vector<const SeenDialog*> dialogs = run.New_Dialogs();
    ASSERT_EQ(2u, dialogs.size());
    EXPECT_EQ("Sweepnet.exe", dialogs[0]->sProcess);
    EXPECT_EQ("&Next", dialogs[0]->Text(100));
    EXPECT_EQ("Sweepnet.exe", dialogs[1]->sProcess);
    EXPECT_EQ(Uninstalled, dialogs[1]->Message());

    Expect_Component_Removed(options);
    EXPECT_FALSE(Dir_Exists(Fixture_Component_Dir(options)));
    std::vector<std::string> folders = Copy_Folders_In(Windows_Temp_Dir());
    ASSERT_EQ(1u, folders.size()) << "not one folder of the launcher's in " << Windows_Temp_Dir();
    std::string sCopy;
    EXPECT_TRUE(Read_File(folders[0] + "\\Sweepnet.exe", &sCopy));
    std::string sBuilt;
    ASSERT_TRUE(Read_File(Sweepnet_Exe(), &sBuilt));
    EXPECT_TRUE(sCopy == sBuilt) << "not the build's uninstaller";
    EXPECT_EQ(std::vector<std::wstring>{ L"Sweepnet Canary.txt" }, Names_In_Temp());
}

INSTANTIATE_TEST_SUITE_P(Versions, ForeignTemp, ::testing::ValuesIn(ForeignTempVersions), Named_Case<VersionCase>);

} // namespace
