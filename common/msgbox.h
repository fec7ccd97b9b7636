// Message boxes whose caption and text are numbered string resources.
#ifndef SWEEPNET_MSGBOX_H
#define SWEEPNET_MSGBOX_H

#include <windows.h>

enum
{
    TEXT_SIZE = 260,            // every loaded or formatted text
    NOT_FOUND_TEXT_SIZE = 520   // the formatted text of Show_Not_Found_Box
};

// Loads string idText into szText; a string that
// cannot be loaded leaves it empty. Returns the length.
int Load_Text(HINSTANCE hInstance, UINT idText, char (&szText)[TEXT_SIZE]);

// Loads caption idCaption into szCaption; when the
// program names itself in its captions (Program.idsCaptionName), that name
// fills the caption's %s.
void Load_Caption(HINSTANCE hInstance, UINT idCaption, char (&szCaption)[TEXT_SIZE]);

// Shows text idText under caption idCaption. A non-empty szArgument takes
// the place of the text's %s; without one the text is shown as it stands.
void Show_Message_Box(HINSTANCE hInstance, UINT idCaption, UINT idText, const char* szArgument);

// Tells the user that szName was not found; returns MessageBoxA's result.
int Show_Not_Found_Box(HINSTANCE hInstance, const char* szName);

#endif
