// Installs the component into the test prefix the way the maker's installer
// did, piece by piece, so that a test can have a whole install or a broken
// one; removes all of it again, and reports what of it exists.
#ifndef TESTS_FIXTURE_LIB_H
#define TESTS_FIXTURE_LIB_H

#include <string>
#include <vector>

// The Program Files folder of the registry view the programs read, where a
// 32-bit installer puts them: on 64-bit Windows C:\Program Files (x86).
std::string Fixture_Program_Files();
// The Program Files and Common Files folders of every registry view: on
// 64-bit Windows those of both.
std::vector<std::string> Fixture_Program_Files_Folders();

// Every piece is on by default: a whole, healthy install.
struct FixtureOptions
{
    // Directories. The component directory is sRoot\Kelvarin\Quilan unless
    // sComponentDir is set; the Start-menu Programs folder is
    // sProgramsRoot\Programs and the link folder Programs\Kelvarin\sLinkFolder.
    std::string sRoot = Fixture_Program_Files();
    std::string sComponentDir;
    std::string sProgramsRoot = "C:\\Sweepnet Fixture Start Menu";
    std::string sLinkFolder = "Vodavi";     // may name deeper levels: "Games\\Vodavi"

    bool bComponentDir = true;          // the directory with the files below
    bool bPrograms = true;              // Sweepnet.exe and Hopstart.exe from the build
    enum ListKind { LIST_CRLF, LIST_LF, LIST_EMPTY, LIST_NONE };
    ListKind list = LIST_CRLF;          // Sweepnet.RML
    std::vector<std::string> listedFiles = { "Quilan.dll", "Parley.dll", "Wirebox.dll", "Fetcher.dll",
                                             "Signup.exe", "Readme.txt", "Sweepnet.exe", "Hopstart.exe" };
    bool bListedFiles = true;           // the listed files themselves (programs aside)
    bool bExtraFiles = false;           // unlisted files: Notes.txt and Saves\Slot1.sav

    bool bQuilanKey = true;             // HKLM\SOFTWARE\Kelvarin\Quilan
    bool bVersion = true;
    unsigned long dwVersion = 0x00010003;
    int nUsageSubkeys = 0;              // subkeys Product1 .. ProductN
    bool bUsageValue = true;
    bool bUsageFromSubkeys = true;      // "Usage" = nUsageSubkeys, as the installer kept it ...
    unsigned long dwUsage = 0;          // ... else this, even when it differs from the subkeys
    bool bSignupKey = true;             // HKLM\SOFTWARE\Kelvarin\Signup
    bool bInternetPath = true;
    bool bFolderPath = true;
    bool bUninstallEntries = true;      // ...\Uninstall\QUILAN and \Signup
    bool bComClasses = true;            // CLSID and ProgID keys of the three classes
    bool bLinkFolder = true;            // the link folder with its .lnk files
    bool bShellFolders = true;          // "Programs" (HKCU), "Common Programs" (HKLM), "Desktop" (HKCU)

    // Things a correct uninstall must leave alone.
    bool bOtherProduct = false;         // HKLM\SOFTWARE\Kelvarin\Zerovo with a value
    bool bParentNotEmpty = false;       // sRoot\Kelvarin\Keep.txt
    bool bSiblingFolder = false;        // Programs\Accessories\Notepad.lnk and Programs\Kelvarin\Zerovo\Zerovo.lnk
    bool bOutsideFiles = false;         // sRoot\Kelvarin\Shared\Common.dll ...
    bool bListOutside = false;          // ... and the list names it as ..\Shared\Common.dll
    bool bLinkAbove = false;            // another program's link in the level above the link folder:
                                        // Programs\Kelvarin\Games\Tarvola.lnk for Games\Vodavi
    // Files outside the component, in the places a wrong value would take
    // the removal to (see Fixture_Canaries).
    bool bCanaries = true;
};

std::string Fixture_Component_Dir(const FixtureOptions& options);
std::string Fixture_Maker_Dir(const FixtureOptions& options);       // the component directory's parent
std::string Fixture_Programs_Dir(const FixtureOptions& options);
std::string Fixture_Link_Dir(const FixtureOptions& options);
// The Desktop that Shell Folders names while the fixture is installed:
// sProgramsRoot followed by " Desktop".
std::string Fixture_Desktop_Dir(const FixtureOptions& options);
// The file that the product keys' "InstallPath" values name.
std::string Fixture_Quilan_Install_Path(const FixtureOptions& options);
std::string Fixture_Signup_Install_Path(const FixtureOptions& options);
// The link files in the link folder.
std::vector<std::string> Fixture_Link_Files();
// The target of each link file, in the component directory as the
// installer's: Readme.txt, Signup.exe, Hopstart.exe. The links are real
// shortcuts (shortcuts.h).
std::string Fixture_Link_Target(const FixtureOptions& options, const std::string& sLinkName);

// A file that no uninstall may change: its path and its bytes.
struct FixtureCanary
{
    std::string sPath;
    std::string sBytes;
};
// The canaries that an install with these options plants: in the temporary
// directory (a file and a folder), in the Programs folder beside the
// maker's group and in a group of their own, in the Start Menu, on the
// Desktop, in the Windows and system directories, in every Program Files
// and Common Files folder and in a sibling of the maker's folder; with
// bParentNotEmpty also in the maker's folder (Keep.txt) and in a sibling of
// the component directory; with bLinkAbove in the level above the link
// folder.
std::vector<FixtureCanary> Fixture_Canaries(const FixtureOptions& options);

struct FixtureClass
{
    const char* szName;
    const char* szClsid;
    const char* szProgId;
    const char* szVersionedProgId;
};
extern const FixtureClass FixtureClasses[3];
// Registers the class as the installer does, its server sDll: the CLSID key
// with InprocServer32, ProgID and VersionIndependentProgID, and both ProgIDs.
bool Register_Fixture_Class(const FixtureClass& c, const std::string& sDll);

extern const char FixtureMakerKey[];        // SOFTWARE\Kelvarin
extern const char FixtureQuilanKey[];       // SOFTWARE\Kelvarin\Quilan
extern const char FixtureSignupKey[];       // SOFTWARE\Kelvarin\Signup
extern const char FixtureUninstallKey[];    // Software\Microsoft\Windows\CurrentVersion\Uninstall
extern const char FixtureShellFoldersKey[]; // ...\Explorer\Shell Folders

// Installs what the options ask for. False, with the reason in *psError,
// when a piece could not be made.
bool Install_Fixture(const FixtureOptions& options, std::string* psError);

// Removes the component's keys: the maker's key, both uninstall entries and
// the COM classes with their ProgIDs.
void Remove_Component_Keys();

// Removes everything that an install with these directories could have made
// (whatever its switches) and puts back the Shell Folders values that the
// first install after the last clean found.
void Clean_Fixture(const FixtureOptions& options);

// Deletes, one by one, the listed files and the list that an install laid
// in sFolder: for a folder of others, whose tree Clean_Fixture would take
// whole.
void Remove_Laid_Files(const FixtureOptions& options, const std::string& sFolder);

// One line per piece: "present KIND WHAT" or "absent KIND WHAT", and every
// file, folder, key and value found inside the component's places.
std::string Report_Fixture(const FixtureOptions& options);

#endif
