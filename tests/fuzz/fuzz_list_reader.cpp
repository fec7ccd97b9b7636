// The uninstall list's parse, on any bytes, against the vector that one
// Sorted_Add per line with a growth step of 1 builds, and against the set
// of the lines' names; lines that name a device are no entries.
#include <set>

#include "fileentry.h"
#include "fuzz_support.h"
#include "listparse.h"

namespace {

const char DIRECTORY[] = "C:\\Program Files\\Kelvarin\\Quilan\\";
const size_t LINE_LIMIT = sizeof(FileEntry::szFileName) - 1;

// The lines as the list defines them: the data ends at its first NUL; each
// line is ended by a CR, and the byte after the CR is passed over; a run
// that no CR ends is not a line.
std::vector<std::string> Lines_Of(const std::string& sData)
{
    std::vector<std::string> lines;
    size_t nPos = 0;
    for (;;)
    {
        size_t nCr = sData.find('\r', nPos);
        if (nCr == std::string::npos)
            return lines;
        lines.push_back(sData.substr(nPos, nCr - nPos));
        nPos = nCr + 2;
        if (nPos >= sData.size())
            return lines;
    }
}

// A line whose last component, before its first dot or colon and without
// trailing blanks, is a device name in any letter case is no entry (under
// code page 1252, where every byte is a character).
bool Names_Device(const std::string& sLine)
{
    static const std::set<std::string> Devices = {
        "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
        "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    size_t nSeparator = sLine.find_last_of("\\/");
    std::string sBase = sLine.substr(nSeparator == std::string::npos ? 0 : nSeparator + 1);
    sBase = sBase.substr(0, sBase.find_first_of(".:"));
    while (!sBase.empty() && sBase.back() == ' ')
        sBase.pop_back();
    for (char& c : sBase)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return Devices.count(sBase) != 0;
}

void Check_Same_Vector(const FileEntryVector& filled, const FileEntryVector& expected)
{
    CHECK(filled.nUsed == expected.nUsed, "nUsed %d, one Sorted_Add per line gives %d", filled.nUsed, expected.nUsed);
    CHECK(filled.nCapacity == expected.nCapacity, "nCapacity %d, one Sorted_Add per line gives %d",
          filled.nCapacity, expected.nCapacity);
    for (int i = 0; i < filled.nUsed; ++i)
        CHECK(memcmp(&filled.pEntries[i], &expected.pEntries[i], sizeof(FileEntry)) == 0,
              "record %d: \"%.300s\", one Sorted_Add per line gives \"%.300s\"", i,
              filled.pEntries[i].szFileName, expected.pEntries[i].szFileName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The parse writes into the data; a copy of exactly its size, so that a
    // read or write past its end is seen.
    std::unique_ptr<char[]> data = Exact_Buffer(nSize);
    memcpy(data.get(), pData, nSize);

    FileEntryVector filled;
    filled.nGrowBy = 1;
    Parse_Uninstall_List(&filled, data.get(), nSize, DIRECTORY);

    std::string sData = Text_Of(pData, nSize);
    FileEntryVector expected;
    expected.nGrowBy = 1;
    std::set<std::string> names;
    for (const std::string& sLine : Lines_Of(sData))
    {
        if (sLine.size() > LINE_LIMIT || Names_Device(sLine))
            continue;
        FileEntry entry;
        memset(&entry, 0, sizeof(entry));
        memcpy(entry.szDirectory, DIRECTORY, sizeof(DIRECTORY));
        memcpy(entry.szFileName, sLine.data(), sLine.size());
        expected.Sorted_Add(entry);
        names.insert(sLine);
    }
    Check_Same_Vector(filled, expected);

    // Ascending and without repeats, each name whole: the set of the lines
    // that fit, in byte order.
    CHECK(filled.nUsed == static_cast<int>(names.size()), "%d records for %zu distinct lines",
          filled.nUsed, names.size());
    int i = 0;
    for (const std::string& sName : names)
    {
        const FileEntry& entry = filled.pEntries[i];
        size_t nLength = strnlen(entry.szFileName, sizeof(entry.szFileName));
        CHECK(nLength <= LINE_LIMIT, "record %d has no terminator within its name", i);
        CHECK(std::string(entry.szFileName, nLength) == sName, "record %d is \"%s\", expected \"%s\"", i,
              entry.szFileName, sName.c_str());
        CHECK(strcmp(entry.szDirectory, DIRECTORY) == 0, "record %d has the directory \"%.260s\"", i,
              entry.szDirectory);
        CHECK(entry.dwReserved1 == 0 && entry.dwReserved2 == 0, "record %d has reserved fields set", i);
        ++i;
    }
    return 0;
}
