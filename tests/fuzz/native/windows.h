// Stands in for <windows.h> in the native build of the shared text, path,
// list and argument code: the few types and macros that code uses, and the
// lead-byte test of a code page chosen by the caller (1252 or 932), so that
// the sanitizers and the fuzzer can run that code on Linux.
#ifndef SWEEPNET_NATIVE_WINDOWS_H
#define SWEEPNET_NATIVE_WINDOWS_H

#include <stddef.h>
#include <stdint.h>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int BOOL;
typedef unsigned int UINT;
typedef intptr_t INT_PTR;
typedef struct HINSTANCE__* HINSTANCE;
typedef struct HKEY__* HKEY;
typedef DWORD REGSAM;

struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID CLSID;

#define FALSE 0
#define TRUE 1

#define LOWORD(l) ((WORD)((DWORD)(l) & 0xffff))
#define HIWORD(l) ((WORD)((DWORD)(l) >> 16))

inline void* SecureZeroMemory(void* pTarget, size_t nBytes)
{
    volatile BYTE* p = static_cast<volatile BYTE*>(pTarget);
    while (nBytes-- > 0)
        *p++ = 0;
    return pTarget;
}

// The system's ANSI code page as IsDBCSLeadByte sees it; 1252 until set.
inline UINT& Native_Code_Page()
{
    static UINT nCodePage = 1252;
    return nCodePage;
}

// 1252 has no double-byte characters; 932 (Shift JIS) has the lead bytes
// 0x81 to 0x9F and 0xE0 to 0xFC.
inline BOOL IsDBCSLeadByte(BYTE bTestChar)
{
    if (Native_Code_Page() != 932)
        return FALSE;
    return (bTestChar >= 0x81 && bTestChar <= 0x9F) || (bTestChar >= 0xE0 && bTestChar <= 0xFC);
}

#endif
