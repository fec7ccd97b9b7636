/*
 * Runs a command line under userplay.exe and turns the transcript it leaves into a ScenarioResult
 * that tests can query. Run_Scenario writes the answers to a script file, holds the variables
 * while userplay runs, then hands the transcript to Parse_Transcript, which fills the result line
 * by line. Order matters in a transcript: control and answer lines belong to the dialog line last
 * seen before them. The query methods filter the filled vectors, and the Expect_ helpers check a
 * finished result from within a test.
 */
#include "scenario.h"

#include <stdio.h>
#include <stdlib.h>

#include <map>

#include "dialogs.h"
#include "files.h"
#include "process.h"

// The pointer leads into this dialog's own controls vector, so it holds only while the dialog
// lives and that vector is unchanged. If an id occurs twice, the first control wins.
const ScenarioControl* ScenarioDialog::Control(int nId) const
{
    for (const ScenarioControl& control : controls)
        if (control.nId == nId)
            return &control;
    return nullptr;
}

std::string ScenarioDialog::Text(int nId) const
{
    const ScenarioControl* pControl = Control(nId);
    return pControl ? pControl->sText : std::string("<none>");
}

// Counts by window class, compared without case, so a visible check box or group box of class
// Button counts too.
int ScenarioDialog::Button_Count() const
{
    int n = 0;
    for (const ScenarioControl& control : controls)
        if (control.bVisible && lstrcmpiA(control.sClass.c_str(), "Button") == 0)
            ++n;
    return n;
}

// The pointers lead into dialogs, so the result must outlive the list; calling this on a temporary
// result would leave them dangling.
std::vector<const ScenarioDialog*> ScenarioResult::New_Dialogs() const
{
    std::vector<const ScenarioDialog*> list;
    for (const ScenarioDialog& dialog : dialogs)
        if (!dialog.bAgain)
            list.push_back(&dialog);
    return list;
}

// Repeated descriptions (bAgain) are included, so one dialog can appear more than once.
std::vector<const ScenarioDialog*> ScenarioResult::Dialogs_Of(DWORD dwPid) const
{
    std::vector<const ScenarioDialog*> list;
    for (const ScenarioDialog& dialog : dialogs)
        if (dialog.dwPid == dwPid)
            list.push_back(&dialog);
    return list;
}

std::vector<int> ScenarioResult::Exit_Codes(const std::string& sExe) const
{
    std::vector<int> codes;
    for (const ScenarioExit& exit : exits)
        if (lstrcmpiA(exit.sName.c_str(), sExe.c_str()) == 0)
            codes.push_back(exit.nCode);
    return codes;
}

std::vector<const ScenarioWindow*> ScenarioResult::Windows_Of(DWORD dwPid) const
{
    std::vector<const ScenarioWindow*> list;
    for (const ScenarioWindow& window : windows)
        if (window.dwPid == dwPid)
            list.push_back(&window);
    return list;
}

// *pnCode is written only when true is returned, so a caller must check the return value before
// using it.
bool ScenarioResult::Exit_Code_Of(DWORD dwPid, int* pnCode) const
{
    for (const ScenarioExit& exit : exits)
        if (exit.dwPid == dwPid)
        {
            *pnCode = exit.nCode;
            return true;
        }
    return false;
}

namespace {

// The fields of a transcript line: key=value or key="escaped text".
std::map<std::string, std::string> Fields_Of(const std::string& sLine, size_t nFrom)
{
    std::map<std::string, std::string> fields;
    size_t i = nFrom;
    while (i < sLine.size())
    {
        while (i < sLine.size() && sLine[i] == ' ')
            ++i;
        size_t nEq = sLine.find('=', i);
        if (nEq == std::string::npos)
            break;
        std::string sKey = sLine.substr(i, nEq - i);
        i = nEq + 1;
        std::string sValue;
        if (i < sLine.size() && sLine[i] == '"')
        {
            size_t j = ++i;
            // A backslash takes the character after it along, so an escaped quote does not end the
            // value: in text="a\"b" id=7 the scan passes over \" and stops at the quote after b.
            // With no closing quote the value runs to the end of the line.
            while (j < sLine.size() && sLine[j] != '"')
                j += sLine[j] == '\\' ? 2 : 1;
            sValue = Unescape_Text(sLine.substr(i, j - i));
            i = j + 1;
        }
        else
        {
            size_t j = sLine.find(' ', i);
            if (j == std::string::npos)
                j = sLine.size();
            sValue = sLine.substr(i, j - i);
            i = j;
        }
        // A key given twice keeps its last value.
        fields[sKey] = sValue;
    }
    return fields;
}

// Numbers that are absent stay 0: "10,20" gives left 10, top 20, right 0, bottom 0, and an empty
// string gives an empty rectangle.
RECT Rect_Of(const std::string& s)
{
    RECT rc = { 0, 0, 0, 0 };
    sscanf(s.c_str(), "%ld,%ld,%ld,%ld", &rc.left, &rc.top, &rc.right, &rc.bottom);
    return rc;
}

// A missing key reads as 0, the same as a written 0. Negative numbers survive the trip through
// DWORD: code=-1 becomes 4294967295 here and is -1 again once the caller casts it to int.
DWORD Number_Of(const std::map<std::string, std::string>& fields, const char* szKey)
{
    auto it = fields.find(szKey);
    return it == fields.end() ? 0 : static_cast<DWORD>(strtol(it->second.c_str(), nullptr, 10));
}

std::string Text_Of(const std::map<std::string, std::string>& fields, const char* szKey)
{
    auto it = fields.find(szKey);
    return it == fields.end() ? std::string() : it->second;
}

} // namespace

// Adds to *pResult without clearing it, so it expects a fresh result. Lines of an unknown kind are
// passed over.
void Parse_Transcript(const std::string& sTranscript, ScenarioResult* pResult)
{
    size_t nPos = 0;
    ScenarioDialog* pLast = nullptr;
    while (nPos < sTranscript.size())
    {
        size_t nEnd = sTranscript.find('\n', nPos);
        if (nEnd == std::string::npos)
            nEnd = sTranscript.size();
        std::string sLine = sTranscript.substr(nPos, nEnd - nPos);
        // Also ends the loop after a last line without a newline, as nPos then lies beyond the
        // size.
        nPos = nEnd + 1;
        // Left in place, the carriage return would join an unquoted last field: "again=1\r" would
        // not compare equal to "1".
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        size_t nWord = sLine.find_first_not_of(' ');
        if (nWord == std::string::npos)
            continue;
        size_t nWordEnd = sLine.find(' ', nWord);
        std::string sKind = sLine.substr(nWord, nWordEnd == std::string::npos ? std::string::npos : nWordEnd - nWord);
        // For a line of one word this is the line's size, which substr still accepts and turns
        // into an empty string.
        size_t nRest = nWordEnd == std::string::npos ? sLine.size() : nWordEnd + 1;
        auto fields = Fields_Of(sLine, nRest);

        if (sKind == "start")
            pResult->dwStartPid = Number_Of(fields, "pid");
        else if (sKind == "dialog")
        {
            ScenarioDialog dialog;
            dialog.dwPid = Number_Of(fields, "pid");
            dialog.sProcess = Text_Of(fields, "process");
            dialog.bAgain = Text_Of(fields, "again") == "1";
            dialog.sCaption = Text_Of(fields, "caption");
            dialog.rcWindow = Rect_Of(Text_Of(fields, "window"));
            dialog.rcClient = Rect_Of(Text_Of(fields, "client"));
            dialog.bUnexpected = false;
            dialog.dwSeenMs = Number_Of(fields, "ms");
            pResult->dialogs.push_back(dialog);
            // push_back may move the whole vector, so the pointer is taken anew after each one;
            // dialogs grows nowhere else, which keeps pLast valid for the lines that follow.
            pLast = &pResult->dialogs.back();
        }
        else if (sKind == "control" && pLast)
        {
            ScenarioControl control;
            control.nId = static_cast<int>(Number_Of(fields, "id"));
            control.sClass = Text_Of(fields, "class");
            control.bVisible = Text_Of(fields, "visible") == "1";
            control.rcWindow = Rect_Of(Text_Of(fields, "rect"));
            control.sText = Text_Of(fields, "text");
            pLast->controls.push_back(control);
        }
        else if (sKind == "answer" && pLast)
            pLast->answers.push_back(sLine.substr(nRest));
        else if (sKind == "unexpected")
        {
            ++pResult->nUnexpected;
            if (pLast)
                pLast->bUnexpected = true;
        }
        else if (sKind == "run" || sKind == "run-failed")
        {
            // Zeroed so that bEnded stays false until a run-exit line with the same pid arrives.
            ScenarioRunOf run = {};
            run.sCommand = Text_Of(fields, "command");
            run.bStarted = sKind == "run";
            run.dwPid = Number_Of(fields, "pid");
            pResult->runs.push_back(run);
        }
        else if (sKind == "run-exit")
        {
            for (ScenarioRunOf& run : pResult->runs)
                if (run.bStarted && run.dwPid == Number_Of(fields, "pid"))
                {
                    run.bEnded = true;
                    run.nCode = static_cast<int>(Number_Of(fields, "code"));
                    run.dwMilliseconds = Number_Of(fields, "ms");
                }
        }
        else if (sKind == "visible-window")
            pResult->windows.push_back(ScenarioWindow{ Number_Of(fields, "pid"), Text_Of(fields, "process"),
                                                       Text_Of(fields, "class"), Text_Of(fields, "title") });
        else if (sKind == "exit")
            pResult->exits.push_back(ScenarioExit{ Text_Of(fields, "name"), Number_Of(fields, "pid"),
                                                   static_cast<int>(Number_Of(fields, "code")) });
        else if (sKind == "timeout")
            pResult->bTimedOut = true;
    }
}

namespace {

// Sets the variables while it lives; what they were before comes back after.
class VariablesScope
{
public:
    explicit VariablesScope(const std::vector<ScenarioVariable>& variables)
    {
        for (const ScenarioVariable& variable : variables)
        {
            Saved saved = { variable.sName, false, std::string() };
            // With no buffer the call returns the size needed, terminator included; once the value
            // fits, it returns the length without the terminator. Hence the two different checks
            // on n and nGot.
            DWORD n = GetEnvironmentVariableA(variable.sName.c_str(), nullptr, 0);
            if (n > 0)
            {
                std::vector<char> value(n + 1);
                DWORD nGot = GetEnvironmentVariableA(variable.sName.c_str(), value.data(), n + 1);
                saved.bHad = nGot > 0 && nGot <= n;
                saved.sValue.assign(value.data(), saved.bHad ? nGot : 0);
            }
            savedList.push_back(saved);
            SetEnvironmentVariableA(variable.sName.c_str(), variable.sValue.c_str());
        }
    }
    ~VariablesScope()
    {
        // Backwards, because a name listed twice is saved twice: for A=1 then A=2 the second entry
        // holds "1" and the first the original, which must be written last.
        for (auto it = savedList.rbegin(); it != savedList.rend(); ++it)
            SetEnvironmentVariableA(it->sName.c_str(), it->bHad ? it->sValue.c_str() : nullptr);
    }

private:
    struct Saved
    {
        std::string sName;
        // Decides how the destructor restores: true writes sValue back, false removes the
        // variable.
        bool bHad;
        std::string sValue;
    };
    std::vector<Saved> savedList;
};

} // namespace

// sCommandLine goes in unchanged after the "--", so the caller must already have quoted any path
// with spaces. When the script cannot be written, nothing is run: bRan stays false and the
// transcript holds the reason.
ScenarioResult Run_Scenario(const std::string& sCommandLine, const std::vector<std::string>& answers,
                            DWORD dwTimeout, const std::vector<ScenarioVariable>& variables)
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
                      + Quote(sTranscriptFile) + " --script " + Quote(sScriptFile) + " -- " + sCommandLine;
    std::string sOutput;
    {
        // The scratch files are already named by now, and the inner block puts the variables back
        // before the transcript is read. The extra 20000 ms let userplay's own timeout strike
        // first and be written down: with 30000 it has until 50000 to end.
        VariablesScope scope(variables);
        result.bRan = Run_Capture(sLine, dwTimeout + 20000, &result.dwUserplayCode, &sOutput);
    }
    Read_File(sTranscriptFile, &result.sTranscript);
    // Parsed before userplay's output and exit code are appended, so that no line of those is
    // taken for a transcript line.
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

// Adds the quotes only and escapes nothing; a path ending in a backslash would have its closing
// quote read as escaped by the usual argument rules.
std::string Quote(const std::string& sPath)
{
    return "\"" + sPath + "\"";
}

// A fatal failure leaves only this function, so a test that must stop there wraps the call in
// ASSERT_NO_FATAL_FAILURE. bRan comes first because the other two fields also look good when the
// transcript is empty.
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
    // Must be fatal: nCode and dwMilliseconds are 0 for a program that never ended, and the checks
    // below would pass.
    ASSERT_TRUE(second.bEnded);
    EXPECT_EQ(0, second.nCode);
    EXPECT_LT(second.dwMilliseconds, 5000u);
    EXPECT_TRUE(run.Dialogs_Of(second.dwPid).empty());
    EXPECT_TRUE(run.Windows_Of(second.dwPid).empty());
}

void Expect_Pauses(const ScenarioResult& run, DWORD dwMinimum)
{
    size_t nBox = run.dialogs.size();
    // Steps back over repeats to the first description of the last box. The one before it may
    // itself be a repeat, and it is the one whose answer counts: seen at 1000, 1500 (again), 4000
    // and 4200 (again), nBox goes from 4 to 3 and the pause is 4000 - 1500 = 2500.
    while (nBox > 0 && run.dialogs[nBox - 1].bAgain)
        --nBox;
    ASSERT_GE(nBox, 2u) << "no box after an answered dialog";
    DWORD dwTaken = run.dialogs[nBox - 1].dwSeenMs - run.dialogs[nBox - 2].dwSeenMs;
    EXPECT_GE(dwTaken, dwMinimum) << "ms from the answer to the box";
}
