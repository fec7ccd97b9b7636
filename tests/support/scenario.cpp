/*
 * Writes a test's answers to a script file, runs a command line under userplay.exe and turns the
 * transcript that comes back into a ScenarioResult. Run_Scenario lends its environment variables
 * for the length of that run only, then parses the transcript and adds notes for failure messages.
 * The Expect_ functions check such a result afterwards.
 */
#include "scenario.h"

#include <stdio.h>
#include <stdlib.h>

#include "dialogs.h"
#include "files.h"
#include "process.h"

namespace {

// With length -1 both calls count the terminator, so "ab" gives n = 3. A failed conversion leaves
// one zero character and so gives an empty string.
std::wstring Wide_Of(const std::string& s, UINT nCodePage)
{
    int n = MultiByteToWideChar(nCodePage, 0, s.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> ws(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(nCodePage, 0, s.c_str(), -1, ws.data(), n);
    return ws.data();
}

// Sets the variables while it lives; what they were before comes back after.
class VariablesScope
{
public:
    explicit VariablesScope(const std::vector<ScenarioVariable>& variables)
    {
        for (const ScenarioVariable& variable : variables)
        {
            Saved saved = { Wide_Of(variable.sName, CP_ACP), false, std::wstring() };
            DWORD n = GetEnvironmentVariableW(saved.wsName.c_str(), nullptr, 0);
            if (n > 0)
            {
                // The measuring call counts the terminator and the copying call does not: for
                // "abc" n is 4 and nGot is 3.
                std::vector<wchar_t> value(n + 1);
                DWORD nGot = GetEnvironmentVariableW(saved.wsName.c_str(), value.data(), n + 1);
                saved.bHad = nGot > 0 && nGot <= n;
                saved.wsValue.assign(value.data(), saved.bHad ? nGot : 0);
            }
            savedList.push_back(saved);
            SetEnvironmentVariableW(saved.wsName.c_str(),
                                    Wide_Of(variable.sValue, variable.bUtf8 ? CP_UTF8 : CP_ACP).c_str());
        }
    }
    ~VariablesScope()
    {
        // Backwards, so that a name listed twice ends with its first value: with X at O, then set
        // to A and B, the list holds O and A, and O is put back last. A null value removes the
        // variable.
        for (auto it = savedList.rbegin(); it != savedList.rend(); ++it)
            SetEnvironmentVariableW(it->wsName.c_str(), it->bHad ? it->wsValue.c_str() : nullptr);
    }

private:
    struct Saved
    {
        std::wstring wsName;
        bool bHad;
        std::wstring wsValue;
    };
    std::vector<Saved> savedList;
};

} // namespace

ScenarioResult Run_Scenario(const std::string& sCommandLine, const std::vector<std::string>& answers,
                            DWORD dwTimeout, const std::vector<ScenarioVariable>& variables,
                            const std::vector<std::string>& expected)
{
    ScenarioResult result;
    ScratchDir scratch;
    std::string sScript;
    for (const std::string& sAnswer : answers)
        sScript += sAnswer + "\r\n";
    std::string sScriptFile = scratch / "script.txt";
    std::string sTranscriptFile = scratch / "transcript.txt";
    if (!Write_File(sScriptFile, sScript))
    {
        result.sTranscript = "(cannot write the script " + sScriptFile + ")\n";
        return result;
    }
    char szTimeout[32];
    snprintf(szTimeout, sizeof(szTimeout), "%lu", dwTimeout);
    std::string sLine = Quote(Test_Dir() + "\\userplay.exe") + " --timeout " + szTimeout + " --transcript "
                      + Quote(sTranscriptFile) + " --script " + Quote(sScriptFile);
    for (const std::string& sName : expected)
        sLine += " --expect " + Quote(sName);
    sLine += " -- " + sCommandLine;
    std::string sOutput;
    {
        VariablesScope scope(variables);
        // Waits 20 s longer than userplay's own timeout (50 s for the default 30 s), which leaves
        // userplay time to end by itself and finish its transcript.
        result.bRan = Run_Capture(sLine, dwTimeout + 20000, &result.dwUserplayCode, &sOutput);
    }
    Read_File(sTranscriptFile, &result.sTranscript);
    // Must come before the notes below are appended, or output that looks like a transcript line
    // would be parsed as one.
    Parse_Transcript(result.sTranscript, &result);
    if (!sOutput.empty())
        result.sTranscript += "(userplay output)\n" + sOutput;
    char szCode[64];
    snprintf(szCode, sizeof(szCode), "(userplay exit code %lu%s)\n", result.dwUserplayCode,
             result.bRan ? "" : ", did not end in time");
    result.sTranscript += szCode;
    return result;
}

std::string Sweepnet_Exe()
{
    return Bin_Dir() + "\\Sweepnet.exe";
}

std::string Hopstart_Exe()
{
    return Bin_Dir() + "\\Hopstart.exe";
}

std::string Quote(const std::string& sPath)
{
    return "\"" + sPath + "\"";
}

void Expect_Ran(const ScenarioResult& run)
{
    ASSERT_TRUE(run.bRan);
    EXPECT_FALSE(run.bTimedOut);
    EXPECT_EQ(0, run.nUnexpected);
}

void Expect_Run_Ended_Silently(const ScenarioResult& run)
{
    ASSERT_EQ(1u, run.runs.size());
    const ScenarioRunOf& second = run.runs[0];
    ASSERT_TRUE(second.bStarted);
    // A run without an exit line keeps code 0 and 0 ms, which would pass the checks below, so its
    // end is asserted first.
    ASSERT_TRUE(second.bEnded);
    EXPECT_EQ(0, second.nCode);
    EXPECT_LT(second.dwMilliseconds, 5000u);
    EXPECT_TRUE(run.Dialogs_Of(second.dwPid).empty());
    EXPECT_TRUE(run.Windows_Of(second.dwPid).empty());
}

void Expect_Pauses(const ScenarioResult& run, DWORD dwMinimum)
{
    // Steps back over repeated descriptions to the last new dialog; nBox is one past it. With new
    // at 400 ms, again at 1000, new at 3600 and again at 3700, nBox goes from 4 to 3 and dwTaken
    // is 3600 - 1000 = 2600.
    size_t nBox = run.dialogs.size();
    while (nBox > 0 && run.dialogs[nBox - 1].bAgain)
        --nBox;
    ASSERT_GE(nBox, 2u) << "no box after an answered dialog";
    DWORD dwTaken = run.dialogs[nBox - 1].dwSeenMs - run.dialogs[nBox - 2].dwSeenMs;
    EXPECT_GE(dwTaken, dwMinimum) << "ms from the answer to the box";
}
