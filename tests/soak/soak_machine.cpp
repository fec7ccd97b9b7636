/*
 * Sets up a machine for one planned soak run, installs the component among other programs' pieces,
 * removes it again and puts the machine back. The plan drives the branches: the constructor reads
 * the machine's real folders, Plant picks the install folder and lays the neighbours, and Install
 * puts the component there and then spoils it as planned. Install reads back from the registry
 * where things landed, and keeps that in the component directory, link directory and uninstall
 * command that Uninstall and Expectation work from. Plant, Install, Uninstall and Clean are meant
 * to run in that order, since each uses state the earlier ones left. Clean compares the machine
 * with a picture taken beforehand and deletes what is new.
 */
#include "soak_machine.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "drives.h"
#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "process.h"
#include "resource_ids.h"
#include "scenario.h"
#include "shortcuts.h"

namespace {

const char CurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char ProductName[] = "Vodavi Rizidira Zovozoduze";
// Indexed by the position in plan.productsAfter, so that list may hold at most three entries.
const char* const ProductNames[] = { "Tarvola", "Miskiri", "Obrenna" };
// Paired by index with LinkTargets in Lay: a name added or moved here needs the same change there.
const char* const LinkNames[] = { "Uninstall Vodavi Rizidira Zovozoduze.lnk", "Kelvarin Signup.lnk", "Readme.lnk" };
// As Quilan.nsi lists them, in its order.
const char* const ComponentFiles[] = { "Hopstart.exe", "Sweepnet.exe", "Quilan.dll", "Signup.exe", "Readme.txt",
                                       "Classes\\Parley.dll", "Classes\\Wirebox.dll", "Classes\\Fetcher.dll",
                                       "Setup.ini" };
// This and ReadOnlyFile must be names out of ComponentFiles, because Apply_Component_Faults opens
// or marks them in the finished install.
const char HeldFile[] = "Readme.txt";
const char ReadOnlyFile[] = "Classes\\Fetcher.dll";
const char LinkTargetKey[] = "SOFTWARE\\Otherware\\Link Target";
// Apply_Start_Menu_Values_Fault removes these from both roots, and Expectation reports the same
// list as values the shell may write back.
const char* const StartMenuValues[] = { "Programs", "Start Menu", "Common Programs", "Common Start Menu" };

// Cuts at the last backslash: "C:\Apps\Data" gives "C:\Apps", "C:\Apps" gives "C:", and "C:" gives
// an empty string. Loops that climb with it rely on that shrinking to end.
std::string Parent_Of(const std::string& sPath)
{
    const char* sz = sPath.c_str();
    const char* pLast = nullptr;
    // CharNextA steps over whole characters of the ANSI code page. In code page 932 the second
    // byte of some characters equals a backslash, and a plain byte search would cut the path
    // inside one of them.
    for (const char* p = sz; *p; p = CharNextA(p))
        if (*p == '\\')
            pLast = p;
    return pLast ? sPath.substr(0, static_cast<size_t>(pLast - sz)) : std::string();
}

// The link folder below Programs, one to three levels deep. A depth other than 1 or 2 gives the
// three-level form.
std::string Link_Suffix(int nDepth)
{
    return nDepth == 1 ? ProductName
         : nDepth == 2 ? std::string("Kelvarin\\") + ProductName
                       : std::string("Kelvarin\\Games\\") + ProductName;
}

std::string Variable(const char* szName)
{
    char sz[MAX_PATH];
    // With a buffer too small the call returns the size it needs, which is not below sizeof(sz).
    // Such a value is treated like a variable that is not set, and the result is empty rather than
    // cut short.
    DWORD n = GetEnvironmentVariableA(szName, sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

std::wstring Wide(const std::string& sUtf8)
{
    // The length -1 makes the count include the terminating zero, so ws.data() can be returned as
    // a C string. When the conversion fails, the vector still holds one zero and the result is an
    // empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, sUtf8.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> ws(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, sUtf8.c_str(), -1, ws.data(), n);
    return ws.data();
}

// "C:\Deep Games\Level 01\...\Quilan", exactly nLength characters long.
std::string Deep_Folder(int nLength)
{
    std::string s = "C:\\Deep Games";
    for (int i = 1; s.size() + 9 + 12 < static_cast<size_t>(nLength); ++i)
        s += "\\Level " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    s += "\\Folder";
    while (s.size() + 7 < static_cast<size_t>(nLength))
        s += 'x';
    return s + "\\Quilan";
}

// The NT path of a key of this program's own view below HKLM.
std::string Own_View_Path(const std::string& sPath, bool b64)
{
    // An NT path is not redirected for a 32-bit program, so the node has to be spelled out:
    // "SOFTWARE\Otherware\Link Target" becomes "SOFTWARE\Wow6432Node\Otherware\Link Target". The 9
    // is the length of "SOFTWARE\". Other paths, and all paths without a 64-bit view, go through
    // as they are.
    return b64 && sPath.compare(0, 9, "SOFTWARE\\") == 0 ? Machine_Key_Path("SOFTWARE\\Wow6432Node\\" + sPath.substr(9))
                                                         : Machine_Key_Path(sPath);
}

} // namespace

SoakMachine::SoakMachine(const SoakPlan& planIn) : plan(planIn)
{
    // The results are not looked at here: Plant tests the strings it cannot do without and gives
    // up with a message when one is empty.
    Get_String(HKEY_LOCAL_MACHINE, CurrentVersionKey, "ProgramFilesDir", &sProgramFiles);
    Get_String(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CommonFilesDir", &sCommonFiles);
    if (plan.b64)
    {
        // The 64-bit view's own values (Windows also has "ProgramW6432Dir", Wine not).
        Get_String(HKEY_LOCAL_MACHINE, CurrentVersionKey, "ProgramFilesDir", &sProgramFiles64, KEY_WOW64_64KEY);
        Get_String(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CommonFilesDir", &sCommonFiles64, KEY_WOW64_64KEY);
    }
    // NT systems install the group for all users and take the common folder from the machine hive,
    // the others take the user's own. Both faults on Shell Folders come later, so sPrograms keeps
    // the true folder whatever they write there.
    if (plan.NT())
        Get_String(HKEY_LOCAL_MACHINE, FixtureShellFoldersKey, "Common Programs", &sPrograms);
    else
        Get_String(HKEY_CURRENT_USER, FixtureShellFoldersKey, "Programs", &sPrograms);
}

// Covers a run that ended before Uninstall. Uninstall sets the handle back to INVALID_HANDLE_VALUE
// after closing it, so it is not closed twice.
SoakMachine::~SoakMachine()
{
    if (hHeld != INVALID_HANDLE_VALUE)
        CloseHandle(hHeld);
}

// Turns the plan's word for a folder into a path in the ANSI code page. An empty result means the
// folder cannot be had on this machine, and Plant stops on it.
std::string SoakMachine::Picked_Folder() const
{
    const std::string& k = plan.sFolder;
    if (k == "deep")
        return Deep_Folder(plan.nFolderLength);
    if (k == "blanks")
        return "C:\\Kelvarin Games\\Vodavi Rizidira\\Quilan Component";
    // In code page 932 two characters of this Japanese path end in the byte that is also the
    // backslash, so code that splits paths byte by byte goes wrong on it. The other path has
    // letters beyond ASCII.
    if (k == "double_byte")
        return Utf8_To_Ansi(plan.nCodePage == 932 ? "C:\\ゲーム\\ソフト表\\Quilan" : "C:\\Spiele für Müller\\Quilan Çomponent");
    // Plant has to make the drive before it calls this, or the result is empty.
    if (k == "other_drive")
        return drive ? drive->Root() + "\\Games\\Kelvarin\\Quilan" : std::string();
    if (k == "program_files")
        return sProgramFiles;
    if (k == "program_files_64")
        return sProgramFiles64;
    if (k == "common_files")
        return sCommonFiles;
    if (k == "common_files_64")
        return sCommonFiles64;
    // Both kinds share one folder. They differ in what Plant lays there: only "holds_registered"
    // also gets an uninstall entry for the other program.
    if (k == "holds_programs" || k == "holds_registered")
        return "C:\\Apps";
    if (k == "profile")
        return Variable("USERPROFILE");
    return sProgramFiles + "\\Kelvarin\\Quilan";       // default, maker_product
}

// Failures are gathered, not returned: one failed file clears bPlanted, which Plant turns into an
// error at its end. The text holds the path, so files planted in different places also differ in
// content.
void SoakMachine::Plant_File(const std::string& sPath)
{
    if (!Make_Dirs(Parent_Of(sPath)) || !Write_File(sPath, "not the component's: " + sPath + "\r\n"))
        bPlanted = false;
}

// Spoils the one value that names the Programs folder on this kind of system. "missing" deletes
// it, "root" writes "C:\", "number" writes "7", and another non-empty word writes the relative
// path "Start Menu\Programs". It saves nothing itself, as it runs again from Install; Plant saves
// the old value first.
void SoakMachine::Apply_Shell_Folders_Fault()
{
    if (plan.sShellFolders.empty())
        return;
    HKEY hRoot = plan.NT() ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const char* szName = plan.NT() ? "Common Programs" : "Programs";
    if (plan.sShellFolders == "missing")
        Delete_Value(hRoot, FixtureShellFoldersKey, szName);
    else
        Set_String(hRoot, FixtureShellFoldersKey, szName,
                   plan.sShellFolders == "root" ? "C:\\" : plan.sShellFolders == "number" ? "7" : "Start Menu\\Programs");
}

// Shell Folders without its Start-menu values, in both roots and every
// view; the values first found are saved once, for Clean.
void SoakMachine::Apply_Start_Menu_Values_Fault()
{
    if (!plan.bNoStartMenuValues)
        return;
    // Worked out before the loops, so entries pushed in this pass do not switch saving off
    // halfway. "Start Menu" is the mark because Plant's own save, for the other fault, only uses
    // "Common Programs" or "Programs".
    bool bSave = std::none_of(savedValues.begin(), savedValues.end(),
                              [](const SavedValue& v) { return v.sName == "Start Menu"; });
    for (HKEY hRoot : { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER })
        for (REGSAM samView : { REGSAM(0), REGSAM(KEY_WOW64_64KEY) })
        {
            // The 64-bit view is only visited for HKLM and only where there is one. The user's key
            // is the same in both views, so a second visit would find the values already gone.
            if (samView && (!plan.b64 || hRoot == HKEY_CURRENT_USER))
                continue;
            for (const char* szName : StartMenuValues)
            {
                SavedValue saved = { hRoot, FixtureShellFoldersKey, szName, false, std::string(), samView };
                saved.bHad = Get_String(hRoot, FixtureShellFoldersKey, szName, &saved.sValue, samView);
                // A value that was not there gets no entry, which leaves nothing to restore for
                // it.
                if (bSave && saved.bHad)
                    savedValues.push_back(saved);
                HKEY hKey;
                // Opened with samView so that the value is deleted from the same view it was read
                // from. A key that does not exist is passed over.
                if (RegOpenKeyExA(hRoot, FixtureShellFoldersKey, 0, KEY_SET_VALUE | samView, &hKey) == ERROR_SUCCESS)
                {
                    RegDeleteValueA(hKey, szName);
                    RegCloseKey(hKey);
                }
            }
        }
}

// Returns early, with its own message, where the machine cannot offer what the plan asks for.
// After that it plants everything it can and reports one common error if a piece failed. Clean is
// still needed after a failure, as earlier pieces may already lie there.
bool SoakMachine::Plant(std::string* psError)
{
    // Starts the tally that Plant_File and the shortcut calls below can only turn false. The
    // 64-bit Program Files folder is demanded only when the plan has a 64-bit view.
    bPlanted = !sProgramFiles.empty() && !sPrograms.empty() && (!plan.b64 || !sProgramFiles64.empty());
    if (!bPlanted)
    {
        *psError = "the Program Files or the Programs folder is not known";
        return false;
    }
    if (plan.sFolder == "other_drive")
    {
        char* szUnix = nullptr;
        typedef char*(CDECL * UnixNameProc)(LPCWSTR);
        // Only Wine's kernel32 exports this function. On Windows the pointer is null, sUnix stays
        // empty, no drive is made and the run stops with the message below.
        UnixNameProc pUnixName = reinterpret_cast<UnixNameProc>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
        if (pUnixName)
            szUnix = pUnixName(L"C:\\");
        std::string sUnix = szUnix ? szUnix : "";
        // Wine allocates the returned string on the process heap and leaves it to the caller to
        // free, so it is copied into sUnix first.
        if (szUnix)
            HeapFree(GetProcessHeap(), 0, szUnix);
        // Finds the Wine prefix from the place of C:. For "/tmp/pfx/dosdevices/c:/" the cut leaves
        // "/tmp/pfx", and sDriveDir becomes "Z:\tmp\pfx\soak_drive". This counts on Z: being
        // mapped to the Unix root, as Wine sets it up.
        size_t nCut = sUnix.rfind("/dosdevices/");
        if (nCut != std::string::npos)
        {
            sDriveDir = "Z:" + sUnix.substr(0, nCut) + "/soak_drive";
            std::replace(sDriveDir.begin(), sDriveDir.end(), '/', '\\');
            Make_Dirs(sDriveDir);
            drive.reset(new FakeDrive(sDriveDir));
        }
        if (!drive || !drive->Ok())
        {
            *psError = "no drive of its own for the install";
            return false;
        }
    }
    // Wine links the profile's Desktop, Documents and the like to the Unix
    // home directory: an install into the profile would reach it.
    if (plan.sFolder == "profile")
        for (const WIN32_FIND_DATAA& fd : Entries_Of(Variable("USERPROFILE")))
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            {
                *psError = std::string("the profile's ") + fd.cFileName + " is a link out of the prefix";
                return false;
            }
    // Has to follow the drive block, because "other_drive" reads the drive's root. Run_Installer
    // and Lay use the result later.
    sFolder = Picked_Folder();
    if (sFolder.empty())
    {
        *psError = "no folder for " + plan.sFolder;
        return false;
    }
    // Canaries where a wrong value would take the removal.
    for (const std::string& sDir : { Windows_Folder(), System_Folder(), Temp_Folder() })
        Plant_File(sDir + "\\Soak Canary.txt");
    Plant_File(sPrograms + "\\Soak Canary.lnk");
    // Real shortcuts of others beside the component's: only the target tells them apart.
    bPlanted = Write_Shortcut(sPrograms + "\\Soak Notepad.lnk", Windows_Folder() + "\\notepad.exe") && bPlanted;
    // Other programs that already live in the very folder the component is installed into.
    if (plan.sFolder == "holds_programs" || plan.sFolder == "holds_registered")
    {
        for (const char* sz : { "\\OtherApp\\OtherApp.exe", "\\OtherApp\\Data\\save.dat", "\\about.txt" })
            Plant_File(sFolder + sz);
        // The call stands before the && so that it is made even when an earlier piece failed. The
        // same order is kept wherever a result is gathered into bPlanted or bOk.
        bPlanted = Write_Shortcut(sPrograms + "\\OtherApp.lnk", sFolder + "\\OtherApp\\OtherApp.exe") && bPlanted;
        if (plan.sFolder == "holds_registered")
        {
            // Adds what a registered program has: an uninstaller, and an uninstall entry whose
            // values point into the shared folder.
            Plant_File(sFolder + "\\OtherApp\\uninst.exe");
            std::string sKey = std::string(FixtureUninstallKey) + "\\OtherApp";
            Set_String(HKEY_LOCAL_MACHINE, sKey, "DisplayName", "Other App");
            Set_String(HKEY_LOCAL_MACHINE, sKey, "InstallLocation", sFolder + "\\OtherApp");
            Set_String(HKEY_LOCAL_MACHINE, sKey, "UninstallString", sFolder + "\\OtherApp\\uninst.exe");
            Set_String(HKEY_LOCAL_MACHINE, sKey, "DisplayIcon", sFolder + "\\OtherApp\\OtherApp.exe,0");
        }
    }
    if (plan.sFolder == "maker_product")
    {
        // Another product of the same maker, next to the component: with the picked folder
        // "C:\Program Files\Kelvarin\Quilan" it lies in "C:\Program Files\Kelvarin\Zerovo". It
        // also has a key below the maker's key, so neither the maker's folder nor its key is empty
        // once the component is gone.
        std::string sZerovo = Parent_Of(sFolder) + "\\Zerovo";
        Plant_File(sZerovo + "\\Zerovo.exe");
        Plant_File(sZerovo + "\\Saves\\game1.sav");
        Set_String(HKEY_LOCAL_MACHINE, std::string(FixtureMakerKey) + "\\Zerovo", "InstallPath", sZerovo + "\\Zerovo.exe");
    }
    if (plan.bSiblings)
    {
        Plant_File(Parent_Of(sFolder) + "\\Soak Sibling.txt");
        Plant_File(Parent_Of(sFolder) + "\\Neighbour App\\app.exe");
    }
    // One canary per folder above the install, but none in the drive's root. For "C:\A\B\Quilan"
    // they go into "C:\A\B" and "C:\A"; then s is "C:", too short, and the loop ends. For
    // "C:\Apps" there are none.
    if (plan.bParents)
        for (std::string s = Parent_Of(sFolder); s.size() > 3 && Parent_Of(s).size() >= 2; s = Parent_Of(s))
            Plant_File(s + "\\Soak Parent Canary.txt");
    // sCommonFiles64 is empty without a 64-bit view, and an empty folder here would plant in the
    // root of the current drive.
    if (plan.bCommonFiles)
        for (const std::string& sCommon : { sCommonFiles, sCommonFiles64 })
            if (!sCommon.empty())
            {
                Plant_File(sCommon + "\\Otherware Shared\\shared.dll");
                Plant_File(sCommon + "\\System\\otherware.dll");
            }
    // One round per registry view, each with its own switch in the plan: bKeys for the program's
    // own view and bKeys64 for the 64-bit one.
    if (plan.bKeys || plan.bKeys64)
        for (REGSAM samView : { REGSAM(0), REGSAM(KEY_WOW64_64KEY) })
        {
            if ((samView == 0 && !plan.bKeys) || (samView != 0 && !plan.bKeys64))
                continue;
            // Keeps the names of the two views apart, so that a key which shows up or vanishes in
            // the wrong view can be told. The CLSID below is the same in both views on purpose of
            // the comparison; there only the DLL path differs, "thing.dll" against "thing 64.dll".
            std::string sSuffix = samView ? " 64" : "";
            Set_String(HKEY_LOCAL_MACHINE, "SOFTWARE\\Otherware\\App" + sSuffix, "InstallPath", "C:\\Otherware\\app.exe", samView);
            Set_String(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvarin\\Tarvola Racing" + sSuffix, "InstallPath",
                       "C:\\Games\\Tarvola\\tarvola.exe", samView);
            Set_String(HKEY_LOCAL_MACHINE, std::string(FixtureUninstallKey) + "\\Otherware" + sSuffix, "UninstallString",
                       "C:\\Otherware\\uninst.exe", samView);
            Set_String(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Otherware.Thing" + sSuffix, "", "Thing", samView);
            Set_String(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{0D4B5A3C-7E21-4F0A-9C3B-5A8E1F2D6B70}\\InprocServer32",
                       "", "C:\\Otherware\\thing" + sSuffix + ".dll", samView);
            if (samView)    // a 64-bit build of the component, which the 32-bit programs must not see
                Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", sProgramFiles64 + "\\Kelvarin\\Quilan\\Quilan.dll",
                           samView);
        }
    if (plan.bKeys)
        Set_String(HKEY_CURRENT_USER, "Software\\Otherware\\Settings", "Window", "maximized");

    // Other programs' links around the link folder.
    std::string sLinkPlanned = sPrograms + "\\" + Link_Suffix(plan.nLinkDepth);
    if (plan.sNeighbours == "beside" || plan.sNeighbours == "both")
        Plant_File(Parent_Of(sLinkPlanned) + "\\Zerovo\\Zerovo.lnk");
    // A link in each level from the link folder's parent up to Programs itself. At depth 3 these
    // are Kelvarin\Games, Kelvarin and Programs. The next parent is shorter than sPrograms, which
    // ends the loop.
    if (plan.sNeighbours == "parents" || plan.sNeighbours == "both")
        for (std::string s = Parent_Of(sLinkPlanned); s.size() >= sPrograms.size(); s = Parent_Of(s))
            Plant_File(s + "\\Soak Neighbour.lnk");
    // The group into which Apply_Component_Faults later moves the component's own links; it has a
    // link file and a real shortcut before they arrive.
    if (plan.sLinkValue == "other_program")
    {
        Plant_File(sPrograms + "\\Otherware\\Otherware.lnk");
        bPlanted = Write_Shortcut(sPrograms + "\\Otherware\\Otherware Help.lnk", "C:\\Otherware\\Help.txt") && bPlanted;
    }
    // The key that the registry link will point at. It has a value and a subkey, so a removal that
    // follows the link instead of deleting it leaves a visible gap.
    if (!plan.sRegistryLink.empty())
    {
        Set_String(HKEY_LOCAL_MACHINE, LinkTargetKey, "Data", "keep");
        Set_String(HKEY_LOCAL_MACHINE, std::string(LinkTargetKey) + "\\Inner", "Value", "keep");
    }
    // A list under the same name as the component's own, but in the temp folder and naming
    // another's file next to Sweepnet.exe.
    if (plan.bTempList)
    {
        Plant_File(Temp_Folder() + "\\Soak Temp Canary.txt");
        bPlanted = Write_File(Temp_Folder() + "\\Sweepnet.RML", "Soak Temp Canary.txt\r\nSweepnet.exe\r\n") && bPlanted;
    }
    if (plan.bTempOutside)
    {
        // The folder name is Cyrillic and may have no form in the ANSI code page. That is why the
        // path is kept in UTF-8 and the folder is made with the wide call. A folder left from an
        // earlier run is accepted.
        sTempOutside = Ansi_To_Utf8(Temp_Folder()) + "\\Дмитрий";
        bPlanted = (CreateDirectoryW(Wide(sTempOutside).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) && bPlanted;
    }
    // A stranger's file inside the component's own link folder, there before the install creates
    // its links.
    if (plan.bStranger)
        Plant_File(sLinkPlanned + "\\Kelvarin Online.url");
    Apply_Start_Menu_Values_Fault();
    if (!plan.sShellFolders.empty())
    {
        HKEY hRoot = plan.NT() ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        const char* szName = plan.NT() ? "Common Programs" : "Programs";
        // Saved here and not in Apply_Shell_Folders_Fault, because Install calls that one again
        // and would then save the spoiled value. bHad stays false for a value that was not there,
        // and Clean then deletes it.
        SavedValue saved = { hRoot, FixtureShellFoldersKey, szName, false, std::string(), 0 };
        saved.bHad = Get_String(hRoot, FixtureShellFoldersKey, szName, &saved.sValue);
        savedValues.push_back(saved);
        Apply_Shell_Folders_Fault();
    }
    if (!bPlanted)
        *psError = "a piece of the other programs could not be planted";
    return bPlanted;
}

bool SoakMachine::Run_Installer(const std::string& sProduct, std::string* psError)
{
    std::string sSetup = Quote(Bin_Dir() + "\\Quilan-Setup.exe") + " /S";
    if (!sProduct.empty())
        sSetup += " /PRODUCT=" + sProduct;
    // NSIS takes everything after /D= as the folder, blanks included, and wants it last and
    // without quotes, so nothing may be appended behind it. For "default" it is left out and the
    // installer picks its own folder.
    if (plan.sFolder != "default")
        sSetup += " /D=" + sFolder;
    // Starts at 1 so that a run that could not be made does not show a code of success in the
    // message.
    DWORD dwCode = 1;
    std::string sOutput;
    if (!Run_Capture(sSetup, 120000, &dwCode, &sOutput) || dwCode != 0)
    {
        *psError = sSetup + " ended with " + std::to_string(dwCode) + " " + sOutput;
        return false;
    }
    return true;
}

// What Quilan.nsi leaves, laid straight into the picked folder.
bool SoakMachine::Lay(const std::string& sProduct, std::string* psError)
{
    // Does by hand what Run_Installer gets from the setup program, and must leave the same files,
    // keys and values, since Install and Uninstall treat both alike. It runs once per product and
    // once for the component, so each step has to bear being repeated.
    std::string sDir = sFolder;
    std::string sLinks = sPrograms + "\\" + Link_Suffix(plan.nLinkDepth);
    bool bOk = Make_Dirs(sDir + "\\Classes") && Make_Dirs(sLinks);
    std::string sList;
    for (const char* szFile : ComponentFiles)
    {
        std::string sPath = sDir + "\\" + szFile;
        std::string sName = szFile;
        // These two must be the real programs: the uninstall entry starts the first, and the run
        // is watched for the second. The other files only need to exist, and get a line of text.
        if (sName == "Hopstart.exe" || sName == "Sweepnet.exe")
            bOk = CopyFileA((Bin_Dir() + "\\" + sName).c_str(), sPath.c_str(), FALSE) && bOk;
        else if (sName == "Setup.ini")
            bOk = Write_File(sPath, "[Setup]\r\nVersion=1.3\r\n") && bOk;
        else
            bOk = Write_File(sPath, sName + " of the component\r\n") && bOk;
        // The list grows in the order of ComponentFiles and is written beside them as
        // Sweepnet.RML, where Files_That_Go_First reads it back. The list does not name itself.
        sList += sName + "\r\n";
    }
    bOk = Write_File(sDir + "\\Sweepnet.RML", sList) && bOk;
    // The class names must match the DLL names under Classes in ComponentFiles, or a class is
    // registered to a file that was not laid.
    for (const FixtureClass& c : FixtureClasses)
        bOk = Register_Fixture_Class(c, sDir + "\\Classes\\" + c.szName + ".dll") && bOk;
    // As Quilan.nsi links them.
    const char* const LinkTargets[] = { "Hopstart.exe", "Signup.exe", "Readme.txt" };
    for (size_t i = 0; i < sizeof(LinkNames) / sizeof(LinkNames[0]); ++i)
        bOk = Write_Shortcut(sLinks + "\\" + LinkNames[i], sDir + "\\" + LinkTargets[i]) && bOk;
    bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", sDir + "\\Quilan.dll") && bOk;
    bOk = Set_Dword(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "Version", 0x00010003) && bOk;
    if (!sProduct.empty())
        bOk = Set_String(HKEY_LOCAL_MACHINE, std::string(FixtureQuilanKey) + "\\" + sProduct, "Installed", "1") && bOk;
    // Counted after the product's own subkey is written, so it includes that product: the
    // component alone gives 0, a second product gives 2. Laying the same product again does not
    // raise it.
    bOk = Set_Dword(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "Usage",
                    static_cast<DWORD>(Subkey_Count(HKEY_LOCAL_MACHINE, FixtureQuilanKey))) && bOk;
    bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", sDir + "\\Signup.exe") && bOk;
    bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InternetPath", sLinks) && bOk;
    bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "FolderPath", sLinks) && bOk;
    std::string sLauncher = sDir + "\\Hopstart.exe";
    // Quoted only when the path has a blank, so "C:\Apps\Hopstart.exe" stands bare in the
    // registry. The soak thereby meets both forms of the uninstall command.
    std::string sCommand = sLauncher.find(' ') == std::string::npos ? sLauncher : Quote(sLauncher);
    const char* const Entries[2][2] = { { "QUILAN", ProductName }, { "Signup", "Kelvarin Signup" } };
    for (const auto& entry : Entries)
    {
        std::string sKey = std::string(FixtureUninstallKey) + "\\" + entry[0];
        // The chain stops at the first value of an entry that fails. With bOk at its end, the
        // second entry is still written after a failure in the first.
        bOk = Set_String(HKEY_LOCAL_MACHINE, sKey, "DisplayName", entry[1])
           && Set_String(HKEY_LOCAL_MACHINE, sKey, "UninstallString", sCommand)
           && Set_String(HKEY_LOCAL_MACHINE, sKey, "DisplayIcon", sLauncher + ",0")
           && Set_String(HKEY_LOCAL_MACHINE, sKey, "DisplayVersion", "1.3")
           && Set_String(HKEY_LOCAL_MACHINE, sKey, "Publisher", "Kelvarin")
           && Set_Dword(HKEY_LOCAL_MACHINE, sKey, "EstimatedSize", 120)
           && Set_Dword(HKEY_LOCAL_MACHINE, sKey, "NoModify", 1)
           && Set_Dword(HKEY_LOCAL_MACHINE, sKey, "NoRepair", 1) && bOk;
    }
    if (!bOk)
        *psError = "the laid install into " + sDir + " is not whole";
    return bOk;
}

// An empty product name stands for the component's own install.
bool SoakMachine::Install_Once(const std::string& sProduct, std::string* psError)
{
    return plan.bLaid ? Lay(sProduct, psError) : Run_Installer(sProduct, psError);
}

// A false entry in productsAfter puts that product before the component, a true one after it. With
// {false, true} the order is Tarvola, the component, Miskiri. The faults come last, because an
// install run after them would write over them.
bool SoakMachine::Install(std::string* psError)
{
    // Products installed before the component's own install, then it, then the rest.
    for (size_t i = 0; i < plan.productsAfter.size(); ++i)
        if (!plan.productsAfter[i] && !Install_Once(ProductNames[i], psError))
            return false;
    if (!Install_Once("", psError))
        return false;
    for (size_t i = 0; i < plan.productsAfter.size(); ++i)
        if (plan.productsAfter[i] && !Install_Once(ProductNames[i], psError))
            return false;
    std::string sSignupPath;
    // Where the install went is read from what it wrote, not from the plan, as the setup program
    // may have chosen the folder itself.
    if (!Get_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", &sSignupPath)
        || !Get_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "FolderPath", &sLinkDir)
        || !Get_String(HKEY_LOCAL_MACHINE, std::string(FixtureUninstallKey) + "\\QUILAN", "UninstallString",
                       &sUninstallCommand))
    {
        *psError = "the install wrote no Signup key or no uninstall entry";
        return false;
    }
    sComponentDir = Parent_Of(sSignupPath);
    // Wine's shell writes Shell Folders values back when a program asks for them.
    Apply_Shell_Folders_Fault();
    Apply_Start_Menu_Values_Fault();
    // The move comes before the other faults: a file held open would block it, and the paths noted
    // in held would name the old folder.
    if (plan.bMoved)
        Move_Component();
    Apply_Component_Faults();
    return true;
}

// The component directory moved whole to another folder of its drive, its
// emptied folders above taken away, and the values rewritten as a user who
// moves a game folder rewrites them; the shortcuts still point at the old
// place.
void SoakMachine::Move_Component()
{
    // Stays on the same drive, as MoveFileA does not move a directory to another volume. For
    // "C:\Apps" the new place is "C:\Moved Games\Quilan". If the move fails, nothing has been
    // rewritten and the old values still hold.
    std::string sMoved = sComponentDir.substr(0, 2) + "\\Moved Games\\Quilan";
    if (!Make_Dirs(Parent_Of(sMoved)) || !MoveFileA(sComponentDir.c_str(), sMoved.c_str()))
        return;
    // RemoveDirectoryA refuses a folder that is not empty, so the climb ends at the first one with
    // something else in it. The length check keeps it off the drive itself.
    for (std::string s = Parent_Of(sComponentDir); s.size() > 3 && RemoveDirectoryA(s.c_str()); s = Parent_Of(s))
        ;
    Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", sMoved + "\\Quilan.dll");
    Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", sMoved + "\\Signup.exe");
    std::string sLauncher = sMoved + "\\Hopstart.exe";
    // The new path has a blank in it, so here the command needs its quotes in every case.
    // Uninstall starts this string, so it must change together with the registry values.
    sUninstallCommand = Quote(sLauncher);
    for (const char* szEntry : { "QUILAN", "Signup" })
    {
        std::string sKey = std::string(FixtureUninstallKey) + "\\" + szEntry;
        Set_String(HKEY_LOCAL_MACHINE, sKey, "UninstallString", sUninstallCommand);
        Set_String(HKEY_LOCAL_MACHINE, sKey, "DisplayIcon", sLauncher + ",0");
    }
    sComponentDir = sMoved;
}

// Spoils the finished install piece by piece. It needs sComponentDir and sLinkDir in their final
// form, and updates sLinkDir when it moves the links.
void SoakMachine::Apply_Component_Faults()
{
    if (plan.bUserFiles)
    {
        Write_File(sComponentDir + "\\My Notes.txt", "the user's own notes\r\n");
        Make_Dirs(sComponentDir + "\\Saves");
        Write_File(sComponentDir + "\\Saves\\Slot 1.sav", "a saved game\r\n");
    }
    if (plan.bUserProgram)
    {
        Make_Dirs(sComponentDir + "\\Tools");
        // A program that Sweepnet.RML does not name. Expectation counts the component directory as
        // a protected folder because of it.
        Write_File(sComponentDir + "\\Tools\\Trainer.exe", "MZ a tool the user saved here\r\n");
    }
    if (plan.bHeld)
    {
        std::string sPath = sComponentDir + "\\" + HeldFile;
        // Sharing for reading only means others can read the file but not delete it while the
        // handle is open. It stays open until the uninstall is over.
        hHeld = CreateFileA(sPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hHeld != INVALID_HANDLE_VALUE)
            held.push_back(sPath);
    }
    if (plan.bReadOnly)
    {
        std::string sPath = sComponentDir + "\\" + ReadOnlyFile;
        // DeleteFile fails on a read-only file. Like the held file, it is noted only when the
        // fault took hold, so that Expectation does not wait for a leftover without cause.
        if (SetFileAttributesA(sPath.c_str(), FILE_ATTRIBUTE_READONLY))
            held.push_back(sPath);
    }
    // Only the InstallPath of this key goes stale; the Signup key still names the real folder.
    if (plan.bStalePath)
        Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", "C:\\Old Games\\Kelvarin\\Quilan\\Quilan.dll");
    // A shortcut of the component one level above its link folder, so at depth 1 it lies in
    // Programs itself.
    if (plan.bShortcutAbove)
        Write_Shortcut(Parent_Of(sLinkDir) + "\\Vodavi Readme.lnk", sComponentDir + "\\Readme.txt");
    if (!plan.sLinkValue.empty())
    {
        // The links lie where the value says: an older version's install.
        std::string sTarget = plan.sLinkValue == "programs" ? sPrograms : sPrograms + "\\Otherware";
        for (const WIN32_FIND_DATAA& fd : Entries_Of(sLinkDir))
            MoveFileA((sLinkDir + "\\" + fd.cFileName).c_str(), (sTarget + "\\" + fd.cFileName).c_str());
        // Takes away the levels the links have left, up to but not including Programs. A level
        // with a neighbour's file is not empty and ends the climb.
        for (std::string s = sLinkDir; s.size() > sPrograms.size() && RemoveDirectoryA(s.c_str()); s = Parent_Of(s))
            ;
        sLinkDir = sTarget;
        Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "FolderPath", sTarget);
        Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InternetPath", sTarget);
    }
    if (!plan.sRegistryLink.empty())
    {
        // The target is the key that Plant filled, written as this program's own view sees it,
        // since a link stores a full NT path.
        std::string sTarget = Own_View_Path(LinkTargetKey, plan.b64);
        const std::string& k = plan.sRegistryLink;
        if (k == "product")
            Create_Link(HKEY_LOCAL_MACHINE, std::string(FixtureSignupKey) + "\\Linked", sTarget);
        else if (k == "progid")
        {
            // The real key has to go first, because a link can only be created under a name that
            // is free. The "uninstall" case does the same; the other two add a new name and need
            // no delete.
            Delete_Tree(HKEY_CLASSES_ROOT, FixtureClasses[0].szVersionedProgId);
            Create_Link(HKEY_CLASSES_ROOT, FixtureClasses[0].szVersionedProgId, sTarget);
        }
        else if (k == "clsid")
            Create_Link(HKEY_CLASSES_ROOT, std::string("CLSID\\") + FixtureClasses[2].szClsid + "\\TypeLib", sTarget);
        else if (k == "uninstall")
        {
            std::string sEntry = std::string(FixtureUninstallKey) + "\\Signup";
            Delete_Tree(HKEY_LOCAL_MACHINE, sEntry);
            Create_Link(HKEY_LOCAL_MACHINE, sEntry, sTarget);
        }
    }
}

namespace {

// The files that the uninstall keeps back for a later run and deletes only
// in its last steps, the list last.
const char* const KeptBackFiles[] = { "Setup.ini", "Hopstart.exe", "Sweepnet.exe", "Sweepnet.RML" };

// Ends the uninstaller once nCount of files (full paths) are gone: a run
// cut off as a user ends it from the task manager. Watches from a thread of
// its own while the run goes on under userplay. A watcher slowed by a busy
// machine can cut later than asked, once some of kept (the kept-back files
// there at the start) are gone too: bLate then tells that the cut fell in
// the last few deletions, from which the uninstall entry may no longer
// start a run.
class CutOff
{
public:
    CutOff(const std::vector<std::string>& files, int nCount, const std::vector<std::string>& kept)
        : files(files), nCount(nCount)
    {
        // Only files present now are watched. One that was missing from the start would otherwise
        // make the cut look late.
        for (const std::string& sFile : kept)
            if (GetFileAttributesA(sFile.c_str()) != INVALID_FILE_ATTRIBUTES)
                this->kept.push_back(sFile);
        hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        // Started last, because the thread uses the members set above as soon as it runs.
        hThread = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    }
    // The thread works on this object and on hStop, so it has to have ended before the handles are
    // closed and the members go.
    ~CutOff()
    {
        SetEvent(hStop);
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);
        CloseHandle(hStop);
    }
    bool bCut = false;
    bool bLate = false;

private:
    static DWORD WINAPI Watch(void* pContext)
    {
        static_cast<CutOff*>(pContext)->Run();
        return 0;
    }

    // Returns a handle with just the rights to end the process and to wait for it; the caller
    // closes it. Null means that no such process is there yet or that it could not be opened, and
    // Run then tries again.
    HANDLE Find_Uninstaller()
    {
        HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (hSnapshot == INVALID_HANDLE_VALUE)
            return nullptr;
        HANDLE hProcess = nullptr;
        PROCESSENTRY32 entry;
        // Process32First fails unless the size is filled in beforehand.
        entry.dwSize = sizeof(entry);
        for (BOOL b = Process32First(hSnapshot, &entry); b && !hProcess; b = Process32Next(hSnapshot, &entry))
            if (lstrcmpiA(entry.szExeFile, "Sweepnet.exe") == 0)
                hProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        CloseHandle(hSnapshot);
        return hProcess;
    }

    void Run()
    {
        HANDLE hProcess = nullptr;
        // The wait on hStop is also the pause between two looks, so a run in which the uninstaller
        // never starts can still be ended by the destructor.
        while (!hProcess && WaitForSingleObject(hStop, 10) == WAIT_TIMEOUT)
            hProcess = Find_Uninstaller();
        // A wait of 0 only asks whether the process still runs. If it ends by itself before enough
        // files are gone, bCut stays false.
        while (hProcess && WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT)
        {
            int nGone = 0;
            // Counts the files that can no longer be found. With nCount 2 the cut comes as soon as
            // two of the list are missing, whichever they are.
            for (const std::string& sFile : files)
                nGone += GetFileAttributesA(sFile.c_str()) == INVALID_FILE_ATTRIBUTES;
            if (nGone >= nCount)
            {
                bCut = TerminateProcess(hProcess, 1) != FALSE;
                // What is gone once it has ended is what the cut left.
                WaitForSingleObject(hProcess, 5000);
                for (const std::string& sFile : kept)
                    bLate = bLate || (bCut && GetFileAttributesA(sFile.c_str()) == INVALID_FILE_ATTRIBUTES);
                break;
            }
            // A short pause, since the deletions follow each other quickly and a longer one would
            // let more of them through before the cut.
            Sleep(1);
        }
        if (hProcess)
            CloseHandle(hProcess);
    }

    std::vector<std::string> files;
    int nCount;
    std::vector<std::string> kept;
    HANDLE hStop;
    HANDLE hThread;
};

// The listed files directly in the component directory that the uninstall
// deletes first: not those it keeps back for a later run, nor those held
// open or read-only.
std::vector<std::string> Files_That_Go_First(const std::string& sDir, const std::vector<std::string>& held)
{
    std::vector<std::string> files;
    std::string sList;
    // When the list cannot be read there are no names, the result is empty, and Uninstall then
    // plans no cut among these files.
    Read_File(sDir + "\\Sweepnet.RML", &sList);
    for (const std::string& sLine : Lines_Of(sList))
    {
        std::string sPath = sDir + "\\" + sLine;
        // held is compared as exact text, which works because its paths are put together in the
        // same way, directory plus name. From the list that Lay writes, Quilan.dll, Signup.exe and
        // Readme.txt remain, and without Readme.txt when that is held open.
        bool bFirst = !sLine.empty() && sLine.find('\\') == std::string::npos
                   && std::find(held.begin(), held.end(), sPath) == held.end();
        for (const char* szKept : KeptBackFiles)
            bFirst = bFirst && lstrcmpiA(sLine.c_str(), szKept) != 0;
        if (bFirst)
            files.push_back(sPath);
    }
    return files;
}

} // namespace

// Runs the uninstall entry as the plan asks, if need be cut off and started again, and gathers
// what its dialogs said. Install must have succeeded, as the command and the folders come from it.
SoakOutcome SoakMachine::Uninstall()
{
    std::vector<ScenarioVariable> variables;
    // Points the run's temp folder to the one Plant made. The value is UTF-8, which bUtf8 tells
    // the scenario.
    if (plan.bTempOutside)
        for (const char* szName : { "TEMP", "TMP" })
        {
            ScenarioVariable variable;
            variable.sName = szName;
            variable.sValue = sTempOutside;
            variable.bUtf8 = true;
            variables.push_back(variable);
        }
    // The launcher ends as soon as it has started the uninstaller: userplay
    // waits for that one to start and end.
    std::vector<std::string> answers(6, "next-or-ok");
    // A run cut off is followed by the entry again, as a user starts it
    // next; a run that ended before its cut is the whole uninstall.
    SoakOutcome outcome;
    std::string sCutTranscript;
    ScenarioResult run;
    {
        // At least one of them still to go after the cut: in a shared folder
        // the files kept back follow the last of them at once.
        std::unique_ptr<CutOff> cutOff;
        std::vector<std::string> first = Files_That_Go_First(sComponentDir, held);
        // With three files in first and nCutOff 5, the cut comes after 2. With one file or none
        // the count is 0 or below, and no cut is made.
        int nCount = std::min(plan.nCutOff, static_cast<int>(first.size()) - 1);
        std::vector<std::string> kept;
        for (const char* szKept : KeptBackFiles)
            kept.push_back(sComponentDir + "\\" + szKept);
        // Here the kept-back files are themselves the ones counted, and the first of them to go
        // brings the cut.
        if (plan.bCutInKeptBack)
            cutOff.reset(new CutOff(kept, 1, kept));
        else if (nCount > 0)
            cutOff.reset(new CutOff(first, nCount, kept));
        run = Run_Scenario(sUninstallCommand, answers, 30000, variables, { "Sweepnet.exe" });
        // "none" means that no cut was planned, "missed" that the run was not cut, "late" that a
        // kept-back file was gone by then, and "entry_again" that the entry is to be started once
        // more.
        outcome.sCut = !cutOff ? "none" : !cutOff->bCut ? "missed" : cutOff->bLate ? "late" : "entry_again";
    }
    // Cut in its last few deletions, the run may have taken what the entry
    // starts: what it left is judged, not a run that cannot start.
    if (outcome.sCut == "entry_again")
    {
        sCutTranscript = "(cut off here; the uninstall entry again)\n" + run.sTranscript;
        run = Run_Scenario(sUninstallCommand, answers, 30000, variables, { "Sweepnet.exe" });
    }
    else if (outcome.sCut == "late")
        run.sTranscript += "(cut off after a file kept back for a later run had gone)\n";
    // Closed only after the second run too, so the file is held through the whole uninstall.
    if (hHeld != INVALID_HANDLE_VALUE)
    {
        CloseHandle(hHeld);
        hHeld = INVALID_HANDLE_VALUE;
    }
    // After a second start this speaks of that second run, while the transcript keeps both.
    outcome.bRan = run.bRan && !run.bTimedOut;
    outcome.sTranscript = sCutTranscript + run.sTranscript;
    for (const SeenDialog* pDialog : run.New_Dialogs())
    {
        // A dialog with the Next button is a page of the uninstaller; the others are taken as
        // message boxes. A page clears sEndBox, so at the end it holds text only if a message box
        // came last.
        if (pDialog->Control(IDC_NEXT))
        {
            std::string sFirst = pDialog->Text(IDC_PARAGRAPH1);
            outcome.boxes.push_back("[dialog] " + sFirst);
            outcome.bWarning = outcome.bWarning || sFirst.find("other products") != std::string::npos;
            outcome.sEndBox.clear();
        }
        else
        {
            outcome.boxes.push_back(Ansi_To_Utf8(pDialog->Message()));
            outcome.sEndBox = outcome.boxes.back();
        }
    }
    return outcome;
}

// What a picture of the machine has to cover for this run. The drive made for the install is
// added, as its files would not show up otherwise.
MachineScope SoakMachine::Scope() const
{
    MachineScope scope;
    scope.bContents = true;
    scope.bWholeHives = true;
    if (drive && drive->Ok())
        scope.drives.push_back(drive->Root());
    return scope;
}

// Works out from the plan what a right uninstall leaves and says. It depends on the state that
// Install sets, such as held, sLinkDir and sComponentDir, so it is of use only after that. Paths
// are handed over in UTF-8.
SoakExpectation SoakMachine::Expectation() const
{
    SoakExpectation expected;
    expected.bWarning = !plan.productsAfter.empty();
    for (const std::string& s : held)
        expected.held.push_back(Ansi_To_Utf8(s));
    // Straight into a folder that the rules protect: file by file, the rest stays.
    static const char* const ProtectedKinds[] = { "program_files", "program_files_64", "common_files",
                                                  "common_files_64", "holds_programs", "holds_registered", "profile" };
    // The kind of folder alone is not enough: if the component ended up in a subfolder of the
    // picked one, that subfolder is its own and may go whole.
    for (const char* sz : ProtectedKinds)
        if (plan.sFolder == sz && lstrcmpiA(sComponentDir.c_str(), sFolder.c_str()) == 0)
            expected.protectedFolders.push_back(Ansi_To_Utf8(sComponentDir));
    // A program that the list does not name makes the folder shared too.
    if (plan.bUserProgram)
        expected.protectedFolders.push_back(Ansi_To_Utf8(sComponentDir));
    if (!expected.protectedFolders.empty() && plan.bUserFiles)
        for (const char* szPiece : { "\\My Notes.txt", "\\Saves", "\\Tools" })
            expected.userPieces.push_back(Ansi_To_Utf8(sComponentDir + szPiece));
    // The links were moved straight into Programs, which must outlast them.
    if (plan.sLinkValue == "programs")
        expected.protectedFolders.push_back(Ansi_To_Utf8(sPrograms));
    // Asked for a folder whose Shell Folders value is missing, the shell
    // writes the value back, as Windows' shell does.
    if (plan.bNoStartMenuValues || plan.sShellFolders == "missing")
        expected.shellValues.assign(std::begin(StartMenuValues), std::end(StartMenuValues));
    // The levels of the component's group, and another program's group named
    // as its link folder: the box names those that held the component's
    // shortcuts and stay with others' files.
    for (std::string s = sLinkDir; s.size() > sPrograms.size(); s = Parent_Of(s))
        expected.groupFolders.push_back(Ansi_To_Utf8(s));
    expected.tempFolders = { Ansi_To_Utf8(Temp_Folder()), Ansi_To_Utf8(Windows_Folder() + "\\TEMP") };
    if (!sTempOutside.empty())
        expected.tempFolders.push_back(sTempOutside);
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The size of the uninstaller as built, taken from Bin_Dir since the installed one may be gone
    // by now.
    if (GetFileAttributesExA((Bin_Dir() + "\\Sweepnet.exe").c_str(), GetFileExInfoStandard, &data))
        expected.nCopySize = data.nFileSizeLow;
    return expected;
}

// Puts back the saved values, then removes files, folders and keys that are in the machine now but
// not in pristine. It deletes additions only: a piece that has vanished since is not brought back.
void SoakMachine::Clean(const MachineState& pristine)
{
    for (const SavedValue& v : savedValues)
        if (v.bHad)
            Set_String(v.hRoot, v.sKey, v.sName, v.sValue, v.samView);
        else
            Delete_Value(v.hRoot, v.sKey, v.sName);
    // The drive is still in the scope here, so it must not be released before the picture is
    // taken. File contents are left out, as only the paths matter for deleting.
    MachineScope scope = Scope();
    scope.bContents = false;
    MachineState now = Machine_State(scope);
    std::vector<std::string> files, folders, keys;
    for (const std::string& sLine : Only_In(now, pristine))
    {
        MachinePiece piece = Piece_Of(sLine);
        if (piece.sKind == "file" || piece.sKind == "link")
            files.push_back(piece.sPath);
        else if (piece.sKind == "folder")
            folders.push_back(piece.sPath);
        else if (piece.sKind == "key")
            keys.push_back(piece.sPath);
    }
    for (const std::string& sPath : files)
    {
        // DeleteFileW fails on a read-only file, and the plan may have made one.
        SetFileAttributesW(Wide(sPath).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(Wide(sPath).c_str());
    }
    // A folder's path is the beginning of the paths below it, so descending order puts
    // "C:\Apps\OtherApp" before "C:\Apps". RemoveDirectoryW needs that, as it only takes empty
    // folders.
    std::sort(folders.rbegin(), folders.rend());     // deepest first
    for (const std::string& sPath : folders)
        RemoveDirectoryW(Wide(sPath).c_str());
    // New keys, deepest first, as the folders.
    std::sort(keys.rbegin(), keys.rend());
    for (const std::string& sPath : keys)
    {
        // "HKLM\SOFTWARE\Otherware" is split into the root "HKLM" and "SOFTWARE\Otherware". A line
        // with a root alone leaves sRest empty and is passed over, so a hive is never deleted
        // whole.
        size_t n = sPath.find('\\');
        std::string sRoot = sPath.substr(0, n);
        std::string sRest = n == std::string::npos ? std::string() : sPath.substr(n + 1);
        HKEY hRoot = sRoot == "HKCU" ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        if (sRest.empty())
            continue;
        // The picture names keys as the 64-bit view does on 64-bit Windows:
        // the 32-bit view below Wow6432Node.
        size_t nNode = sRest.find("\\Wow6432Node");
        // Takes the 12 characters of "\Wow6432Node" out: "SOFTWARE\Wow6432Node\Otherware" becomes
        // "SOFTWARE\Otherware", which a 32-bit program's own view leads back to the node.
        if (plan.b64 && nNode != std::string::npos)
            Delete_Tree(hRoot, sRest.substr(0, nNode) + sRest.substr(nNode + 12));
        else if (plan.b64 && hRoot == HKEY_LOCAL_MACHINE)
        {
            // Another program's key of the 64-bit view: no link among them.
            HKEY hParent;
            size_t nLast = sRest.find_last_of('\\');
            // The parent is opened in the 64-bit view and the key deleted below it, since the
            // plain path would lead to the 32-bit view. If the parent cannot be opened, the key is
            // passed over.
            if (nLast != std::string::npos
                && RegOpenKeyExA(hRoot, sRest.substr(0, nLast).c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &hParent)
                       == ERROR_SUCCESS)
            {
                RegDeleteTreeA(hParent, sRest.substr(nLast + 1).c_str());
                RegCloseKey(hParent);
            }
        }
        else
            Delete_Tree(hRoot, sRest);
    }
    // The drive goes before the directory that it was built on.
    drive.reset();
    if (!sDriveDir.empty())
        Remove_Tree(sDriveDir);
}
