// Names for the cases of parameterised suites, so that GoogleTest's own
// output and filters say which case failed instead of its index.
#ifndef TESTS_CASES_H
#define TESTS_CASES_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

// The case's szName, made of letters, digits and underscores:
//     INSTANTIATE_TEST_SUITE_P(Removal, Backslash, ::testing::ValuesIn(backslashCases),
//                              Named_Case<BackslashCase>);
template <class Case>
std::string Named_Case(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.szName;
}

// A Windows version that Wine presents: its Version value, empty for Wine's
// own default (see WindowsVersionScope).
struct VersionCase
{
    const char* szName;
    const char* szVersion;
};

inline void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.szName;
}

// The two versions whose branches differ: the registry of NT and that of 9x.
inline const VersionCase NtAnd98Versions[] = {
    { "nt40", "nt40" },
    { "win98", "win98" },
};

// A case of a suite over every pair of a case and a version: both names.
template <class Case>
std::string Named_Case_Under(const ::testing::TestParamInfo<std::tuple<Case, VersionCase>>& info)
{
    return std::string(std::get<0>(info.param).szName) + "_" + std::get<1>(info.param).szName;
}

#endif
