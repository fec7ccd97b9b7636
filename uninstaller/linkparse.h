// The parse of a shell link's (.lnk file's) bytes: where it points.
#ifndef SWEEPNET_LINKPARSE_H
#define SWEEPNET_LINKPARSE_H

#include <stddef.h>

#include "paths.h"

// The target that the nSize bytes at pData name, as a shell link's
// LinkInfo records it: its local base path and common path suffix, or the
// share's name and that suffix, in the ANSI code page, into szTarget.
// False, with szTarget empty, for bytes that are no shell link, a link
// without LinkInfo (or with none of those paths), any field that runs past
// the bytes or its structure, and a target that does not fit.
bool Parse_Shortcut_Target(const unsigned char* pData, size_t nSize, char (&szTarget)[PATH_SIZE]);

#endif
