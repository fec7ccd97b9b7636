/*
 * Turns string resource numbers into message boxes without an owner window. Texts pass through
 * Load_Text into fixed buffers, are filled by Format_Text where a name belongs in them, and then
 * go to MessageBoxA.
 */
#include "msgbox.h"

#include "program.h"
#include "text.h"

int Load_Text(HINSTANCE hInstance, UINT idText, char (&szText)[TEXT_SIZE])
{
    int nLength = LoadStringA(hInstance, idText, szText, sizeof(szText));
    if (nLength <= 0)
    {
        // Callers ignore the returned length and use the buffer at once, so it must hold a
        // terminated text even after a failed load.
        szText[0] = '\0';
        nLength = 0;
    }
    return nLength;
}

void Load_Caption(HINSTANCE hInstance, UINT idCaption, char (&szCaption)[TEXT_SIZE])
{
    Load_Text(hInstance, idCaption, szCaption);
    if (Program.idsCaptionName == 0)
        return;
    char szName[TEXT_SIZE];
    char szFilled[TEXT_SIZE];
    Load_Text(hInstance, Program.idsCaptionName, szName);
    // The caption is itself the format here, so the result needs a buffer of its own before it is
    // copied back.
    Format_Text(szFilled, sizeof(szFilled), szCaption, szName);
    Copy_Text(szCaption, sizeof(szCaption), szFilled);
}

// The formats are the program's own string resources; outside text only
// ever fills their %s. A text too long for its buffer is shown cut.
void Show_Message_Box(HINSTANCE hInstance, UINT idCaption, UINT idText, const char* szArgument)
{
    char szCaption[TEXT_SIZE];
    char szFormat[TEXT_SIZE];
    char szText[TEXT_SIZE];
    Load_Text(hInstance, idCaption, szCaption);
    Load_Text(hInstance, idText, szFormat);
    // Without an argument the text is copied, not formatted, so a %s in it never looks for a
    // missing argument.
    if (szArgument && szArgument[0] != '\0')
        Format_Text(szText, sizeof(szText), szFormat, szArgument);
    else
        Copy_Text(szText, sizeof(szText), szFormat);
    MessageBoxA(nullptr, szText, szCaption, MB_OK);
}

int Show_Not_Found_Box(HINSTANCE hInstance, const char* szName)
{
    char szFormat[TEXT_SIZE];
    char szText[NOT_FOUND_TEXT_SIZE];
    char szCaption[TEXT_SIZE];
    Load_Text(hInstance, Program.idsNotFoundText, szFormat);
    Format_Text(szText, sizeof(szText), szFormat, szName ? szName : "");
    Load_Caption(hInstance, Program.idsNotFoundCaption, szCaption);
    return MessageBoxA(nullptr, szText, szCaption, MB_OK);
}
