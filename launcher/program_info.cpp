// What makes the shared start-up kit the launcher's.
#include "program.h"

#include "mainwindow.h"
#include "resource_ids.h"

const ProgramInfo Program = {
    MAKEINTRESOURCEA(IDI_LAUNCHER),
    IDS_LAUNCH_VERSION_CHECK,   // the gate's caption
    IDS_LAUNCH_WRONG_VERSION,   // and text
    IDS_LAUNCH_CAPTION,         // "%s Uninstall Program"
    IDS_COULD_NOT_FIND,
    IDS_LAUNCH_CAPTION_NAME,    // what fills the caption's %s
    IDS_LAUNCH_ERROR,           // the argument table's failure
    IDS_LAUNCH_NO_ARGS,
    true,                       // a running launcher's box is brought back to the user
    nullptr,                    // the uninstaller it starts holds the component's
};

HINSTANCE AppInstance = nullptr;

char AppName[100] = "Sweepnet Launcher";
