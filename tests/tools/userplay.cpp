// userplay: plays the user of a Windows program for the whole-program tests.
//
//   userplay.exe [--timeout MS] [--transcript FILE] [--answer TEXT]... [--script FILE]
//                [--expect NAME]... -- <command line>
//
// Starts the command line, then every 25 ms looks for visible dialogs and
// message boxes (class #32770) of any process, writes each into the
// transcript and answers it from the script. A new dialog, and a dialog still
// open 400 ms after its last answer, takes the next answer. Answers, one per
// --answer or per script line (blank lines and lines starting with # are
// skipped), in the order given:
//   press N     click button N          ok        click button 1 (IDOK)
//   escape      the Escape key          enter     the Enter key
//   close       the close box (WM_SYSCOMMAND SC_CLOSE)
//   leave       nothing (the dialog takes the next answer 400 ms later)
//   next-or-ok  Next (button 100) where the dialog shows it, else OK
//   run CMD     start CMD now; once it has ended the same dialog takes the
//               next answer at once (other dialogs are answered meanwhile)
//   shot FILE   the dialog's window rectangle from the screen as a 24-bit
//               BMP; then the next answer at once
// A dialog that shows buttons but none of them enabled is busy (the
// uninstaller's progress display): it takes no answer but one "shot", when
// that is the next answer, at the first look that finds it busy; every look
// at it writes a busy record.
// A dialog beyond the end of the script is written as unexpected and closed
// with its close box. The started process and every process that it or its
// descendants start (and the programs of run) are watched; userplay ends when
// all of them have exited and each program named with --expect NAME (the
// file name of its image) has been seen to start and to end. A timeout
// (default 30000 ms) terminates all of them. The started process is put in a
// job, which tells of every descendant as it is created, so that one that
// starts and ends between two looks is watched all the same; whatever is
// still in the job when userplay ends is ended with it.
//
// Transcript, one record a line; texts in quotes are escaped (\\ \" \r \n \t
// \xHH), so a line never breaks:
//   start pid=N process="NAME" command="..."
//   dialog pid=N process="NAME" again=0|1 caption="..." window=l,t,r,b client=l,t,r,b ms=T foreground=0|1
//          drawn-active=0|1
//     control id=N class=NAME visible=0|1 rect=l,t,r,b text="..."
//                                 (T: milliseconds from the start of the command
//                                 line to this look at the dialog, which is
//                                 answered right after it; foreground: it was
//                                 the foreground window; drawn-active: its
//                                 caption showed on the screen in the colour
//                                 of an active one)
//   busy pid=N ms=T bar=0|1 position=P   (a look at a busy dialog: bar, whether
//                                 it shows a visible progress bar, and P that
//                                 bar's position, -1 without one)
//   gone pid=N ms=T               (a dialog described before is no longer visible)
//   answer TEXT                   the answer given to the dialog just above
//   unexpected                    no answer left: the next line is "answer close"
//   run pid=N process="NAME" command="..."    or   run-failed command="..."
//   run-exit pid=N code=C ms=T    (T: milliseconds from its start to its end,
//                                 measured to the 25 ms of the polling)
//   shot file="..." ok=0|1
//   visible-window pid=N process="NAME" class="NAME" title="..."   (once per window;
//                                 top-level windows of watched processes that are
//                                 not dialogs)
//   exit name="NAME" pid=N code=C   (C signed decimal; once per watched process)
//   timeout
//   not-seen name="NAME"          (an expected program that did not start and end in time)
//   killed name="NAME" pid=N
//   end status=S
// Exit status: 0 when every dialog had its answer and everything ended in
// time; 1 when a dialog was unexpected or a run could not start; 2 on
// timeout; 3 when the command line or the script is wrong or the program
// cannot be started.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <stdio.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "dialogs.h"

namespace {

const DWORD POLL_MS = 25;
const DWORD AGAIN_MS = 400;
// With the job telling of each new process at once, the list of all
// processes (a few milliseconds of Wine's time each) is only the backstop:
// read every this many looks, and always before the end is decided.
const int SNAPSHOT_LOOKS = 10;
// How long a process may look ended while its exit code says it still runs.
const DWORD STARTING_MS = 10000;

struct Watched
{
    DWORD dwPid;
    std::string sName;
    HANDLE hProcess;
    FILETIME ftCreated;
    FILETIME ftExited;
    bool bEnded;
    bool bFromRun;
    DWORD dwStarted;        // tick count when first watched
};

struct Tracked
{
    HWND hWnd;
    DWORD dwPid;
    DWORD dwAnswered;
    DWORD dwRunPid;         // 0, or the program of a run this dialog waits for
    bool bAnswerNow;
    bool bBusySeen;         // found busy before: its one shot is taken
};

FILE* Out = stdout;
std::vector<std::string> Script;
size_t NextAnswer = 0;
std::vector<Watched> WatchedList;
std::vector<Tracked> Dialogs;
std::set<HWND> ReportedWindows;
int Status = 0;
DWORD StartTick = 0;        // when the command line was started
std::vector<std::string> Expected;  // programs that must start and end
HANDLE Job = nullptr;       // holds the started processes and their descendants
HANDLE JobPort = nullptr;   // where the job tells of each new process

void Write_Line(const std::string& sLine)
{
    fputs(sLine.c_str(), Out);
    fputc('\n', Out);
    fflush(Out);
}

std::string Number(long n)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%ld", n);
    return sz;
}

std::string Unsigned(unsigned long n)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%lu", n);
    return sz;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool Starts_With(const std::string& s, const char* szPrefix)
{
    return s.compare(0, strlen(szPrefix), szPrefix) == 0;
}

// --- command line ---------------------------------------------------------

// One argument by the C runtime's rules: 2n backslashes and a quote give n
// backslashes and toggle quoting, 2n+1 give n and a literal quote.
const char* Next_Argument(const char* p, std::string* psArg)
{
    psArg->clear();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return nullptr;
    bool bQuoted = false;
    while (*p && (bQuoted || (*p != ' ' && *p != '\t')))
    {
        if (*p == '\\')
        {
            size_t nSlashes = 0;
            while (*p == '\\')
            {
                ++nSlashes;
                ++p;
            }
            if (*p == '"')
            {
                psArg->append(nSlashes / 2, '\\');
                if (nSlashes % 2)
                {
                    *psArg += '"';
                    ++p;
                }
            }
            else
                psArg->append(nSlashes, '\\');
        }
        else if (*p == '"')
        {
            bQuoted = !bQuoted;
            ++p;
        }
        else
            *psArg += *p++;
    }
    return p;
}

bool Valid_Answer(const std::string& s)
{
    Answer answer;
    if (Starts_With(s, "run ") || Starts_With(s, "shot "))
        return !Trim(s.substr(5)).empty();
    return Parse_Answer(s, &answer);
}

bool Read_Script(const char* szFile)
{
    FILE* f = fopen(szFile, "rb");
    if (!f)
    {
        fprintf(stderr, "userplay: cannot read script %s\n", szFile);
        return false;
    }
    char szLine[4096];
    while (fgets(szLine, sizeof(szLine), f))
    {
        std::string s = Trim(szLine);
        if (s.empty() || s[0] == '#')
            continue;
        Script.push_back(s);
    }
    fclose(f);
    return true;
}

// --- processes ------------------------------------------------------------

bool Time_Before(const FILETIME& a, const FILETIME& b)
{
    return CompareFileTime(&a, &b) < 0;
}

Watched* Find_Watched(DWORD dwPid)
{
    for (Watched& w : WatchedList)
        if (w.dwPid == dwPid)
            return &w;
    return nullptr;
}

void Watch(DWORD dwPid, const std::string& sName, HANDLE hProcess, bool bFromRun)
{
    Watched w = {};
    w.dwPid = dwPid;
    w.sName = sName;
    w.hProcess = hProcess;
    w.bFromRun = bFromRun;
    w.dwStarted = GetTickCount();
    FILETIME ftKernel, ftUser;
    GetProcessTimes(hProcess, &w.ftCreated, &w.ftExited, &ftKernel, &ftUser);
    WatchedList.push_back(w);
}

// The file name of a process's image, for a child that ended before any
// look found its name; empty when the system does not tell.
std::string Image_Name(HANDLE hProcess)
{
    char szPath[MAX_PATH];
    DWORD dwSize = sizeof(szPath);
    if (!QueryFullProcessImageNameA(hProcess, 0, szPath, &dwSize))
        return std::string();
    std::string sPath(szPath, dwSize);
    return sPath.substr(sPath.find_last_of("\\/") + 1);
}

// A watched process adopted before its start-up had named it gets its
// name here, once it has one.
std::string Process_Name(DWORD dwPid)
{
    Watched* w = Find_Watched(dwPid);
    if (w && w->sName.empty())
        w->sName = Image_Name(w->hProcess);
    if (w && !w->sName.empty())
        return w->sName;
    std::string sName = w ? "" : "?";
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return sName;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL b = Process32First(hSnap, &entry); b; b = Process32Next(hSnap, &entry))
        if (entry.th32ProcessID == dwPid)
        {
            sName = entry.szExeFile;
            break;
        }
    CloseHandle(hSnap);
    if (w)
        w->sName = sName;
    return sName;
}

// Wine's own helpers, which a program may cause to start, run on after it.
bool Is_System_Helper(const char* szName)
{
    static const char* const Names[] = { "conhost.exe", "explorer.exe", "services.exe", "winedevice.exe",
                                         "plugplay.exe", "svchost.exe", "rpcss.exe", "wineboot.exe" };
    for (const char* sz : Names)
        if (lstrcmpiA(sz, szName) == 0)
            return true;
    return false;
}

// Adopts the children of watched processes; true when a new one was found.
bool Adopt_Children()
{
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return false;
    bool bFound = false;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL b = Process32First(hSnap, &entry); b; b = Process32Next(hSnap, &entry))
    {
        // Wine lists a process before its start-up has named it: a child
        // adopted then gets its name from a later look.
        if (Watched* pKnown = Find_Watched(entry.th32ProcessID))
        {
            if (pKnown->sName.empty() && !pKnown->bEnded)
                pKnown->sName = entry.szExeFile;
            continue;
        }
        if (Is_System_Helper(entry.szExeFile))
            continue;
        Watched* pParent = Find_Watched(entry.th32ParentProcessID);
        if (!pParent)
            continue;
        HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE,
                               entry.th32ProcessID);
        if (!h)
            continue;
        // A parent's id may have been reused: a true child was created while
        // its parent lived.
        FILETIME ftCreated, ftExited, ftKernel, ftUser;
        GetProcessTimes(h, &ftCreated, &ftExited, &ftKernel, &ftUser);
        if (Time_Before(ftCreated, pParent->ftCreated)
            || (pParent->bEnded && Time_Before(pParent->ftExited, ftCreated)))
        {
            CloseHandle(h);
            continue;
        }
        Watch(entry.th32ProcessID, entry.szExeFile, h, false);
        bFound = true;
    }
    CloseHandle(hSnap);
    return bFound;
}

// A job whose completion port tells of every process created in it. Without
// one, descendants are found by the looks alone.
void Make_Job()
{
    Job = CreateJobObjectA(nullptr, nullptr);
    JobPort = Job ? CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1) : nullptr;
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT port = {};
    port.CompletionKey = Job;
    port.CompletionPort = JobPort;
    if (JobPort && SetInformationJobObject(Job, JobObjectAssociateCompletionPortInformation, &port, sizeof(port)))
    {
        // Nothing the command started outlives userplay: a program left
        // running would hold the test's output open until its timeout.
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(Job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
        return;
    }
    if (JobPort)
        CloseHandle(JobPort);
    if (Job)
        CloseHandle(Job);
    Job = JobPort = nullptr;
}

// Watches the processes that the job says were created since the last call.
void Adopt_From_Job()
{
    if (!JobPort)
        return;
    DWORD dwMessage;
    ULONG_PTR nKey;
    LPOVERLAPPED pData;
    while (GetQueuedCompletionStatus(JobPort, &dwMessage, &nKey, &pData, 0))
    {
        if (dwMessage != JOB_OBJECT_MSG_NEW_PROCESS)
            continue;
        DWORD dwPid = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(pData));
        if (Find_Watched(dwPid))
            continue;
        HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, dwPid);
        if (!h)
            continue;
        std::string sName = Image_Name(h);
        if (Is_System_Helper(sName.c_str()))
        {
            CloseHandle(h);
            continue;
        }
        Watch(dwPid, sName, h, false);
    }
}

// Whether every expected program has been watched from its start to its end.
bool All_Expected_Seen(bool bWrite)
{
    bool bAll = true;
    for (const std::string& sName : Expected)
    {
        bool bSeen = false;
        for (const Watched& w : WatchedList)
            if (w.bEnded && lstrcmpiA(w.sName.c_str(), sName.c_str()) == 0)
                bSeen = true;
        if (!bSeen && bWrite)
            Write_Line("not-seen name=\"" + Escape_Text(sName) + "\"");
        bAll = bAll && bSeen;
    }
    return bAll;
}

void Check_Exits()
{
    for (Watched& w : WatchedList)
    {
        if (w.bEnded || WaitForSingleObject(w.hProcess, 0) != WAIT_OBJECT_0)
            continue;
        // Wine signals a process whose first thread has not started yet, and
        // its exit code is still STILL_ACTIVE then: it has not ended but not
        // begun. Only a process that stays so for long is taken as ended.
        DWORD dwCode = 0;
        GetExitCodeProcess(w.hProcess, &dwCode);
        if (dwCode == STILL_ACTIVE && GetTickCount() - w.dwStarted < STARTING_MS)
            continue;
        w.bEnded = true;
        if (w.sName.empty())
            w.sName = Image_Name(w.hProcess);
        FILETIME ftCreated, ftKernel, ftUser;
        GetProcessTimes(w.hProcess, &ftCreated, &w.ftExited, &ftKernel, &ftUser);
        long nCode = static_cast<long>(static_cast<int>(dwCode));
        if (w.bFromRun)
            Write_Line("run-exit pid=" + Unsigned(w.dwPid) + " code=" + Number(nCode) + " ms="
                       + Unsigned(GetTickCount() - w.dwStarted));
        Write_Line("exit name=\"" + Escape_Text(w.sName) + "\" pid=" + Unsigned(w.dwPid) + " code=" + Number(nCode));
        for (Tracked& t : Dialogs)
            if (t.dwRunPid == w.dwPid)
            {
                t.dwRunPid = 0;
                t.bAnswerNow = true;
            }
    }
}

bool All_Ended()
{
    for (const Watched& w : WatchedList)
        if (!w.bEnded)
            return false;
    return true;
}

bool Start(const std::string& sCommand, PROCESS_INFORMATION* pInfo)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    std::vector<char> line(sCommand.begin(), sCommand.end());
    line.push_back('\0');
    // Suspended until it is in the job, so that all it starts is in it too.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                        pInfo))
        return false;
    if (Job)
        AssignProcessToJobObject(Job, pInfo->hProcess);
    ResumeThread(pInfo->hThread);
    CloseHandle(pInfo->hThread);
    return true;
}

// The file name of the program a command line starts.
std::string Program_Name(const std::string& sCommand)
{
    std::string sProgram;
    Next_Argument(sCommand.c_str(), &sProgram);
    size_t n = sProgram.find_last_of("\\/");
    return n == std::string::npos ? sProgram : sProgram.substr(n + 1);
}

// --- screenshots ----------------------------------------------------------

bool Save_Shot(HWND hWnd, const std::string& sFile)
{
    RECT rc;
    if (!GetWindowRect(hWnd, &rc) || rc.right <= rc.left || rc.bottom <= rc.top)
        return false;
    int cx = rc.right - rc.left;
    int cy = rc.bottom - rc.top;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    BOOL bCopied = BitBlt(hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
    SelectObject(hMem, hOld);

    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = cx;
    bih.biHeight = cy;          // bottom-up rows, as a BMP file keeps them
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    DWORD cbRow = (static_cast<DWORD>(cx) * 3 + 3) & ~3u;
    std::vector<BYTE> pixels(static_cast<size_t>(cbRow) * cy);
    int nLines = bCopied ? GetDIBits(hMem, hBitmap, 0, cy, pixels.data(),
                                     reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS)
                         : 0;
    DeleteObject(hBitmap);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    if (nLines != cy)
        return false;

    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;        // "BM"
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih);
    bfh.bfSize = bfh.bfOffBits + static_cast<DWORD>(pixels.size());
    bih.biSizeImage = static_cast<DWORD>(pixels.size());
    FILE* f = fopen(sFile.c_str(), "wb");
    if (!f)
        return false;
    bool bOk = fwrite(&bfh, sizeof(bfh), 1, f) == 1 && fwrite(&bih, sizeof(bih), 1, f) == 1
            && fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return fclose(f) == 0 && bOk;
}

// --- dialogs --------------------------------------------------------------

// Takes the next answer, a "shot FILE", and writes its record.
void Take_Shot(Tracked& t)
{
    std::string sFile = Trim(Script[NextAnswer++].substr(5));
    // Let the dialog finish painting first.
    DWORD_PTR dwResult;
    SendMessageTimeoutA(t.hWnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &dwResult);
    Sleep(100);
    bool bOk = Save_Shot(t.hWnd, sFile);
    Write_Line("shot file=\"" + Escape_Text(sFile) + "\" ok=" + (bOk ? "1" : "0"));
}

void Take_Answer(Tracked& t)
{
    for (;;)
    {
        t.dwAnswered = GetTickCount();
        t.bAnswerNow = false;
        if (NextAnswer >= Script.size())
        {
            Write_Line("unexpected");
            Write_Line("answer close");
            Give_Answer(t.hWnd, Answer::Close());
            Status = Status ? Status : 1;
            return;
        }
        const std::string& s = Script[NextAnswer++];
        Write_Line("answer " + s);
        if (Starts_With(s, "run "))
        {
            std::string sCommand = Trim(s.substr(4));
            PROCESS_INFORMATION pi = {};
            if (!Start(sCommand, &pi))
            {
                Write_Line("run-failed command=\"" + Escape_Text(sCommand) + "\"");
                Status = Status ? Status : 1;
                continue;
            }
            std::string sName = Program_Name(sCommand);
            Watch(pi.dwProcessId, sName, pi.hProcess, true);
            Write_Line("run pid=" + Unsigned(pi.dwProcessId) + " process=\"" + Escape_Text(sName) + "\" command=\""
                       + Escape_Text(sCommand) + "\"");
            t.dwRunPid = pi.dwProcessId;
            return;
        }
        if (Starts_With(s, "shot "))
        {
            --NextAnswer;
            Take_Shot(t);
            continue;
        }
        Answer answer;
        Parse_Answer(s, &answer);
        Give_Answer(t.hWnd, answer);
        return;
    }
}

// Whether the dialog's caption shows on the screen in the colour of an
// active one, as the user sees it: the window may be the foreground window
// and still be drawn inactive. The point is right of the caption's text
// start and left of its buttons.
bool Drawn_Active(HWND hWnd)
{
    RECT rcWindow;
    RECT rcClient;
    if (!GetWindowRect(hWnd, &rcWindow) || !GetClientRect(hWnd, &rcClient))
        return false;
    POINT ptClient = { 0, 0 };
    MapWindowPoints(hWnd, nullptr, &ptClient, 1);
    int nFrame = ptClient.x - rcWindow.left;
    int nCaption = ptClient.y - rcWindow.top - nFrame;
    if (nCaption <= 0)
        return false;
    HDC hScreen = GetDC(nullptr);
    COLORREF colour = GetPixel(hScreen, rcWindow.right - nFrame - 4 * nCaption, rcWindow.top + nFrame + 1);
    ReleaseDC(nullptr, hScreen);
    return colour == GetSysColor(COLOR_ACTIVECAPTION) || colour == GetSysColor(COLOR_GRADIENTACTIVECAPTION);
}

BOOL CALLBACK Collect_Window(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

struct BusyLook
{
    HWND hDialog;
    int nButtons;           // visible buttons
    int nEnabled;           // of them enabled
    HWND hBar;              // a visible progress bar
};

BOOL CALLBACK Look_At_Control(HWND hChild, LPARAM lParam)
{
    BusyLook* pLook = reinterpret_cast<BusyLook*>(lParam);
    if (GetParent(hChild) != pLook->hDialog || !(GetWindowLongA(hChild, GWL_STYLE) & WS_VISIBLE))
        return TRUE;
    char szClass[64] = "";
    GetClassNameA(hChild, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, "Button") == 0)
    {
        ++pLook->nButtons;
        if (IsWindowEnabled(hChild))
            ++pLook->nEnabled;
    }
    else if (lstrcmpiA(szClass, "msctls_progress32") == 0)
        pLook->hBar = hChild;
    return TRUE;
}

// Writes the busy record of a dialog that shows buttons, none enabled; false
// for any other dialog.
bool Look_At_Busy(HWND hWnd, DWORD dwPid)
{
    BusyLook look = { hWnd, 0, 0, nullptr };
    EnumChildWindows(hWnd, Look_At_Control, reinterpret_cast<LPARAM>(&look));
    if (look.nButtons == 0 || look.nEnabled != 0)
        return false;
    // The busy program answers between its steps, a few times a second.
    DWORD_PTR dwPosition = static_cast<DWORD_PTR>(-1);
    if (look.hBar && !SendMessageTimeoutA(look.hBar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 3000, &dwPosition))
    {
        // Gone meanwhile: the dialog is going, and the next look tells.
        if (!IsWindow(look.hBar))
            return true;
        dwPosition = static_cast<DWORD_PTR>(-1);
    }
    Write_Line("busy pid=" + Unsigned(dwPid) + " ms=" + Unsigned(GetTickCount() - StartTick)
               + " bar=" + (look.hBar ? "1" : "0") + " position=" + Number(static_cast<long>(dwPosition)));
    return true;
}

void Look_At_Windows()
{
    std::vector<HWND> windows;
    EnumWindows(Collect_Window, reinterpret_cast<LPARAM>(&windows));

    // Forget dialogs that went away, so that a reused handle counts as new.
    for (size_t i = Dialogs.size(); i-- > 0;)
        if (!IsWindow(Dialogs[i].hWnd) || !IsWindowVisible(Dialogs[i].hWnd))
        {
            Write_Line("gone pid=" + Unsigned(Dialogs[i].dwPid) + " ms=" + Unsigned(GetTickCount() - StartTick));
            Dialogs.erase(Dialogs.begin() + i);
        }

    DWORD dwNow = GetTickCount();
    for (HWND hWnd : windows)
    {
        if (!IsWindowVisible(hWnd))
            continue;
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hWnd, &dwPid);
        if (!Is_Dialog(hWnd))
        {
            if (Find_Watched(dwPid) && ReportedWindows.insert(hWnd).second)
            {
                char szClass[256] = "";
                char szTitle[1024] = "";
                GetClassNameA(hWnd, szClass, sizeof(szClass));
                GetWindowTextA(hWnd, szTitle, sizeof(szTitle));
                Write_Line("visible-window pid=" + Unsigned(dwPid) + " process=\"" + Escape_Text(Process_Name(dwPid))
                           + "\" class=\"" + Escape_Text(szClass) + "\" title=\"" + Escape_Text(szTitle) + "\"");
            }
            continue;
        }
        Tracked* pTracked = nullptr;
        for (Tracked& t : Dialogs)
            if (t.hWnd == hWnd)
                pTracked = &t;
        bool bAgain = pTracked != nullptr;
        if (bAgain)
        {
            if (pTracked->dwRunPid)
                continue;
            if (pTracked->bAnswerNow)
            {
                Take_Answer(*pTracked);
                continue;
            }
            if (Look_At_Busy(hWnd, dwPid))
            {
                if (!pTracked->bBusySeen && NextAnswer < Script.size() && Starts_With(Script[NextAnswer], "shot "))
                {
                    Write_Line("answer " + Script[NextAnswer]);
                    Take_Shot(*pTracked);
                }
                pTracked->bBusySeen = true;
                continue;
            }
            if (dwNow - pTracked->dwAnswered < AGAIN_MS)
                continue;
        }
        // Gone since the windows were listed (a busy dialog that closes as
        // its run ends): no dialog to describe or answer; the next look
        // tells it gone.
        if (!IsWindow(hWnd) || !IsWindowVisible(hWnd))
            continue;
        DWORD dwSeen = GetTickCount() - StartTick;
        SeenDialog dialog = Describe_Dialog(hWnd);
        if (!IsWindow(hWnd))
            continue;
        dialog.sProcess = Process_Name(dwPid);
        dialog.bAgain = bAgain;
        std::string sText = Transcript_Of(dialog);
        // The time goes at the end of the dialog's own line, before its controls.
        size_t nHeadEnd = sText.find('\n');
        sText.insert(nHeadEnd == std::string::npos ? sText.size() : nHeadEnd,
                     " ms=" + Unsigned(dwSeen) + " foreground=" + (GetForegroundWindow() == hWnd ? "1" : "0")
                         + " drawn-active=" + (Drawn_Active(hWnd) ? "1" : "0"));
        if (!sText.empty() && sText.back() == '\n')
            sText.pop_back();
        Write_Line(sText);
        if (!pTracked)
        {
            Dialogs.push_back(Tracked{ hWnd, dwPid, dwNow, 0, false, false });
            pTracked = &Dialogs.back();
        }
        Take_Answer(*pTracked);
    }
}

int Usage()
{
    fprintf(stderr, "usage: userplay.exe [--timeout MS] [--transcript FILE] [--answer TEXT]... "
                    "[--script FILE] [--expect NAME]... -- <command line>\n");
    return 3;
}

} // namespace

int main()
{
    // The command line after " -- " is taken as it was written.
    const char* p = GetCommandLineA();
    std::string sArg;
    p = Next_Argument(p, &sArg);         // this program
    DWORD dwTimeout = 30000;
    const char* szTranscript = nullptr;
    std::string sTranscript;
    std::string sCommand;
    bool bDashes = false;
    while (p && (p = Next_Argument(p, &sArg)) != nullptr)
    {
        if (sArg == "--")
        {
            while (*p == ' ' || *p == '\t')
                ++p;
            sCommand = p;
            bDashes = true;
            break;
        }
        std::string sValue;
        if (sArg != "--timeout" && sArg != "--transcript" && sArg != "--answer" && sArg != "--script"
            && sArg != "--expect")
        {
            fprintf(stderr, "userplay: unknown option %s\n", sArg.c_str());
            return Usage();
        }
        if (!(p = Next_Argument(p, &sValue)))
            return Usage();
        if (sArg == "--timeout")
            dwTimeout = strtoul(sValue.c_str(), nullptr, 10);
        else if (sArg == "--transcript")
        {
            sTranscript = sValue;
            szTranscript = sTranscript.c_str();
        }
        else if (sArg == "--answer")
            Script.push_back(Trim(sValue));
        else if (sArg == "--expect")
            Expected.push_back(Trim(sValue));
        else if (!Read_Script(sValue.c_str()))
            return 3;
    }
    if (!bDashes || Trim(sCommand).empty())
        return Usage();
    for (const std::string& s : Script)
        if (!Valid_Answer(s))
        {
            fprintf(stderr, "userplay: not an answer: %s\n", s.c_str());
            return 3;
        }
    if (szTranscript && !(Out = fopen(szTranscript, "wb")))
    {
        fprintf(stderr, "userplay: cannot write %s\n", szTranscript);
        return 3;
    }

    Make_Job();
    PROCESS_INFORMATION pi = {};
    StartTick = GetTickCount();
    if (!Start(sCommand, &pi))
    {
        Write_Line("start-failed command=\"" + Escape_Text(sCommand) + "\" error=" + Unsigned(GetLastError()));
        Write_Line("end status=3");
        return 3;
    }
    std::string sName = Program_Name(sCommand);
    Watch(pi.dwProcessId, sName, pi.hProcess, false);
    Write_Line("start pid=" + Unsigned(pi.dwProcessId) + " process=\"" + Escape_Text(sName) + "\" command=\""
               + Escape_Text(sCommand) + "\"");

    DWORD dwStart = GetTickCount();
    for (int nLook = 0;; ++nLook)
    {
        Adopt_From_Job();
        if (!JobPort || nLook % SNAPSHOT_LOOKS == 0)
            Adopt_Children();
        Look_At_Windows();
        Check_Exits();
        // A program that ended has made its children by then, and the job
        // has told of them: one more look finds them before the end is
        // decided.
        if (All_Ended())
        {
            size_t nWatched = WatchedList.size();
            Adopt_From_Job();
            bool bNew = Adopt_Children() || WatchedList.size() != nWatched;
            if (!bNew && All_Expected_Seen(false))
                break;
        }
        if (GetTickCount() - dwStart > dwTimeout)
        {
            Write_Line("timeout");
            All_Expected_Seen(true);
            for (Watched& w : WatchedList)
                if (!w.bEnded)
                {
                    TerminateProcess(w.hProcess, 255);
                    WaitForSingleObject(w.hProcess, 5000);
                    Write_Line("killed name=\"" + Escape_Text(w.sName) + "\" pid=" + Unsigned(w.dwPid));
                    w.bEnded = true;
                }
            Status = 2;
            break;
        }
        Sleep(POLL_MS);
    }
    for (Watched& w : WatchedList)
        CloseHandle(w.hProcess);
    if (JobPort)
        CloseHandle(JobPort);
    if (Job)
        CloseHandle(Job);
    Write_Line("end status=" + Number(Status));
    if (Out != stdout)
        fclose(Out);
    return Status;
}
