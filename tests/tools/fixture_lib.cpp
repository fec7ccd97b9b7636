/*
 * Builds the fake installation on disk and in the registry, takes it away again, and describes
 * what exists as text. Install, clean and report get their paths from the same small functions of
 * FixtureOptions, so a clean or report finds an installation only when given the same path options
 * as the install. Install steps carry on after most failures, and the first message wins. State
 * that outlives the process is a saved copy of the Shell Folders values under HKCU, written by the
 * first install and consumed by the clean. Canaries are files planted around the component to show
 * whether a removal reached too far.
 */
#include "fixture_lib.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "files.h"
#include "keys.h"
#include "process.h"
#include "shortcuts.h"

// The Quilan and Signup keys lie below this one, so deleting this tree in Remove_Component_Keys
// takes both with it.
const char FixtureMakerKey[] = "SOFTWARE\\Kelvarin";
const char FixtureQuilanKey[] = "SOFTWARE\\Kelvarin\\Quilan";
const char FixtureSignupKey[] = "SOFTWARE\\Kelvarin\\Signup";
const char FixtureUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The same subkey path is used under both HKCU and HKLM; ShellFolderValues says which root goes
// with which value.
const char FixtureShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Each row drives registration, removal and report alike. The first column also gives the class
// title and the DLL name: "Parley" becomes "Parley Class" and Parley.dll in the component
// directory.
const FixtureClass FixtureClasses[3] = {
    { "Parley", "{8E2A61C0-3F4B-4D77-A925-1B6C0E93D482}", "Parley.Parley", "Parley.Parley.1" },
    { "Wirebox", "{5C19E4D2-6A08-4F3E-B7D1-93A2C45E0B67}", "Wirebox.Wirebox", "Wirebox.Wirebox.1" },
    { "Fetcher", "{2D7F0B93-C1E6-4A58-8E3B-6F04D9A1C752}", "Fetcher.Fetcher", "Fetcher.Fetcher.1" },
};

namespace {

// Sits below the maker key on purpose of the --other-product switch: with it, the maker key still
// has a subkey after Quilan and Signup are gone. The clean removes it along with the maker key.
const char OtherProductKey[] = "SOFTWARE\\Kelvarin\\Zerovo";
// Where the Shell Folders values found by the first install are kept until
// the clean puts them back: outside everything the fixture removes.
const char SavedKey[] = "Software\\Sweepnet Fixture\\Saved";
const char SavedParent[] = "Software\\Sweepnet Fixture";

// One redirected Shell Folders value. Saving, setting, restoring and reporting all loop over the
// same table, so a row added there is handled by all four.
struct ShellFolderValue
{
    HKEY hRoot;
    // Printed in the report and also part of the name under which the old value is saved, so
    // changing it would keep a clean from finding values saved earlier.
    const char* szRootName;
    const char* szValue;
    bool bDesktop;          // the Desktop, else the Programs folder
};
// The Desktop too: Wine links the real one to the Unix home directory,
// which a test that aims the removal at the Desktop must not risk.
const ShellFolderValue ShellFolderValues[3] = {
    { HKEY_CURRENT_USER, "HKCU", "Programs", false },           // Windows 95 and 98
    { HKEY_LOCAL_MACHINE, "HKLM", "Common Programs", false },   // Windows NT
    { HKEY_CURRENT_USER, "HKCU", "Desktop", true },
};

// These are copied as real executables from Bin_Dir, unlike the listed files, which get one line
// of placeholder text.
const char* const ProgramFiles[] = { "Sweepnet.exe", "Hopstart.exe" };

// Compares without regard to case, as Windows file names do, so "SWEEPNET.EXE" in the list counts
// as a program too.
bool Is_Program_File(const std::string& sName)
{
    for (const char* sz : ProgramFiles)
        if (lstrcmpiA(sz, sName.c_str()) == 0)
            return true;
    return false;
}

// Records a message only while the string is still empty, so the first failure is the one reported
// and later ones do not hide it. It returns false in every case, which lets callers write both
// "return Fail(...)" and "bOk = Fail(...)". A null psError is allowed.
bool Fail(std::string* psError, const std::string& sWhat)
{
    if (psError && psError->empty())
        *psError = sWhat;
    return false;
}

// Up to the last backslash that is not the trail byte of a double-byte
// character.
std::string Parent_Of(const std::string& sPath)
{
    // CharNextA steps over a whole double-byte character, so a trail byte with the value of a
    // backslash is never looked at. "C:\A\B" gives "C:\A", and a path without a backslash gives an
    // empty string.
    const char* szPath = sPath.c_str();
    const char* pLast = nullptr;
    for (const char* p = szPath; *p != '\0'; p = CharNextA(p))
        if (*p == '\\')
            pLast = p;
    return pLast ? sPath.substr(0, static_cast<size_t>(pLast - szPath)) : std::string();
}

// A sibling of the component directory, matching the "..\Shared\Common.dll" entry that
// Install_Files can add to the list.
std::string Outside_Dir(const FixtureOptions& options)
{
    return Fixture_Maker_Dir(options) + "\\Shared";
}

} // namespace

// Links the three names in both directions: the CLSID key names both ProgIDs, and each ProgID key
// names the CLSID. For Parley, CurVer under Parley.Parley holds Parley.Parley.1. An empty value
// name writes the key's default value. The chain stops at the first failed write and leaves the
// earlier ones in place; the DLL itself is not looked for.
bool Register_Fixture_Class(const FixtureClass& c, const std::string& sDll)
{
    std::string sClsid = std::string("CLSID\\") + c.szClsid;
    std::string sTitle = std::string(c.szName) + " Class";
    return Set_String(HKEY_CLASSES_ROOT, sClsid, "", sTitle)
        && Set_String(HKEY_CLASSES_ROOT, sClsid + "\\InprocServer32", "", sDll)
        && Set_String(HKEY_CLASSES_ROOT, sClsid + "\\InprocServer32", "ThreadingModel", "Apartment")
        && Set_String(HKEY_CLASSES_ROOT, sClsid + "\\ProgID", "", c.szVersionedProgId)
        && Set_String(HKEY_CLASSES_ROOT, sClsid + "\\VersionIndependentProgID", "", c.szProgId)
        && Set_String(HKEY_CLASSES_ROOT, c.szProgId, "", sTitle)
        && Set_String(HKEY_CLASSES_ROOT, std::string(c.szProgId) + "\\CLSID", "", c.szClsid)
        && Set_String(HKEY_CLASSES_ROOT, std::string(c.szProgId) + "\\CurVer", "", c.szVersionedProgId)
        && Set_String(HKEY_CLASSES_ROOT, c.szVersionedProgId, "", sTitle)
        && Set_String(HKEY_CLASSES_ROOT, std::string(c.szVersionedProgId) + "\\CLSID", "", c.szClsid);
}

namespace {

// The folders made for canaries, which the clean removes when empty.
std::vector<std::string> Canary_Folders(const FixtureOptions& options)
{
    std::vector<std::string> folders;
    for (const FixtureCanary& canary : Fixture_Canaries(options))
    {
        // The suffix, backslash included, is 16 characters long, and the size test keeps size() -
        // 16 from wrapping below zero on shorter paths. Canaries placed straight into folders such
        // as Temp or Windows fail the match, so those folders are not handed to the clean for
        // removal.
        std::string sFolder = Parent_Of(canary.sPath);
        if (sFolder.size() >= 16 && sFolder.compare(sFolder.size() - 16, 16, "\\Sweepnet Canary") == 0)
            folders.push_back(sFolder);
    }
    return folders;
}

// Stores each value as it was before the fixture, under a name such as "HKCU Programs", or a
// marker such as "HKCU Programs absent" when there was none. It has to run before the values are
// redirected.
void Save_Shell_Folders()
{
    // Without this check a second install with no clean between them would save the fixture's own
    // paths over the user's real ones.
    DWORD dwSaved = 0;
    if (Get_Dword(HKEY_CURRENT_USER, SavedKey, "Saved", &dwSaved) && dwSaved == 1)
        return;     // an earlier install keeps the values from before it
    for (const ShellFolderValue& v : ShellFolderValues)
    {
        std::string sName = std::string(v.szRootName) + " " + v.szValue;
        std::string sValue;
        if (Get_String(v.hRoot, FixtureShellFoldersKey, v.szValue, &sValue))
            Set_String(HKEY_CURRENT_USER, SavedKey, sName, sValue);
        else
            Set_Dword(HKEY_CURRENT_USER, SavedKey, sName + " absent", 1);
    }
    // Written last, so a save that was cut short does not count as complete and the next install
    // does it over.
    Set_Dword(HKEY_CURRENT_USER, SavedKey, "Saved", 1);
}

// Undoes Save_Shell_Folders: puts back values that existed and deletes those marked absent. With
// no completed save it changes nothing, so a clean without an earlier install leaves the user's
// values alone.
void Restore_Shell_Folders()
{
    DWORD dwSaved = 0;
    if (!Get_Dword(HKEY_CURRENT_USER, SavedKey, "Saved", &dwSaved) || dwSaved != 1)
        return;
    for (const ShellFolderValue& v : ShellFolderValues)
    {
        std::string sName = std::string(v.szRootName) + " " + v.szValue;
        std::string sValue;
        if (Get_String(HKEY_CURRENT_USER, SavedKey, sName, &sValue))
            Set_String(v.hRoot, FixtureShellFoldersKey, v.szValue, sValue);
        else if (Value_Exists(HKEY_CURRENT_USER, SavedKey, sName + " absent"))
            Delete_Value(v.hRoot, FixtureShellFoldersKey, v.szValue);
    }
    // Dropping the saved copy, with its "Saved" marker, lets the next install take a fresh one.
    // The parent key goes only when no other subkey is left in it.
    Delete_Tree(HKEY_CURRENT_USER, SavedKey);
    if (Subkey_Count(HKEY_CURRENT_USER, SavedParent) == 0)
        Delete_Tree(HKEY_CURRENT_USER, SavedParent);
}

// Goes on after a failure, so one folder that cannot be written does not keep the other canaries
// from being planted.
bool Install_Canaries(const FixtureOptions& options, std::string* psError)
{
    bool bOk = true;
    for (const FixtureCanary& canary : Fixture_Canaries(options))
        if (!Make_Dirs(Parent_Of(canary.sPath)) || !Write_File(canary.sPath, canary.sBytes))
            bOk = Fail(psError, "cannot plant the canary " + canary.sPath);
    return bOk;
}

// Lays out the component directory. Only a failure to make the directory ends it early, since
// nothing else could be written then; other failures are noted and the rest is still tried.
bool Install_Files(const FixtureOptions& options, std::string* psError)
{
    std::string sDir = Fixture_Component_Dir(options);
    if (!Make_Dirs(sDir))
        return Fail(psError, "cannot make " + sDir);
    bool bOk = true;
    // The last argument FALSE lets CopyFileA overwrite, so installing over an earlier installation
    // works.
    if (options.bPrograms)
        for (const char* sz : ProgramFiles)
            if (!CopyFileA((Bin_Dir() + "\\" + sz).c_str(), (sDir + "\\" + sz).c_str(), FALSE))
                bOk = Fail(psError, std::string("cannot copy ") + sz + " from " + Bin_Dir());
    // Program names are skipped so that placeholder text does not replace the executables just
    // copied. This holds with --no-programs too: a program named in the list then gets no file at
    // all.
    if (options.bListedFiles)
        for (const std::string& sName : options.listedFiles)
            if (!Is_Program_File(sName) && !Write_File(sDir + "\\" + sName, sName + " of the component\r\n"))
                bOk = Fail(psError, "cannot write " + sDir + "\\" + sName);
    if (options.bExtraFiles)
    {
        // The write stands to the left of && so that it still runs when bOk is already false. The
        // order is the same in the other accumulating lines.
        bOk = Write_File(sDir + "\\Notes.txt", "the user's own notes\r\n") && bOk;
        bOk = Make_Dirs(sDir + "\\Saves") && Write_File(sDir + "\\Saves\\Slot1.sav", "saved game\r\n") && bOk;
        if (!bOk)
            Fail(psError, "cannot write the extra files");
    }
    if (options.list != FixtureOptions::LIST_NONE)
    {
        // A copy, because the outside entry belongs in the written list only and not among the
        // files that install, clean and report go through.
        std::vector<std::string> names = options.listedFiles;
        // Climbs from the component directory to its sibling Shared folder. The entry is written
        // whether or not --outside-files creates the file it names.
        if (options.bListOutside)
            names.push_back("..\\Shared\\Common.dll");
        // Every name is followed by a line end, the last one included: two names with LIST_LF give
        // "a\nb\n". LIST_EMPTY leaves the string empty, so the list file exists with no content,
        // while LIST_NONE makes no file.
        std::string sList;
        if (options.list != FixtureOptions::LIST_EMPTY)
            for (const std::string& sName : names)
                sList += sName + (options.list == FixtureOptions::LIST_LF ? "\n" : "\r\n");
        if (!Write_File(sDir + "\\Sweepnet.RML", sList))
            bOk = Fail(psError, "cannot write the list");
    }
    return bOk;
}

// Writes the registry side piece by piece, each under its own switch, and carries on after a
// failure. The paths are computed, not checked, so keys can point at files that other switches
// left out.
bool Install_Registry(const FixtureOptions& options, std::string* psError)
{
    bool bOk = true;
    std::string sDir = Fixture_Component_Dir(options);
    std::string sLinkDir = Fixture_Link_Dir(options);
    if (options.bQuilanKey)
    {
        bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "InstallPath", Fixture_Quilan_Install_Path(options)) && bOk;
        if (options.bVersion)
            bOk = Set_Dword(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "Version", options.dwVersion) && bOk;
        // By default the count agrees with the subkeys: nUsageSubkeys 3 gives Usage 3 and Product1
        // to Product3. An explicit --usage 7 clears bUsageFromSubkeys, so Usage becomes 7 while
        // the three subkeys stay, which makes a mismatch possible.
        if (options.bUsageValue)
            bOk = Set_Dword(HKEY_LOCAL_MACHINE, FixtureQuilanKey, "Usage",
                             options.bUsageFromSubkeys ? static_cast<DWORD>(options.nUsageSubkeys) : options.dwUsage) && bOk;
        for (int i = 1; i <= options.nUsageSubkeys; ++i)
        {
            char szName[32];
            // The leading backslash is part of the text, so it can be appended straight to the key
            // path. Numbering starts at 1, and a count of 0 creates no subkeys.
            snprintf(szName, sizeof(szName), "\\Product%d", i);
            bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureQuilanKey + std::string(szName), "Installed", "1") && bOk;
        }
        if (!bOk)
            Fail(psError, "cannot write the Quilan key");
    }
    if (options.bSignupKey)
    {
        bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InstallPath", Fixture_Signup_Install_Path(options)) && bOk;
        if (options.bInternetPath)
            bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InternetPath", sLinkDir) && bOk;
        if (options.bFolderPath)
            bOk = Set_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "FolderPath", sLinkDir) && bOk;
        if (!bOk)
            Fail(psError, "cannot write the Signup key");
    }
    if (options.bOtherProduct && !Set_String(HKEY_LOCAL_MACHINE, OtherProductKey, "InstallPath", "C:\\Zerovo\\Zerovo.exe"))
        bOk = Fail(psError, "cannot write the other product's key");
    // Both entries run the same Hopstart.exe from the component directory; the clean deletes these
    // two keys by name, so a new entry needs a matching line in Remove_Component_Keys and in the
    // report.
    if (options.bUninstallEntries)
    {
        const char* const Entries[2][2] = { { "QUILAN", "Vodavi Rizidira Zovozoduze" },
                                            { "Signup", "Kelvarin Signup" } };
        for (const auto& entry : Entries)
        {
            std::string sKey = std::string(FixtureUninstallKey) + "\\" + entry[0];
            if (!Set_String(HKEY_LOCAL_MACHINE, sKey, "DisplayName", entry[1])
                || !Set_String(HKEY_LOCAL_MACHINE, sKey, "UninstallString", sDir + "\\Hopstart.exe"))
                bOk = Fail(psError, "cannot write " + sKey);
        }
    }
    if (options.bComClasses)
        for (const FixtureClass& c : FixtureClasses)
        {
            bool bClass = Register_Fixture_Class(c, sDir + "\\" + c.szName + ".dll");
            if (!bClass)
                bOk = Fail(psError, std::string("cannot register ") + c.szName);
        }
    if (options.bShellFolders)
    {
        // Must come before the loop below, or the saved values would already be the fixture's own.
        Save_Shell_Folders();
        // Both Programs values, per user and common, are aimed at one folder; only the Desktop row
        // gets a different one.
        for (const ShellFolderValue& v : ShellFolderValues)
            if (!Set_String(v.hRoot, FixtureShellFoldersKey, v.szValue,
                            v.bDesktop ? Fixture_Desktop_Dir(options) : Fixture_Programs_Dir(options)))
                bOk = Fail(psError, std::string("cannot set Shell Folders ") + v.szValue);
    }
    return bOk;
}

// Writes the component's shortcuts and, when asked, neighbours that do not belong to it: one
// folder beside Kelvarin and one inside it. The second keeps Programs\Kelvarin from being empty
// once the component's own folder is gone.
bool Install_Links(const FixtureOptions& options, std::string* psError)
{
    bool bOk = true;
    std::string sPrograms = Fixture_Programs_Dir(options);
    if (options.bLinkFolder)
    {
        std::string sLinkDir = Fixture_Link_Dir(options);
        // Returning here also skips the sibling folders below.
        if (!Make_Dirs(sLinkDir))
            return Fail(psError, "cannot make " + sLinkDir);
        for (const std::string& sName : Fixture_Link_Files())
            if (!Write_Shortcut(sLinkDir + "\\" + sName, Fixture_Link_Target(options, sName)))
                bOk = Fail(psError, "cannot write " + sLinkDir + "\\" + sName);
    }
    if (options.bSiblingFolder)
    {
        // The steps depend on each other in pairs, folder before shortcut, and the first failure
        // ends the chain with one message for all.
        bool bSibling = Make_Dirs(sPrograms + "\\Accessories")
                     && Write_Shortcut(sPrograms + "\\Accessories\\Notepad.lnk", Windows_Folder() + "\\notepad.exe")
                     && Make_Dirs(sPrograms + "\\Kelvarin\\Zerovo")
                     && Write_Shortcut(sPrograms + "\\Kelvarin\\Zerovo\\Zerovo.lnk", "C:\\Zerovo\\Zerovo.exe");
        if (!bSibling)
            bOk = Fail(psError, "cannot make the sibling folders");
    }
    else if (options.bShellFolders && !Make_Dirs(sPrograms))
        bOk = Fail(psError, "cannot make " + sPrograms);
    return bOk;
}

// --- report -----------------------------------------------------------------

void Add_Line(std::string* psReport, bool bPresent, const char* szKind, const std::string& sWhat)
{
    *psReport += std::string(bPresent ? "present " : "absent  ") + szKind + " " + sWhat + "\n";
}

// Lists the files of a folder first, then each subfolder directly followed by its own contents.
// Entries_Of must not yield "." or "..", since the recursion would then walk the same folders
// again.
void Report_Tree(std::string* psReport, const std::string& sDir)
{
    std::vector<std::string> dirs;
    for (const WIN32_FIND_DATAA& fd : Entries_Of(sDir))
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            dirs.push_back(fd.cFileName);
        else
            Add_Line(psReport, true, "file  ", sDir + "\\" + fd.cFileName);
    for (const std::string& sName : dirs)
    {
        Add_Line(psReport, true, "folder", sDir + "\\" + sName);
        Report_Tree(psReport, sDir + "\\" + sName);
    }
}

// Gives the folder itself a line even when it is absent, and descends only when it exists.
void Report_Folder(std::string* psReport, const std::string& sDir)
{
    bool bPresent = Dir_Exists(sDir);
    Add_Line(psReport, bPresent, "folder", sDir);
    if (bPresent)
        Report_Tree(psReport, sDir);
}

// Turns one value into the text after the key path. A DWORD of 0x00040001 reads "0x00040001
// (262145)", and a value with an empty name is shown as (default). Types other than DWORD and the
// two string types show only type number and size, so a change of their bytes at equal length does
// not appear in the report.
std::string Value_Text(const char* szName, DWORD dwType, const BYTE* pData, DWORD cbData)
{
    std::string sName = *szName ? "\"" + std::string(szName) + "\"" : std::string("(default)");
    char sz[64];
    if (dwType == REG_DWORD && cbData == 4)
    {
        DWORD dw;
        memcpy(&dw, pData, 4);
        snprintf(sz, sizeof(sz), "0x%08lx (%lu)", dw, dw);
        return sName + " = " + sz;
    }
    // Registry strings need not be stored with a terminator, so strnlen bounds the read by cbData;
    // the text ends at the first null if there is one.
    if (dwType == REG_SZ || dwType == REG_EXPAND_SZ)
        return sName + " = \"" + std::string(reinterpret_cast<const char*>(pData), strnlen(reinterpret_cast<const char*>(pData), cbData)) + "\"";
    snprintf(sz, sizeof(sz), " = type %lu, %lu bytes", dwType, cbData);
    return sName + sz;
}

// Prints the values of a key, then each subkey followed by its own tree. A key that cannot be
// opened adds no lines.
void Report_Key_Tree(std::string* psReport, HKEY hRoot, const std::string& sRootName, const std::string& sPath)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, sPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i)
    {
        char szName[512];
        BYTE data[2048];
        // RegEnumValueA overwrites both sizes with the lengths it found, so they are set anew for
        // each value. The one byte held back leaves room for the null stored after the data.
        DWORD cchName = sizeof(szName);
        DWORD cbData = sizeof(data) - 1;
        DWORD dwType = 0;
        LONG n = RegEnumValueA(hKey, i, szName, &cchName, nullptr, &dwType, data, &cbData);
        if (n == ERROR_NO_MORE_ITEMS)
            break;
        // A value that does not fit, with more than 2047 bytes of data, ends up here and gets no
        // line; the enumeration goes on with the next index.
        if (n != ERROR_SUCCESS)
            continue;
        data[cbData] = 0;
        Add_Line(psReport, true, "value ", sRootName + "\\" + sPath + " " + Value_Text(szName, dwType, data, cbData));
    }
    // The names are collected first so that the key can be closed before the recursion, which
    // keeps a single key open at a time however deep the tree is.
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i)
    {
        char szName[512];
        DWORD cchName = sizeof(szName);
        if (RegEnumKeyExA(hKey, i, szName, &cchName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.push_back(szName);
    }
    RegCloseKey(hKey);
    for (const std::string& sName : subkeys)
    {
        Add_Line(psReport, true, "key   ", sRootName + "\\" + sPath + "\\" + sName);
        Report_Key_Tree(psReport, hRoot, sRootName, sPath + "\\" + sName);
    }
}

void Report_Key(std::string* psReport, HKEY hRoot, const std::string& sRootName, const std::string& sPath)
{
    bool bPresent = Key_Exists(hRoot, sPath);
    Add_Line(psReport, bPresent, "key   ", sRootName + "\\" + sPath);
    if (bPresent)
        Report_Key_Tree(psReport, hRoot, sRootName, sPath);
}

} // namespace

// An explicit component directory replaces the whole default path, and sRoot then has no part in
// it. The maker directory, the Shared folder and the install paths all follow from this result.
std::string Fixture_Component_Dir(const FixtureOptions& options)
{
    return options.sComponentDir.empty() ? options.sRoot + "\\Kelvarin\\Quilan" : options.sComponentDir;
}

// Derived from the component directory rather than from sRoot: with --component-dir D:\Games\Foo
// it is D:\Games, and the Shared folder becomes D:\Games\Shared.
std::string Fixture_Maker_Dir(const FixtureOptions& options)
{
    return Parent_Of(Fixture_Component_Dir(options));
}

std::string Fixture_Programs_Dir(const FixtureOptions& options)
{
    return options.sProgramsRoot + "\\Programs";
}

// No backslash before Desktop: a root of C:\Menu gives "C:\Menu Desktop", a folder beside the
// programs root and not inside it. That is why the clean removes it separately.
std::string Fixture_Desktop_Dir(const FixtureOptions& options)
{
    return options.sProgramsRoot + " Desktop";
}

std::string Fixture_Link_Dir(const FixtureOptions& options)
{
    return Fixture_Programs_Dir(options) + "\\Kelvarin\\" + options.sLinkFolder;
}

std::string Fixture_Quilan_Install_Path(const FixtureOptions& options)
{
    return Fixture_Component_Dir(options) + "\\Quilan.dll";
}

std::string Fixture_Signup_Install_Path(const FixtureOptions& options)
{
    return Fixture_Component_Dir(options) + "\\Signup.exe";
}

// The fixture uses the 32-bit Program Files folder on 64-bit Windows, and expects it on drive C.
std::string Fixture_Program_Files()
{
    return Is_64_Bit_Windows() ? "C:\\Program Files (x86)" : "C:\\Program Files";
}

std::vector<std::string> Fixture_Program_Files_Folders()
{
    if (Is_64_Bit_Windows())
        return { "C:\\Program Files (x86)", "C:\\Program Files (x86)\\Common Files", "C:\\Program Files",
                 "C:\\Program Files\\Common Files" };
    return { "C:\\Program Files", "C:\\Program Files\\Common Files" };
}

// The one list of canaries, used for planting and for cleaning, so a path added here is covered by
// both. Each file's text contains its own path, which makes the contents differ from file to file.
std::vector<FixtureCanary> Fixture_Canaries(const FixtureOptions& options)
{
    std::vector<std::string> paths;
    if (options.bCanaries)
    {
        std::string sTemp = Temp_Folder();
        std::string sPrograms = Fixture_Programs_Dir(options);
        // The last entry goes two levels above the component directory. With a root of C:\Program
        // Files it shares its Sweepnet Canary folder with a file from the loop below, so
        // Canary_Folders can return one folder twice.
        paths = { sTemp + "\\Sweepnet Canary.txt", sTemp + "\\Sweepnet Canary\\Staged.txt",
                  sPrograms + "\\Sweepnet Canary.lnk", sPrograms + "\\Sweepnet Canary\\Other.lnk",
                  options.sProgramsRoot + "\\Sweepnet Canary.lnk",
                  Windows_Folder() + "\\Sweepnet Canary.txt",
                  System_Folder() + "\\Sweepnet Canary.txt",
                  Parent_Of(Fixture_Maker_Dir(options)) + "\\Sweepnet Canary\\Beside the maker.txt" };
        for (const std::string& sFolder : Fixture_Program_Files_Folders())
            paths.push_back(sFolder + "\\Sweepnet Canary\\Another program's.txt");
        if (options.bShellFolders)
            paths.push_back(Fixture_Desktop_Dir(options) + "\\Sweepnet Canary.txt");
        if (options.bParentNotEmpty)
            paths.push_back(Fixture_Maker_Dir(options) + "\\Sweepnet Canary\\Beside the component.txt");
    }
    std::vector<FixtureCanary> canaries;
    for (const std::string& sPath : paths)
        canaries.push_back(FixtureCanary{ sPath, "canary " + sPath + "\r\n" });
    // Outside the bCanaries block, so --parent-not-empty keeps its promise with --no-canaries as
    // well.
    if (options.bParentNotEmpty)
        canaries.push_back(FixtureCanary{ Fixture_Maker_Dir(options) + "\\Keep.txt", "not the component's\r\n" });
    if (options.bLinkAbove)
        canaries.push_back(FixtureCanary{ Parent_Of(Fixture_Link_Dir(options)) + "\\Tarvola.lnk", "another program's link\r\n" });
    return canaries;
}

std::vector<std::string> Fixture_Link_Files()
{
    return { "Vodavi Rizidira Zovozoduze.lnk", "Signup.lnk", "Uninstall.lnk" };
}

// Any name other than the two tested, the first of Fixture_Link_Files included, leads to
// Readme.txt.
std::string Fixture_Link_Target(const FixtureOptions& options, const std::string& sLinkName)
{
    const char* szTarget = sLinkName == "Signup.lnk" ? "Signup.exe" : sLinkName == "Uninstall.lnk" ? "Hopstart.exe"
                                                                                                   : "Readme.txt";
    return Fixture_Component_Dir(options) + "\\" + szTarget;
}

// Runs all stages even when one fails, which is why each call stands before "&& bOk". False
// therefore means a partial installation may be in place, and a clean is needed to remove it.
bool Install_Fixture(const FixtureOptions& options, std::string* psError)
{
    // Fail writes only into an empty string, so text left by the caller would otherwise hide the
    // real error.
    if (psError)
        psError->clear();
    bool bOk = true;
    if (options.bComponentDir)
        bOk = Install_Files(options, psError) && bOk;
    bOk = Install_Canaries(options, psError) && bOk;
    if (options.bOutsideFiles && !(Make_Dirs(Outside_Dir(options))
                                   && Write_File(Outside_Dir(options) + "\\Common.dll", "shared with other products\r\n")))
        bOk = Fail(psError, "cannot write the outside file");
    bOk = Install_Registry(options, psError) && bOk;
    bOk = Install_Links(options, psError) && bOk;
    return bOk;
}

// Touches the registry only and leaves the Shell Folders values to Restore_Shell_Folders.
void Remove_Component_Keys()
{
    Delete_Tree(HKEY_LOCAL_MACHINE, FixtureMakerKey);
    Delete_Tree(HKEY_LOCAL_MACHINE, std::string(FixtureUninstallKey) + "\\QUILAN");
    Delete_Tree(HKEY_LOCAL_MACHINE, std::string(FixtureUninstallKey) + "\\Signup");
    for (const FixtureClass& c : FixtureClasses)
    {
        Delete_Tree(HKEY_CLASSES_ROOT, std::string("CLSID\\") + c.szClsid);
        Delete_Tree(HKEY_CLASSES_ROOT, c.szProgId);
        Delete_Tree(HKEY_CLASSES_ROOT, c.szVersionedProgId);
    }
}

// Deletes by name instead of by tree: files that are not listed, and the folder itself, stay.
void Remove_Laid_Files(const FixtureOptions& options, const std::string& sFolder)
{
    for (const std::string& sName : options.listedFiles)
        DeleteFileA((sFolder + "\\" + sName).c_str());
    DeleteFileA((sFolder + "\\Sweepnet.RML").c_str());
}

// Works from the inside out, because RemoveDirectoryA takes only empty folders. Failures are
// ignored, so it can run on a partial installation or on none. Folders that may hold something
// else, such as the programs root, go through RemoveDirectoryA and survive if anything is left in
// them; Remove_Tree is kept for the fixture's own folders.
void Clean_Fixture(const FixtureOptions& options)
{
    // Whatever the switches were: every canary an install could plant.
    FixtureOptions planted = options;
    planted.bCanaries = true;
    planted.bParentNotEmpty = true;
    // All canary files go before any canary folder, as two files may share a folder. A repeated
    // folder merely fails on its second removal.
    for (const FixtureCanary& canary : Fixture_Canaries(planted))
        DeleteFileA(canary.sPath.c_str());
    for (const std::string& sFolder : Canary_Folders(planted))
        RemoveDirectoryA(sFolder.c_str());
    Remove_Tree(Fixture_Component_Dir(options));
    Remove_Tree(Outside_Dir(options));
    RemoveDirectoryA(Fixture_Maker_Dir(options).c_str());        // only when empty

    std::string sPrograms = Fixture_Programs_Dir(options);
    Remove_Tree(sPrograms + "\\Kelvarin");
    DeleteFileA((sPrograms + "\\Accessories\\Notepad.lnk").c_str());
    RemoveDirectoryA((sPrograms + "\\Accessories").c_str());
    RemoveDirectoryA(sPrograms.c_str());
    RemoveDirectoryA(options.sProgramsRoot.c_str());
    RemoveDirectoryA(Fixture_Desktop_Dir(options).c_str());

    Remove_Component_Keys();
    Restore_Shell_Folders();
}

// Walks what exists and adds "absent" lines for expected pieces the walk could not show. Optional
// extras such as Keep.txt, Shared and Accessories get lines only when present.
std::string Report_Fixture(const FixtureOptions& options)
{
    std::string s;
    std::string sDir = Fixture_Component_Dir(options);
    Add_Line(&s, Dir_Exists(Fixture_Maker_Dir(options)), "folder", Fixture_Maker_Dir(options));
    Report_Folder(&s, sDir);
    // Files that exist already have a line from Report_Folder, so only missing ones are added
    // here.
    for (const std::string& sName : options.listedFiles)
        if (!File_Exists(sDir + "\\" + sName))
            Add_Line(&s, false, "file  ", sDir + "\\" + sName);
    if (!File_Exists(sDir + "\\Sweepnet.RML"))
        Add_Line(&s, false, "file  ", sDir + "\\Sweepnet.RML");
    if (File_Exists(Fixture_Maker_Dir(options) + "\\Keep.txt"))
        Add_Line(&s, true, "file  ", Fixture_Maker_Dir(options) + "\\Keep.txt");
    if (Dir_Exists(Outside_Dir(options)))
        Report_Folder(&s, Outside_Dir(options));

    std::string sPrograms = Fixture_Programs_Dir(options);
    Add_Line(&s, Dir_Exists(sPrograms), "folder", sPrograms);
    Report_Folder(&s, sPrograms + "\\Kelvarin");
    if (Dir_Exists(sPrograms + "\\Accessories"))
        Report_Folder(&s, sPrograms + "\\Accessories");
    std::string sLinkDir = Fixture_Link_Dir(options);
    if (!Dir_Exists(sLinkDir))
        Add_Line(&s, false, "folder", sLinkDir);

    // When the whole maker key is gone this gives three absent lines: the maker key, Quilan and
    // Signup.
    Report_Key(&s, HKEY_LOCAL_MACHINE, "HKLM", FixtureMakerKey);
    if (!Key_Exists(HKEY_LOCAL_MACHINE, FixtureQuilanKey))
        Add_Line(&s, false, "key   ", std::string("HKLM\\") + FixtureQuilanKey);
    if (!Key_Exists(HKEY_LOCAL_MACHINE, FixtureSignupKey))
        Add_Line(&s, false, "key   ", std::string("HKLM\\") + FixtureSignupKey);
    Report_Key(&s, HKEY_LOCAL_MACHINE, "HKLM", std::string(FixtureUninstallKey) + "\\QUILAN");
    Report_Key(&s, HKEY_LOCAL_MACHINE, "HKLM", std::string(FixtureUninstallKey) + "\\Signup");
    for (const FixtureClass& c : FixtureClasses)
    {
        Report_Key(&s, HKEY_CLASSES_ROOT, "HKCR", std::string("CLSID\\") + c.szClsid);
        Report_Key(&s, HKEY_CLASSES_ROOT, "HKCR", c.szProgId);
        Report_Key(&s, HKEY_CLASSES_ROOT, "HKCR", c.szVersionedProgId);
    }
    for (const ShellFolderValue& v : ShellFolderValues)
    {
        std::string sValue;
        // The value's text is appended only when it was read, so an absent line ends after the
        // value name.
        bool bPresent = Get_String(v.hRoot, FixtureShellFoldersKey, v.szValue, &sValue);
        Add_Line(&s, bPresent, "value ", std::string(v.szRootName) + "\\" + FixtureShellFoldersKey + " \"" + v.szValue
                                             + "\"" + (bPresent ? " = \"" + sValue + "\"" : std::string()));
    }
    return s;
}
