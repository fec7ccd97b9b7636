// bench: times the whole uninstall against a plain deletion loop of the same
// files and folders, side by side in the same prefix, in alternated runs.
//
//   bench.exe [--rounds R] [--limit X] [--poll MS] [--no-userplay] [--quick]
//             [--shape flat|nested] [--baseline EXE] [N...]
//       defaults: 5 rounds, limit 1.2, poll 2 ms, both shapes,
//       N = 1000 10000 100000 (--quick: 1000 10000)
//   bench.exe plain SHAPE N FILE   the plain deletion loop (started by the bench);
//                                  writes the loop's own time in ms to FILE
//
// Two shapes of component, each with N listed files (the usual eight and
// generated names):
//   flat       every file directly in the component directory;
//   nested     the generated files spread evenly over the component
//              directory and its folders bin, data and data\sub, listed with
//              their folder parts (bin\part000001.dat), as makers lay out
//              components.
// The generated names are in lower case, so that the names with a folder
// part come first in the list's byte order: the uninstall meets them while
// the component directory still holds all of its own files.
// For each shape, N and round the component is installed, then one of the
// kinds below runs in a process of its own, timed from its start to its end:
//   sweepnet   Sweepnet.exe, with the bench as its user: it looks for the
//              dialogs every 2 ms (--poll), later in a stage every hundredth
//              of the stage's time so far, presses Next and then OK. The two
//              fixed pauses (2500 ms) and the time between seeing a ready
//              dialog and answering it are taken off; the wait until a dialog
//              is seen (at most one look) is not. Its phases: from its start
//              to the confirmation, the removal (from Next to the success box,
//              without the pauses), and from OK to its end.
//   plain      bench.exe plain: DeleteFileA for every listed file at its
//              place and the list, RemoveDirectoryA for each folder of the
//              component (deepest first) and its parent, and the same for the
//              link files and their folders. Its loop is also timed inside.
//   onebox     onebox.exe, a program that shows one message box, timed from
//              its start until the box is seen: what the platform needs to
//              show a program's first dialog (no install before it).
//   baseline   with --baseline, another build of Sweepnet.exe (an earlier
//              one) run as sweepnet is: its start to confirmation and its
//              removal are shown beside sweepnet's.
//   userplay   Sweepnet.exe through userplay.exe, timed from userplay's start
//              to its end, pauses taken off: not compared, it shows what the
//              test bed's player adds (its own start, its 25 ms polling of
//              every window and process, which competes with the uninstall
//              for the wineserver).
// The order of the kinds turns with each round. After each uninstall the
// bench checks that the files and folders are gone. It prints every run, then
// medians, and a closing table held against three targets:
//   removal       <= limit (1.2) x the plain loop, for every shape and size;
//   growth        the removal at 10 x the files <= 12 x the removal (the
//                 plain loop's own growth is shown beside it: under Wine a
//                 DeleteFileA costs more in a larger directory);
//   confirmation  sweepnet's start to confirmation <= 1.3 x onebox's start
//                 to its box.
// Exit code 0 when every target is met, 1 when one is not, 2 when a run
// failed, 3 on wrong use.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs.h"
#include "files.h"
#include "fixture_lib.h"
#include "process.h"

namespace {

const double FIXED_PAUSES_MS = 1000.0 + 1500.0;
const DWORD RUN_TIMEOUT_MS = 600000;
DWORD PollMs = 2;               // how often the dialogs are looked for
const double NOT_READY_MS = 5000;
const int CONFIRM_NEXT = 100;       // the Next button of the confirmation dialog
const char DoneText[] = "Vodavi Rizidira Zovozoduze uninstalled.";
const char OneboxText[] = "One message box.";

const double GROWTH_LIMIT = 12.0;   // removal at 10 x the files, at most this many times
const double CONFIRM_LIMIT = 1.3;   // start to confirmation, at most this many times onebox's

enum Shape { SHAPE_FLAT, SHAPE_NESTED, SHAPE_COUNT };
const char* const ShapeNames[SHAPE_COUNT] = { "flat", "nested" };
// The folders of the nested shape, outermost first.
const char* const NestedFolders[] = { "bin", "data", "data\\sub" };
const int NESTED_PLACES = 1 + sizeof(NestedFolders) / sizeof(NestedFolders[0]);

enum Kind { KIND_SWEEPNET, KIND_PLAIN, KIND_ONEBOX, KIND_USERPLAY, KIND_BASELINE, KIND_COUNT };
const char* const KindNames[KIND_COUNT] = { "sweepnet", "plain", "onebox", "userplay", "baseline" };
std::string BaselineExe;        // --baseline

double Now_Ms()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool Parse_Shape(const char* sz, Shape* pShape)
{
    for (int i = 0; i < SHAPE_COUNT; ++i)
        if (strcmp(sz, ShapeNames[i]) == 0)
        {
            *pShape = static_cast<Shape>(i);
            return true;
        }
    return false;
}

// The component with nFiles listed files: the installer's own eight, then
// generated names, in the nested shape taking turns between the component
// directory and its folders.
FixtureOptions Options_For(Shape shape, int nFiles)
{
    FixtureOptions options;
    for (int i = 0; static_cast<int>(options.listedFiles.size()) < nFiles; ++i)
    {
        int nPlace = shape == SHAPE_NESTED ? i % NESTED_PLACES : 0;
        std::string sFolder = nPlace == 0 ? "" : std::string(NestedFolders[nPlace - 1]) + "\\";
        char szName[32];
        snprintf(szName, sizeof(szName), "part%06d.dat", i);
        options.listedFiles.push_back(sFolder + szName);
    }
    return options;
}

// The component's own folders below its directory, deepest first.
std::vector<std::string> Inner_Folders(Shape shape, const FixtureOptions& options)
{
    std::vector<std::string> folders;
    if (shape == SHAPE_NESTED)
        for (const char* sz : NestedFolders)
            folders.insert(folders.begin(), Fixture_Component_Dir(options) + "\\" + sz);
    return folders;
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

std::string Temp_File(const char* szName)
{
    char szTemp[MAX_PATH];
    GetTempPathA(sizeof(szTemp), szTemp);
    return std::string(szTemp) + szName;
}

// --- the listed files -----------------------------------------------------
//
// Under Wine every new name costs a read of the whole directory (Wine looks
// for the name in other letter case first), so writing N files into one
// directory through the Win32 calls grows with N squared: 5,000 take about
// 15 s, 100,000 would take hours. The Unix shell beside Wine writes them
// instead, into the same directories; what is measured, the uninstall and
// the plain loop, goes through the Win32 calls.

std::string Unix_Name(const std::string& sPath)
{
    typedef char*(CDECL * UnixNameProc)(LPCWSTR);
    UnixNameProc pUnixName = reinterpret_cast<UnixNameProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    std::wstring sWide(sPath.size() + 1, L'\0');
    if (!pUnixName || !MultiByteToWideChar(CP_ACP, 0, sPath.c_str(), -1, &sWide[0], static_cast<int>(sWide.size())))
        return "";
    char* szUnix = pUnixName(sWide.c_str());
    std::string sUnix = szUnix ? szUnix : "";
    HeapFree(GetProcessHeap(), 0, szUnix);
    return sUnix;
}

std::string Dos_Name(const char* szUnix)
{
    typedef WCHAR*(CDECL * DosNameProc)(LPCSTR);
    DosNameProc pDosName = reinterpret_cast<DosNameProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_dos_file_name")));
    WCHAR* szDos = pDosName ? pDosName(szUnix) : nullptr;
    char szPath[MAX_PATH] = "";
    if (szDos && !WideCharToMultiByte(CP_ACP, 0, szDos, -1, szPath, sizeof(szPath), nullptr, nullptr))
        szPath[0] = '\0';
    HeapFree(GetProcessHeap(), 0, szDos);
    return szPath;
}

// Writes each listed file, holding its name, at its place below the
// component directory (whose folders exist), through the Unix shell, and
// waits until the disk has them, so that no run pays for an earlier write.
bool Write_Listed_Files(const FixtureOptions& options, std::string* psError)
{
    static const char Script[] =
        "# writes each file named in $2 below $1, then its status into $3\n"
        "status=0\n"
        "cd \"$1\" || status=1\n"
        "[ $status = 0 ] && while IFS= read -r f; do\n"
        "    printf '%s of the component\\r\\n' \"$f\" > \"$f\" || { status=1; break; }\n"
        "done < \"$2\"\n"
        "sync\n"
        "echo $status > \"$3.part\" && mv \"$3.part\" \"$3\"\n";
    std::string sScript = Temp_File("sweepnet-bench-write.sh");
    std::string sNames = Temp_File("sweepnet-bench-names.txt");
    std::string sDone = Temp_File("sweepnet-bench-written.txt");
    std::string sText;
    for (std::string sName : options.listedFiles)
    {
        std::replace(sName.begin(), sName.end(), '\\', '/');
        sText += sName + "\n";
    }
    DeleteFileA(sDone.c_str());
    std::string sShell = Dos_Name("/bin/sh");
    std::string sCommand = Quoted(sShell) + " " + Quoted(Unix_Name(sScript)) + " "
                         + Quoted(Unix_Name(Fixture_Component_Dir(options))) + " " + Quoted(Unix_Name(sNames)) + " "
                         + Quoted(Unix_Name(sDone));
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(sCommand.begin(), sCommand.end());
    line.push_back('\0');
    if (sShell.empty() || !Write_File(sScript, Script) || !Write_File(sNames, sText)
        || !CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        *psError = "cannot start the Unix shell to write the listed files: " + sCommand;
        return false;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // Wine does not wait for a Unix process; the shell leaves its status.
    std::string sStatus;
    double dStart = Now_Ms();
    while (GetFileAttributesA(sDone.c_str()) == INVALID_FILE_ATTRIBUTES && Now_Ms() - dStart < RUN_TIMEOUT_MS)
        Sleep(10);
    bool bWritten = Read_File(sDone, &sStatus) && sStatus == "0\n";
    DeleteFileA(sDone.c_str());
    DeleteFileA(sNames.c_str());
    DeleteFileA(sScript.c_str());
    if (!bWritten)
        *psError = "the Unix shell did not write the listed files: " + sCommand;
    return bWritten;
}

bool Install(Shape shape, const FixtureOptions& options, std::string* psError)
{
    Clean_Fixture(options);
    std::string sDir = Fixture_Component_Dir(options);
    std::vector<std::string> folders = Inner_Folders(shape, options);
    folders.push_back(sDir);
    for (const std::string& sFolder : folders)
        if (!Make_Dirs(sFolder))
        {
            *psError = "cannot make " + sFolder;
            return false;
        }
    // The fixture then puts the programs over their listed names, and the rest.
    FixtureOptions rest = options;
    rest.bListedFiles = false;
    return Write_Listed_Files(options, psError) && Install_Fixture(rest, psError);
}

// --- the plain loop -------------------------------------------------------

bool Join(char* szPath, size_t cchPath, const std::string& sDir, const std::string& sName)
{
    int n = snprintf(szPath, cchPath, "%s\\%s", sDir.c_str(), sName.c_str());
    return n > 0 && static_cast<size_t>(n) < cchPath;
}

// What a plain program would do with the names it knows: no listing, no
// checks, one call per file and folder. The loop's own time goes to
// szResultFile.
int Run_Plain(Shape shape, int nFiles, const char* szResultFile)
{
    FixtureOptions options = Options_For(shape, nFiles);
    std::string sDir = Fixture_Component_Dir(options);
    std::string sLinkDir = Fixture_Link_Dir(options);
    std::vector<std::string> files = options.listedFiles;
    files.push_back("Sweepnet.RML");
    std::vector<std::string> folders = Inner_Folders(shape, options);
    folders.insert(folders.end(), { sDir, Fixture_Maker_Dir(options), sLinkDir,
                                    Fixture_Programs_Dir(options) + "\\Kelvarin" });

    double dStart = Now_Ms();
    char szPath[MAX_PATH];
    int nFailed = 0;
    for (const std::string& sName : files)
        if (!Join(szPath, sizeof(szPath), sDir, sName) || !DeleteFileA(szPath))
            ++nFailed;
    for (const std::string& sName : Fixture_Link_Files())
        if (!Join(szPath, sizeof(szPath), sLinkDir, sName) || !DeleteFileA(szPath))
            ++nFailed;
    for (const std::string& sFolder : folders)
        if (!RemoveDirectoryA(sFolder.c_str()))
            ++nFailed;
    double dLoopMs = Now_Ms() - dStart;

    char szLoop[32];
    snprintf(szLoop, sizeof(szLoop), "%.3f", dLoopMs);
    if (!Write_File(szResultFile, szLoop))
        return 2;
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
    // box (less the pauses), from OK to the end. Onebox: up to its box.
    // Plain: its loop, timed inside.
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

// A dialog that a run waits for: the one with control nButton, or the box
// with the text szText; answered by pressing nAnswer.
struct AwaitedDialog
{
    int nButton;
    const char* szText;
    int nAnswer;
};

bool Is_Ready(HWND hDialog, const AwaitedDialog& awaited)
{
    return awaited.szText ? Static_Text(hDialog) == awaited.szText : GetDlgItem(hDialog, awaited.nButton) != nullptr;
}

// sExe with the bench as its user, answering the awaited dialogs in order.
// The dialogs are looked for while waiting for the process to end, so that
// the end is seen at once. Each look costs the wineserver, which the
// uninstall needs for every file, so the looks thin out as a stage goes on:
// every PollMs at first, later every hundredth of the time since the last
// answer, so that a dialog waits at most PollMs or 1 % of its stage's time
// to be seen. pMarks gets the start, then each dialog seen ready and
// answered, then the end.
RunResult Run_Answered(const std::string& sExe, const std::vector<AwaitedDialog>& awaited, std::vector<double>* pMarks)
{
    RunResult result;
    PROCESS_INFORMATION pi = {};
    double dStart = Now_Ms();
    if (!Start(sExe, "\"" + sExe + "\"", &pi))
    {
        result.sError = "cannot start " + sExe;
        return result;
    }
    pMarks->assign(1, dStart);
    size_t nStage = 0;          // the dialog awaited; past the end: done, or failed
    bool bFailed = false;
    HWND hAnswered = nullptr;
    HWND hPending = nullptr;    // a dialog seen but not yet ready for its answer
    double dPendingSince = 0;
    double dEnd = 0;
    for (;;)
    {
        bool bWaiting = nStage < awaited.size() && !bFailed;
        DWORD dwLook = std::max(PollMs, static_cast<DWORD>((Now_Ms() - pMarks->back()) / 100));
        if (WaitForSingleObject(pi.hProcess, bWaiting ? dwLook : INFINITE) == WAIT_OBJECT_0)
        {
            dEnd = Now_Ms();
            break;
        }
        if (Now_Ms() - dStart > RUN_TIMEOUT_MS)
        {
            TerminateProcess(pi.hProcess, 255);
            WaitForSingleObject(pi.hProcess, 5000);
            result.sError = sExe + " did not end in time";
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
        if (Is_Ready(hFound, awaited[nStage]))
            answer = Answer::Press(awaited[nStage].nAnswer);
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
            bFailed = true;
        }
        Give_Answer(hFound, answer);
        double dAnswered = Now_Ms();
        result.dAnswerMs += dAnswered - dSeen;
        hAnswered = hFound;
        if (!bFailed)
        {
            pMarks->push_back(dSeen);
            pMarks->push_back(dAnswered);
            ++nStage;
        }
    }
    pMarks->push_back(dEnd);
    DWORD dwCode = 1;
    GetExitCodeProcess(pi.hProcess, &dwCode);
    CloseHandle(pi.hProcess);
    if (nStage != awaited.size() || bFailed)
    {
        if (result.sError.empty())
            result.sError = sExe + " ended before every dialog was answered";
        return result;
    }
    if (dwCode != 0)
    {
        result.sError = sExe + " ended with " + std::to_string(dwCode);
        return result;
    }
    result.dTotalMs = dEnd - dStart;
    result.bOk = true;
    return result;
}

RunResult Run_Sweepnet(const std::string& sExe)
{
    std::vector<double> marks;
    RunResult result = Run_Answered(sExe,
                                    { { CONFIRM_NEXT, nullptr, CONFIRM_NEXT }, { 0, DoneText, IDOK } }, &marks);
    if (!result.bOk)
        return result;
    // start, confirmation seen and answered, success box seen and answered, end
    result.dMs = result.dTotalMs - result.dAnswerMs - FIXED_PAUSES_MS;
    result.dPhaseMs[0] = marks[1] - marks[0];
    result.dPhaseMs[1] = marks[3] - marks[2] - FIXED_PAUSES_MS;
    result.dPhaseMs[2] = marks[5] - marks[4];
    return result;
}

RunResult Run_Onebox()
{
    std::vector<double> marks;
    RunResult result = Run_Answered(Test_Dir() + "\\onebox.exe", { { 0, OneboxText, IDOK } }, &marks);
    if (result.bOk)
        result.dMs = result.dPhaseMs[0] = marks[1] - marks[0];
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

RunResult Run_Plain_Process(Shape shape, int nFiles)
{
    char szSelf[MAX_PATH];
    GetModuleFileNameA(nullptr, szSelf, sizeof(szSelf));
    std::string sResult = Temp_File("sweepnet-bench-plain.txt");
    DeleteFileA(sResult.c_str());
    RunResult run = Run_Timed(Quoted(szSelf) + " plain " + ShapeNames[shape] + " " + std::to_string(nFiles) + " "
                              + Quoted(sResult), 0);
    std::string sLoop;
    if (run.bOk && (!Read_File(sResult, &sLoop) || (run.dPhaseMs[0] = atof(sLoop.c_str())) <= 0))
    {
        run.bOk = false;
        run.sError = "the plain loop left no time in " + sResult;
    }
    DeleteFileA(sResult.c_str());
    return run;
}

RunResult Run_Kind(Kind kind, Shape shape, int nFiles)
{
    switch (kind)
    {
    case KIND_SWEEPNET:
        return Run_Sweepnet(Bin_Dir() + "\\Sweepnet.exe");
    case KIND_BASELINE:
        return Run_Sweepnet(BaselineExe);
    case KIND_PLAIN:
        return Run_Plain_Process(shape, nFiles);
    case KIND_ONEBOX:
        return Run_Onebox();
    default:
    {
        std::string sTranscript = Temp_File("sweepnet-bench-transcript.txt");
        RunResult run = Run_Timed(Quoted(Test_Dir() + "\\userplay.exe") + " --timeout 600000 --transcript "
                             + Quoted(sTranscript) + " --answer \"press 100\" --answer ok -- " + Quoted(Bin_Dir() + "\\Sweepnet.exe"),
                         FIXED_PAUSES_MS);
        DeleteFileA(sTranscript.c_str());
        return run;
    }
    }
}

// What an uninstall must have taken away; empty when all of it is gone.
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

double Ratio(double dPart, double dWhole)
{
    return dPart > 0 && dWhole > 0 ? dPart / dWhole : 0;
}

// Medians of one shape and size.
struct Summary
{
    Shape shape;
    int nFiles;
    int nRounds;                    // rounds in which every kind ran
    double dMedian[KIND_COUNT];     // what each kind compares
    double dAnswer;                 // sweepnet's user answers
    double dTotal;                  // sweepnet from start to end
    double dPhase[3];               // sweepnet's phases
    double dPlainLoop;              // the plain loop, inside its process
    double dBaselineConfirm;        // the baseline's start to confirmation
    double dBaselineRemoval;        // the baseline's removal
};

int Usage()
{
    fprintf(stderr, "usage: bench.exe [--rounds R] [--limit X] [--poll MS] [--no-userplay] [--quick] "
                    "[--shape flat|nested] [--baseline EXE] [N...]  |  bench.exe plain SHAPE N FILE\n");
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    Shape plainShape;
    if (argc == 5 && strcmp(argv[1], "plain") == 0 && Parse_Shape(argv[2], &plainShape))
        return Run_Plain(plainShape, atoi(argv[3]), argv[4]);

    int nRounds = 5;
    double dLimit = 1.2;
    bool bUserplay = true;
    bool bQuick = false;
    std::vector<Shape> shapes;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
    {
        Shape shape;
        if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            nRounds = atoi(argv[++i]);
        else if (strcmp(argv[i], "--limit") == 0 && i + 1 < argc)
            dLimit = atof(argv[++i]);
        else if (strcmp(argv[i], "--poll") == 0 && i + 1 < argc)
            PollMs = static_cast<DWORD>(atoi(argv[++i]));
        else if (strcmp(argv[i], "--no-userplay") == 0)
            bUserplay = false;
        else if (strcmp(argv[i], "--quick") == 0)
            bQuick = true;
        else if (strcmp(argv[i], "--baseline") == 0 && i + 1 < argc)
            BaselineExe = argv[++i];
        else if (strcmp(argv[i], "--shape") == 0 && i + 1 < argc && Parse_Shape(argv[i + 1], &shape))
        {
            shapes.push_back(shape);
            ++i;
        }
        else if (atoi(argv[i]) > 0)
            sizes.push_back(atoi(argv[i]));
        else
            return Usage();
    }
    if (nRounds < 1 || dLimit <= 0 || PollMs < 1)
        return Usage();
    if (sizes.empty())
        sizes = bQuick ? std::vector<int>{ 1000, 10000 } : std::vector<int>{ 1000, 10000, 100000 };
    if (shapes.empty())
        shapes = { SHAPE_FLAT, SHAPE_NESTED };

    std::vector<Kind> kinds = { KIND_SWEEPNET, KIND_PLAIN, KIND_ONEBOX };
    if (bUserplay)
        kinds.push_back(KIND_USERPLAY);
    if (!BaselineExe.empty())
        kinds.push_back(KIND_BASELINE);

    std::vector<Summary> summaries;
    bool bFailed = false;
    printf("%-7s %-8s %6s %-9s %10s %10s %10s   %s\n", "shape", "files", "round", "kind", "total ms", "user ms",
           "ms", "(sweepnet: to confirmation / removal / OK to end; plain: its loop)");
    for (Shape shape : shapes)
        for (int nFiles : sizes)
        {
            FixtureOptions options = Options_For(shape, nFiles);
            std::vector<double> times[KIND_COUNT];
            std::vector<double> answers;
            std::vector<double> totals;
            std::vector<double> phases[3];
            std::vector<double> loops;
            std::vector<double> baselineConfirms;
            std::vector<double> baselineRemovals;
            for (int nRound = 0; nRound < nRounds; ++nRound)
                for (size_t k = 0; k < kinds.size(); ++k)
                {
                    // Each round starts with the next kind.
                    Kind kind = kinds[(k + nRound) % kinds.size()];
                    bool bUninstalls = kind != KIND_ONEBOX;
                    std::string sError;
                    if (bUninstalls && !Install(shape, options, &sError))
                    {
                        fprintf(stderr, "bench: cannot install the component: %s\n", sError.c_str());
                        Clean_Fixture(options);
                        return 2;
                    }
                    RunResult run = Run_Kind(kind, shape, nFiles);
                    std::string sLeft = bUninstalls ? Left_Over(options) : "";
                    if (run.bOk && !sLeft.empty())
                    {
                        run.bOk = false;
                        run.sError = "left behind:" + sLeft;
                    }
                    if (!run.bOk)
                    {
                        fprintf(stderr, "bench: %s, %d files, round %d, %s: %s\n", ShapeNames[shape], nFiles,
                                nRound + 1, KindNames[kind], run.sError.c_str());
                        bFailed = true;
                        continue;
                    }
                    printf("%-7s %-8d %6d %-9s %10.1f %10.1f %10.1f", ShapeNames[shape], nFiles, nRound + 1,
                           KindNames[kind], run.dTotalMs, run.dAnswerMs, run.dMs);
                    if (kind == KIND_SWEEPNET || kind == KIND_BASELINE)
                        printf("   %.1f / %.1f / %.1f", run.dPhaseMs[0], run.dPhaseMs[1], run.dPhaseMs[2]);
                    else if (kind == KIND_PLAIN)
                        printf("   %.1f", run.dPhaseMs[0]);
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
                    else if (kind == KIND_PLAIN)
                        loops.push_back(run.dPhaseMs[0]);
                    else if (kind == KIND_BASELINE)
                    {
                        baselineConfirms.push_back(run.dPhaseMs[0]);
                        baselineRemovals.push_back(run.dPhaseMs[1]);
                    }
                }
            Clean_Fixture(options);
            Summary summary = { shape, nFiles, nRounds, {}, Median(answers), Median(totals),
                                { Median(phases[0]), Median(phases[1]), Median(phases[2]) }, Median(loops),
                                Median(baselineConfirms), Median(baselineRemovals) };
            for (Kind kind : kinds)
                summary.nRounds = std::min(summary.nRounds, static_cast<int>(times[kind].size()));
            for (int k = 0; k < KIND_COUNT; ++k)
                summary.dMedian[k] = Median(times[k]);
            summaries.push_back(summary);
        }

    printf("\nwhole runs, medians in ms (sweepnet without its %.0f ms of fixed pauses and without the user's "
           "answers; plain: its process from start to end)\n", FIXED_PAUSES_MS);
    printf("%-7s %-8s %10s %10s %8s %12s %12s %10s\n", "shape", "files", "sweepnet", "plain", "ratio",
           "sweepnet all", "user answers", "userplay");
    for (const Summary& s : summaries)
    {
        char szUserplay[32] = "-";
        if (bUserplay)
            snprintf(szUserplay, sizeof(szUserplay), "%.1f", s.dMedian[KIND_USERPLAY]);
        printf("%-7s %-8d %10.1f %10.1f %8.2f %12.1f %12.2f %10s\n", ShapeNames[s.shape], s.nFiles,
               s.dMedian[KIND_SWEEPNET], s.dMedian[KIND_PLAIN], Ratio(s.dMedian[KIND_SWEEPNET], s.dMedian[KIND_PLAIN]),
               s.dTotal, s.dAnswer, szUserplay);
    }

    // The closing table: each phase against what it is held to.
    printf("\nclosing table, medians in ms\n");
    printf("%-7s %-8s %6s %10s %10s %7s %8s %8s %11s %10s %7s %10s\n", "shape", "files", "rounds", "plain loop",
           "removal", "ratio", "growth", "(plain)", "to confirm", "one box", "ratio", "OK to end");
    std::vector<std::string> shortfalls;
    for (size_t i = 0; i < summaries.size(); ++i)
    {
        const Summary& s = summaries[i];
        char szWhat[160];
        snprintf(szWhat, sizeof(szWhat), "%s, %d files: ", ShapeNames[s.shape], s.nFiles);

        double dRemoval = Ratio(s.dPhase[1], s.dPlainLoop);
        if (dRemoval <= 0 || dRemoval > dLimit)
        {
            char sz[96];
            snprintf(sz, sizeof(sz), "removal %.2f x the plain loop (at most %.2f)", dRemoval, dLimit);
            shortfalls.push_back(szWhat + std::string(sz));
        }

        // Against the same shape with a tenth of the files, when it was
        // measured; the plain loop's own growth beside it.
        char szGrowth[16] = "-";
        char szPlainGrowth[16] = "-";
        for (const Summary& smaller : summaries)
            if (smaller.shape == s.shape && smaller.nFiles * 10 == s.nFiles)
            {
                double dGrowth = Ratio(s.dPhase[1], smaller.dPhase[1]);
                snprintf(szGrowth, sizeof(szGrowth), "%.1f", dGrowth);
                snprintf(szPlainGrowth, sizeof(szPlainGrowth), "%.1f", Ratio(s.dPlainLoop, smaller.dPlainLoop));
                if (dGrowth <= 0 || dGrowth > GROWTH_LIMIT)
                {
                    char sz[96];
                    snprintf(sz, sizeof(sz), "removal %.1f x the removal at %d files (at most %.0f)", dGrowth,
                             smaller.nFiles, GROWTH_LIMIT);
                    shortfalls.push_back(szWhat + std::string(sz));
                }
            }

        double dConfirm = Ratio(s.dPhase[0], s.dMedian[KIND_ONEBOX]);
        if (dConfirm <= 0 || dConfirm > CONFIRM_LIMIT)
        {
            char sz[96];
            snprintf(sz, sizeof(sz), "start to confirmation %.2f x onebox's start to its box (at most %.2f)",
                     dConfirm, CONFIRM_LIMIT);
            shortfalls.push_back(szWhat + std::string(sz));
        }

        printf("%-7s %-8d %6d %10.1f %10.1f %7.2f %8s %8s %11.1f %10.1f %7.2f %10.1f\n", ShapeNames[s.shape],
               s.nFiles, s.nRounds, s.dPlainLoop, s.dPhase[1], dRemoval, szGrowth, szPlainGrowth, s.dPhase[0],
               s.dMedian[KIND_ONEBOX], dConfirm, s.dPhase[2]);
    }
    if (!BaselineExe.empty())
    {
        printf("\nbeside the baseline %s, medians in ms\n", BaselineExe.c_str());
        printf("%-7s %-8s %11s %11s %7s %10s %12s %10s %10s %7s\n", "shape", "files", "to confirm", "baseline",
               "ratio", "one box", "baseline/box", "removal", "baseline", "ratio");
        for (const Summary& s : summaries)
            printf("%-7s %-8d %11.1f %11.1f %7.2f %10.1f %12.2f %10.1f %10.1f %7.2f\n", ShapeNames[s.shape],
                   s.nFiles, s.dPhase[0], s.dBaselineConfirm, Ratio(s.dPhase[0], s.dBaselineConfirm),
                   s.dMedian[KIND_ONEBOX], Ratio(s.dBaselineConfirm, s.dMedian[KIND_ONEBOX]), s.dPhase[1],
                   s.dBaselineRemoval, Ratio(s.dPhase[1], s.dBaselineRemoval));
    }
    printf("targets: removal at most %.2f x the plain loop; growth (removal against a tenth of the files) at most "
           "%.0f; start to confirmation at most %.2f x one box\n", dLimit, GROWTH_LIMIT, CONFIRM_LIMIT);
    if (shortfalls.empty())
        printf("every target met\n");
    for (const std::string& sShort : shortfalls)
        printf("SHORT: %s\n", sShort.c_str());
    if (bFailed)
        return 2;
    return shortfalls.empty() ? 0 : 1;
}
