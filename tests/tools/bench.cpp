// bench: times the whole uninstall against a plain deletion loop of the same
// files and folders, side by side in the same prefix, in alternated runs.
//
//   bench.exe [--rounds R] [--limit X] [--poll MS] [--no-userplay] N...
//                         (defaults: 5 rounds, limit 1.5, poll 2 ms, N = 1000 10000)
//   bench.exe plain N              the plain deletion loop (started by the bench)
//
// For each N and each round the component is installed with N listed files
// (the usual eight and generated names), then one of the kinds below runs in
// a process of its own, timed from its start to its end:
//   sweepnet   Sweepnet.exe, with the bench as its user: it looks for the
//              dialogs every 2 ms (--poll), presses Next and then OK. The two
//              fixed pauses (2500 ms) and the time between seeing a ready
//              dialog and answering it are taken off; the wait until a dialog
//              is seen (at most one poll) is not.
//   plain      bench.exe plain N: DeleteFileA for every listed file and the
//              list, RemoveDirectoryA for the component directory and its
//              parent, and the same for the link files and their folders.
//   userplay   Sweepnet.exe through userplay.exe, timed from userplay's start
//              to its end, pauses taken off: not compared, it shows what the
//              test bed's player adds (its own start, its 25 ms polling of
//              every window and process, which competes with the uninstall
//              for the wineserver).
// The order of the kinds turns with each round. After each run the bench
// checks that the files and folders are gone. It prints every run, then the
// medians and the ratio sweepnet/plain for each N.
// Exit code 0 when every ratio is within the limit, 1 when one is not, 2
// when a run failed, 3 on wrong use.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs.h"
#include "fixture_lib.h"
#include "process.h"

namespace {

const double FIXED_PAUSES_MS = 1000.0 + 1500.0;
const DWORD RUN_TIMEOUT_MS = 300000;
DWORD PollMs = 2;               // how often the dialogs are looked for
const double NOT_READY_MS = 5000;
const int CONFIRM_NEXT = 100;       // the Next button of the confirmation dialog
const char DoneText[] = "Vodavi Rizidira Zovozoduze uninstalled.";

enum Kind { KIND_SWEEPNET, KIND_PLAIN, KIND_USERPLAY, KIND_COUNT };
const char* const KindNames[KIND_COUNT] = { "sweepnet", "plain", "userplay" };

double Now_Ms()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The component with nFiles listed files: the installer's own eight, then
// generated names.
FixtureOptions Options_For(int nFiles)
{
    FixtureOptions options;
    for (int i = 0; static_cast<int>(options.listedFiles.size()) < nFiles; ++i)
    {
        char szName[32];
        snprintf(szName, sizeof(szName), "Part%05d.dat", i);
        options.listedFiles.push_back(szName);
    }
    return options;
}

// --- the plain loop -------------------------------------------------------

bool Join(char* szPath, size_t cchPath, const std::string& sDir, const std::string& sName)
{
    int n = snprintf(szPath, cchPath, "%s\\%s", sDir.c_str(), sName.c_str());
    return n > 0 && static_cast<size_t>(n) < cchPath;
}

// What a plain program would do with the names it knows: no listing, no
// checks, one call per file and folder.
int Run_Plain(int nFiles)
{
    FixtureOptions options = Options_For(nFiles);
    std::string sDir = Fixture_Component_Dir(options);
    std::string sLinkDir = Fixture_Link_Dir(options);
    std::vector<std::string> files = options.listedFiles;
    files.push_back("Sweepnet.RML");

    char szPath[MAX_PATH];
    int nFailed = 0;
    for (const std::string& sName : files)
        if (!Join(szPath, sizeof(szPath), sDir, sName) || !DeleteFileA(szPath))
            ++nFailed;
    for (const std::string& sName : Fixture_Link_Files())
        if (!Join(szPath, sizeof(szPath), sLinkDir, sName) || !DeleteFileA(szPath))
            ++nFailed;
    const std::string Folders[] = { sDir, Fixture_Maker_Dir(options), sLinkDir,
                                    Fixture_Programs_Dir(options) + "\\Kelvarin" };
    for (const std::string& sFolder : Folders)
        if (!RemoveDirectoryA(sFolder.c_str()))
            ++nFailed;
    return nFailed == 0 ? 0 : 1;
}

// --- runs -----------------------------------------------------------------

struct RunResult
{
    bool bOk = false;
    std::string sError;
    double dTotalMs = 0;        // from the process start to its end
    double dAnswerMs = 0;       // the user's part: from seeing each dialog to answering it
    double dMs = 0;             // what is compared: total less the user and the pauses
    // Sweepnet's phases: up to the confirmation, from Next to the success
    // box (less the pauses), from OK to the end.
    double dPhaseMs[3] = {};
};

bool Start(const std::string& sApplication, const std::string& sCommand, PROCESS_INFORMATION* pInfo)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    std::vector<char> line(sCommand.begin(), sCommand.end());
    line.push_back('\0');
    if (!CreateProcessA(sApplication.empty() ? nullptr : sApplication.c_str(), line.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &si, pInfo))
        return false;
    CloseHandle(pInfo->hThread);
    return true;
}

// The first visible dialog of the process other than hSkip. Only windows of
// the dialog class are looked at, so that each look costs the wineserver,
// which the uninstall needs for every file, a few calls and no more.
HWND Find_Dialog_Of(DWORD dwPid, HWND hSkip)
{
    HWND hWnd = nullptr;
    while ((hWnd = FindWindowExA(nullptr, hWnd, "#32770", nullptr)) != nullptr)
    {
        if (hWnd == hSkip)
            continue;
        DWORD dwOwner = 0;
        GetWindowThreadProcessId(hWnd, &dwOwner);
        if (dwOwner == dwPid && IsWindowVisible(hWnd))
            return hWnd;
    }
    return nullptr;
}

std::string Static_Text(HWND hDialog)
{
    char szText[512] = "";
    HWND hStatic = GetDlgItem(hDialog, 0xFFFF);
    if (hStatic)
        SendMessageTimeoutA(hStatic, WM_GETTEXT, sizeof(szText), reinterpret_cast<LPARAM>(szText),
                            SMTO_ABORTIFHUNG, 2000, nullptr);
    szText[sizeof(szText) - 1] = '\0';
    return szText;
}

// Sweepnet.exe with the bench as its user. The dialogs are looked for every
// PollMs while waiting for the process to end, so that a dialog waits at most
// that long to be seen and the end is seen at once.
RunResult Run_Sweepnet()
{
    RunResult result;
    std::string sExe = Bin_Dir() + "\\Sweepnet.exe";
    PROCESS_INFORMATION pi = {};
    double dStart = Now_Ms();
    if (!Start(sExe, "\"" + sExe + "\"", &pi))
    {
        result.sError = "cannot start " + sExe;
        return result;
    }
    int nStage = 0;             // 0: the confirmation is awaited, 1: the success box, 2: done
    HWND hAnswered = nullptr;
    double dMarks[4] = {};      // each dialog seen ready, and answered
    HWND hPending = nullptr;    // a dialog seen but not yet ready for its answer
    double dPendingSince = 0;
    double dEnd = 0;
    for (;;)
    {
        if (WaitForSingleObject(pi.hProcess, nStage < 2 ? PollMs : INFINITE) == WAIT_OBJECT_0)
        {
            dEnd = Now_Ms();
            break;
        }
        if (Now_Ms() - dStart > RUN_TIMEOUT_MS)
        {
            TerminateProcess(pi.hProcess, 255);
            WaitForSingleObject(pi.hProcess, 5000);
            result.sError = "Sweepnet.exe did not end in time";
            CloseHandle(pi.hProcess);
            return result;
        }
        HWND hFound = Find_Dialog_Of(pi.dwProcessId, hAnswered);
        if (!hFound)
            continue;
        // A dialog may show before its texts are filled in: it is taken as
        // seen, and answered, once it is the one awaited and ready.
        double dSeen = Now_Ms();
        Answer answer = Answer::Close();
        if (nStage == 0 && GetDlgItem(hFound, CONFIRM_NEXT))
            answer = Answer::Press(CONFIRM_NEXT);
        else if (nStage == 1 && Static_Text(hFound) == DoneText)
            answer = Answer::Ok();
        else
        {
            if (hFound != hPending)
            {
                hPending = hFound;
                dPendingSince = dSeen;
            }
            if (dSeen - dPendingSince < NOT_READY_MS)
                continue;
            result.sError = "unexpected dialog: " + Transcript_Of(Describe_Dialog(hFound));
            nStage = 3;
        }
        Give_Answer(hFound, answer);
        double dAnswered = Now_Ms();
        result.dAnswerMs += dAnswered - dSeen;
        if (nStage < 2)
        {
            dMarks[2 * nStage] = dSeen;
            dMarks[2 * nStage + 1] = dAnswered;
        }
        hAnswered = hFound;
        if (nStage < 2)
            ++nStage;
    }
    DWORD dwCode = 1;
    GetExitCodeProcess(pi.hProcess, &dwCode);
    CloseHandle(pi.hProcess);
    if (nStage != 2)
    {
        if (result.sError.empty())
            result.sError = "Sweepnet.exe ended before both dialogs were answered";
        return result;
    }
    if (dwCode != 0)
    {
        result.sError = "Sweepnet.exe ended with " + std::to_string(dwCode);
        return result;
    }
    result.dTotalMs = dEnd - dStart;
    result.dMs = result.dTotalMs - result.dAnswerMs - FIXED_PAUSES_MS;
    result.dPhaseMs[0] = dMarks[0] - dStart;
    result.dPhaseMs[1] = dMarks[2] - dMarks[1] - FIXED_PAUSES_MS;
    result.dPhaseMs[2] = dEnd - dMarks[3];
    result.bOk = true;
    return result;
}

// A program with no dialog, timed from its start to its end.
RunResult Run_Timed(const std::string& sCommand, double dPausesMs)
{
    RunResult result;
    PROCESS_INFORMATION pi = {};
    double dStart = Now_Ms();
    if (!Start("", sCommand, &pi))
    {
        result.sError = "cannot start " + sCommand;
        return result;
    }
    bool bEnded = WaitForSingleObject(pi.hProcess, RUN_TIMEOUT_MS) == WAIT_OBJECT_0;
    double dEnd = Now_Ms();
    DWORD dwCode = 1;
    if (!bEnded)
    {
        TerminateProcess(pi.hProcess, 255);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    GetExitCodeProcess(pi.hProcess, &dwCode);
    CloseHandle(pi.hProcess);
    if (!bEnded || dwCode != 0)
    {
        result.sError = sCommand + (bEnded ? " ended with " + std::to_string(dwCode) : " did not end in time");
        return result;
    }
    result.dTotalMs = dEnd - dStart;
    result.dMs = result.dTotalMs - dPausesMs;
    result.bOk = true;
    return result;
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

RunResult Run_Kind(Kind kind, int nFiles)
{
    switch (kind)
    {
    case KIND_SWEEPNET:
        return Run_Sweepnet();
    case KIND_PLAIN:
    {
        char szSelf[MAX_PATH];
        GetModuleFileNameA(nullptr, szSelf, sizeof(szSelf));
        return Run_Timed(Quoted(szSelf) + " plain " + std::to_string(nFiles), 0);
    }
    default:
    {
        char szTemp[MAX_PATH];
        GetTempPathA(sizeof(szTemp), szTemp);
        std::string sTranscript = std::string(szTemp) + "sweepnet-bench-transcript.txt";
        RunResult run = Run_Timed(Quoted(Test_Dir() + "\\userplay.exe") + " --timeout 300000 --transcript "
                             + Quoted(sTranscript) + " --answer \"press 100\" --answer ok -- " + Quoted(Bin_Dir() + "\\Sweepnet.exe"),
                         FIXED_PAUSES_MS);
        DeleteFileA(sTranscript.c_str());
        return run;
    }
    }
}

// What both kinds must have taken away; empty when all of it is gone.
std::string Left_Over(const FixtureOptions& options)
{
    std::string sLeft;
    const std::string Folders[] = { Fixture_Component_Dir(options), Fixture_Maker_Dir(options),
                                    Fixture_Link_Dir(options), Fixture_Programs_Dir(options) + "\\Kelvarin" };
    for (const std::string& sFolder : Folders)
        if (GetFileAttributesA(sFolder.c_str()) != INVALID_FILE_ATTRIBUTES)
            sLeft += " " + sFolder;
    return sLeft;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage()
{
    fprintf(stderr, "usage: bench.exe [--rounds R] [--limit X] [--poll MS] [--no-userplay] N...  |  bench.exe plain N\n");
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "plain") == 0)
        return Run_Plain(atoi(argv[2]));

    int nRounds = 5;
    double dLimit = 1.5;
    bool bUserplay = true;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            nRounds = atoi(argv[++i]);
        else if (strcmp(argv[i], "--limit") == 0 && i + 1 < argc)
            dLimit = atof(argv[++i]);
        else if (strcmp(argv[i], "--poll") == 0 && i + 1 < argc)
            PollMs = static_cast<DWORD>(atoi(argv[++i]));
        else if (strcmp(argv[i], "--no-userplay") == 0)
            bUserplay = false;
        else if (atoi(argv[i]) > 0)
            sizes.push_back(atoi(argv[i]));
        else
            return Usage();
    }
    if (nRounds < 1 || dLimit <= 0 || PollMs < 1)
        return Usage();
    if (sizes.empty())
        sizes = { 1000, 10000 };

    std::vector<Kind> kinds = { KIND_SWEEPNET, KIND_PLAIN };
    if (bUserplay)
        kinds.push_back(KIND_USERPLAY);

    struct Summary
    {
        int nFiles;
        double dMedian[KIND_COUNT];
        double dAnswer;
        double dTotal;
        double dPhase[3];
    };
    std::vector<Summary> summaries;
    bool bFailed = false;
    printf("%-8s %6s %-9s %10s %10s %10s   %s\n", "files", "round", "kind", "total ms", "user ms", "ms",
           "(sweepnet: to confirmation / Next to success box less pauses / OK to end)");
    for (int nFiles : sizes)
    {
        FixtureOptions options = Options_For(nFiles);
        std::vector<double> times[KIND_COUNT];
        std::vector<double> answers;
        std::vector<double> totals;
        std::vector<double> phases[3];
        for (int nRound = 0; nRound < nRounds; ++nRound)
            for (size_t k = 0; k < kinds.size(); ++k)
            {
                // Each round starts with the next kind.
                Kind kind = kinds[(k + nRound) % kinds.size()];
                Clean_Fixture(options);
                std::string sError;
                if (!Install_Fixture(options, &sError))
                {
                    fprintf(stderr, "bench: cannot install the component: %s\n", sError.c_str());
                    Clean_Fixture(options);
                    return 2;
                }
                RunResult run = Run_Kind(kind, nFiles);
                std::string sLeft = Left_Over(options);
                if (run.bOk && !sLeft.empty())
                {
                    run.bOk = false;
                    run.sError = "left behind:" + sLeft;
                }
                if (!run.bOk)
                {
                    fprintf(stderr, "bench: %d files, round %d, %s: %s\n", nFiles, nRound + 1, KindNames[kind],
                            run.sError.c_str());
                    bFailed = true;
                    continue;
                }
                printf("%-8d %6d %-9s %10.1f %10.1f %10.1f", nFiles, nRound + 1, KindNames[kind], run.dTotalMs,
                       run.dAnswerMs, run.dMs);
                if (kind == KIND_SWEEPNET)
                    printf("   %.1f / %.1f / %.1f", run.dPhaseMs[0], run.dPhaseMs[1], run.dPhaseMs[2]);
                printf("\n");
                fflush(stdout);
                times[kind].push_back(run.dMs);
                if (kind == KIND_SWEEPNET)
                {
                    answers.push_back(run.dAnswerMs);
                    totals.push_back(run.dTotalMs);
                    for (int i = 0; i < 3; ++i)
                        phases[i].push_back(run.dPhaseMs[i]);
                }
            }
        Clean_Fixture(options);
        Summary summary = { nFiles, {}, Median(answers), Median(totals),
                            { Median(phases[0]), Median(phases[1]), Median(phases[2]) } };
        for (int k = 0; k < KIND_COUNT; ++k)
            summary.dMedian[k] = Median(times[k]);
        summaries.push_back(summary);
    }

    printf("\nmedians in ms (the uninstall without its %.0f ms of fixed pauses and without the user's answers)\n",
           FIXED_PAUSES_MS);
    printf("%-8s %10s %10s %8s %12s %12s %10s\n", "files", "sweepnet", "plain", "ratio", "sweepnet all",
           "user answers", "userplay");
    bool bOver = false;
    for (const Summary& s : summaries)
    {
        double dRatio = s.dMedian[KIND_PLAIN] > 0 ? s.dMedian[KIND_SWEEPNET] / s.dMedian[KIND_PLAIN] : 0;
        bool bWithin = dRatio > 0 && dRatio <= dLimit;
        bOver = bOver || !bWithin;
        char szUserplay[32] = "-";
        if (bUserplay)
            snprintf(szUserplay, sizeof(szUserplay), "%.1f", s.dMedian[KIND_USERPLAY]);
        printf("%-8d %10.1f %10.1f %8.2f %12.1f %12.2f %10s  %s\n", s.nFiles, s.dMedian[KIND_SWEEPNET],
               s.dMedian[KIND_PLAIN], dRatio, s.dTotal, s.dAnswer, szUserplay,
               dRatio <= 0 ? "NO RESULT" : (bWithin ? "within the limit" : "OVER THE LIMIT"));
    }
    printf("\nmedian phases of sweepnet in ms\n%-8s %14s %14s %14s\n", "files", "to confirm", "removal", "OK to end");
    for (const Summary& s : summaries)
        printf("%-8d %14.1f %14.1f %14.1f\n", s.nFiles, s.dPhase[0], s.dPhase[1], s.dPhase[2]);
    printf("limit: ratio at most %.2f\n", dLimit);
    if (bFailed)
        return 2;
    return bOver ? 1 : 0;
}
