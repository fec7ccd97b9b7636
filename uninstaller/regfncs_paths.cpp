// The removal engine's path texts: one trailing backslash added or taken
// away, and the depth of the link folder below the Programs folder.
#include "regfncs.h"

#include <string.h>

#include "paths.h"

char* Append_Backslash(char* szPath)
{
    if (szPath && szPath[0] != '\0' && !Ends_With_Backslash(szPath))
    {
        size_t nLength = strlen(szPath);
        if (nLength + 1 < PATH_SIZE)
        {
            szPath[nLength] = '\\';
            szPath[nLength + 1] = '\0';
        }
    }
    return szPath;
}

char* Strip_Backslash(char* szPath)
{
    if (szPath && Ends_With_Backslash(szPath))
        szPath[Last_Character(szPath) - szPath] = '\0';
    return szPath;
}

unsigned Link_Depth(const char* szProgramsFolder, const char* szLinkDir)
{
    if (!szProgramsFolder || !szLinkDir || szProgramsFolder[0] == '\0')
        return 1;
    const char* pFound = strstr(szLinkDir, szProgramsFolder);
    if (!pFound)
        return 1;

    // The character right after the occurrence, normally the separating
    // backslash, is not part of the remainder.
    const char* pRemainder = pFound + strlen(szProgramsFolder);
    if (*pRemainder != '\0')
        pRemainder = Next_Character(pRemainder);

    unsigned nBackslashes = 0;
    for (const char* p = pRemainder; *p != '\0'; p = Next_Character(p))
        if (*p == '\\')
            ++nBackslashes;
    return nBackslashes > 1 ? nBackslashes : 1;
}
