// The oracle of the generated machines: after the uninstall, the machine is
// the machine before the install.
#ifndef TESTS_SOAK_ORACLE_H
#define TESTS_SOAK_ORACLE_H

#include <string>
#include <vector>

#include "machine_state.h"

// What the uninstall showed.
struct SoakOutcome
{
    bool bRan = false;                  // userplay ended in time, every dialog answered
    std::vector<std::string> boxes;     // each new dialog: its message, or "[dialog] " and its first paragraph
    bool bWarning = false;              // the usage warning came
    std::string sEndBox;                // the last box's message
    // The cut: "none" planned, "missed" (the run ended first), "entry_again"
    // (cut, then the uninstall entry run again) or "late" (cut once a file
    // kept back for a later run had gone: what it left is judged as is).
    std::string sCut = "none";
    std::string sTranscript;
};

// What the machine allows beyond "as before". Paths in UTF-8.
struct SoakExpectation
{
    bool bWarning = false;                      // another product still uses the component
    std::vector<std::string> held;              // files held open or read-only
    std::vector<std::string> protectedFolders;  // component pieces there may stay
    std::vector<std::string> tempFolders;       // where the launcher's copy may stay
    std::vector<std::string> groupFolders;      // the box may name these while others' files keep them
    std::vector<std::string> shellValues;       // Shell Folders values the shell may write back
    std::vector<std::string> userPieces;        // the user's files and folders in a shared component directory
    unsigned long long nCopySize = 0;           // the size of Sweepnet.exe
};

// Everything that makes the machine after the uninstall other than the
// machine before the install, but the launcher's copy in a temporary
// directory, and the component's pieces in the folder that the end box
// names as left (with the component's folders that hold it), each of them a
// held or read-only file, a folder holding one, or in a protected folder.
// The usage warning must come exactly when another product uses the
// component. A run cut late may leave any of the component's own pieces, and
// shows no end box; nothing else of the machine may differ.
// One line each; none when it passes. installed
// is the picture after the install: what is in it and not in before is the
// component's (with the user's files saved in its directory).
std::vector<std::string> Soak_Verdict(const MachineState& before, const MachineState& installed,
                                      const MachineState& after, const SoakExpectation& expected,
                                      const SoakOutcome& outcome);

#endif
