// What tells the two programs apart inside the shared start-up kit. Each
// program defines Program, AppName and its Process_Arguments.
#ifndef SWEEPNET_PROGRAM_H
#define SWEEPNET_PROGRAM_H

#include <windows.h>

class ArgumentTable;

struct ProgramInfo
{
    const char* szIcon;         // icon group resource
    UINT idsVersionCaption;     // caption and text of the gate's refusal
    UINT idsVersionText;
    UINT idsNotFoundCaption;    // caption and text of Show_Not_Found_Box
    UINT idsNotFoundText;
    UINT idsCaptionName;        // fills the caption's %s; 0 when the caption has none
};

extern const ProgramInfo Program;

// The instance handle given to WinMain; strings, dialogs and icons come from it.
extern HINSTANCE AppInstance;

// The program's argument hook: true when start-up is to go on.
bool Process_Arguments(ArgumentTable* pTable);

#endif
