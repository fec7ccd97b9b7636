// The small text helpers: the link folder's depth, one trailing backslash
// added or taken away, the version text and the bounded copy, append and
// format, under code pages 1252 and 932; each result within its buffer and
// as the rules give it, and the documented examples at start-up.
#include "fuzz_support.h"
#include "paths.h"
#include "regfncs.h"
#include "text.h"
#include "version_report.h"

namespace {

// The first byte chooses the code page, whether the link folder is built
// around the Programs folder, and the range of the buffer size in the sixth
// byte; bytes 2 to 5 are the version number; the rest are texts apart by
// 0x01: the Programs folder, the link folder's head and tail, a source and
// the text already in a target.
enum
{
    FLAG_DOUBLE_BYTE = 0x01,
    FLAG_LINK_AROUND = 0x02,
    FLAG_LARGE_BUFFER = 0x04,
    FLAG_UNTERMINATED = 0x08
};

const char PROGRAMS[] = "C:\\WINDOWS\\Start Menu\\Programs";

struct DepthCase
{
    const char* szProgramsFolder;
    const char* szLinkDir;
    unsigned nDepth;
};

const DepthCase depthCases[] = {
    { PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A", 1 },
    { PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A\\B", 1 },
    { PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C", 2 },
    { PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C\\D", 3 },
    { PROGRAMS, "D:\\Links\\A", 1 },
    { "", "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C", 1 },
    { PROGRAMS, PROGRAMS, 1 },
    { PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\..\\..\\..\\..\\..\\windows\\system32\\drivers\\etc", 1 },
    { PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A\\..\\B\\.\\C\\D", 2 },
    { "C:\\WINDOWS\\Start Menu\\X\\..\\Programs", "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C", 2 },
};

struct DotsCase
{
    const char* szPath;
    const char* szResolved;
};

const DotsCase dotsCases[] = {
    { "C:\\A\\..\\B", "C:\\B" },
    { "C:\\..\\..\\B", "C:\\B" },
    { "C:\\A\\.\\B\\", "C:\\A\\B\\" },
    { "C:\\A\\\\B\\..", "C:\\A\\\\" },
    { "\\\\server\\share\\..\\A", "\\\\server\\share\\A" },
    { "..\\A\\..\\..\\B", "..\\..\\B" },
    { "C:..\\A", "C:..\\A" },
    { "\\A\\..\\..", "\\" },
};

struct VersionCase
{
    DWORD dwValue;
    const char* szText;
};

const VersionCase versionCases[] = {
    { 0x00010003, "1.3" },   { 0x0002000A, "2.10" },  { 0x00010000, "1.0" },         { 0x00000005, "0.5" },
    { 0x12345678, "4660.22136" }, { 0xFFFFFFFF, "65535.65535" }, { 0, "" },
};

// "%08x", its first and its last four digits read back as hexadecimal
// numbers and written in decimal, joined by a point; 0 gives nothing.
std::string Expected_Version(DWORD dwValue)
{
    if (dwValue == 0)
        return std::string();
    char szHex[16];
    snprintf(szHex, sizeof(szHex), "%08x", static_cast<unsigned>(dwValue));
    std::string sHex(szHex);
    unsigned long nMajor = strtoul(sHex.substr(0, 4).c_str(), nullptr, 16);
    unsigned long nMinor = strtoul(sHex.substr(4, 4).c_str(), nullptr, 16);
    return std::to_string(nMajor) + "." + std::to_string(nMinor);
}

// True when the character at nStart is the single byte c.
bool Is_Single(const std::string& sText, const std::vector<size_t>& starts, size_t nIndex, char c)
{
    size_t nStart = starts[nIndex];
    size_t nNext = nIndex + 1 < starts.size() ? starts[nIndex + 1] : sText.size();
    return nNext == nStart + 1 && sText[nStart] == c;
}

// The part of a text that ".." never takes away, and whether a ".." with
// nothing before it goes (a root) or stays (a relative text).
size_t Expected_Root(const std::string& sText, bool* pbAbsolute)
{
    std::vector<size_t> starts = Character_Starts(sText);
    *pbAbsolute = true;
    if (starts.size() >= 2 && starts[1] == 1 && sText[1] == ':')
    {
        if (sText.size() > 2 && sText[2] == '\\')
            return 3;
        *pbAbsolute = false;
        return 2;
    }
    if (starts.size() >= 2 && Is_Single(sText, starts, 0, '\\') && Is_Single(sText, starts, 1, '\\'))
    {
        // \\server\share and the separator after it
        size_t nIndex = 2;
        for (int nPart = 0; nPart < 2 && nIndex < starts.size(); ++nPart)
        {
            while (nIndex < starts.size() && !Is_Single(sText, starts, nIndex, '\\'))
                ++nIndex;
            if (nIndex < starts.size())
                ++nIndex;
        }
        return nIndex < starts.size() ? starts[nIndex] : sText.size();
    }
    if (!starts.empty() && Is_Single(sText, starts, 0, '\\'))
        return 1;
    *pbAbsolute = false;
    return 0;
}

// The text with its "." and ".." components resolved: a "." goes, a ".."
// takes the last named component (and what follows it) away, goes at a
// root and stays in a relative text when there is none.
std::string Expected_Resolved(const std::string& sText)
{
    bool bAbsolute = true;
    size_t nRoot = Expected_Root(sText, &bAbsolute);
    struct Part
    {
        std::string sName;
        bool bSeparator;
    };
    std::vector<Part> parts;
    std::vector<size_t> starts = Character_Starts(sText);
    Part part = { std::string(), false };
    for (size_t i = 0; i < starts.size(); ++i)
    {
        if (starts[i] < nRoot)
            continue;
        if (Is_Single(sText, starts, i, '\\'))
        {
            part.bSeparator = true;
            parts.push_back(part);
            part = Part{ std::string(), false };
            continue;
        }
        size_t nNext = i + 1 < starts.size() ? starts[i + 1] : sText.size();
        part.sName += sText.substr(starts[i], nNext - starts[i]);
    }
    if (!part.sName.empty())
        parts.push_back(part);

    struct Kept
    {
        std::string sText;
        bool bNamed;        // a ".." may take it away
    };
    std::vector<Kept> kept;
    for (const Part& p : parts)
    {
        std::string sWhole = p.sName + (p.bSeparator ? "\\" : "");
        if (p.sName == ".")
            continue;
        if (p.sName == "..")
        {
            size_t nLast = kept.size();
            for (size_t k = 0; k < kept.size(); ++k)
                if (kept[k].bNamed)
                    nLast = k;
            if (nLast < kept.size())
                kept.resize(nLast);
            else if (!bAbsolute)
                kept.push_back(Kept{ sWhole, false });
            continue;
        }
        kept.push_back(Kept{ sWhole, !p.sName.empty() });
    }
    std::string sResolved = sText.substr(0, nRoot);
    for (const Kept& k : kept)
        sResolved += k.sText;
    return sResolved;
}

// A text as Link_Depth counts it: resolved when it fits a path.
std::string Counted_Text(const std::string& sText)
{
    return sText.size() < PATH_SIZE ? Expected_Resolved(sText) : sText;
}

// With both texts resolved, the backslashes after the first occurrence of
// the Programs folder and the one character after it; at least 1.
unsigned Expected_Depth(const std::string& sProgramsText, const std::string& sLinkText)
{
    if (sProgramsText.empty())
        return 1;
    std::string sProgramsFolder = Counted_Text(sProgramsText);
    std::string sLinkDir = Counted_Text(sLinkText);
    if (sProgramsFolder.empty())
        return 1;
    size_t nFound = sLinkDir.find(sProgramsFolder);
    if (nFound == std::string::npos)
        return 1;
    // The one character after it is skipped whole, both bytes of a
    // double-byte one.
    size_t nRemainder = nFound + sProgramsFolder.size();
    if (nRemainder < sLinkDir.size())
        nRemainder += IsDBCSLeadByte(static_cast<BYTE>(sLinkDir[nRemainder])) && nRemainder + 1 < sLinkDir.size() ? 2 : 1;
    std::string sRemainder = sLinkDir.substr(nRemainder);
    unsigned nBackslashes = 0;
    for (size_t nStart : Character_Starts(sRemainder))
        if (sRemainder[nStart] == '\\')
            ++nBackslashes;
    return nBackslashes > 1 ? nBackslashes : 1;
}

std::string Version_Of(DWORD dwValue)
{
    std::unique_ptr<char[]> text = Exact_Buffer(sizeof(VersionText));
    Format_Version(text.get(), sizeof(VersionText), dwValue);
    size_t nLength = strnlen(text.get(), sizeof(VersionText));
    CHECK(nLength < sizeof(VersionText), "the version text of %08x has no terminator", static_cast<unsigned>(dwValue));
    return std::string(text.get(), nLength);
}

void Check_Examples()
{
    for (const DepthCase& c : depthCases)
    {
        Use_Code_Page(false);
        unsigned nDepth = Link_Depth(c.szProgramsFolder, c.szLinkDir);
        CHECK(nDepth == c.nDepth, "Link_Depth(\"%s\", \"%s\") = %u, expected %u", c.szProgramsFolder, c.szLinkDir,
              nDepth, c.nDepth);
        CHECK(Expected_Depth(c.szProgramsFolder, c.szLinkDir) == c.nDepth, "the depth rule misreads \"%s\"",
              c.szLinkDir);
    }
    for (const DotsCase& c : dotsCases)
    {
        Use_Code_Page(false);
        char szResolved[PATH_SIZE];
        CHECK(Resolve_Dots(c.szPath, szResolved) && strcmp(szResolved, c.szResolved) == 0,
              "Resolve_Dots(\"%s\") = \"%s\", expected \"%s\"", c.szPath, szResolved, c.szResolved);
        CHECK(Expected_Resolved(c.szPath) == c.szResolved, "the dots rule misreads \"%s\"", c.szPath);
    }
    for (const VersionCase& c : versionCases)
    {
        std::string sText = Version_Of(c.dwValue);
        CHECK(sText == c.szText, "Format_Version(%08x) = \"%s\", expected \"%s\"", static_cast<unsigned>(c.dwValue),
              sText.c_str(), c.szText);
        CHECK(Expected_Version(c.dwValue) == c.szText, "the version rule misreads %08x",
              static_cast<unsigned>(c.dwValue));
    }
}

std::string Path_Text(const std::string& sText)
{
    return sText.substr(0, PATH_SIZE - 1);
}

void Check_Backslashes(const std::string& sText)
{
    std::string sPath = Path_Text(sText);
    std::unique_ptr<char[]> path = Exact_Buffer(PATH_SIZE);
    memcpy(path.get(), sPath.c_str(), sPath.size() + 1);
    std::string sExpected = sPath;
    if (!sPath.empty() && !Last_Character_Is(sPath, '\\') && sPath.size() + 1 < PATH_SIZE)
        sExpected += '\\';
    CHECK(Append_Backslash(path.get()) == path.get(), "Append_Backslash returns another text");
    CHECK(strnlen(path.get(), PATH_SIZE) < PATH_SIZE && path.get() == sExpected,
          "Append_Backslash(\"%s\") = \"%.260s\"", sPath.c_str(), path.get());

    memcpy(path.get(), sPath.c_str(), sPath.size() + 1);
    sExpected = sPath;
    if (Last_Character_Is(sPath, '\\'))
        sExpected.pop_back();
    CHECK(Strip_Backslash(path.get()) == path.get(), "Strip_Backslash returns another text");
    CHECK(path.get() == sExpected, "Strip_Backslash(\"%s\") = \"%s\"", sPath.c_str(), path.get());
}

void Check_Bounded_Texts(const std::string& sSource, const std::string& sTarget, size_t cchTarget,
                         bool bUnterminated)
{
    std::unique_ptr<char[]> target = Exact_Buffer(cchTarget);
    bool bCopied = Copy_Text(target.get(), cchTarget, sSource.c_str());
    CHECK(bCopied == (sSource.size() < cchTarget), "Copy_Text of %zu characters into %zu gave %d", sSource.size(),
          cchTarget, bCopied);
    if (cchTarget > 0)
        CHECK(strnlen(target.get(), cchTarget) < cchTarget
                  && target.get() == (bCopied ? sSource : std::string()),
              "Copy_Text into %zu left \"%.*s\"", cchTarget, static_cast<int>(cchTarget), target.get());

    // The target's text, or all of the buffer without a terminator.
    std::string sBefore = sTarget.substr(0, cchTarget);
    if (!bUnterminated && sBefore.size() == cchTarget && cchTarget > 0)
        sBefore.pop_back();
    target = Exact_Buffer(cchTarget);
    memcpy(target.get(), sBefore.data(), sBefore.size());
    if (sBefore.size() < cchTarget)
        target[sBefore.size()] = '\0';
    std::unique_ptr<char[]> before = Exact_Buffer(cchTarget);
    memcpy(before.get(), target.get(), cchTarget);
    bool bAppended = Append_Text(target.get(), cchTarget, sSource.c_str());
    bool bFits = sBefore.size() < cchTarget && sBefore.size() + sSource.size() < cchTarget;
    CHECK(bAppended == bFits, "Append_Text of %zu characters to %zu in %zu gave %d", sSource.size(), sBefore.size(),
          cchTarget, bAppended);
    if (bAppended)
        CHECK(target.get() == sBefore + sSource, "Append_Text gave \"%s\"", target.get());
    else
        CHECK(memcmp(target.get(), before.get(), cchTarget) == 0, "a refused Append_Text changed its target");

    if (cchTarget == 0)
        return;
    target = Exact_Buffer(cchTarget);
    bool bFormatted = Format_Text(target.get(), cchTarget, "%s", sSource.c_str());
    CHECK(bFormatted == (sSource.size() < cchTarget), "Format_Text of %zu characters into %zu gave %d",
          sSource.size(), cchTarget, bFormatted);
    CHECK(strnlen(target.get(), cchTarget) < cchTarget && target.get() == sSource.substr(0, cchTarget - 1),
          "Format_Text into %zu left \"%.*s\"", cchTarget, static_cast<int>(cchTarget), target.get());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Check_Examples();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 6)
        return 0;
    unsigned nFlags = pData[0];
    Use_Code_Page(nFlags & FLAG_DOUBLE_BYTE);
    DWORD dwValue = static_cast<DWORD>(pData[1]) | static_cast<DWORD>(pData[2]) << 8
                  | static_cast<DWORD>(pData[3]) << 16 | static_cast<DWORD>(pData[4]) << 24;
    size_t cchTarget = pData[5] + ((nFlags & FLAG_LARGE_BUFFER) ? 200 : 0);
    std::vector<std::string> pieces = Pieces_Of(Text_Of(pData + 6, nSize - 6));
    pieces.resize(5);

    std::string sVersion = Version_Of(dwValue);
    CHECK(sVersion == Expected_Version(dwValue), "Format_Version(%08x) = \"%s\"", static_cast<unsigned>(dwValue),
          sVersion.c_str());
    if (cchTarget > 0)
    {
        // Into a buffer of any size: the whole text, or none.
        std::unique_ptr<char[]> small = Exact_Buffer(cchTarget);
        Format_Version(small.get(), cchTarget, dwValue);
        std::string sSmall(small.get(), strnlen(small.get(), cchTarget));
        CHECK(sSmall.size() < cchTarget, "Format_Version into %zu bytes left no terminator", cchTarget);
        CHECK(sSmall == (sVersion.size() < cchTarget ? sVersion : std::string()),
              "Format_Version(%08x) into %zu bytes = \"%s\"", static_cast<unsigned>(dwValue), cchTarget, sSmall.c_str());
    }

    const std::string& sPrograms = pieces[0];
    std::string sLinkDir = (nFlags & FLAG_LINK_AROUND) ? pieces[1] + sPrograms + pieces[2] : pieces[1] + pieces[2];
    unsigned nDepth = Link_Depth(sPrograms.c_str(), sLinkDir.c_str());
    CHECK(nDepth == Expected_Depth(sPrograms, sLinkDir), "Link_Depth(\"%s\", \"%s\") = %u, expected %u",
          sPrograms.c_str(), sLinkDir.c_str(), nDepth, Expected_Depth(sPrograms, sLinkDir));

    std::unique_ptr<char[]> resolved = Exact_Buffer(PATH_SIZE);
    bool bResolved = Resolve_Dots(sLinkDir.c_str(), *reinterpret_cast<char(*)[PATH_SIZE]>(resolved.get()));
    CHECK(bResolved == (sLinkDir.size() < PATH_SIZE), "Resolve_Dots of %zu characters gave %d", sLinkDir.size(),
          bResolved);
    CHECK(strnlen(resolved.get(), PATH_SIZE) < PATH_SIZE
              && resolved.get() == (bResolved ? Expected_Resolved(sLinkDir) : std::string()),
          "Resolve_Dots(\"%s\") = \"%.260s\"", sLinkDir.c_str(), resolved.get());

    Check_Backslashes(sLinkDir);
    Check_Bounded_Texts(pieces[3], pieces[4], cchTarget, nFlags & FLAG_UNTERMINATED);
    return 0;
}
