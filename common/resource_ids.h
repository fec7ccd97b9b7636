// Numbers of both programs' resources. Included by the resource scripts,
// so only preprocessor definitions belong here.
#ifndef SWEEPNET_RESOURCE_IDS_H
#define SWEEPNET_RESOURCE_IDS_H

// Uninstaller string table
#define IDS_UNINST_CAPTION        100  // "Vodavi Rizidira Zovozoduze Uninstallation"
#define IDS_CANCEL                101  // "&Cancel"
#define IDS_NEXT                  102  // "&Next"
#define IDS_COULD_NOT_LOCATE      105  // "Could not locate %s."
#define IDS_UNINST_WRONG_VERSION  107
#define IDS_UNINST_ERROR          108  // "Error!"
#define IDS_UNINST_NO_ARGS        109
#define IDS_COMPONENT_NAME        110  // "Vodavi Rizidira Zovozoduze"
#define IDS_PRODUCT_QUILAN        111  // "QUILAN"
#define IDS_PRODUCT_SIGNUP        113  // "Signup"
#define IDS_NO_GAME_DIR           115  // "Cannot find Game Directory."
#define IDS_UNINSTALLED           118  // "%s uninstalled."
#define IDS_CONFIRM_INTRO         119
#define IDS_CONFIRM_CLOSING       120
#define IDS_CONFIRM_SAVE          124
#define IDS_USAGE_WARNING         129
#define IDS_NOT_ALL_REMOVED       130  // "%s uninstalled, but some files could not be removed. ..."

// Launcher string table
#define IDS_LAUNCH_CAPTION        300  // "%s Uninstall Program"
#define IDS_LAUNCH_CAPTION_NAME   301  // the name put into 300
#define IDS_COULD_NOT_FIND        302  // "Could not find %s."
#define IDS_LAUNCH_VERSION_CHECK  303  // "Windows Version Check"
#define IDS_LAUNCH_WRONG_VERSION  304
#define IDS_LAUNCH_ERROR          313  // "Error!"
#define IDS_VERSION_TEXT          314  // "Version %s."
#define IDS_LAUNCH_NO_ARGS        315

// The launcher's icon group
#define IDI_LAUNCHER              1

// Controls of the dialog template ConfirmDialog
#define IDC_NEXT                  100
#define IDC_CANCEL                101
#define IDC_PARAGRAPH1            102
#define IDC_PARAGRAPH2            103
#define IDC_PARAGRAPH3            104
#define IDC_CLOSING               105
#define IDC_CHECK1                106
#define IDC_CHECK2                107
#define IDC_PICTURE               1
// Made at run time in place of IDC_CLOSING once the removal runs
#define IDC_PROGRESS              108

// The picture's frame in ConfirmDialog, in dialog units. The bitmap, sized in
// pixels, fills the frame in its proportions at any font and display scale:
// as it is where the frame holds it exactly, else from the smallest of its
// renderings that is not smaller, scaled down.
#define PICTURE_LEFT              10
#define PICTURE_TOP               10
#define PICTURE_WIDTH             81
#define PICTURE_HEIGHT            159

#endif
