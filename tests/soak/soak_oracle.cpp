#include "soak_oracle.h"

#include <map>
#include <set>

#include "ui_texts.h"

namespace {

const char NotAllRemovedHead[] =
    "Vodavi Rizidira Zovozoduze uninstalled, but some files could not be removed. You can delete them yourself from ";

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// sPath is sFolder or lies below it (letter case ignored, as Windows does).
bool Within(const std::string& sPath, const std::string& sFolder)
{
    std::string sP = Lower(sPath);
    std::string sF = Lower(sFolder);
    while (!sF.empty() && sF.back() == '\\')
        sF.pop_back();
    return !sF.empty() && (sP == sF || sP.compare(0, sF.size() + 1, sF + "\\") == 0);
}

std::string Parent_Of(const std::string& sPath)
{
    size_t n = sPath.find_last_of('\\');
    return n == std::string::npos ? std::string() : sPath.substr(0, n);
}

std::string Name_Of(const std::string& sPath)
{
    return sPath.substr(sPath.find_last_of('\\') + 1);
}

bool Is_Launcher_Copy(const MachinePiece& piece, const SoakExpectation& expected)
{
    if (piece.sKind != "file" || Lower(Name_Of(piece.sPath)) != "sweepnet.exe"
        || piece.sData.compare(0, std::to_string(expected.nCopySize).size() + 1,
                               std::to_string(expected.nCopySize) + " ") != 0)
        return false;
    // In a temporary directory, or in a folder of the launcher's own there.
    std::string sDir = Parent_Of(piece.sPath);
    for (const std::string& sTemp : expected.tempFolders)
        if (Lower(sDir) == Lower(sTemp) || Lower(Parent_Of(sDir)) == Lower(sTemp))
            return true;
    return false;
}

// A Shell Folders value that the shell wrote back on being asked.
bool Is_Shell_Value(const MachinePiece& piece, const SoakExpectation& expected)
{
    const std::string sKey = "\\explorer\\shell folders";
    std::string sPath = Lower(piece.sPath);
    if (piece.sKind != "value" || sPath.size() < sKey.size() || sPath.compare(sPath.size() - sKey.size(), sKey.size(), sKey) != 0)
        return false;
    for (const std::string& sName : expected.shellValues)
        if (Lower(piece.sData).compare(0, sName.size() + 3, "\"" + Lower(sName) + "\"=") == 0)
            return true;
    return false;
}

} // namespace

std::vector<std::string> Soak_Verdict(const MachineState& before, const MachineState& installed,
                                      const MachineState& after, const SoakExpectation& expected,
                                      const SoakOutcome& outcome)
{
    std::vector<std::string> failures;
    if (!outcome.bRan)
        failures.push_back("the uninstall did not run to its end as a user answers it");
    if (outcome.bWarning != expected.bWarning)
        failures.push_back(expected.bWarning ? "no usage warning, though other products use the component"
                                             : "a usage warning, though no other product uses the component");

    // The folder that the end box names as holding what is left.
    std::string sLeftIn;
    bool bEndKnown = outcome.sEndBox == Uninstalled;
    const std::string sHead = NotAllRemovedHead;
    if (outcome.sEndBox.compare(0, sHead.size(), sHead) == 0 && outcome.sEndBox.size() > sHead.size() + 1
        && outcome.sEndBox.back() == '.')
    {
        sLeftIn = outcome.sEndBox.substr(sHead.size(), outcome.sEndBox.size() - sHead.size() - 1);
        bEndKnown = true;
    }
    bool bCutLate = outcome.sCut == "late";
    if (!bEndKnown && !bCutLate)
        failures.push_back("the end box is \"" + outcome.sEndBox + "\"");

    std::set<std::string> component;        // paths of the component's pieces, lower case
    for (const std::string& sLine : Only_In(installed, before))
        component.insert(Lower(Piece_Of(sLine).sPath));
    std::set<std::string> copies;           // folders of the launcher's copies
    std::vector<std::string> left;          // paths of what is left of the component
    std::map<std::string, std::string> gone;   // path and kind, of what is gone or changed
    for (const std::string& sLine : Only_In(before, after))
    {
        MachinePiece piece = Piece_Of(sLine);
        gone[piece.sKind + " " + Lower(piece.sPath)] = sLine;
    }
    std::vector<std::string> came = Only_In(after, before);
    for (const std::string& sLine : came)
    {
        MachinePiece piece = Piece_Of(sLine);
        if (Is_Launcher_Copy(piece, expected))
            copies.insert(Lower(Parent_Of(piece.sPath)));
    }
    for (const std::string& sLine : came)
    {
        MachinePiece piece = Piece_Of(sLine);
        auto itGone = gone.find(piece.sKind + " " + Lower(piece.sPath));
        // Asked for one folder, the shell writes back the Start-menu values
        // it keeps, a wrong one among them.
        if (Is_Shell_Value(piece, expected))
        {
            if (itGone != gone.end() && Is_Shell_Value(Piece_Of(itGone->second), expected))
                gone.erase(itGone);
            continue;
        }
        if (itGone != gone.end())
        {
            failures.push_back("changed " + itGone->second + "\n     to " + sLine);
            gone.erase(itGone);
            continue;
        }
        if (Is_Launcher_Copy(piece, expected))
            continue;
        // The launcher's own folder for its copy, in a temporary directory.
        if (piece.sKind == "folder" && copies.count(Lower(piece.sPath)))
            continue;
        // Cut in its last deletions, the run may leave any piece of the
        // component, but only those.
        bool bAllowed = bCutLate && component.count(Lower(piece.sPath));
        // Removed file by file, the component directory keeps the user's own
        // files, and the component's folders that hold them stay.
        for (const std::string& sUser : expected.userPieces)
            bAllowed = bAllowed || Within(piece.sPath, sUser)
                    || (piece.sKind == "folder" && Within(sUser, piece.sPath) && component.count(Lower(piece.sPath)));
        // The component's folders that hold the folder left stay with it.
        if (!sLeftIn.empty() && piece.sKind == "folder" && Within(sLeftIn, piece.sPath)
            && component.count(Lower(piece.sPath)))
            bAllowed = true;
        if (!sLeftIn.empty() && Within(piece.sPath, sLeftIn) && component.count(Lower(piece.sPath)))
        {
            for (const std::string& sHeld : expected.held)
                bAllowed = bAllowed || Within(sHeld, piece.sPath);
            for (const std::string& sFolder : expected.protectedFolders)
                bAllowed = bAllowed || (Within(piece.sPath, sFolder) && Lower(piece.sPath) != Lower(sFolder));
        }
        if (bAllowed)
            left.push_back(piece.sPath);
        else
            failures.push_back("left    " + sLine);
    }
    for (const auto& g : gone)
        failures.push_back("gone    " + g.second);
    // The end box tells of a folder left: it must be there and, unless the
    // rules protect it (it stays, emptied of the component), hold what is left.
    if (!sLeftIn.empty())
    {
        bool bThere = false;
        for (const std::string& sLine : after)
        {
            MachinePiece piece = Piece_Of(sLine);
            bThere = bThere || (piece.sKind == "folder" && Lower(piece.sPath) == Lower(sLeftIn));
        }
        bool bProtected = false;
        for (const std::string& sFolder : expected.protectedFolders)
            bProtected = bProtected || Lower(sFolder) == Lower(sLeftIn);
        for (const std::string& sFolder : expected.groupFolders)
            bProtected = bProtected || Lower(sFolder) == Lower(sLeftIn);
        if (!bThere)
            failures.push_back("the end box names " + sLeftIn + ", which is gone");
        else if (left.empty() && !bProtected)
            failures.push_back("the end box names " + sLeftIn + ", but nothing of the component is left there");
    }
    return failures;
}
