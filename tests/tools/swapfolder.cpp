// swapfolder: puts a link in a folder's place while a program that is about
// to empty it waits (a scenario's "run" answer to the confirmation):
//
//   swapfolder.exe FOLDER ASIDE TARGET
//
// renames FOLDER to ASIDE and makes FOLDER a link to TARGET (Swap_For_Link).
// Exit code 0 when both were done, 1 when not, 2 for wrong arguments.
#include <stdio.h>

#include "files.h"

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: swapfolder FOLDER ASIDE TARGET\n");
        return 2;
    }
    if (!Swap_For_Link(argv[1], argv[2], argv[3]))
    {
        fprintf(stderr, "swapfolder: %s could not be swapped for a link to %s (error %lu)\n", argv[1], argv[3],
                static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    return 0;
}
