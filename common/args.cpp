#include "args.h"

#include <string.h>

#include "paths.h"
#include "text.h"

ArgumentTable* ArgumentTablePtr = nullptr;

ArgumentTable::ArgumentTable(HINSTANCE hInstance, const char* szCommandLine)
{
    memset(szArgs, 0, sizeof(szArgs));
    Set_Module_Path(hInstance);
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

// A path cut to 79 characters could name another directory, which the
// uninstaller would then treat as its own; so a long path is kept in its
// short form when that fits, and slot 0 stays empty otherwise.
void ArgumentTable::Set_Module_Path(HINSTANCE hInstance)
{
    char szPath[PATH_SIZE];
    DWORD nLength = GetModuleFileNameA(hInstance, szPath, sizeof(szPath));
    if (nLength == 0 || nLength >= sizeof(szPath))
        return;
    if (nLength < SLOT_SIZE)
    {
        Copy_Text(szArgs[0], SLOT_SIZE, szPath);
        return;
    }
    char szShort[PATH_SIZE];
    DWORD nShort = GetShortPathNameA(szPath, szShort, sizeof(szShort));
    if (nShort > 0 && nShort < SLOT_SIZE)
        Copy_Text(szArgs[0], SLOT_SIZE, szShort);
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
