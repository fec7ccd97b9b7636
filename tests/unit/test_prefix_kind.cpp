// The test bed itself: a test runs on the kind of prefix it was registered
// for. CTest names the resource it gave the test (wine_prefix for a copy of
// the 32-bit prefix, wine_prefix64 for one of the 64-bit prefix) in the
// environment, which Wine passes on to the test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "files.h"

TEST(PrefixKind, IsTheKindOfTheResourceGiven)
{
    const char* szResource = getenv("CTEST_RESOURCE_GROUP_0");
    if (!szResource)
        GTEST_SKIP() << "not run by CTest with a resource";
    BOOL bWow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &bWow64));
    if (std::string(szResource) == "wine_prefix64")
    {
        EXPECT_TRUE(bWow64) << "a test of the 64-bit prefix runs outside WoW64";
        EXPECT_TRUE(Is_64_Bit_Windows()) << "no SysWOW64 in " << Windows_Folder();
    }
    else
    {
        EXPECT_EQ(std::string("wine_prefix"), szResource);
        EXPECT_FALSE(bWow64) << "a test of the 32-bit prefix runs under WoW64";
        EXPECT_FALSE(Is_64_Bit_Windows()) << "SysWOW64 in " << Windows_Folder();
    }
}
