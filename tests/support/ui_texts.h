// The texts the programs show, as the user reads them in their boxes and
// dialog; the tests expect exactly these.
#ifndef TESTS_UI_TEXTS_H
#define TESTS_UI_TEXTS_H

#include <string>

const char ComponentName[] = "Vodavi Rizidira Zovozoduze";

// Captions.
const char UninstCaption[] = "Vodavi Rizidira Zovozoduze Uninstallation";
const char LaunchCaption[] = "Vodavi Rizidira Zovozoduze Uninstall Program";
const char GateCaption[] = "Windows Version Check";
const char ErrorCaption[] = "Error!";

// Boxes.
const char Uninstalled[] = "Vodavi Rizidira Zovozoduze uninstalled.";
const char NoGameDir[] = "Cannot find Game Directory.";
const char NoList[] = "Could not locate Sweepnet.RML.";
const char NotFound[] = "Could not find Sweepnet.exe.";
const char NoArgs[] = "Could not get information from command line.";
const char UninstWrongVersion[] = "This version of Sweepnet is a Windows 95\\98\\NT Product.";
const char LaunchWrongVersion[] = "This version of Hopstart is a Windows 95/98/NT Product.";

// The end of a run that left something of the component in sDir.
inline std::string Not_All_Removed(const std::string& sDir)
{
    return std::string(ComponentName) + " uninstalled, but some files could not be removed. "
           "You can delete them yourself from " + sDir + ".";
}

// The confirmation dialog in its two roles.
const char ConfirmFirst[] = "This program will uninstall Vodavi Rizidira Zovozoduze from your system.";
const char ConfirmSecond[] =
    "Please save any files you do not want removed before continuing with the uninstallation. ";
const char ConfirmClosing[] =
    "Click Cancel button to quit the Uninstall program. Click Next to continue with the uninstallation.";
const char WarningFirst[] =
    "There are other products that need the Vodavi Rizidira Zovozoduze.  If you choose to remove the "
    "Vodavi Rizidira Zovozoduze, you may not be able to run those products.";

#endif
