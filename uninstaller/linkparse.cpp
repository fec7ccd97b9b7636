// A shell link is a fixed header, an optional item list, and a LinkInfo
// structure that records the target's path as it was when the link was
// made: a local base path, or a share's name, and a suffix after it. Every
// offset in it is checked against the bytes read and the structure's own
// size before anything is taken from it.
#include "linkparse.h"

#include <string.h>

#include "text.h"

namespace {

const size_t HEADER_SIZE = 0x4C;
// {00021401-0000-0000-C000-000000000046}, as it lies in the file.
const unsigned char LinkClsid[16] = { 0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 };

const unsigned long HAS_ITEM_LIST = 0x01;
const unsigned long HAS_LINK_INFO = 0x02;
const unsigned long FORCE_NO_LINK_INFO = 0x100;

const unsigned long LOCAL_BASE_PATH = 0x01;
const unsigned long NETWORK_LINK = 0x02;

// LinkInfo's header: size, header size, flags and four offsets.
const size_t LINK_INFO_HEADER_SIZE = 0x1C;
// The network link's: size, flags, net name offset, device name offset, provider.
const size_t NETWORK_HEADER_SIZE = 0x14;

unsigned long Read_Dword(const unsigned char* p)
{
    return static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8
         | static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
}

// A zero-terminated text at nOffset of the nSize bytes at pBlock, whole
// within them.
const char* Text_At(const unsigned char* pBlock, size_t nSize, unsigned long nOffset)
{
    if (nOffset >= nSize)
        return nullptr;
    const char* szText = reinterpret_cast<const char*>(pBlock + nOffset);
    return memchr(szText, '\0', nSize - nOffset) ? szText : nullptr;
}

} // namespace

bool Parse_Shortcut_Target(const unsigned char* pData, size_t nSize, char (&szTarget)[PATH_SIZE])
{
    szTarget[0] = '\0';
    if (!pData || nSize < HEADER_SIZE || Read_Dword(pData) != HEADER_SIZE || memcmp(pData + 4, LinkClsid, 16) != 0)
        return false;
    unsigned long dwFlags = Read_Dword(pData + 0x14);
    if (!(dwFlags & HAS_LINK_INFO) || (dwFlags & FORCE_NO_LINK_INFO))
        return false;

    size_t nAt = HEADER_SIZE;
    if (dwFlags & HAS_ITEM_LIST)
    {
        if (nSize - nAt < 2)
            return false;
        nAt += 2 + (static_cast<size_t>(pData[nAt]) | static_cast<size_t>(pData[nAt + 1]) << 8);
    }
    if (nAt > nSize || nSize - nAt < LINK_INFO_HEADER_SIZE)
        return false;
    const unsigned char* pInfo = pData + nAt;
    unsigned long nInfoSize = Read_Dword(pInfo);
    unsigned long nInfoHeader = Read_Dword(pInfo + 4);
    if (nInfoSize > nSize - nAt || nInfoSize < LINK_INFO_HEADER_SIZE || nInfoHeader < LINK_INFO_HEADER_SIZE
        || nInfoHeader > nInfoSize)
        return false;
    unsigned long dwInfoFlags = Read_Dword(pInfo + 8);
    const char* szSuffix = Text_At(pInfo, nInfoSize, Read_Dword(pInfo + 0x18));
    if (!szSuffix)
        return false;

    if (dwInfoFlags & LOCAL_BASE_PATH)
    {
        const char* szBase = Text_At(pInfo, nInfoSize, Read_Dword(pInfo + 0x10));
        if (!szBase || szBase[0] == '\0')
            return false;
        if (!Copy_Text(szTarget, sizeof(szTarget), szBase) || !Append_Text(szTarget, sizeof(szTarget), szSuffix))
        {
            szTarget[0] = '\0';
            return false;
        }
        return true;
    }
    if (dwInfoFlags & NETWORK_LINK)
    {
        unsigned long nNetwork = Read_Dword(pInfo + 0x14);
        if (nNetwork >= nInfoSize || nInfoSize - nNetwork < NETWORK_HEADER_SIZE)
            return false;
        const unsigned char* pNetwork = pInfo + nNetwork;
        unsigned long nNetworkSize = Read_Dword(pNetwork);
        if (nNetworkSize < NETWORK_HEADER_SIZE || nNetworkSize > nInfoSize - nNetwork)
            return false;
        const char* szShare = Text_At(pNetwork, nNetworkSize, Read_Dword(pNetwork + 8));
        if (!szShare || szShare[0] == '\0')
            return false;
        // The share's name and the suffix, one backslash between them.
        bool bFits = Copy_Text(szTarget, sizeof(szTarget), szShare);
        if (bFits && szSuffix[0] != '\0' && szSuffix[0] != '\\' && !Ends_With_Backslash(szTarget))
            bFits = Append_Text(szTarget, sizeof(szTarget), "\\");
        if (!bFits || !Append_Text(szTarget, sizeof(szTarget), szSuffix))
        {
            szTarget[0] = '\0';
            return false;
        }
        return true;
    }
    return false;
}
