/*
 * Splits, joins and scans paths held in fixed buffers. Most scans step with Next_Character and run
 * forward from the start, because in a double-byte code page a trail byte can equal a backslash
 * and cannot be told apart when reading backwards; Split_Path takes the same steps in its own
 * loop. Directory_Of feeds the parts from Split_Path to Make_Path. A split or join that does not
 * fit gives false and empty output.
 */
#include "paths.h"

#include <string.h>
#include <windows.h>

#include "text.h"

namespace {

// The path helpers' one lead-byte test.
bool Is_Lead_Byte(char c)
{
    return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
}

// A null szPart counts as fitting, which keeps the chain of calls in Split_Path going past outputs
// that were not asked for. The length must stay below cchPart to leave room for the terminator: a
// drive of 2 characters fits the 3 of PATH_DRIVE_SIZE.
bool Copy_Part(char* szPart, size_t cchPart, const char* pStart, size_t nLength)
{
    if (!szPart)
        return true;
    if (nLength >= cchPart)
        return false;
    memcpy(szPart, pStart, nLength);
    szPart[nLength] = '\0';
    return true;
}

void Clear(char* szPart)
{
    if (szPart)
        szPart[0] = '\0';
}

} // namespace

bool Split_Path(const char* szPath, char* szDrive, char* szDir, char* szName, char* szExt)
{
    Clear(szDrive);
    Clear(szDir);
    Clear(szName);
    Clear(szExt);

    const char* p = szPath;
    size_t nDrive = 0;
    if (p[0] != '\0' && !Is_Lead_Byte(p[0]) && p[1] == ':')
        nDrive = 2;
    p += nDrive;

    // The last separator and the last dot after it; trail bytes of
    // double-byte characters are stepped over.
    const char* pLastSeparator = nullptr;
    const char* pLastDot = nullptr;
    for (const char* q = p; *q != '\0'; ++q)
    {
        if (Is_Lead_Byte(*q))
        {
            // A lead byte just before the terminator has no trail byte; stepping over one would
            // carry q past the end of the text.
            if (q[1] == '\0')
                break;
            ++q;
            continue;
        }
        if (*q == '\\' || *q == '/')
        {
            pLastSeparator = q;
            // A dot ahead of a separator belongs to a directory: C:\a.b\c has no extension.
            pLastDot = nullptr;
        }
        else if (*q == '.')
            pLastDot = q;
    }

    // For C:\K\Q.txt the parts are C:, \K\, Q and .txt; without a separator the directory is empty
    // and the name starts right after the drive.
    const char* pName = pLastSeparator ? pLastSeparator + 1 : p;
    const char* pEnd = p + strlen(p);
    const char* pExt = pLastDot ? pLastDot : pEnd;

    bool bFits = Copy_Part(szDrive, PATH_DRIVE_SIZE, szPath, nDrive)
              && Copy_Part(szDir, PATH_PART_SIZE, p, static_cast<size_t>(pName - p))
              && Copy_Part(szName, PATH_PART_SIZE, pName, static_cast<size_t>(pExt - pName))
              && Copy_Part(szExt, PATH_PART_SIZE, pExt, static_cast<size_t>(pEnd - pExt));
    if (!bFits)
    {
        Clear(szDrive);
        Clear(szDir);
        Clear(szName);
        Clear(szExt);
    }
    return bFits;
}

const char* Next_Character(const char* p)
{
    if (*p == '\0')
        return p;
    return Is_Lead_Byte(*p) && p[1] != '\0' ? p + 2 : p + 1;
}

const char* Last_Character(const char* szText)
{
    const char* pLast = nullptr;
    for (const char* p = szText; *p != '\0'; p = Next_Character(p))
        pLast = p;
    return pLast;
}

bool Ends_With_Backslash(const char* szText)
{
    const char* pLast = Last_Character(szText);
    return pLast && *pLast == '\\';
}

const char* Last_Occurrence(const char* szText, char c)
{
    const char* pFound = nullptr;
    for (const char* p = szText; *p != '\0'; p = Next_Character(p))
        if (*p == c)
            pFound = p;
    return pFound;
}

bool Cut_At_Last_Backslash(char* szPath)
{
    const char* pFound = Last_Occurrence(szPath, '\\');
    if (!pFound)
        return false;
    szPath[pFound - szPath] = '\0';
    return true;
}

namespace {

// Accepts a slash too, unlike Ends_With_Backslash, so Make_Path adds nothing to a directory such
// as K/.
bool Ends_With_Separator(const char* szText)
{
    const char* pLast = Last_Character(szText);
    return pLast && (*pLast == '\\' || *pLast == '/');
}

} // namespace

bool Make_Path(char* szPath, size_t cchPath, const char* szDrive, const char* szDir,
               const char* szName, const char* szExt)
{
    if (cchPath == 0)
        return false;
    szPath[0] = '\0';
    bool bFits = true;
    if (szDrive && szDrive[0] != '\0')
    {
        // Only the first character of szDrive is used, so C and C: both give C:.
        char szDriveText[3] = { szDrive[0], ':', '\0' };
        bFits = Append_Text(szPath, cchPath, szDriveText);
    }
    if (bFits && szDir && szDir[0] != '\0')
    {
        bFits = Append_Text(szPath, cchPath, szDir);
        if (bFits && !Ends_With_Separator(szDir))
            bFits = Append_Text(szPath, cchPath, "\\");
    }
    if (bFits && szName)
        bFits = Append_Text(szPath, cchPath, szName);
    if (bFits && szExt && szExt[0] != '\0')
    {
        if (szExt[0] != '.')
            bFits = Append_Text(szPath, cchPath, ".");
        if (bFits)
            bFits = Append_Text(szPath, cchPath, szExt);
    }
    // Append_Text keeps what was joined before the failure, so the partial path is erased here.
    if (!bFits)
        szPath[0] = '\0';
    return bFits;
}

bool Directory_Of(const char* szPath, char* szTarget, size_t cchTarget)
{
    char szDrive[PATH_DRIVE_SIZE];
    char szDir[PATH_PART_SIZE];
    // Name and extension are passed as null, so their length cannot make the split fail.
    if (!Split_Path(szPath, szDrive, szDir, nullptr, nullptr))
    {
        if (cchTarget > 0)
            szTarget[0] = '\0';
        return false;
    }
    return Make_Path(szTarget, cchTarget, szDrive, szDir, nullptr, nullptr);
}

bool Join_Path(char* szPath, size_t cchPath, const char* szDir, const char* szName)
{
    bool bFits = Copy_Text(szPath, cchPath, szDir)
              && (Ends_With_Backslash(szPath) || Append_Text(szPath, cchPath, "\\"))
              && Append_Text(szPath, cchPath, szName);
    if (!bFits && cchPath > 0)
        szPath[0] = '\0';
    return bFits;
}

bool Is_Drive_Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void Use_Backslashes(char* szPath)
{
    for (char* p = szPath; *p != '\0'; p = const_cast<char*>(Next_Character(p)))
        if (*p == '/')
            *p = '\\';
}
