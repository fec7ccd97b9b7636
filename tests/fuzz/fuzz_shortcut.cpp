// The shell link parse: any bytes as a .lnk file. Nothing is read past the
// bytes, a target fits its buffer whole, and a target is always two of the
// zero-terminated texts of the input joined (the share's name and the
// suffix with one backslash between them).
#include "fuzz_support.h"
#include "linkparse.h"

namespace {

// The zero-terminated text sText occurs in the input.
bool Holds_Text(const uint8_t* pData, size_t nSize, const std::string& sText)
{
    std::vector<uint8_t> whole(sText.begin(), sText.end());
    whole.push_back(0);
    return std::search(pData, pData + nSize, whole.begin(), whole.end()) != pData + nSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // A copy of the exact size, so that a read past it is caught.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[nSize ? nSize : 1]);
    memcpy(bytes.get(), pData, nSize);
    char szTarget[PATH_SIZE + 1];
    szTarget[PATH_SIZE] = '\x5A';
    bool bRead = Parse_Shortcut_Target(bytes.get(), nSize, *reinterpret_cast<char(*)[PATH_SIZE]>(szTarget));
    CHECK(szTarget[PATH_SIZE] == '\x5A', "written past the target's buffer");
    size_t nLength = strnlen(szTarget, PATH_SIZE);
    CHECK(nLength < PATH_SIZE, "the target is not terminated within its buffer");
    if (!bRead)
    {
        CHECK(nLength == 0, "refused, but the target is \"%s\"", szTarget);
        return 0;
    }
    CHECK(nLength > 0, "read, but the target is empty");
    std::string sTarget(szTarget, nLength);
    bool bJoined = false;
    for (size_t k = 1; k <= nLength && !bJoined; ++k)
    {
        if (!Holds_Text(pData, nSize, sTarget.substr(0, k)))
            continue;
        bJoined = Holds_Text(pData, nSize, sTarget.substr(k))
               || (sTarget[k] == '\\' && k + 1 <= nLength && Holds_Text(pData, nSize, sTarget.substr(k + 1)));
    }
    CHECK(bJoined, "the target \"%s\" is not two texts of the input", szTarget);
    return 0;
}
