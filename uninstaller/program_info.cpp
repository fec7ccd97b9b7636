// What makes the shared start-up kit the uninstaller's.
#include "program.h"

#include "mainwindow.h"
#include "resource_ids.h"

const ProgramInfo Program = {
    "uninst",                   // icon group
    IDS_UNINST_CAPTION,         // the gate's caption
    IDS_UNINST_WRONG_VERSION,   // and text
    IDS_UNINST_CAPTION,         // the not-found box's caption, used as it stands
    IDS_COULD_NOT_LOCATE,
    0,
    IDS_UNINST_ERROR,           // the argument table's failure
    IDS_UNINST_NO_ARGS,
    false,                      // a running uninstaller is only brought forward
    "Kelvarin Quilan Uninstall", // one uninstaller of the component at a time, wherever its copy runs from
};

HINSTANCE AppInstance = nullptr;

char AppName[100] = "Sweepnet";
