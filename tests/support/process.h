// Starting programs from tests, and where the built programs are.
#ifndef TESTS_PROCESS_H
#define TESTS_PROCESS_H

#include <windows.h>

#include <string>

// The directory of the test programs and tools (no trailing backslash).
std::string Test_Dir();
// The directory of the shipped programs, Sweepnet.exe and Hopstart.exe.
std::string Bin_Dir();

// Starts sCommandLine with its standard output captured into *psOutput,
// waits up to dwTimeout ms and gives its exit code. A program still
// running then is killed and false is returned.
bool Run_Capture(const std::string& sCommandLine, DWORD dwTimeout, DWORD* pdwExitCode,
                 std::string* psOutput);

// Sets HKEY_CURRENT_USER\Software\Wine value Version ("win95", "win98",
// "nt40", "win31"; empty for Wine's default) for the programs started while
// the object lives, and puts the value back afterwards.
class WindowsVersionScope
{
public:
    explicit WindowsVersionScope(const std::string& sVersion);
    ~WindowsVersionScope();

private:
    bool bHadValue;
    std::string sPrevious;
};

// For tests of behaviour that depends on the Windows version, which Wine
// fixes when a process starts. In the parent run, Run_This_Test_Under sets
// the version, runs the current test again in a child process of this test
// program and gives true when the child passed (its output is copied to
// this one's). In the child, In_Version_Child is true and the test does its
// real checks:
//     if (!In_Version_Child()) { EXPECT_TRUE(Run_This_Test_Under("nt40")); return; }
bool In_Version_Child();
bool Run_This_Test_Under(const std::string& sVersion);

#endif
