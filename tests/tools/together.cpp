// together: starts one command line several times at once, as a user who
// double-clicks twice does, and waits until every copy has ended.
//
//   together.exe COUNT <command line>
//
// The copies are started back to back, before any of them is waited for.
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
    int nExit = 0;
    for (int i = 0; i < nCount; ++i)
    {
        std::string sCommand = szCommand;
        STARTUPINFOA si;
        memset(&si, 0, sizeof(si));
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi;
        if (!CreateProcessA(nullptr, &sCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        {
            nExit = 1;
            continue;
        }
        CloseHandle(pi.hThread);
        processes.push_back(pi.hProcess);
    }
    for (HANDLE hProcess : processes)
    {
        WaitForSingleObject(hProcess, INFINITE);
        CloseHandle(hProcess);
    }
    return nExit;
}
