// standin: takes the uninstaller's place in the launcher's scenarios and
// records how it was started, then exits 0 without doing anything else.
//
// Each start appends three lines to the record file, whose path is the
// environment variable SWEEPNET_STANDIN_RECORD or, without it,
// C:\sweepnet-standin.txt:
//   command=<GetCommandLineA, as it came>
//   module=<GetModuleFileNameA of this program>
//   directory=<the current directory>
// Lines end in CR LF; nothing in them is escaped (none of the three holds a
// line break). Exit code 0 when the record was written, 1 when it was not.
#include <windows.h>

#include <string>

namespace {

const char RECORD_VARIABLE[] = "SWEEPNET_STANDIN_RECORD";
const char DEFAULT_RECORD[] = "C:\\sweepnet-standin.txt";

std::string Record_Path()
{
    char szPath[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(RECORD_VARIABLE, szPath, sizeof(szPath));
    if (n == 0 || n >= sizeof(szPath))
        return DEFAULT_RECORD;
    return szPath;
}

// A buffer large enough for any path the platform gives; an answer that did
// not fit is recorded as such rather than cut.
std::string Module_Path()
{
    char szPath[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
    if (n == 0 || n >= sizeof(szPath))
        return "<unknown>";
    return std::string(szPath, n);
}

std::string Current_Dir()
{
    char szPath[MAX_PATH * 4];
    DWORD n = GetCurrentDirectoryA(sizeof(szPath), szPath);
    if (n == 0 || n >= sizeof(szPath))
        return "<unknown>";
    return std::string(szPath, n);
}

bool Append_Record(const std::string& sPath, const std::string& sRecord)
{
    HANDLE hFile = CreateFileA(sPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    BOOL bOk = WriteFile(hFile, sRecord.data(), static_cast<DWORD>(sRecord.size()), &dwWritten, nullptr);
    CloseHandle(hFile);
    return bOk && dwWritten == sRecord.size();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::string sRecord = std::string("command=") + GetCommandLineA() + "\r\n"
                        + "module=" + Module_Path() + "\r\n"
                        + "directory=" + Current_Dir() + "\r\n";
    return Append_Record(Record_Path(), sRecord) ? 0 : 1;
}
