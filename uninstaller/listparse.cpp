#include "listparse.h"

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "paths.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "regfncs";

// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case.
bool Is_Device_Base(const char* szBase, size_t nLength)
{
    static const char* const Names[] = { "CON", "PRN", "AUX", "NUL", "COM", "LPT" };
    char szUpper[4] = "";
    if (nLength < 3 || nLength > 4)
        return false;
    for (size_t i = 0; i < 3; ++i)
        szUpper[i] = (szBase[i] >= 'a' && szBase[i] <= 'z') ? static_cast<char>(szBase[i] - 'a' + 'A') : szBase[i];
    for (size_t i = 0; i < sizeof(Names) / sizeof(Names[0]); ++i)
        if (memcmp(szUpper, Names[i], 3) == 0)
            return i < 4 ? nLength == 3 : (nLength == 4 && szBase[3] >= '1' && szBase[3] <= '9');
    return false;
}

const size_t NAME_SIZE = sizeof(((FileEntry*)nullptr)->szFileName);

struct ListLine
{
    const char* szName;     // terminated in place of its CR
    bool bFirst;            // no earlier line has the same name
};

// At most the number of CRs before the end of the data.
size_t Count_Line_Ends(const char* pData, size_t nSize)
{
    size_t nCount = 0;
    for (size_t i = 0; i < nSize && pData[i] != '\0'; ++i)
        if (pData[i] == '\r')
            ++nCount;
    return nCount;
}

// Splits the data into lines, tracing each one, and returns how many were
// stored in pLines. A line is ended by a CR; the byte after the CR is passed
// over too, unless the data ends there (the end of the buffer or a NUL). A
// run that no CR ends is not a line. A line too long for szFileName is
// dropped whole: cut, it would name another file.
size_t Split_Lines(char* pData, size_t nSize, const char* szDirectory, ListLine* pLines)
{
    size_t nLines = 0;
    size_t nPos = 0;
    while (nPos < nSize && pData[nPos] != '\0')
    {
        size_t nStart = nPos;
        while (nPos < nSize && pData[nPos] != '\r' && pData[nPos] != '\0')
            ++nPos;
        if (nPos >= nSize || pData[nPos] == '\0')
            break;

        size_t nLength = nPos - nStart;
        pData[nPos] = '\0';
        ++nPos;
        if (nPos < nSize && pData[nPos] != '\0')
            ++nPos;

        const char* szLine = pData + nStart;
        if (nLength >= NAME_SIZE)
        {
            TRACE("Line of %u characters is too long, skipped: %.40s...", static_cast<unsigned>(nLength), szLine);
            continue;
        }
        // Deleted, such a name would reach the device, or the file behind it.
        if (Is_Device_Name(szLine))
        {
            TRACE("Line names a device, skipped: %s", szLine);
            continue;
        }
        TRACE("UnlinkFiles->Sorted_Add( %s\\%s )", szDirectory, szLine);
        pLines[nLines].szName = szLine;
        pLines[nLines].bFirst = false;
        ++nLines;
    }
    return nLines;
}

unsigned char Byte_At(const ListLine* pLines, size_t nLine, size_t nDepth)
{
    return static_cast<unsigned char>(pLines[nLine].szName[nDepth]);
}

// Puts the line numbers in pOrder in the order of their names, all of which
// agree in their first nDepth bytes; equal names in any order. Sorting byte
// by byte (three-way radix quicksort) looks at each byte of a shared prefix
// once, where comparing whole names would read it again at every
// comparison. Only the two smaller parts of each split are sorted by a
// nested call, so the nesting stays below the logarithm of the count.
void Sort_By_Name(size_t* pOrder, size_t nCount, const ListLine* pLines, size_t nDepth)
{
    while (nCount > 1)
    {
        if (nCount < 12)
        {
            for (size_t i = 1; i < nCount; ++i)
                for (size_t j = i; j > 0 && Compare_Names(pLines[pOrder[j - 1]].szName + nDepth,
                                                          pLines[pOrder[j]].szName + nDepth) > 0; --j)
                    std::swap(pOrder[j - 1], pOrder[j]);
            return;
        }

        // [0, nLess) below the pivot byte, [nLess, nMore) equal, [nMore, nCount) above.
        std::swap(pOrder[0], pOrder[nCount / 2]);
        unsigned char cPivot = Byte_At(pLines, pOrder[0], nDepth);
        size_t nLess = 0;
        size_t nMore = nCount;
        size_t i = 1;
        while (i < nMore)
        {
            unsigned char c = Byte_At(pLines, pOrder[i], nDepth);
            if (c < cPivot)
                std::swap(pOrder[nLess++], pOrder[i++]);
            else if (c > cPivot)
                std::swap(pOrder[i], pOrder[--nMore]);
            else
                ++i;
        }

        struct Part
        {
            size_t* pStart;
            size_t nCount;
            size_t nDepth;
        };
        // Names that end at this byte are equal; nothing is left to sort among them.
        Part parts[3] = { { pOrder, nLess, nDepth },
                          { pOrder + nLess, cPivot != 0 ? nMore - nLess : 0, nDepth + 1 },
                          { pOrder + nMore, nCount - nMore, nDepth } };
        std::sort(parts, parts + 3, [](const Part& left, const Part& right) { return left.nCount < right.nCount; });
        Sort_By_Name(parts[0].pStart, parts[0].nCount, pLines, parts[0].nDepth);
        Sort_By_Name(parts[1].pStart, parts[1].nCount, pLines, parts[1].nDepth);
        pOrder = parts[2].pStart;
        nCount = parts[2].nCount;
        nDepth = parts[2].nDepth;
    }
}

// Fills the empty vector with the lines as one Sorted_Add per line, in file
// order, would leave it: ascending names, the first of equal names kept, and
// the capacity that growth by nGrowBy would have reached. The lines are
// sorted once instead, so that each record is copied only once.
void Fill_Vector(FileEntryVector* pVector, ListLine* pLines, size_t nLines, const char* szDirectory)
{
    if (nLines == 0)
        return;
    // Line numbers in name order, equal names in file order.
    size_t* pOrder = static_cast<size_t*>(malloc(nLines * sizeof(size_t)));
    if (!pOrder)
        return;
    for (size_t i = 0; i < nLines; ++i)
        pOrder[i] = i;
    Sort_By_Name(pOrder, nLines, pLines, 0);
    for (size_t i = 0; i < nLines;)
    {
        size_t nEnd = i + 1;
        while (nEnd < nLines && Compare_Names(pLines[pOrder[i]].szName, pLines[pOrder[nEnd]].szName) == 0)
            ++nEnd;
        std::sort(pOrder + i, pOrder + nEnd);
        pLines[pOrder[i]].bFirst = true;
        i = nEnd;
    }

    // Growth happens before a repeated name is refused, so it is counted for
    // every line that meets full storage.
    int nCapacity = 0;
    int nUsed = 0;
    bool bGrows = pVector->nGrowBy > 0;
    for (size_t i = 0; i < nLines && bGrows; ++i)
    {
        if (nUsed >= nCapacity)
        {
            if (pVector->nGrowBy > INT_MAX - nCapacity)
                break;
            nCapacity += pVector->nGrowBy;
        }
        if (pLines[i].bFirst || !pVector->bNoDuplicates)
            ++nUsed;
    }

    if (nCapacity > 0 && pVector->Resize(nCapacity))
    {
        int nStored = 0;
        for (size_t i = 0; i < nLines && nStored < nUsed; ++i)
        {
            const ListLine& line = pLines[pOrder[i]];
            if (!line.bFirst && pVector->bNoDuplicates)
                continue;
            FileEntry& entry = pVector->pEntries[nStored++];
            memset(&entry, 0, sizeof(entry));
            Copy_Text(entry.szDirectory, sizeof(entry.szDirectory), szDirectory);
            Copy_Text(entry.szFileName, sizeof(entry.szFileName), line.szName);
        }
        pVector->nUsed = nStored;
    }
    free(pOrder);
}

} // namespace

void Parse_Uninstall_List(FileEntryVector* pVector, char* pData, size_t nSize, const char* szDirectory)
{
    size_t nMaxLines = Count_Line_Ends(pData, nSize);
    ListLine* pLines = nullptr;
    if (nMaxLines > 0 && nMaxLines <= SIZE_MAX / sizeof(ListLine))
        pLines = static_cast<ListLine*>(malloc(nMaxLines * sizeof(ListLine)));
    if (!pLines)
        return;
    size_t nLines = Split_Lines(pData, nSize, szDirectory, pLines);
    Fill_Vector(pVector, pLines, nLines, szDirectory);
    free(pLines);
}

bool Is_Device_Name(const char* szName)
{
    const char* pLast = szName;
    for (const char* p = szName; *p != '\0'; p = Next_Character(p))
        if (*p == '\\' || *p == '/')
            pLast = p + 1;
    // The name before its first dot, trailing blanks aside: COM1.txt and
    // "NUL .x" open the device too.
    size_t nLength = strcspn(pLast, ".:");
    while (nLength > 0 && pLast[nLength - 1] == ' ')
        --nLength;
    return Is_Device_Base(pLast, nLength);
}
