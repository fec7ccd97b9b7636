// The Windows-version record and the gate.
#include <gtest/gtest.h>

#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "cases.h"
#include "dialogs.h"
#include "process.h"
#include "ui_texts.h"
#include "winversion.h"

namespace {

// Checks how a Windows version is turned into a record and whether the gate lets the program run
// on it. The first tests build an OSVERSIONINFOA by hand, construct a WindowsVersion from it and
// compare the fields, so they do not depend on the running system. The WineVersion tests instead
// look at the global TheWindowsVersion, which is filled before main, so each case runs the same
// test again in a child process under the wanted version. There the record is compared with
// GetVersionExA, and then the gate is called with its dialogs answered automatically.
OSVERSIONINFOA Version_Info(DWORD dwPlatform, DWORD dwMajor, DWORD dwMinor, DWORD dwBuild,
                            const char* szServicePack)
{
    OSVERSIONINFOA info;
    memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = dwPlatform;
    info.dwMajorVersion = dwMajor;
    info.dwMinorVersion = dwMinor;
    info.dwBuildNumber = dwBuild;
    // The copy is unbounded and the field holds 128 bytes, so callers may pass at most 127
    // characters.
    strcpy(info.szCSDVersion, szServicePack);
    return info;
}

// One row: the platform and version numbers fed in, then the fields and the verdict expected from
// them.
struct PlatformCase
{
    const char* szName;
    DWORD dwPlatform;
    DWORD dwMajor;
    DWORD dwMinor;
    // Major times 100 plus minor: 4 and 10 give 410, 6 and 1 give 601.
    int nVersion;
    bool bWin9x;
    bool bWinNT;
    bool bSupported;
};

// The number alone cannot decide the verdict: 400 stands for Windows 95 and NT 4.0, which are
// accepted, but also for Win32s and an unknown platform, which are refused. Within the 9x family,
// 3.95 is refused although its platform id is right, while NT is accepted from 3.10 on.
const PlatformCase platformCases[] = {
    { "win95",           VER_PLATFORM_WIN32_WINDOWS, 4,  0,  400, true,  false, true },
    { "win98",           VER_PLATFORM_WIN32_WINDOWS, 4, 10,  410, true,  false, true },
    { "winme",           VER_PLATFORM_WIN32_WINDOWS, 4, 90,  490, true,  false, true },
    { "family9x_3_95",   VER_PLATFORM_WIN32_WINDOWS, 3, 95,  395, true,  false, false },
    { "family9x_3_10",   VER_PLATFORM_WIN32_WINDOWS, 3, 10,  310, true,  false, false },
    { "nt31",            VER_PLATFORM_WIN32_NT,      3, 10,  310, false, true,  true },
    { "nt351",           VER_PLATFORM_WIN32_NT,      3, 51,  351, false, true,  true },
    { "nt40",            VER_PLATFORM_WIN32_NT,      4,  0,  400, false, true,  true },
    { "win2000",         VER_PLATFORM_WIN32_NT,      5,  0,  500, false, true,  true },
    { "win7",            VER_PLATFORM_WIN32_NT,      6,  1,  601, false, true,  true },
    { "win32s",          VER_PLATFORM_WIN32s,        3, 10,  310, false, false, false },
    { "win32s_as_4_0",   VER_PLATFORM_WIN32s,        4,  0,  400, false, false, false },
    { "unknown_platform", 3,                         4,  0,  400, false, false, false },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type.
void PrintTo(const PlatformCase& c, std::ostream* os)
{
    *os << c.szName;
}

class VersionGate : public ::testing::TestWithParam<PlatformCase> {};

} // namespace

TEST_P(VersionGate, RecordAndVerdict)
{
    const PlatformCase& c = GetParam();
    WindowsVersion version(Version_Info(c.dwPlatform, c.dwMajor, c.dwMinor, 1234, ""));
    EXPECT_EQ(version.nMajor, c.dwMajor);
    EXPECT_EQ(version.nMinor, c.dwMinor);
    EXPECT_EQ(version.nVersion, c.nVersion);
    EXPECT_EQ(version.nBuild, 1234u);
    // The comparison with 0 reduces the flag to a bool, so any nonzero value counts as set.
    EXPECT_EQ(version.bWin9x != 0, c.bWin9x);
    EXPECT_EQ(version.bWinNT != 0, c.bWinNT);
    EXPECT_EQ(version.Is_Supported(), c.bSupported);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionGate, ::testing::ValuesIn(platformCases), Named_Case<PlatformCase>);

TEST(WindowsVersionRecord, KeepsTheBuildNumberExactly)
{
    // Windows 95 puts the version into the build number's high word.
    WindowsVersion version(Version_Info(VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0x040003B6, " B"));
    // The low word alone would be 0x03B6, which is 950, so a record that masked off the high word
    // fails here.
    EXPECT_EQ(version.nBuild, 0x040003B6u);
    EXPECT_STREQ(version.szServicePack, " B");
}

TEST(WindowsVersionRecord, ServicePackTextIsCutTo127AndZeroPadded)
{
    OSVERSIONINFOA info = Version_Info(VER_PLATFORM_WIN32_NT, 4, 0, 1381, "");
    // The whole field filled and not terminated, as a careless system might.
    memset(info.szCSDVersion, 'S', sizeof(info.szCSDVersion));
    WindowsVersion full(info);
    // Reading stops at the first zero, so a length of 127 also proves that the last of the 128
    // bytes is the terminator.
    EXPECT_EQ(std::string(full.szServicePack), std::string(127, 'S'));

    // A short text leaves zeros behind it, whatever the memory held before.
    alignas(WindowsVersion) unsigned char storage[sizeof(WindowsVersion)];
    // A nonzero fill makes any byte the constructor leaves unwritten visible to the loop below.
    memset(storage, 0x7F, sizeof(storage));
    WindowsVersion* pShort =
        new (storage) WindowsVersion(Version_Info(VER_PLATFORM_WIN32_NT, 4, 0, 1381, "Service Pack 6"));
    EXPECT_STREQ(pShort->szServicePack, "Service Pack 6");
    // Starts at index 14, the terminator itself, and runs to the end of the field.
    for (size_t i = strlen("Service Pack 6"); i < sizeof(pShort->szServicePack); ++i)
        ASSERT_EQ(pShort->szServicePack[i], '\0') << "at " << i;
    // An object made by placement new is not destroyed with its storage, so the destructor is
    // called by hand.
    pShort->~WindowsVersion();
}

namespace {

// What Wine reports for each version it can present (Software\Wine\Version).
struct WineCase
{
    const char* szName;
    const char* szVersion;      // the value of Software\Wine\Version
    int nVersion;
    bool bWin9x;
    bool bWinNT;
};

const WineCase wineCases[] = {
    { "win95",   "win95", 400, true,  false },
    { "win98",   "win98", 410, true,  false },
    { "nt40",    "nt40",  400, false, true },
    // A program without a manifest that names Windows 10 hears 6.2, as
    // from Windows 8; the gate takes it for the NT that it is.
    { "win10",   "win10", 602, false, true },
    { "win31",   "win31", 310, false, false },
};

void PrintTo(const WineCase& c, std::ostream* os)
{
    *os << c.szName;
}

class WineVersion : public ::testing::TestWithParam<WineCase> {};

} // namespace

// The record filled before the test program's main, and the gate on it: a
// refused version shows the uninstaller's box and nothing else; an accepted
// one shows nothing.
TEST_P(WineVersion, RecordAndGate)
{
    const WineCase& c = GetParam();
    // The parent only starts the child and reports its result; the child takes the path below,
    // where the record already reflects the requested version.
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under(c.szVersion))
            << "the child run under " << c.szName << " failed";
        return;
    }

    // The record agrees with the system.
    OSVERSIONINFOA info;
    memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    // Fatal on failure, since the comparisons below would otherwise run against a zeroed
    // structure.
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(TheWindowsVersion.nMajor, info.dwMajorVersion);
    EXPECT_EQ(TheWindowsVersion.nMinor, info.dwMinorVersion);
    EXPECT_EQ(TheWindowsVersion.nBuild, info.dwBuildNumber);
    EXPECT_STREQ(TheWindowsVersion.szServicePack, info.szCSDVersion);

    EXPECT_EQ(TheWindowsVersion.nVersion, c.nVersion);
    EXPECT_EQ(TheWindowsVersion.bWin9x != 0, c.bWin9x);
    EXPECT_EQ(TheWindowsVersion.bWinNT != 0, c.bWinNT);

    bool bAccepted;
    // Declared outside the block so that the list outlives the answerer, which exists only around
    // the call to the gate.
    std::vector<SeenDialog> seen;
    {
        DialogAnswerer answerer({ Answer::Ok() });
        bAccepted = Check_Windows_Version(GetModuleHandleA(nullptr));
        seen = answerer.Seen();
    }
    // Belonging to either family is enough for these rows; only win31, with both flags false,
    // expects a refusal.
    bool bExpected = c.bWin9x || c.bWinNT;
    EXPECT_EQ(bAccepted, bExpected);
    if (bExpected)
    {
        EXPECT_TRUE(seen.empty()) << "an accepted version showed " << seen.size() << " box(es)";
        return;
    }
    // Fatal on a mismatch, because the lines below index the first element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sCaption, UninstCaption);
    EXPECT_EQ(seen[0].Message(), UninstWrongVersion);
    EXPECT_NE(seen[0].Control(IDOK), nullptr) << "the box has an OK button";
    EXPECT_EQ(seen[0].Control(IDCANCEL), nullptr) << "and only that";
}

INSTANTIATE_TEST_SUITE_P(Real, WineVersion, ::testing::ValuesIn(wineCases), Named_Case<WineCase>);
