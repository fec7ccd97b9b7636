// The name of the folder of its own into which the launcher copies the
// uninstaller: "Sweepnet-" and eight hexadecimal digits. The uninstaller
// knows the folder it runs from by it.
#ifndef SWEEPNET_COPY_FOLDER_NAME_H
#define SWEEPNET_COPY_FOLDER_NAME_H

enum
{
    COPY_FOLDER_NAME_SIZE = 18      // "Sweepnet-" and 8 digits, and the terminator
};

// What FindFirstFileA lists such folders by (and more: check each name).
extern const char CopyFolderPattern[];      // "Sweepnet-*"

// The name for nNumber, its digits in capitals.
void Copy_Folder_Name(unsigned long nNumber, char (&szName)[COPY_FOLDER_NAME_SIZE]);

// True when szName has that form, in either case: the prefix and exactly
// eight hexadecimal digits.
bool Is_Copy_Folder_Name(const char* szName);

// True when szPath (a file's full path) lies directly in a folder of that
// name.
bool Is_In_Copy_Folder(const char* szPath);

#endif
