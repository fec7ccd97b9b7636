// The version report: Setup.ini beside the launcher first, the registry
// when the file gives nothing better than 0.0, and the box that shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "args.h"
#include "cases.h"
#include "dialogs.h"
#include "files.h"
#include "keys.h"
#include "process.h"
#include "program.h"
#include "ui_texts.h"
#include "version_report.h"

namespace {

const char QUILAN_KEY[] = "SOFTWARE\\Kelvarin\\Quilan";

struct FormatCase
{
    const char* szName;
    DWORD dwValue;
    const char* szText;
};

// The upper 16 bits come before the dot and the lower 16 after it, each as a plain number:
// 0x12345678 splits into 0x1234 = 4660 and 0x5678 = 22136, and 0x0002000A gives 2.10, not 2.1. The
// longest result, 65535.65535, needs 12 bytes with its terminator. Zero gives an empty text, not
// 0.0.
const FormatCase formatCases[] = {
    { "one_three", 0x00010003, "1.3" },
    { "two_ten", 0x0002000A, "2.10" },
    { "one_zero", 0x00010000, "1.0" },
    { "zero_five", 0x00000005, "0.5" },
    { "large", 0x12345678, "4660.22136" },
    { "all_ones", 0xFFFFFFFF, "65535.65535" },
    { "zero", 0, "" },
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.szName;
}

class VersionFormat : public ::testing::TestWithParam<FormatCase> {};

} // namespace

TEST_P(VersionFormat, GivesUpperAndLowerHalvesInDecimal)
{
    const FormatCase& c = GetParam();
    char szText[VERSION_TEXT_SIZE];
    // Junk in the buffer makes a missing terminator visible, above all for zero, where the first
    // byte must be cleared.
    memset(szText, 'x', sizeof(szText));
    Format_Version(szText, sizeof(szText), c.dwValue);
    EXPECT_STREQ(szText, c.szText) << "value 0x" << std::hex << c.dwValue;
}

INSTANTIATE_TEST_SUITE_P(Table, VersionFormat, ::testing::ValuesIn(formatCases), Named_Case<FormatCase>);

namespace {

// What the registry holds before a report; Set_Registry brings it about.
enum RegistryState { NO_KEY, KEY_WITHOUT_VALUE, DWORD_VALUE, LONG_VALUE };

struct ReportCase
{
    const char* szName;
    const char* szSettings;     // contents of Setup.ini; null: no file
    RegistryState registry;
    DWORD dwRegistryVersion;    // for DWORD_VALUE
    const char* szBoxText;
};

// A registry value of zero shows as an empty version, while a missing or unusable one shows 0.0.
// An empty Version in the file is still an answer and does not fall through to the registry. The
// %s row shows that the file's text is not used as a format string.
const ReportCase reportCases[] = {
    { "file_version_shown_whatever_the_registry", "[Setup]\r\nVersion=2.5\r\n", DWORD_VALUE, 0x00010003, "Version 2.5." },
    { "file_zero_falls_through_to_registry", "[Setup]\r\nVersion=0.0\r\n", DWORD_VALUE, 0x00010003, "Version 1.3." },
    { "file_zero_and_no_key", "[Setup]\r\nVersion=0.0\r\n", NO_KEY, 0, "Version 0.0." },
    { "no_file_no_key", nullptr, NO_KEY, 0, "Version 0.0." },
    { "no_file_key_without_value", nullptr, KEY_WITHOUT_VALUE, 0, "Version 0.0." },
    { "no_file_registry_1_3", nullptr, DWORD_VALUE, 0x00010003, "Version 1.3." },
    { "no_file_registry_zero", nullptr, DWORD_VALUE, 0, "Version ." },
    { "registry_value_longer_than_4_bytes", nullptr, LONG_VALUE, 0, "Version 0.0." },
    { "file_empty_value_shown_as_read", "[Setup]\r\nVersion=\r\n", DWORD_VALUE, 0x00010003, "Version ." },
    { "file_without_setup_section", "[Other]\r\nVersion=2.5\r\n", DWORD_VALUE, 0x0002000A, "Version 2.10." },
    { "file_other_text_shown_unchanged", "[Setup]\r\nVersion=3.0 beta %s\r\n", DWORD_VALUE, 0x00010003,
      "Version 3.0 beta %s." },
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.szName;
}

// The launcher's own file is a copy of this test program in a scratch
// directory, loaded as a module so that the argument table takes its path
// from the system, as it does in the launcher.
class LauncherCopy : public ::testing::Test
{
protected:
    LauncherCopy() : quilan(HKEY_LOCAL_MACHINE, QUILAN_KEY), hCopy(nullptr) {}

    void SetUp() override
    {
        // The box is started with the test program's own module, while only the path comes from
        // the copy.
        AppInstance = GetModuleHandleA(nullptr);
        sLauncher = dir / "Hopstart.exe";
        char szSelf[MAX_PATH];
        GetModuleFileNameA(nullptr, szSelf, sizeof(szSelf));
        ASSERT_TRUE(CopyFileA(szSelf, sLauncher.c_str(), FALSE)) << sLauncher;
        // Maps the copy without running its entry point or loading what it imports; it is needed
        // only as a module with a path of its own.
        hCopy = LoadLibraryExA(sLauncher.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(hCopy, nullptr) << "error " << GetLastError();
    }

    // Runs before the members are destroyed, so the copy is unloaded while its scratch directory
    // still stands; Windows does not delete a mapped program file. It also runs when SetUp failed,
    // hence the null check.
    void TearDown() override
    {
        if (hCopy)
            FreeLibrary(hCopy);
    }

    // A failed ASSERT here leaves only this function; the calling test goes on.
    void Set_Registry(RegistryState state, DWORD dwVersion)
    {
        switch (state)
        {
        // Writes nothing, so it counts on the key being absent when the test begins.
        case NO_KEY:
            break;
        case KEY_WITHOUT_VALUE:
            ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, QUILAN_KEY));
            break;
        case DWORD_VALUE:
            ASSERT_TRUE(Set_Dword(HKEY_LOCAL_MACHINE, QUILAN_KEY, "Version", dwVersion));
            break;
        case LONG_VALUE:
        {
            // RegOpenKeyExA does not create a key, so it has to be there first.
            ASSERT_TRUE(Create_Key(HKEY_LOCAL_MACHINE, QUILAN_KEY));
            HKEY hKey;
            ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QUILAN_KEY, 0, KEY_SET_VALUE, &hKey), ERROR_SUCCESS);
            // The first four bytes alone would read as 0x00010003, so a reader that took only
            // those would show 1.3 in place of the expected 0.0.
            const BYTE bytes[8] = { 3, 0, 1, 0, 0, 0, 0, 0 };
            LONG nResult = RegSetValueExA(hKey, "Version", 0, REG_BINARY, bytes, sizeof(bytes));
            // Closed before the result is checked, as a failed ASSERT returns at once and would
            // leave the handle open.
            RegCloseKey(hKey);
            ASSERT_EQ(nResult, ERROR_SUCCESS);
            break;
        }
        }
    }

    // Runs one report with the box answered OK and gives what was seen.
    std::vector<SeenDialog> Report()
    {
        ArgumentTable table(hCopy, "");
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_STREQ(table.Get_Argument(0), sLauncher.c_str()) << "slot 0 must name the copy";
        // Must be in place before the report starts, since the box waits for an answer inside
        // Report_Version.
        DialogAnswerer answerer({ Answer::Ok() });
        Report_Version(AppInstance, &table);
        return answerer.Seen();
    }

    RegistryKeyScope quilan;
    ScratchDir dir;
    std::string sLauncher;
    HMODULE hCopy;
};

// Takes the parameter interface alone; TestWithParam would bring in a second ::testing::Test base
// beside LauncherCopy's.
class VersionReport : public LauncherCopy, public ::testing::WithParamInterface<ReportCase> {};

} // namespace

TEST_P(VersionReport, ShowsTheInstalledVersion)
{
    const ReportCase& c = GetParam();
    if (c.szSettings)
    {
        ASSERT_TRUE(Write_File(dir / "Setup.ini", c.szSettings));
    }
    Set_Registry(c.registry, c.dwRegistryVersion);

    std::vector<SeenDialog> seen = Report();
    // Stops the test here when no box was seen, as the lines below index the first one.
    ASSERT_EQ(seen.size(), 1u) << "one box, answered once";
    EXPECT_EQ(seen[0].sCaption, LaunchCaption);
    EXPECT_EQ(seen[0].Message(), c.szBoxText) << Transcript_Of(seen[0]);
    // The box must offer OK and no Cancel, so there is only one way to answer it.
    EXPECT_NE(seen[0].Control(IDOK), nullptr) << Transcript_Of(seen[0]);
    EXPECT_EQ(seen[0].Control(IDCANCEL), nullptr) << Transcript_Of(seen[0]);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionReport, ::testing::ValuesIn(reportCases), Named_Case<ReportCase>);

// Each report reads the file and the registry again.
TEST_F(LauncherCopy, EachVersionReportIsBuiltAnew)
{
    ASSERT_TRUE(Set_Dword(HKEY_LOCAL_MACHINE, QUILAN_KEY, "Version", 0x00010003));
    std::vector<SeenDialog> first = Report();
    // The registry still holds 1.3, so the second report changes only because of the file.
    ASSERT_TRUE(Write_File(dir / "Setup.ini", "[Setup]\r\nVersion=2.5\r\n"));
    std::vector<SeenDialog> second = Report();
    ASSERT_TRUE(DeleteFileA((dir / "Setup.ini").c_str()));
    // With the file gone and a new registry value, text kept from an earlier report would show as
    // 2.5 or 1.3 in place of 2.10.
    ASSERT_TRUE(Set_Dword(HKEY_LOCAL_MACHINE, QUILAN_KEY, "Version", 0x0002000A));
    std::vector<SeenDialog> third = Report();

    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(first[0].Message(), "Version 1.3.");
    EXPECT_EQ(second[0].Message(), "Version 2.5.");
    EXPECT_EQ(third[0].Message(), "Version 2.10.");
    // The shared text holds the last report's version, without the words the box puts around it.
    EXPECT_STREQ(VersionText, "2.10");
}
