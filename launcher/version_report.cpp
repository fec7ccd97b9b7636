#include "version_report.h"

#include <string.h>

#include "args.h"
#include "msgbox.h"
#include "paths.h"
#include "resource_ids.h"
#include "text.h"

char VersionText[VERSION_TEXT_SIZE];
const char QuilanKey[] = "SOFTWARE\\Kelvarin\\Quilan";

namespace {

const char SETTINGS_FILE[] = "Setup.ini";
const char NO_VERSION[] = "0.0";

// Setup.ini in the directory of szProgram. False when the program's path is
// unknown or the settings path would not fit: a file named after a cut or
// empty directory is not read.
bool Settings_File_Of(const char* szProgram, char (&szSettings)[PATH_SIZE])
{
    char szOwnPath[ArgumentTable::SLOT_SIZE];
    if (!Copy_Text(szOwnPath, sizeof(szOwnPath), szProgram))
        return false;
    char szDir[PATH_SIZE];
    if (!Directory_Of(szOwnPath, szDir, sizeof(szDir)) || szDir[0] == '\0')
        return false;
    return Join_Path(szSettings, sizeof(szSettings), szDir, SETTINGS_FILE);
}

// Overwrites VersionText with the registry's "Version" when there is one.
void Read_Registry_Version()
{
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, QuilanKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    // Whatever the value's type, at most 4 bytes are read, in little-endian
    // order; a longer value fails the query and leaves the text alone.
    DWORD dwVersion = 0;
    DWORD dwSize = sizeof(dwVersion);
    if (RegQueryValueExA(hKey, "Version", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwVersion),
                         &dwSize) == ERROR_SUCCESS)
        Format_Version(VersionText, sizeof(VersionText), dwVersion);
    RegCloseKey(hKey);
}

} // namespace

void Report_Version(HINSTANCE hInstance, const ArgumentTable* pTable)
{
    char szCaption[TEXT_SIZE];
    Load_Caption(hInstance, IDS_LAUNCH_CAPTION, szCaption);

    char szSettings[PATH_SIZE];
    if (Settings_File_Of(pTable->Get_Argument(0), szSettings))
        GetPrivateProfileStringA("Setup", "Version", NO_VERSION, VersionText, sizeof(VersionText), szSettings);
    else
        Copy_Text(VersionText, sizeof(VersionText), NO_VERSION);

    if (strcmp(VersionText, NO_VERSION) == 0)
        Read_Registry_Version();

    char szFormat[TEXT_SIZE];
    char szText[NOT_FOUND_TEXT_SIZE];
    Load_Text(hInstance, IDS_VERSION_TEXT, szFormat);
    Format_Text(szText, sizeof(szText), szFormat, VersionText);
    MessageBoxA(nullptr, szText, szCaption, MB_TASKMODAL);
}
