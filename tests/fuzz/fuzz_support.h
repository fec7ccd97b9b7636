// What the fuzz targets share: the failure report, the input as text, and
// the characters of a text in the chosen code page, taken from the same
// lead-byte test as the code under test.
#ifndef SWEEPNET_FUZZ_SUPPORT_H
#define SWEEPNET_FUZZ_SUPPORT_H

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

// Reports what was expected and what came, then aborts, so that libFuzzer
// keeps the input.
[[noreturn]] inline void Fail(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
inline void Fail(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    fputs("oracle: ", stderr);
    vfprintf(stderr, szFormat, args);
    fputc('\n', stderr);
    va_end(args);
    abort();
}

#define CHECK(bCondition, ...) \
    do { if (!(bCondition)) Fail(__VA_ARGS__); } while (0)

// The bytes up to the first NUL, as a program would read them as a text.
inline std::string Text_Of(const uint8_t* pData, size_t nSize)
{
    const char* p = reinterpret_cast<const char*>(pData);
    return std::string(p, strnlen(p, nSize));
}

// Pieces of the input separated by the byte 0x01, so that one input gives
// several texts.
inline std::vector<std::string> Pieces_Of(const std::string& sText)
{
    std::vector<std::string> pieces(1);
    for (char c : sText)
    {
        if (c == '\x01')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

inline void Use_Code_Page(bool bDoubleByte)
{
    Native_Code_Page() = bDoubleByte ? 932 : 1252;
}

// The offsets at which the characters of sText begin: a lead byte with a
// byte after it starts a character of two bytes.
inline std::vector<size_t> Character_Starts(const std::string& sText)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < sText.size(); )
    {
        starts.push_back(i);
        i += IsDBCSLeadByte(static_cast<BYTE>(sText[i])) && i + 1 < sText.size() ? 2 : 1;
    }
    return starts;
}

inline bool Is_Character_Start(const std::string& sText, size_t nOffset)
{
    if (nOffset == sText.size())
        return true;
    for (size_t nStart : Character_Starts(sText))
        if (nStart == nOffset)
            return true;
    return false;
}

// True when the last character of sText is the single byte c.
inline bool Last_Character_Is(const std::string& sText, char c)
{
    std::vector<size_t> starts = Character_Starts(sText);
    return !starts.empty() && starts.back() == sText.size() - 1 && sText.back() == c;
}

// A heap buffer of exactly nSize bytes (at least one), filled with bFill, so
// that AddressSanitizer sees any write past it.
inline std::unique_ptr<char[]> Exact_Buffer(size_t nSize, char bFill = '\x5A')
{
    std::unique_ptr<char[]> buffer(new char[nSize > 0 ? nSize : 1]);
    memset(buffer.get(), bFill, nSize > 0 ? nSize : 1);
    return buffer;
}

#endif
