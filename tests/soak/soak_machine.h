// A generated machine made real in the prefix: other programs' files and
// keys, the component installed (by Quilan-Setup.exe or laid straight into
// the folder), the faults of real machines, and the uninstall through the
// uninstall entry under userplay, answered as a user would.
#ifndef TESTS_SOAK_MACHINE_H
#define TESTS_SOAK_MACHINE_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "machine_state.h"
#include "soak_oracle.h"
#include "soak_plan.h"

class FakeDrive;

class SoakMachine
{
public:
    explicit SoakMachine(const SoakPlan& plan);
    ~SoakMachine();

    // Other programs' pieces and the faults that lie outside the component,
    // before the picture taken before the install.
    bool Plant(std::string* psError);
    // The component's install and those of the other products, then the
    // faults that concern the component.
    bool Install(std::string* psError);
    // The uninstall entry's command under userplay; the held file is let go
    // once it has ended.
    SoakOutcome Uninstall();

    const std::string& Component_Dir() const { return sComponentDir; }     // known after Install

    // What the pictures must cover, and what the oracle allows.
    MachineScope Scope() const;
    SoakExpectation Expectation() const;
    // Takes away everything that is new since the picture given (taken before
    // Plant) and puts back what the faults changed: for a prefix that serves
    // further tests.
    void Clean(const MachineState& pristine);

private:
    void Plant_File(const std::string& sPath);
    bool Run_Installer(const std::string& sProduct, std::string* psError);
    bool Lay(const std::string& sProduct, std::string* psError);
    bool Install_Once(const std::string& sProduct, std::string* psError);
    void Apply_Shell_Folders_Fault();
    void Apply_Start_Menu_Values_Fault();
    void Move_Component();
    void Apply_Component_Faults();
    std::string Picked_Folder() const;

    SoakPlan plan;
    bool bPlanted = false;
    std::string sPrograms;          // the Programs folder that the uninstaller reads, before any fault
    std::string sProgramFiles;      // ProgramFilesDir and CommonFilesDir of the programs' own view
    std::string sCommonFiles;
    std::string sProgramFiles64;    // of the 64-bit view, on 64-bit Windows
    std::string sCommonFiles64;
    std::unique_ptr<FakeDrive> drive;   // other_drive
    std::string sDriveDir;          // the folder behind it
    std::string sFolder;            // the folder picked for the install
    std::string sComponentDir;      // where it went (Signup's "InstallPath")
    std::string sLinkDir;
    std::string sUninstallCommand;
    std::string sTempOutside;       // UTF-8
    std::vector<std::string> held;  // held or read-only, in the ANSI code page
    HANDLE hHeld = INVALID_HANDLE_VALUE;
    struct SavedValue
    {
        HKEY hRoot;
        std::string sKey;
        std::string sName;
        bool bHad;
        std::string sValue;
        REGSAM samView;
    };
    std::vector<SavedValue> savedValues;    // values the faults changed
};

#endif
