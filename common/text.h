// Bounded text operations. Each reports whether the whole text fitted, so a
// caller that needs a complete path or name can skip its step instead of
// acting on a cut one.
#ifndef SWEEPNET_TEXT_H
#define SWEEPNET_TEXT_H

#include <stddef.h>

// Copies szSource into szTarget (cchTarget characters with the terminator).
// When it does not fit, szTarget is left empty and false is returned.
bool Copy_Text(char* szTarget, size_t cchTarget, const char* szSource);

// Appends szSource to the text in szTarget. When the result does not fit,
// szTarget is left as it was and false is returned.
bool Append_Text(char* szTarget, size_t cchTarget, const char* szSource);

// printf-style formatting into szTarget. Always terminated; false when the
// result had to be cut.
bool Format_Text(char* szTarget, size_t cchTarget, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));

#endif
