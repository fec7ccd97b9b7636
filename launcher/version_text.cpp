#include "version_report.h"

#include "text.h"

void Format_Version(char* szText, DWORD dwValue)
{
    if (dwValue == 0)
    {
        szText[0] = '\0';
        return;
    }
    Format_Text(szText, sizeof(VersionText), "%lu.%lu",
                static_cast<unsigned long>(HIWORD(dwValue)), static_cast<unsigned long>(LOWORD(dwValue)));
}
