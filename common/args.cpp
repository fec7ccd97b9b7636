#include "args.h"

#include <string.h>

ArgumentTable* ArgumentTablePtr = nullptr;

ArgumentTable::ArgumentTable(const char* szCommandLine)
{
    memset(szArgs, 0, sizeof(szArgs));
    nCount = 1;
    if (szCommandLine)
        Split_Command_Line(szCommandLine);
}

// The clearing is done through volatile writes: as plain stores into an
// object whose life ends here the compiler would drop them.
ArgumentTable::~ArgumentTable()
{
    *static_cast<volatile int*>(&nCount) = -1;
    SecureZeroMemory(szArgs, sizeof(szArgs));
}

void ArgumentTable::Split_Command_Line(const char* szCommandLine)
{
    const char* p = szCommandLine;
    for (;;)
    {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            return;

        const char* pStart;
        const char* pEnd;
        if (*p == '"')
        {
            pStart = ++p;
            while (*p != '\0' && *p != '"')
                ++p;
            pEnd = p;
            if (*p == '"')
                ++p;
        }
        else
        {
            pStart = p;
            while (*p != '\0' && *p != ' ')
                ++p;
            pEnd = p;
        }

        // Tokens beyond the table's last slot are read past and dropped.
        if (nCount < SLOT_COUNT)
        {
            size_t nLength = static_cast<size_t>(pEnd - pStart);
            if (nLength > SLOT_SIZE - 1)
                nLength = SLOT_SIZE - 1;
            memcpy(szArgs[nCount], pStart, nLength);
            szArgs[nCount][nLength] = '\0';
            ++nCount;
        }
    }
}
