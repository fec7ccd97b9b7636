// One uninstaller at a time: the name of the instance mutex under each
// Windows version, and holding it against another owner, an abandoned one
// and none.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "cases.h"
#include "process.h"
#include "startup.h"
#include "winversion.h"

namespace {

const char Base[] = "Sweepnet Test Instance";

struct NameCase
{
    const char* szName;
    DWORD dwPlatform;
    DWORD dwMajor;
    DWORD dwMinor;
    const char* szExpected;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Windows 2000 brought the session namespaces; 95, 98 and NT 4 take no
// backslash in an object's name at all.
const NameCase NameCases[] = {
    { "win95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, "Sweepnet Test Instance" },
    { "win98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, "Sweepnet Test Instance" },
    { "nt40", VER_PLATFORM_WIN32_NT, 4, 0, "Sweepnet Test Instance" },
    { "win2000", VER_PLATFORM_WIN32_NT, 5, 0, "Local\\Sweepnet Test Instance" },
    { "win7", VER_PLATFORM_WIN32_NT, 6, 1, "Local\\Sweepnet Test Instance" },
    { "win10", VER_PLATFORM_WIN32_NT, 10, 0, "Local\\Sweepnet Test Instance" },
};

class InstanceName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(InstanceName, IsInTheSessionNamespaceWhereThereIsOne)
{
    const NameCase& c = GetParam();
    OSVERSIONINFOA info;
    memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = c.dwPlatform;
    info.dwMajorVersion = c.dwMajor;
    info.dwMinorVersion = c.dwMinor;
    WindowsVersion version(info);
    char szName[64];
    ASSERT_TRUE(Instance_Mutex_Name(version, Base, szName, sizeof(szName)));
    EXPECT_STREQ(c.szExpected, szName);
    // A name that does not fit is refused, never cut.
    char szShort[10];
    EXPECT_FALSE(Instance_Mutex_Name(version, Base, szShort, sizeof(szShort)));
}

INSTANTIATE_TEST_SUITE_P(Versions, InstanceName, ::testing::ValuesIn(NameCases), Named_Case<NameCase>);

// Under each version Wine presents, the name the version gives is one
// that Wine takes: the mutex is made and held.
struct WineVersionCase
{
    const char* szName;
    const char* szVersion;
    bool bNamespace;
};

void PrintTo(const WineVersionCase& c, std::ostream* os)
{
    *os << c.szName;
}

const WineVersionCase WineVersionCases[] = {
    { "win95", "win95", false },
    { "win98", "win98", false },
    { "nt40", "nt40", false },
    { "default", "", true },
    { "win10", "win10", true },
};

class InstanceUnderWine : public ::testing::TestWithParam<WineVersionCase>
{
};

TEST_P(InstanceUnderWine, TakesTheNameItsVersionGives)
{
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under(GetParam().szVersion));
        return;
    }
    char szName[64];
    ASSERT_TRUE(Instance_Mutex_Name(TheWindowsVersion, Base, szName, sizeof(szName)));
    EXPECT_EQ(GetParam().bNamespace, strncmp(szName, "Local\\", 6) == 0) << szName;
    EXPECT_EQ(GetParam().bNamespace, strchr(szName, '\\') != nullptr) << szName;
    EXPECT_EQ(INSTANCE_HELD, Hold_Instance_Mutex(szName)) << szName;
}

INSTANTIATE_TEST_SUITE_P(Versions, InstanceUnderWine, ::testing::ValuesIn(WineVersionCases),
                         Named_Case<WineVersionCase>);

// A thread that takes the mutex szName and holds it until told, or ends
// holding it (which abandons it).
struct Owner
{
    const char* szName;
    HANDLE hTaken;
    HANDLE hRelease;    // null: end without releasing
};

DWORD WINAPI Own(void* pContext)
{
    Owner* pOwner = static_cast<Owner*>(pContext);
    HANDLE hMutex = CreateMutexA(nullptr, TRUE, pOwner->szName);
    SetEvent(pOwner->hTaken);
    if (pOwner->hRelease)
    {
        WaitForSingleObject(pOwner->hRelease, INFINITE);
        ReleaseMutex(hMutex);
    }
    // The handle stays open, so that the mutex outlives the thread.
    return 0;
}

// Runs Hold_Instance_Mutex on a fresh name while another thread owns it
// (bHolding: until after the call) or has ended holding it.
InstanceHold Hold_Against_Owner(const char* szName, bool bHolding)
{
    Owner owner = { szName, CreateEventA(nullptr, TRUE, FALSE, nullptr),
                    bHolding ? CreateEventA(nullptr, TRUE, FALSE, nullptr) : nullptr };
    HANDLE hThread = CreateThread(nullptr, 0, Own, &owner, 0, nullptr);
    WaitForSingleObject(owner.hTaken, INFINITE);
    if (!bHolding)
        WaitForSingleObject(hThread, INFINITE);
    InstanceHold hold = Hold_Instance_Mutex(szName);
    if (owner.hRelease)
    {
        SetEvent(owner.hRelease);
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(owner.hRelease);
    }
    CloseHandle(hThread);
    CloseHandle(owner.hTaken);
    return hold;
}

TEST(InstanceHold, AnotherOwnerKeepsItWhileHoldingIt)
{
    EXPECT_EQ(INSTANCE_ELSEWHERE, Hold_Against_Owner("Sweepnet Test Instance Held", true));
}

// An owner that was ended (a run cut off) leaves the mutex abandoned: the
// next run takes it.
TEST(InstanceHold, AnAbandonedOneIsTaken)
{
    EXPECT_EQ(INSTANCE_HELD, Hold_Against_Owner("Sweepnet Test Instance Abandoned", false));
}

TEST(InstanceHold, ANewOneIsHeldAgainstOtherThreads)
{
    ASSERT_EQ(INSTANCE_HELD, Hold_Instance_Mutex("Sweepnet Test Instance New"));
    HANDLE hOther = CreateMutexA(nullptr, FALSE, "Sweepnet Test Instance New");
    ASSERT_NE(nullptr, hOther);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // Owned by this thread, so another thread cannot take it.
    struct Probe
    {
        static DWORD WINAPI Wait(void* p) { return WaitForSingleObject(static_cast<HANDLE>(p), 0); }
    };
    HANDLE hThread = CreateThread(nullptr, 0, Probe::Wait, hOther, 0, nullptr);
    WaitForSingleObject(hThread, INFINITE);
    DWORD dwWait = 0;
    GetExitCodeThread(hThread, &dwWait);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), dwWait);
    CloseHandle(hThread);
    CloseHandle(hOther);
}

// A name that names another kind of object cannot be had: the run goes on
// without it.
TEST(InstanceHold, ANameTakenByAnotherKindIsNotHeld)
{
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, "Sweepnet Test Instance Event");
    ASSERT_NE(nullptr, hEvent);
    EXPECT_EQ(INSTANCE_NOT_HELD, Hold_Instance_Mutex("Sweepnet Test Instance Event"));
    CloseHandle(hEvent);
}

} // namespace
