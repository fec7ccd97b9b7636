/*
 * Splits a packed version into two decimals, keeping no shared state.
 */
#include "version_report.h"

#include "text.h"

void Format_Version(char* szText, size_t cchText, DWORD dwValue)
{
    // Without room for a terminator, szText must stay untouched.
    if (cchText == 0)
        return;
    if (dwValue == 0
        || !Format_Text(szText, cchText, "%lu.%lu", static_cast<unsigned long>(HIWORD(dwValue)),
                        static_cast<unsigned long>(LOWORD(dwValue))))
        szText[0] = '\0';
}
