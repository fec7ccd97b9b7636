// together: starts one command line several times at once, as a user who
// double-clicks twice does, and waits until every copy has ended.
//
//   together.exe COUNT <command line>
//
// The copies are made suspended and then released back to back, so that
// the start of one process (tens of milliseconds under Wine) gives none a
// head start over the next.
// Exit code 0 when every copy started, 1 when one could not, 2 on a wrong
// command line.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// The command line after the program's path and the count.
const char* Rest_Of_Command_Line()
{
    const char* p = GetCommandLineA();
    for (int nSkip = 0; nSkip < 2; ++nSkip)
    {
        bool bQuoted = false;
        while (*p == ' ' || *p == '\t')
            ++p;
        while (*p != '\0' && (bQuoted || (*p != ' ' && *p != '\t')))
        {
            if (*p == '"')
                bQuoted = !bQuoted;
            ++p;
        }
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    int nCount = argc >= 3 ? atoi(argv[1]) : 0;
    const char* szCommand = Rest_Of_Command_Line();
    if (nCount <= 0 || *szCommand == '\0')
        return 2;
    std::vector<HANDLE> processes;
    std::vector<HANDLE> threads;
    int nExit = 0;
    for (int i = 0; i < nCount; ++i)
    {
        std::string sCommand = szCommand;
        STARTUPINFOA si;
        memset(&si, 0, sizeof(si));
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi;
        if (!CreateProcessA(nullptr, &sCommand[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                            &pi))
        {
            nExit = 1;
            continue;
        }
        processes.push_back(pi.hProcess);
        threads.push_back(pi.hThread);
    }
    for (size_t i = 0; i < threads.size(); ++i)
    {
        // One left suspended would never end.
        if (ResumeThread(threads[i]) == static_cast<DWORD>(-1))
        {
            TerminateProcess(processes[i], 1);
            nExit = 1;
        }
        CloseHandle(threads[i]);
    }
    for (HANDLE hProcess : processes)
    {
        WaitForSingleObject(hProcess, INFINITE);
        CloseHandle(hProcess);
    }
    return nExit;
}
