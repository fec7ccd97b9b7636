/*
 * Turns the text transcript into a ScenarioResult and answers questions about it. Parse_Transcript
 * takes one line at a time, splits it into a kind word and named fields, and appends a record to
 * the list for that kind. The order of the lines carries meaning: controls, answers and shots
 * belong to the dialog described last, and exits, busy looks and gone dialogs note how many
 * descriptions came before them. The query methods then filter those lists without changing them,
 * keeping transcript order.
 */
#include "transcript.h"

#include <stdio.h>
#include <stdlib.h>

#include <map>

#include "files.h"

// The pointers lead into this object's own dialogs vector, so they hold only while the result
// lives and no further transcript is parsed into it.
std::vector<const SeenDialog*> ScenarioResult::New_Dialogs() const
{
    std::vector<const SeenDialog*> list;
    for (const SeenDialog& dialog : dialogs)
        if (!dialog.bAgain)
            list.push_back(&dialog);
    return list;
}

// Repeated descriptions of the same dialog are included here, unlike in New_Dialogs.
std::vector<const SeenDialog*> ScenarioResult::Dialogs_Of(DWORD dwPid) const
{
    std::vector<const SeenDialog*> list;
    for (const SeenDialog& dialog : dialogs)
        if (dialog.dwProcessId == dwPid)
            list.push_back(&dialog);
    return list;
}

// A program that ran twice gives two codes, and one that has no exit line gives an empty list.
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

// The first exit with this process id decides. *pnCode is left untouched when false is returned,
// so a caller must look at the result first.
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
        // Text with no further equals sign ends the scan, and what was read before it is kept.
        size_t nEq = sLine.find('=', i);
        if (nEq == std::string::npos)
            break;
        std::string sKey = sLine.substr(i, nEq - i);
        i = nEq + 1;
        std::string sValue;
        if (i < sLine.size() && sLine[i] == '"')
        {
            // A backslash takes the character after it along, so an escaped quote does not end the
            // value: in "a\"b" the scan passes the inner quote and stops at the last one. If the
            // closing quote is missing, the value runs to the end of the line.
            size_t j = ++i;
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
        // A key that comes twice on a line keeps its last value.
        fields[sKey] = sValue;
    }
    return fields;
}

// Numbers that cannot be read stay 0, so a missing field gives an empty rectangle at the origin.
RECT Rect_Of(const std::string& s)
{
    RECT rc = { 0, 0, 0, 0 };
    sscanf(s.c_str(), "%ld,%ld,%ld,%ld", &rc.left, &rc.top, &rc.right, &rc.bottom);
    return rc;
}

// A missing key and a written 0 look the same. A negative number survives the unsigned type: -1
// becomes 4294967295 here, and the caller's cast to int makes it -1 again.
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

void Parse_Transcript(const std::string& sTranscript, ScenarioResult* pResult)
{
    // Null until this call meets its first dialog line, so controls, answers and shots before that
    // are dropped, even if pResult already holds dialogs.
    SeenDialog* pLast = nullptr;
    for (const std::string& sLine : Lines_Of(sTranscript))
    {
        size_t nWord = sLine.find_first_not_of(' ');
        if (nWord == std::string::npos)
            continue;
        size_t nWordEnd = sLine.find(' ', nWord);
        std::string sKind = sLine.substr(nWord, nWordEnd == std::string::npos ? std::string::npos : nWordEnd - nWord);
        // For "control id=5" the kind is "control" and the fields start at index 8; a line of one
        // word gets an empty rest.
        size_t nRest = nWordEnd == std::string::npos ? sLine.size() : nWordEnd + 1;
        auto fields = Fields_Of(sLine, nRest);

        if (sKind == "start")
            pResult->dwStartPid = Number_Of(fields, "pid");
        else if (sKind == "dialog")
        {
            SeenDialog dialog;
            dialog.dwProcessId = Number_Of(fields, "pid");
            dialog.sProcess = Text_Of(fields, "process");
            dialog.bAgain = Text_Of(fields, "again") == "1";
            dialog.sCaption = Text_Of(fields, "caption");
            dialog.rcWindow = Rect_Of(Text_Of(fields, "window"));
            dialog.rcClient = Rect_Of(Text_Of(fields, "client"));
            dialog.bUnexpected = false;
            dialog.dwSeenMs = Number_Of(fields, "ms");
            dialog.bForeground = Text_Of(fields, "foreground") == "1";
            dialog.bDrawnActive = Text_Of(fields, "drawn-active") == "1";
            pResult->dialogs.push_back(dialog);
            // Taken anew after each push_back, because a growing vector may move its elements and
            // leave the old pointer dangling.
            pLast = &pResult->dialogs.back();
        }
        else if (sKind == "control" && pLast)
        {
            SeenControl control;
            control.nId = static_cast<int>(Number_Of(fields, "id"));
            control.sClass = Text_Of(fields, "class");
            control.bVisible = Text_Of(fields, "visible") == "1";
            control.rcWindow = Rect_Of(Text_Of(fields, "rect"));
            control.sText = Text_Of(fields, "text");
            pLast->controls.push_back(control);
        }
        else if (sKind == "answer" && pLast)
            pLast->answers.push_back(sLine.substr(nRest));
        else if (sKind == "shot" && pLast)
            pLast->shots.push_back(Text_Of(fields, "ok") == "1");
        else if (sKind == "unexpected")
        {
            // Counted even when no dialog came before it to carry the mark.
            ++pResult->nUnexpected;
            if (pLast)
                pLast->bUnexpected = true;
        }
        else if (sKind == "run" || sKind == "run-failed")
        {
            ScenarioRunOf run = {};
            run.sCommand = Text_Of(fields, "command");
            // A failed start is recorded too, but with bStarted false, so that no run-exit line is
            // matched to it.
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
        else if (sKind == "busy")
            pResult->busy.push_back(ScenarioBusy{ Number_Of(fields, "pid"), Number_Of(fields, "ms"),
                                                  Text_Of(fields, "bar") == "1",
                                                  static_cast<int>(Number_Of(fields, "position")),
                                                  pResult->dialogs.size() });
        else if (sKind == "gone")
            pResult->gone.push_back(ScenarioGone{ Number_Of(fields, "pid"), Number_Of(fields, "ms"),
                                                  pResult->dialogs.size() });
        else if (sKind == "visible-window")
            pResult->windows.push_back(ScenarioWindow{ Number_Of(fields, "pid"), Text_Of(fields, "process"),
                                                       Text_Of(fields, "class"), Text_Of(fields, "title") });
        else if (sKind == "exit")
            pResult->exits.push_back(ScenarioExit{ Text_Of(fields, "name"), Number_Of(fields, "pid"),
                                                   static_cast<int>(Number_Of(fields, "code")),
                                                   pResult->dialogs.size() });
        else if (sKind == "timeout")
            pResult->bTimedOut = true;
    }
}

