// Splitting and joining paths, under code pages 1252 and 932, against the
// rules of the four parts; a join of a split must give the path back.
#include "fuzz_support.h"
#include "paths.h"

namespace {

// The first byte of the input chooses the code page, which of the split's
// outputs are asked for, and with the second byte the size of the join's
// buffer; the rest is the path, or the parts of a join apart by 0x01.
enum
{
    FLAG_DOUBLE_BYTE = 0x01,
    FLAG_NO_DRIVE = 0x02,
    FLAG_NO_DIR = 0x04,
    FLAG_NO_NAME = 0x08,
    FLAG_NO_EXT = 0x10,
    FLAG_LARGE_BUFFER = 0x20
};

const size_t PART_LIMIT = PATH_PART_SIZE - 1;

bool Is_Separator(char c)
{
    return c == '\\' || c == '/';
}

struct Parts
{
    bool bFits = false;
    std::string sDrive, sDir, sName, sExt;
};

// The drive is the first two characters when the second is a colon; the
// directory runs to the last separator; the name to the last dot after it.
// A part asked for (nFlags) that is longer than 255 characters leaves all
// empty; a part not asked for need not fit.
Parts Expected_Split(const std::string& sPath, unsigned nFlags)
{
    Parts parts;
    size_t nDrive = 0;
    if (sPath.size() >= 2 && !IsDBCSLeadByte(static_cast<BYTE>(sPath[0])) && sPath[1] == ':')
        nDrive = 2;
    std::string sRest = sPath.substr(nDrive);
    size_t nName = 0;
    size_t nDot = std::string::npos;
    for (size_t nStart : Character_Starts(sRest))
    {
        bool bSingle = !IsDBCSLeadByte(static_cast<BYTE>(sRest[nStart]));
        if (bSingle && Is_Separator(sRest[nStart]))
        {
            nName = nStart + 1;
            nDot = std::string::npos;
        }
        else if (bSingle && sRest[nStart] == '.')
            nDot = nStart;
    }
    size_t nExt = nDot == std::string::npos ? sRest.size() : nDot;
    parts.sDrive = sPath.substr(0, nDrive);
    parts.sDir = sRest.substr(0, nName);
    parts.sName = sRest.substr(nName, nExt - nName);
    parts.sExt = sRest.substr(nExt);
    parts.bFits = ((nFlags & FLAG_NO_DIR) || parts.sDir.size() <= PART_LIMIT)
               && ((nFlags & FLAG_NO_NAME) || parts.sName.size() <= PART_LIMIT)
               && ((nFlags & FLAG_NO_EXT) || parts.sExt.size() <= PART_LIMIT);
    if (!parts.bFits)
        parts = Parts();
    return parts;
}

// The drive letter and a colon, the directory with a backslash after it
// unless it ends with a separator, the name, and the extension with a dot
// before it unless it begins with one.
std::string Expected_Join(const std::string& sDrive, const std::string& sDir, const std::string& sName,
                          const std::string& sExt)
{
    std::string sPath;
    if (!sDrive.empty())
        sPath += std::string(1, sDrive[0]) + ":";
    if (!sDir.empty())
    {
        sPath += sDir;
        if (!Last_Character_Is(sDir, '\\') && !Last_Character_Is(sDir, '/'))
            sPath += "\\";
    }
    sPath += sName;
    if (!sExt.empty())
    {
        if (sExt[0] != '.')
            sPath += ".";
        sPath += sExt;
    }
    return sPath;
}

std::string Text_In(const std::unique_ptr<char[]>& buffer, size_t cchBuffer, const char* szWhat)
{
    size_t nLength = strnlen(buffer.get(), cchBuffer);
    CHECK(nLength < cchBuffer, "%s has no terminator within its %zu characters", szWhat, cchBuffer);
    return std::string(buffer.get(), nLength);
}

void Check_Split(const std::string& sPath, unsigned nFlags, Parts* pSplit)
{
    std::unique_ptr<char[]> drive = Exact_Buffer(PATH_DRIVE_SIZE);
    std::unique_ptr<char[]> dir = Exact_Buffer(PATH_PART_SIZE);
    std::unique_ptr<char[]> name = Exact_Buffer(PATH_PART_SIZE);
    std::unique_ptr<char[]> ext = Exact_Buffer(PATH_PART_SIZE);
    Parts expected = Expected_Split(sPath, 0);

    bool bFits = Split_Path(sPath.c_str(), drive.get(), dir.get(), name.get(), ext.get());
    Parts split;
    split.bFits = bFits;
    split.sDrive = Text_In(drive, PATH_DRIVE_SIZE, "the drive");
    split.sDir = Text_In(dir, PATH_PART_SIZE, "the directory");
    split.sName = Text_In(name, PATH_PART_SIZE, "the name");
    split.sExt = Text_In(ext, PATH_PART_SIZE, "the extension");
    CHECK(bFits == expected.bFits, "\"%s\": Split_Path gave %d", sPath.c_str(), bFits);
    CHECK(split.sDrive == expected.sDrive && split.sDir == expected.sDir && split.sName == expected.sName
              && split.sExt == expected.sExt,
          "\"%s\" split into \"%s\" \"%s\" \"%s\" \"%s\", expected \"%s\" \"%s\" \"%s\" \"%s\"", sPath.c_str(),
          split.sDrive.c_str(), split.sDir.c_str(), split.sName.c_str(), split.sExt.c_str(),
          expected.sDrive.c_str(), expected.sDir.c_str(), expected.sName.c_str(), expected.sExt.c_str());
    if (bFits)
    {
        // The parts are the path cut at character boundaries.
        CHECK(split.sDrive + split.sDir + split.sName + split.sExt == sPath, "the parts of \"%s\" are not the path",
              sPath.c_str());
        size_t nCut = split.sDrive.size();
        CHECK(Is_Character_Start(sPath, nCut), "the drive of \"%s\" splits a character", sPath.c_str());
        nCut += split.sDir.size();
        CHECK(Is_Character_Start(sPath, nCut), "the directory of \"%s\" splits a character", sPath.c_str());
        nCut += split.sName.size();
        CHECK(Is_Character_Start(sPath, nCut), "the name of \"%s\" splits a character", sPath.c_str());
    }
    else
        CHECK(split.sDrive.empty() && split.sDir.empty() && split.sName.empty() && split.sExt.empty(),
              "\"%s\" did not fit, yet a part is set", sPath.c_str());

    // With outputs left out, only the parts asked for must fit.
    Parts some = Expected_Split(sPath, nFlags);
    bool bSome = Split_Path(sPath.c_str(), (nFlags & FLAG_NO_DRIVE) ? nullptr : drive.get(),
                            (nFlags & FLAG_NO_DIR) ? nullptr : dir.get(), (nFlags & FLAG_NO_NAME) ? nullptr : name.get(),
                            (nFlags & FLAG_NO_EXT) ? nullptr : ext.get());
    CHECK(bSome == some.bFits, "\"%s\": Split_Path with outputs left out gave %d", sPath.c_str(), bSome);
    CHECK((nFlags & FLAG_NO_DRIVE) || Text_In(drive, PATH_DRIVE_SIZE, "the drive") == some.sDrive, "drive differs");
    CHECK((nFlags & FLAG_NO_DIR) || Text_In(dir, PATH_PART_SIZE, "the directory") == some.sDir, "directory differs");
    CHECK((nFlags & FLAG_NO_NAME) || Text_In(name, PATH_PART_SIZE, "the name") == some.sName, "name differs");
    CHECK((nFlags & FLAG_NO_EXT) || Text_In(ext, PATH_PART_SIZE, "the extension") == some.sExt, "extension differs");
    *pSplit = split;
}

void Check_Join(const std::string& sDrive, const std::string& sDir, const std::string& sName,
                const std::string& sExt, size_t cchPath)
{
    std::unique_ptr<char[]> path = Exact_Buffer(cchPath);
    std::string sExpected = Expected_Join(sDrive, sDir, sName, sExt);
    bool bFits = Make_Path(path.get(), cchPath, sDrive.c_str(), sDir.c_str(), sName.c_str(), sExt.c_str());
    CHECK(bFits == (cchPath > 0 && sExpected.size() < cchPath), "Make_Path into %zu gave %d for \"%s\"", cchPath,
          bFits, sExpected.c_str());
    if (cchPath == 0)
        return;
    std::string sPath = Text_In(path, cchPath, "the joined path");
    CHECK(sPath == (bFits ? sExpected : std::string()), "joined \"%s\", expected \"%s\"", sPath.c_str(),
          bFits ? sExpected.c_str() : "");
}

void Check_Backslash_Helpers(const std::string& sPath)
{
    std::vector<size_t> starts = Character_Starts(sPath);
    const char* pLast = Last_Character(sPath.c_str());
    if (starts.empty())
        CHECK(pLast == nullptr, "Last_Character of an empty text");
    else
        CHECK(pLast == sPath.c_str() + starts.back(), "Last_Character of \"%s\" at %td, expected %zu", sPath.c_str(),
              pLast ? pLast - sPath.c_str() : -1, starts.back());
    CHECK(Ends_With_Backslash(sPath.c_str()) == Last_Character_Is(sPath, '\\'), "Ends_With_Backslash of \"%s\"",
          sPath.c_str());

    size_t nCut = std::string::npos;
    for (size_t nStart : starts)
        if (sPath[nStart] == '\\')
            nCut = nStart;
    std::unique_ptr<char[]> cut = Exact_Buffer(sPath.size() + 1);
    memcpy(cut.get(), sPath.c_str(), sPath.size() + 1);
    bool bCut = Cut_At_Last_Backslash(cut.get());
    CHECK(bCut == (nCut != std::string::npos), "Cut_At_Last_Backslash of \"%s\" gave %d", sPath.c_str(), bCut);
    std::string sCut = Text_In(cut, sPath.size() + 1, "the cut path");
    CHECK(sCut == (bCut ? sPath.substr(0, nCut) : sPath), "\"%s\" cut to \"%s\"", sPath.c_str(), sCut.c_str());
}

// The drive and the directory of the split that asks for nothing else.
void Check_Directory_Of(const std::string& sPath, size_t cchTarget)
{
    std::unique_ptr<char[]> target = Exact_Buffer(cchTarget);
    Parts split = Expected_Split(sPath, FLAG_NO_NAME | FLAG_NO_EXT);
    std::string sExpected = split.sDrive + split.sDir;
    bool bFits = Directory_Of(sPath.c_str(), target.get(), cchTarget);
    CHECK(bFits == (split.bFits && sExpected.size() < cchTarget), "Directory_Of \"%s\" into %zu gave %d",
          sPath.c_str(), cchTarget, bFits);
    if (cchTarget == 0)
        return;
    std::string sTarget = Text_In(target, cchTarget, "the directory");
    CHECK(sTarget == (bFits ? sExpected : std::string()), "Directory_Of \"%s\" is \"%s\"", sPath.c_str(),
          sTarget.c_str());
}

// Use_Backslashes: every slash that is a character of its own becomes a
// backslash; trail bytes and everything else stay.
void Check_Use_Backslashes(const std::string& sPath)
{
    std::string sExpected = sPath;
    for (size_t nStart : Character_Starts(sPath))
        if (sPath[nStart] == '/' && Is_Character_Start(sPath, nStart + 1))
            sExpected[nStart] = '\\';
    std::unique_ptr<char[]> text = Exact_Buffer(sPath.size() + 1);
    memcpy(text.get(), sPath.c_str(), sPath.size() + 1);
    Use_Backslashes(text.get());
    CHECK(std::string(text.get(), sPath.size()) == sExpected && text[sPath.size()] == '\0',
          "Use_Backslashes(\"%s\") = \"%s\"", sPath.c_str(), text.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    unsigned nFlags = pData[0];
    size_t cchSmall = pData[1] + ((nFlags & FLAG_LARGE_BUFFER) ? 200 : 0);
    Use_Code_Page(nFlags & FLAG_DOUBLE_BYTE);
    std::string sText = Text_Of(pData + 2, nSize - 2);

    std::vector<std::string> pieces = Pieces_Of(sText);
    if (pieces.size() == 1)
    {
        const std::string& sPath = sText;
        Parts split;
        Check_Split(sPath, nFlags, &split);
        if (split.bFits)
        {
            // The join of the split is the path itself, whenever it fits.
            std::unique_ptr<char[]> joined = Exact_Buffer(PATH_SIZE);
            bool bJoined = Make_Path(joined.get(), PATH_SIZE, split.sDrive.c_str(), split.sDir.c_str(),
                                     split.sName.c_str(), split.sExt.c_str());
            CHECK(bJoined == (sPath.size() < PATH_SIZE), "the join of the split of \"%s\" gave %d", sPath.c_str(),
                  bJoined);
            CHECK(!bJoined || Text_In(joined, PATH_SIZE, "the join") == sPath,
                  "the join of the split of \"%s\" is \"%s\"", sPath.c_str(), joined.get());
            Check_Join(split.sDrive, split.sDir, split.sName, split.sExt, cchSmall);
        }
        Check_Backslash_Helpers(sPath);
        Check_Use_Backslashes(sPath);
        Check_Directory_Of(sPath, PATH_SIZE);
        Check_Directory_Of(sPath, cchSmall);
    }
    else
    {
        pieces.resize(4);
        Check_Join(pieces[0], pieces[1], pieces[2], pieces[3], PATH_SIZE);
        Check_Join(pieces[0], pieces[1], pieces[2], pieces[3], cchSmall);
    }
    return 0;
}
