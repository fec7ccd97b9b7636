// demoreport: the demo's account of one uninstall (scripts/demo.sh), from
// fixture.exe's reports before and after it and userplay's transcript.
//
//   demoreport.exe installed BEFORE --programs-folder DIR
//   demoreport.exe dialogs TRANSCRIPT [--by-user]
//   demoreport.exe left BEFORE AFTER --programs-folder DIR
//
// A report's lines are "present KIND PATH" or "missing KIND PATH"; the
// Programs folder and the Shell Folders values are the machine's, not the
// component's. "left" ends with 0 when nothing of the component is left,
// 1 when something is; every command ends with 2 on wrong use or an
// unreadable file.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "files.h"
#include "transcript.h"

namespace {

const char PRESENT[] = "present ";
const char KEY[] = "key    ";

int Usage()
{
    fprintf(stderr, "usage: demoreport.exe installed|dialogs|left ... (see the top of demoreport.cpp)\n");
    return 2;
}

bool Starts_With(const std::string& s, const char* szPrefix)
{
    return s.compare(0, strlen(szPrefix), szPrefix) == 0;
}

// What a report says is there, each line without its "present ".
struct Report
{
    std::vector<std::string> component;     // folders, files and keys
    std::vector<std::string> others;        // the component's and every other value too
    std::vector<std::string> machine;       // the Programs folder, the Shell Folders values
    int nValues = 0;                        // every value present
};

bool Read_Report(const std::string& sPath, const std::string& sProgramsFolder, Report* pReport)
{
    std::string sText;
    if (!Read_File(sPath, &sText))
    {
        fprintf(stderr, "demoreport: cannot read %s\n", sPath.c_str());
        return false;
    }
    for (const std::string& sLine : Lines_Of(sText))
    {
        if (!Starts_With(sLine, PRESENT))
            continue;
        std::string sItem = sLine.substr(strlen(PRESENT));
        bool bValue = Starts_With(sItem, "value ");
        if (bValue)
            ++pReport->nValues;
        if (sItem == "folder " + sProgramsFolder || sItem.find("Explorer\\Shell Folders \"") != std::string::npos)
        {
            pReport->machine.push_back(sItem);
            continue;
        }
        pReport->others.push_back(sItem);
        if (!bValue)
            pReport->component.push_back(sItem);
    }
    return true;
}

// Files and folders one a line; each key once, with the names of the keys
// below it.
void Print_Installed(const Report& report)
{
    std::string sTop;
    std::string sBelow;
    auto flush = [&]() {
        if (!sTop.empty())
            printf("%s%s%s\n", KEY, sTop.c_str(), sBelow.empty() ? "" : (", with " + sBelow).c_str());
        sTop.clear();
        sBelow.clear();
    };
    for (const std::string& sItem : report.component)
    {
        if (!Starts_With(sItem, KEY))
        {
            flush();
            printf("%s\n", sItem.c_str());
            continue;
        }
        std::string sKey = sItem.substr(strlen(KEY));
        if (!sTop.empty() && Starts_With(sKey, (sTop + "\\").c_str()))
        {
            sBelow += (sBelow.empty() ? "" : ", ") + sKey.substr(sTop.size() + 1);
            continue;
        }
        flush();
        sTop = sKey;
    }
    flush();
    printf("%d registry values besides\n", report.nValues);
}

// A text as one line: line ends and tabs become blanks, other control
// bytes a question mark.
std::string One_Line(const std::string& sText)
{
    std::string s;
    for (char c : sText)
    {
        if (c == '\r' || c == '\n' || c == '\t')
            s += ' ';
        else if (static_cast<unsigned char>(c) < 0x20)
            s += '?';
        else
            s += c;
    }
    return s;
}

std::string Answer_Shown(const std::string& sAnswer)
{
    if (sAnswer == "press 100")
        return "press 100 (Next)";
    if (sAnswer == "press 101")
        return "press 101 (Cancel)";
    if (sAnswer == "ok")
        return "ok (OK)";
    return sAnswer;
}

std::string Process_Shown(const std::string& sName, DWORD dwPid)
{
    if (!sName.empty() && sName != "?")
        return sName;
    return "process " + std::to_string(dwPid);
}

// One entry for each dialog as it first showed, with its visible texts and
// buttons, its screenshots and the answers it took, whichever description
// of it they came after.
void Print_Dialog(int nNumber, const std::vector<const SeenDialog*>& descriptions, bool bByUser)
{
    const SeenDialog& first = *descriptions[0];
    printf("  %d. %s: \"%s\"\n", nNumber, Process_Shown(first.sProcess, first.dwProcessId).c_str(),
           One_Line(first.sCaption).c_str());
    std::string sButtons;
    for (const SeenControl& control : first.controls)
    {
        if (!control.bVisible || control.sText.empty())
            continue;
        std::string sText = One_Line(control.sText);
        if (control.sClass == "Button")
        {
            std::string sLabel;
            for (char c : sText)
                if (c != '&')
                    sLabel += c;
            sButtons += (sButtons.empty() ? "[" : " [") + sLabel + "]";
        }
        else if (control.nId != 1)      // the picture
            printf("     text:    %s\n", sText.c_str());
    }
    if (!sButtons.empty())
        printf("     buttons: %s\n", sButtons.c_str());
    std::string sAnswers;
    for (const SeenDialog* pDescription : descriptions)
    {
        for (bool bWritten : pDescription->shots)
            printf("     screenshot taken%s\n", bWritten ? "" : " (failed)");
        for (size_t i = 0; i < pDescription->answers.size(); ++i)
        {
            const std::string& sAnswer = pDescription->answers[i];
            if (sAnswer == "leave" || Starts_With(sAnswer, "shot "))
                continue;
            // The close box given when no answer was left is its last answer.
            bool bForced = pDescription->bUnexpected && i + 1 == pDescription->answers.size();
            sAnswers += (sAnswers.empty() ? "" : ", ")
                      + (bForced ? std::string("none left: closed with its close box") : Answer_Shown(sAnswer));
        }
    }
    if (bByUser && sAnswers.empty())
        sAnswers = "by you";
    if (!sAnswers.empty())
        printf("     answer:  %s\n", sAnswers.c_str());
}

int Print_Dialogs(const std::string& sPath, bool bByUser)
{
    std::string sText;
    if (!Read_File(sPath, &sText))
    {
        fprintf(stderr, "demoreport: cannot read %s\n", sPath.c_str());
        return 2;
    }
    ScenarioResult result;
    Parse_Transcript(sText, &result);

    int nNumber = 0;
    size_t nExit = 0;
    auto print_exits_before = [&](size_t nDialogs) {
        for (; nExit < result.exits.size() && result.exits[nExit].nDialogsBefore <= nDialogs; ++nExit)
        {
            const ScenarioExit& exit = result.exits[nExit];
            printf("  %s ended with exit code %d\n", Process_Shown(exit.sName, exit.dwPid).c_str(), exit.nCode);
        }
    };
    for (size_t i = 0; i < result.dialogs.size();)
    {
        print_exits_before(i);
        std::vector<const SeenDialog*> descriptions{ &result.dialogs[i] };
        size_t j = i + 1;
        for (; j < result.dialogs.size() && result.dialogs[j].bAgain; ++j)
            descriptions.push_back(&result.dialogs[j]);
        Print_Dialog(++nNumber, descriptions, bByUser);
        i = j;
    }
    print_exits_before(result.dialogs.size());
    if (result.bTimedOut)
        printf("  time is up: userplay ended every program still running\n");
    if (nNumber == 0)
        printf("  no dialog was shown\n");
    return 0;
}

int Print_Left(const Report& before, const Report& after)
{
    int nResult = 0;
    if (after.others.empty())
    {
        printf("The component's files, folders and keys are gone: none of the %zu installed files, folders and "
               "keys is left,\nand the maker's folder and key went with them.\n",
               before.component.size());
    }
    else
    {
        printf("NOT all gone; still there:\n");
        for (const std::string& sItem : after.others)
            printf("  %s\n", sItem.c_str());
        nResult = 1;
    }
    printf("Kept, as they are not the component's:\n");
    for (const std::string& sItem : after.machine)
        printf("  %s\n", sItem.c_str());
    return nResult;
}

// The value after "--programs-folder", empty when it is not given.
std::string Programs_Folder(int argc, char** argv, int nFrom)
{
    for (int i = nFrom; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--programs-folder") == 0)
            return argv[i + 1];
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    std::string sCommand = argv[1];
    if (sCommand == "dialogs")
        return Print_Dialogs(argv[2], argc > 3 && strcmp(argv[3], "--by-user") == 0);
    if (sCommand == "installed")
    {
        Report before;
        if (!Read_Report(argv[2], Programs_Folder(argc, argv, 3), &before))
            return 2;
        Print_Installed(before);
        return 0;
    }
    if (sCommand == "left" && argc >= 4)
    {
        std::string sProgramsFolder = Programs_Folder(argc, argv, 4);
        Report before;
        Report after;
        if (!Read_Report(argv[2], sProgramsFolder, &before) || !Read_Report(argv[3], sProgramsFolder, &after))
            return 2;
        return Print_Left(before, after);
    }
    return Usage();
}
