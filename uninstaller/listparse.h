// The parse of the uninstall list's bytes into the vector of its entries.
#ifndef SWEEPNET_LISTPARSE_H
#define SWEEPNET_LISTPARSE_H

#include <stddef.h>

#include "fileentry.h"

// Adds the lines of the nSize bytes at pData to the empty pVector, as one
// Sorted_Add per line in file order would, each with szDirectory (ending
// with its backslash). The CRs in pData are overwritten.
// Lines whose last component is a device name are left out.
void Parse_Uninstall_List(FileEntryVector* pVector, char* pData, size_t nSize, const char* szDirectory);

// True when the last component of szName is a reserved device name (CON,
// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9), with any extension, in any case.
bool Is_Device_Name(const char* szName);

#endif
