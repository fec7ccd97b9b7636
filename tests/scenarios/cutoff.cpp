// cutoff: the Windows side of the uninstall cut off at a point of its
// removal (tests/scenarios/cutoff.sh cuts it off from the Unix side and runs
// the uninstall entry again). Each command works in the folder DIR, where
// the pictures of the machine and the transcripts stay across a power loss:
//   cutoff.exe before DIR     cleans what an earlier point left, plants the
//                             canary program, pictures the machine
//   cutoff.exe install DIR    Quilan-Setup.exe /S; prints the component directory
//                             and the link folder, a line each
//   cutoff.exe installed DIR  pictures the machine with the component on it
//   cutoff.exe first DIR      the uninstall entry under userplay (Next after a
//                             look, then OK), transcript DIR\first.txt: the
//                             run to cut off
//   cutoff.exe state DIR      what a user finds: one line of the table
//   cutoff.exe again DIR      the uninstall entry again, as a user starts it;
//                             prints the boxes it showed (transcript DIR\again.txt)
//   cutoff.exe judge DIR      the machine against the pictures: nothing of the
//                             component left, nothing else changed; exit 1 if not
//   cutoff.exe clean DIR      takes the component and the canary away
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "files.h"
#include "fixture_lib.h"
#include "keys.h"
#include "machine_state.h"
#include "process.h"
#include "resource_ids.h"
#include "scenario.h"
#include "shortcuts.h"

namespace {

const char CanaryKey[] = "SOFTWARE\\Otherware\\Canary";
const char CanaryEntry[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Otherware Canary";
const char CanaryBytes[] = "the canary program: not the component's";

std::string Component_Dir()
{
    return Fixture_Program_Files() + "\\Kelvarin\\Quilan";
}

std::string Canary_Dir()
{
    return Fixture_Program_Files() + "\\Otherware";
}

std::string Programs_Folder()
{
    std::string s;
    Get_String(HKEY_LOCAL_MACHINE, FixtureShellFoldersKey, "Common Programs", &s);
    return s;
}

std::string Entry_Key()
{
    return std::string(FixtureUninstallKey) + "\\QUILAN";
}

// A picture in a file, each piece ended by a zero byte: a value's data
// may run over several lines.
bool Save_State(const std::string& sFile, const MachineState& state)
{
    std::string s;
    for (const std::string& sPiece : state)
        s += sPiece + '\0';
    return Write_File(sFile, s);
}

MachineState Load_State(const std::string& sFile)
{
    std::string s;
    Read_File(sFile, &s);
    MachineState state;
    for (size_t nStart = 0, nEnd; (nEnd = s.find('\0', nStart)) != std::string::npos; nStart = nEnd + 1)
        state.insert(s.substr(nStart, nEnd - nStart));
    return state;
}

void Plant_Canary()
{
    std::string sExe = Canary_Dir() + "\\Canary.exe";
    Make_Dirs(Canary_Dir());
    Write_File(sExe, CanaryBytes);
    Set_String(HKEY_LOCAL_MACHINE, CanaryKey, "InstallPath", sExe);
    Set_String(HKEY_LOCAL_MACHINE, CanaryEntry, "UninstallString", sExe);
    Set_String(HKEY_LOCAL_MACHINE, CanaryEntry, "InstallLocation", Canary_Dir());
    Make_Dirs(Programs_Folder() + "\\Otherware");
    Write_Shortcut(Programs_Folder() + "\\Otherware\\Canary.lnk", sExe);
}

void Remove_Canary()
{
    Remove_Tree(Canary_Dir());
    Remove_Tree(Programs_Folder() + "\\Otherware");
    Delete_Tree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Otherware");
    Delete_Tree(HKEY_LOCAL_MACHINE, CanaryEntry);
}

void Clean()
{
    std::string sMaker = Fixture_Program_Files() + "\\Kelvarin";
    Remove_Tree(Component_Dir());
    RemoveDirectoryA(sMaker.c_str());
    Remove_Tree(Programs_Folder() + "\\Kelvarin");
    Remove_Component_Keys();
    Remove_Copy_Folders(Temp_Folder() + "\\");
}

// The uninstall entry's command under userplay with these answers.
DWORD Run_Entry(const std::string& sDir, const char* szTranscript, const std::vector<std::string>& answers)
{
    std::string sCommand;
    if (!Get_String(HKEY_LOCAL_MACHINE, Entry_Key(), "UninstallString", &sCommand))
        return 3;
    std::string sLine = Quote(Test_Dir() + "\\userplay.exe") + " --timeout 60000 --transcript "
                      + Quote(sDir + "\\" + szTranscript);
    for (const std::string& sAnswer : answers)
        sLine += " --answer " + Quote(sAnswer);
    sLine += " --expect Sweepnet.exe -- " + sCommand;
    DWORD dwCode = 1;
    std::string sOutput;
    Run_Capture(sLine, 90000, &dwCode, &sOutput);
    return dwCode;
}

// A line of a picture inside one of the launcher's copy folders in the
// temporary directory: the copy stays, as a running program cannot delete
// itself.
bool In_Copy_Folder(const std::string& sLine)
{
    std::string sTemp = "C:" + Temp_Folder().substr(2) + "\\";
    MachinePiece piece = Piece_Of(sLine);
    if (piece.sPath.compare(0, sTemp.size(), sTemp) != 0)
        return false;
    std::string sRest = piece.sPath.substr(sTemp.size());
    return Looks_Like_Copy_Folder(sRest.substr(0, sRest.find('\\')));
}

int Judge(const std::string& sDir)
{
    MachineState before = Load_State(sDir + "\\before.txt");
    MachineState installed = Load_State(sDir + "\\installed.txt");
    MachineState after = Machine_State();
    std::vector<std::string> failures;
    std::vector<std::string> put = Only_In(installed, before);
    for (const std::string& sLine : In_Both(MachineState(put.begin(), put.end()), after))
        failures.push_back("left of the component: " + sLine);
    for (const std::string& sLine : Only_In(before, after))
        failures.push_back("gone or changed: " + sLine);
    for (const std::string& sLine : Only_In(after, installed))
        if (!In_Copy_Folder(sLine))
            failures.push_back("new: " + sLine);
    std::string sBytes;
    if (!Read_File(Canary_Dir() + "\\Canary.exe", &sBytes) || sBytes != CanaryBytes)
        failures.push_back("the canary program's file changed");
    for (const std::string& s : failures)
        printf("  %s\n", s.c_str());
    return failures.empty() ? 0 : 1;
}

// What the user finds after the cut: the entry, its launcher, the list,
// the keys, and the component's files.
void Print_State()
{
    std::string sDir = Component_Dir();
    int nFiles = 0;
    std::vector<std::string> folders = { sDir };
    while (!folders.empty())
    {
        std::string sFolder = folders.back();
        folders.pop_back();
        for (const WIN32_FIND_DATAA& fd : Entries_Of(sFolder))
        {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(sFolder + "\\" + fd.cFileName);
            else
                ++nFiles;
        }
    }
    printf("entry=%d launcher=%d list=%d keys=%d classes=%d links=%d files=%d folder=%d maker=%d\n",
           Key_Exists(HKEY_LOCAL_MACHINE, Entry_Key()), File_Exists(sDir + "\\Hopstart.exe"),
           File_Exists(sDir + "\\Sweepnet.RML"), Key_Exists(HKEY_LOCAL_MACHINE, FixtureQuilanKey),
           Key_Exists(HKEY_CLASSES_ROOT, std::string("CLSID\\") + FixtureClasses[0].szClsid),
           Dir_Exists(Programs_Folder() + "\\Kelvarin"), nFiles, Dir_Exists(sDir),
           Dir_Exists(Fixture_Program_Files() + "\\Kelvarin"));
}

// The messages of the boxes a transcript shows, the dialogs as "[dialog]".
void Print_Boxes(const std::string& sTranscriptFile)
{
    ScenarioResult result;
    Read_File(sTranscriptFile, &result.sTranscript);
    Parse_Transcript(result.sTranscript, &result);
    std::string s;
    for (const SeenDialog* pDialog : result.New_Dialogs())
        s += std::string(s.empty() ? "" : " | ") + (pDialog->Control(IDC_NEXT) ? "[dialog]" : pDialog->Message());
    printf("boxes=%s\n", s.empty() ? "(none)" : s.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: cutoff.exe before|install|installed|first|state|again|judge|clean DIR\n");
        return 2;
    }
    std::string sCommand = argv[1];
    std::string sDir = argv[2];
    if (sCommand == "before")
    {
        Clean();
        Plant_Canary();
        return Save_State(sDir + "\\before.txt", Machine_State()) ? 0 : 1;
    }
    if (sCommand == "install")
    {
        DWORD dwCode = 1;
        std::string sOutput;
        if (!Run_Capture(Quote(Bin_Dir() + "\\Quilan-Setup.exe") + " /S", 60000, &dwCode, &sOutput) || dwCode != 0
            || !File_Exists(Component_Dir() + "\\Sweepnet.RML"))
        {
            fprintf(stderr, "cutoff: the install failed (%lu): %s\n", dwCode, sOutput.c_str());
            return 1;
        }
        std::string sLinkDir;
        Get_String(HKEY_LOCAL_MACHINE, FixtureSignupKey, "InternetPath", &sLinkDir);
        printf("%s\n%s\n", Component_Dir().c_str(), sLinkDir.c_str());
        return 0;
    }
    if (sCommand == "installed")
        return Save_State(sDir + "\\installed.txt", Machine_State()) ? 0 : 1;
    if (sCommand == "first")
        return static_cast<int>(Run_Entry(sDir, "first.txt", { "leave", "press 100", "ok" }));
    if (sCommand == "state")
    {
        Print_State();
        return 0;
    }
    if (sCommand == "again")
    {
        DWORD dwCode = Run_Entry(sDir, "again.txt", { "next-or-ok", "next-or-ok", "next-or-ok" });
        if (dwCode == 3)
            printf("boxes=(the entry starts nothing)\n");
        else
            Print_Boxes(sDir + "\\again.txt");
        return 0;
    }
    if (sCommand == "judge")
        return Judge(sDir);
    if (sCommand == "clean")
    {
        Clean();
        Remove_Canary();
        return 0;
    }
    fprintf(stderr, "cutoff: no command %s\n", sCommand.c_str());
    return 2;
}
