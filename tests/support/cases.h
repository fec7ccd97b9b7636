// Names for the cases of parameterised suites, so that GoogleTest's own
// output and filters say which case failed instead of its index.
#ifndef TESTS_CASES_H
#define TESTS_CASES_H

#include <gtest/gtest.h>

#include <string>

// The case's szName, made of letters, digits and underscores:
//     INSTANTIATE_TEST_SUITE_P(Removal, Backslash, ::testing::ValuesIn(backslashCases),
//                              Named_Case<BackslashCase>);
template <class Case>
std::string Named_Case(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.szName;
}

#endif
