/*
 * Makes and recognizes the names of copy folders. Maker and checker share one prefix and digit
 * count, so a name built here passes the check, and Is_In_Copy_Folder puts a file's parent folder
 * through it.
 */
#include "copy_folder_name.h"

#include <string.h>

#include "paths.h"
#include "text.h"

namespace {

const char PREFIX[] = "Sweepnet-";
const size_t PREFIX_LENGTH = sizeof(PREFIX) - 1;
const size_t DIGITS = 8;

bool Is_Hex_Digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

const char CopyFolderPattern[] = "Sweepnet-*";

void Copy_Folder_Name(unsigned long nNumber, char (&szName)[COPY_FOLDER_NAME_SIZE])
{
    // The mask keeps 32 bits, so the digits never exceed eight: 0x1A2B gives "Sweepnet-00001A2B",
    // 17 characters and the terminator.
    Format_Text(szName, sizeof(szName), "%s%08lX", PREFIX, nNumber & 0xFFFFFFFFul);
}

bool Is_Copy_Folder_Name(const char* szName)
{
    if (!szName || strlen(szName) != PREFIX_LENGTH + DIGITS)
        return false;
    if (_strnicmp(szName, PREFIX, PREFIX_LENGTH) != 0)
        return false;
    for (size_t i = PREFIX_LENGTH; i < PREFIX_LENGTH + DIGITS; ++i)
        if (!Is_Hex_Digit(szName[i]))
            return false;
    return true;
}

bool Is_In_Copy_Folder(const char* szPath)
{
    char szFolder[PATH_SIZE];
    if (!szPath || !Copy_Text(szFolder, sizeof(szFolder), szPath) || !Cut_At_Last_Backslash(szFolder))
        return false;
    char szName[PATH_PART_SIZE];
    char szExt[PATH_PART_SIZE];
    // Without the extension test "Sweepnet-00001A2B.old" would pass, its name part alone having
    // the right form.
    return Split_Path(szFolder, nullptr, nullptr, szName, szExt) && szExt[0] == '\0' && Is_Copy_Folder_Name(szName);
}
