/*
 * Runs child processes under a time limit and gathers their output and exit code. Run_Capture
 * drains the pipe, then hands the process handles to Wait_For, which ends the child if need be and
 * closes them. Run_This_Test_Under builds on this: it changes Wine's Version value, marks the
 * environment, and starts this same executable filtered to the current test, where
 * In_Version_Child finds the mark. The registry value and the environment must be set before the
 * child starts, since it takes both from there.
 */
#include "process.h"

#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <vector>

#include "keys.h"

std::string Test_Dir()
{
    char szPath[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
    std::string s(szPath, n);
    return s.substr(0, s.find_last_of('\\'));
}

std::string Bin_Dir()
{
    // A sibling of the tests' directory: for C:\out\tests\a.exe, Test_Dir gives C:\out\tests and
    // this gives C:\out\bin.
    std::string s = Test_Dir();
    return s.substr(0, s.find_last_of('\\')) + "\\bin";
}

namespace {

// Takes over both handles in pi and closes them, so the caller must not use them afterwards.
bool Wait_For(PROCESS_INFORMATION& pi, DWORD dwTimeout, DWORD* pdwExitCode)
{
    bool bEnded = WaitForSingleObject(pi.hProcess, dwTimeout) == WAIT_OBJECT_0;
    if (!bEnded)
    {
        TerminateProcess(pi.hProcess, 255);
        // Termination is asynchronous: without this wait the exit code could still read as
        // STILL_ACTIVE.
        WaitForSingleObject(pi.hProcess, 5000);
    }
    DWORD dwCode = 0;
    GetExitCodeProcess(pi.hProcess, &dwCode);
    if (pdwExitCode)
        *pdwExitCode = dwCode;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return bEnded;
}

} // namespace

bool Run_Capture(const std::string& sCommandLine, DWORD dwTimeout, DWORD* pdwExitCode,
                 std::string* psOutput)
{
    SECURITY_ATTRIBUTES sa = { sizeof(sa), nullptr, TRUE };
    HANDLE hRead, hWrite;
    if (!CreatePipe(&hRead, &hWrite, &sa, 0))
        return false;
    // The child needs only the write end; an inherited read end would keep the pipe alive after
    // this process closes its own.
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(sCommandLine.begin(), sCommandLine.end());
    line.push_back('\0');
    BOOL bStarted = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // While this process held a write end, the peek below could never report that all writers are
    // gone.
    CloseHandle(hWrite);
    if (!bStarted)
    {
        CloseHandle(hRead);
        return false;
    }
    // The output is read as it comes, but never past the time limit: a
    // program that hangs, or a child of it that keeps the pipe open, must
    // not hold the caller for ever.
    psOutput->clear();
    char buffer[4096];
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        // Peeking does not block, whereas ReadFile on an empty pipe would wait past the limit.
        DWORD dwAvailable = 0;
        if (!PeekNamedPipe(hRead, nullptr, 0, nullptr, &dwAvailable, nullptr))
            break;      // every writer has closed it
        DWORD dwRead = 0;
        if (dwAvailable > 0 && ReadFile(hRead, buffer, sizeof(buffer), &dwRead, nullptr) && dwRead > 0)
        {
            psOutput->append(buffer, dwRead);
            continue;
        }
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (GetTickCount() - dwStart > dwTimeout)
            break;
        // Doubles as the pause between polls.
        if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0 && dwAvailable == 0)
        {
            // Whatever it wrote last is in the pipe by now.
            while (PeekNamedPipe(hRead, nullptr, 0, nullptr, &dwAvailable, nullptr) && dwAvailable > 0
                   && ReadFile(hRead, buffer, sizeof(buffer), &dwRead, nullptr) && dwRead > 0)
                psOutput->append(buffer, dwRead);
            break;
        }
    }
    CloseHandle(hRead);
    DWORD dwTaken = GetTickCount() - dwStart;
    // With a limit of 1000 ms and 300 taken, 700 remain; at 0 a child still running is ended at
    // once.
    return Wait_For(pi, dwTaken < dwTimeout ? dwTimeout - dwTaken : 0, pdwExitCode);
}

WindowsVersionScope::WindowsVersionScope(const std::string& sVersion)
{
    // Remembers a missing value apart from an empty one, so the destructor knows whether to delete
    // or write.
    bHadValue = Get_String(HKEY_CURRENT_USER, "Software\\Wine", "Version", &sPrevious);
    if (sVersion.empty())
        Delete_Value(HKEY_CURRENT_USER, "Software\\Wine", "Version");
    else
        Set_String(HKEY_CURRENT_USER, "Software\\Wine", "Version", sVersion);
}

WindowsVersionScope::~WindowsVersionScope()
{
    if (bHadValue)
        Set_String(HKEY_CURRENT_USER, "Software\\Wine", "Version", sPrevious);
    else
        Delete_Value(HKEY_CURRENT_USER, "Software\\Wine", "Version");
}

namespace {
const char VERSION_CHILD[] = "SWEEPNET_VERSION_CHILD";
}

bool In_Version_Child()
{
    return getenv(VERSION_CHILD) != nullptr;
}

bool Run_This_Test_Under(const std::string& sVersion)
{
    // Null outside a running test, so call this only from a test's body.
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    char szModule[MAX_PATH];
    GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    std::string sLine = std::string("\"") + szModule + "\" --gtest_filter=" + pInfo->test_suite_name()
                      + "." + pInfo->name();
    WindowsVersionScope version(sVersion);
    SetEnvironmentVariableA(VERSION_CHILD, sVersion.c_str());
    DWORD dwCode = 1;
    std::string sOutput;
    bool bRan = Run_Capture(sLine, 120000, &dwCode, &sOutput);
    SetEnvironmentVariableA(VERSION_CHILD, nullptr);
    // Exit code 0 alone is not enough: a run in which no test matched the filter can end with it
    // too.
    bool bPassed = bRan && dwCode == 0 && sOutput.find("[  PASSED  ] 1 test") != std::string::npos;
    if (!bPassed)
        printf("--- child run under %s (exit code %lu):\n%s--- end of child run\n", sVersion.c_str(),
               dwCode, sOutput.c_str());
    return bPassed;
}
