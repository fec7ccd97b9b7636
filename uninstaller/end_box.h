// The box that ends a run which removed what it could: plain success only
// when nothing that the run was to remove stays; else the folder where the
// first of it is.
#ifndef SWEEPNET_END_BOX_H
#define SWEEPNET_END_BOX_H

#include <windows.h>

#include <stddef.h>

// Whether something of the component stays in the component directory
// after its removal: the directory itself, when it was removed as a tree;
// when it is shared (DestinationShared, removed file by file), a listed
// file or the list itself (bListedGone false, from Remove_Program_Files).
bool Component_Directory_Left(bool bListedGone);

// The text of the end box into szText (cchText characters): "%s
// uninstalled." with the component's name when both texts are empty, else
// text 130 naming the first of them, the component directory before the
// link level, as a full path. False when a text cannot be loaded or does
// not fit.
bool End_Box_Text(HINSTANCE hInstance, const char* szComponentLeft, const char* szLinkLeft, char* szText,
                  size_t cchText);

// Shows that box under the uninstaller's caption, with OK only.
void Show_End_Box(HINSTANCE hInstance, const char* szComponentLeft, const char* szLinkLeft);

#endif
