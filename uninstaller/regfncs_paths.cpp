// The removal engine's path texts: one trailing backslash added or taken
// away, "." and ".." resolved, and the depth of the link folder below the
// Programs folder.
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

namespace {

// The length of the part of szPath that a ".." never takes away: C:\ (3),
// C: (2), \\server\share\ or \ ; 0 for a relative text. *pbAbsolute: a ".."
// with nothing before it to take away is dropped, as at a root, rather than
// kept, as in a relative or drive-relative text.
size_t Dots_Root_Length(const char* szPath, bool* pbAbsolute)
{
    *pbAbsolute = true;
    if (szPath[0] != '\0' && Next_Character(szPath) == szPath + 1 && szPath[1] == ':')
    {
        if (szPath[2] == '\\')
            return 3;
        *pbAbsolute = false;
        return 2;
    }
    if (szPath[0] == '\\' && szPath[1] == '\\')
    {
        const char* p = szPath + 2;
        for (int nPart = 0; nPart < 2 && *p != '\0'; ++nPart)
        {
            while (*p != '\0' && *p != '\\')
                p = Next_Character(p);
            if (*p == '\\')
                ++p;
        }
        return static_cast<size_t>(p - szPath);
    }
    if (szPath[0] == '\\')
        return 1;
    *pbAbsolute = false;
    return 0;
}

} // namespace

bool Resolve_Dots(const char* szPath, char (&szResolved)[PATH_SIZE])
{
    szResolved[0] = '\0';
    if (!szPath || strlen(szPath) >= sizeof(szResolved))
        return false;
    bool bAbsolute = true;
    size_t nOut = Dots_Root_Length(szPath, &bAbsolute);
    memcpy(szResolved, szPath, nOut);

    // Where each component taken over begins, for a ".." to go back to; an
    // empty one (a doubled separator) and a ".." kept are not counted.
    size_t starts[PATH_SIZE];
    size_t nStarts = 0;
    const char* p = szPath + nOut;
    while (*p != '\0')
    {
        const char* pStart = p;
        while (*p != '\0' && *p != '\\')
            p = Next_Character(p);
        size_t nPart = static_cast<size_t>(p - pStart);
        if (*p == '\\')
            ++p;
        if (nPart == 1 && pStart[0] == '.')
            continue;
        bool bUp = nPart == 2 && pStart[0] == '.' && pStart[1] == '.';
        if (bUp && nStarts > 0)
        {
            nOut = starts[--nStarts];
            continue;
        }
        if (bUp && bAbsolute)
            continue;
        if (!bUp && nPart > 0)
            starts[nStarts++] = nOut;
        size_t nTaken = static_cast<size_t>(p - pStart);
        memcpy(szResolved + nOut, pStart, nTaken);
        nOut += nTaken;
    }
    szResolved[nOut] = '\0';
    return true;
}

unsigned Link_Depth(const char* szProgramsFolderText, const char* szLinkDirText)
{
    if (!szProgramsFolderText || !szLinkDirText || szProgramsFolderText[0] == '\0')
        return 1;
    // Levels are counted as the folders the texts name: "Programs\..\..\X"
    // lies above the Programs folder, not three levels below it. A text too
    // long to resolve is taken as it stands.
    char szProgramsResolved[PATH_SIZE];
    char szLinkResolved[PATH_SIZE];
    const char* szProgramsFolder =
        Resolve_Dots(szProgramsFolderText, szProgramsResolved) ? szProgramsResolved : szProgramsFolderText;
    const char* szLinkDir = Resolve_Dots(szLinkDirText, szLinkResolved) ? szLinkResolved : szLinkDirText;
    if (szProgramsFolder[0] == '\0')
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
