// One generated machine from start to verdict: planted, pictured, installed,
// uninstalled, pictured again and judged.
#ifndef TESTS_SOAK_RUN_H
#define TESTS_SOAK_RUN_H

#include <functional>
#include <string>
#include <vector>

#include "soak_plan.h"

struct SoakResult
{
    SoakPlan plan;
    std::string sError;                 // the machine could not be made: no verdict
    std::vector<std::string> failures;  // the oracle's
    std::vector<std::string> boxes;     // what the user saw
    std::string sTranscript;
    std::string sCut = "none";          // as SoakOutcome's
    std::string sClean;                 // with bClean: what differs from the start after the clean
    double dSeconds = 0;
    bool Passed() const { return sError.empty() && failures.empty(); }
    // "result=pass seconds=9.8 seed=... kind=32 ... cut=none" and, on failure, one
    // indented line per failure and the command that replays it.
    std::string Record() const;
};

// With bClean the prefix is given back as it was before (for a prefix that
// serves further tests); without, it is left as the uninstall left it.
SoakResult Run_Soak_Machine(unsigned long nSeed, bool bClean);
class SoakMachine;
// afterUninstall, when given, changes the machine after the uninstall and
// before its picture: the oracle's own tests.
SoakResult Run_Soak_Machine(const SoakPlan& plan, bool bClean,
                            const std::function<void(const SoakMachine&)>& afterUninstall = nullptr);

#endif
