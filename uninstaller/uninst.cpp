// The uninstaller: start-up, the uninstall sequence run on WM_GO, and the
// teardown after the message loop.
#include <windows.h>

#include "args.h"
#include "confirm_dialog.h"
#include "end_box.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "paths.h"
#include "program.h"
#include "progress.h"
#include "regfncs.h"
#include "resource_ids.h"
#include "startup.h"
#include "trace.h"

namespace {

const UINT WM_GO = WM_USER + 100;
const char TRACE_SOURCE[] = "uninst";

// Before the last of the component directory goes: the removals just made
// settle first (the file system and the shell may still hold the emptied
// folders), or the folders above would not yet count as empty. Made while
// the record of the component is still whole, so that a run cut off in it
// is finished by the uninstall entry.
const DWORD SETTLE_PAUSE_MS = 1500;

// The steps after Next that the progress display counts: one Progress_Step
// each below.
const int REMOVAL_STEPS = 9;

// Ends the run: the WM_DESTROY handling posts the quit message.
void End_Run(HWND hWindow, WPARAM wParam, LPARAM lParam)
{
    SendMessageA(hWindow, WM_DESTROY, wParam, lParam);
}

void Show_Uninstaller_Box(UINT idText, const char* szArgument)
{
    Show_Message_Box(AppInstance, IDS_UNINST_CAPTION, idText, szArgument);
}

} // namespace

extern const UINT StartMessage = WM_GO;

// The uninstall sequence.
void Run_Work(HWND hWindow, WPARAM wParam, LPARAM lParam)
{
    // Empty until filled, so that no step or trace line reads an unset buffer.
    char szProgramsFolder[PATH_SIZE] = "";
    char szLinkDir[PATH_SIZE] = "";
    int nUsage = 0;

    TRACE("//-----------------------------------");
    TRACE("// WM_GO!");
    TRACE("//-----------------------------------");

    Build_Protected_Folders();
    Get_Programs_Folder(szProgramsFolder);
    TRACE("Start/Programs = %s", szProgramsFolder);

    Check_Usage(AppInstance, IDS_PRODUCT_QUILAN, &nUsage);
    TRACE("Usage = %d", nUsage);

    if (nUsage != 0)
    {
        INT_PTR nAnswer = DialogBoxParamA(AppInstance, ConfirmDialogName, hWindow,
                                          Usage_Warning_Dialog_Proc, 0);
        if (nAnswer == IDC_CANCEL)
            return End_Run(hWindow, wParam, lParam);
    }

    Get_Install_Paths(AppInstance, IDS_PRODUCT_SIGNUP, DestinationDir, szLinkDir);
    TRACE("DestinationDir = %s%s\tLinkDir = %s", DestinationDir, DestinationShared ? " (shared)" : "", szLinkDir);

    if (DestinationDir[0] == '\0')
    {
        Show_Uninstaller_Box(IDS_NO_GAME_DIR, nullptr);
        return End_Run(hWindow, wParam, lParam);
    }

    if (Read_Uninstall_List(DestinationDir) == 0)
    {
        Show_Not_Found_Box(AppInstance, UninstallListName);
        return End_Run(hWindow, wParam, lParam);
    }

    HWND hConfirm = Ask_Confirmation(hWindow);
    if (!hConfirm)
        return End_Run(hWindow, wParam, lParam);
    Begin_Progress(hConfirm, REMOVAL_STEPS, UnlinkFiles->nUsed);

    // A program that the list does not name is another's: its folder is
    // shared, as one with an uninstall entry is. Looked at once the user
    // has confirmed, as the walk of a large folder takes its time.
    Progress_Step();
    if (!DestinationShared && Holds_Unlisted_Program(DestinationDir))
    {
        DestinationShared = true;
        TRACE("DestinationDir = %s (shared: it holds a program the list does not name)", DestinationDir);
    }

    // Only a link folder in a Start menu is the component's to remove; any
    // other is left alone, and not looked at in the end. One that is not
    // below the Programs folder (unknown, or another one) is walked up to
    // the Start-menu folder above it.
    if (!Is_Own_Link_Folder(szLinkDir))
        szLinkDir[0] = '\0';
    unsigned nIterations = szLinkDir[0] != '\0' && !Lies_Below(szLinkDir, szProgramsFolder)
                               ? Start_Menu_Link_Depth(szLinkDir)
                               : Link_Depth(szProgramsFolder, szLinkDir);
    Progress_Step();
    char szLinkLeft[PATH_SIZE];
    Remove_LNK_Files(szLinkDir, nIterations, szLinkLeft);
    // The record of where the component lives and how to remove it goes
    // last: the launcher, the uninstaller, the list and the keys that lead
    // to them stay until everything else is gone, so that a run cut off at
    // any moment before is finished by the uninstall entry. A folder shared
    // with others stays with all that is not listed.
    Progress_Step();
    bool bListedGone = true;
    Remove_Program_Files(DestinationDir, &bListedGone);
    if (!DestinationShared)
    {
        Progress_Step();
        Remove_Component_Directory(DestinationDir);
    }
    Progress_Step();
    Remove_Com_Classes();
    if (!DestinationShared)
    {
        Progress_Step();
        Progress_Pause(SETTLE_PAUSE_MS);
    }
    Progress_Step();
    bool bAllGone = Remove_Kept_Back_Files(DestinationDir, bListedGone) && bListedGone;
    Progress_Step();
    Remove_Product_Keys(AppInstance, IDS_PRODUCT_QUILAN);
    Remove_Product_Keys(AppInstance, IDS_PRODUCT_SIGNUP);
    if (!DestinationShared)
    {
        Progress_Step();
        Remove_Program_Directories(DestinationDir);
    }

    TRACE("Paused %lu ms in all.", static_cast<unsigned long>(Progress_Paused_Ms()));
    End_Progress();
    Show_End_Box(AppInstance, Component_Directory_Left(bAllGone) ? DestinationDir : "", szLinkLeft);

    delete UnlinkFiles;
    UnlinkFiles = nullptr;
    return End_Run(hWindow, wParam, lParam);
}

// The uninstaller ignores every argument after its own path.
bool Process_Arguments(ArgumentTable*)
{
    return true;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int)
{
    AppInstance = hInstance;
    int nExit = 0;
    if (!Start_Program(hInstance, &nExit))
        return nExit;

    // Work from the directory that holds this copy of the program, never
    // from the component directory that is about to go.
    char szOwnDir[PATH_SIZE];
    if (Directory_Of(ArgumentTablePtr->Get_Argument(0), szOwnDir, sizeof(szOwnDir)) && szOwnDir[0] != '\0')
        SetCurrentDirectoryA(szOwnDir);

    Process_Arguments(ArgumentTablePtr);

    if (!hPrevInstance)
        Setup_Window_Class(hInstance);

    MainWindow window(hInstance);
    int nResult = Run_Message_Loop();

    delete ArgumentTablePtr;
    ArgumentTablePtr = nullptr;
    delete UnlinkFiles;
    UnlinkFiles = nullptr;
    return nResult;
}
