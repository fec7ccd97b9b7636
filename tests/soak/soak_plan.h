// The machine that a seed makes: every pick of the generator, each with its
// own weight, as plain fields and as the record's "dimension=value" pairs.
// The same seed on the same kind of prefix always gives the same plan.
#ifndef TESTS_SOAK_PLAN_H
#define TESTS_SOAK_PLAN_H

#include <string>
#include <vector>

struct SoakPick
{
    std::string sDimension;
    std::string sValue;         // several values of one dimension joined by '+'
};

struct SoakPlan
{
    unsigned long nSeed = 0;
    bool b64 = false;               // the prefix is 64-bit Windows
    std::string sVersion;           // Wine's Version value: win95, win98, nt40, "" (Wine's default), win10
    int nCodePage = 1252;           // 1252, or 932 (ja_JP.UTF-8)
    bool bLaid = false;             // laid straight into the folder, else Quilan-Setup.exe
    // default, deep, blanks, double_byte, other_drive, program_files,
    // program_files_64, common_files, common_files_64, holds_programs,
    // holds_registered, maker_product, profile
    std::string sFolder = "default";
    int nFolderLength = 0;          // the deep folder's length
    std::vector<bool> productsAfter;    // one per other product: installed after the component's own install
    int nLinkDepth = 2;             // levels of the link folder below the Programs folder
    std::string sNeighbours = "none";   // other programs' links: none, beside, parents, both
    // Other programs' files and keys around the component, and the user's own
    // files in the component directory.
    bool bSiblings = false, bParents = false, bCommonFiles = false, bKeys = false, bKeys64 = false;
    bool bUserFiles = false;
    bool bUserProgram = false;      // and among them a program of the user's (a folder so holding one is shared)
    // Faults of real machines.
    bool bHeld = false, bReadOnly = false, bStalePath = false;
    std::string sShellFolders;      // "", missing, root, number, relative
    std::string sLinkValue;         // "", programs, other_program
    std::string sRegistryLink;      // "", product, progid, clsid, uninstall
    bool bTempList = false, bTempOutside = false;
    // The component's own in odd places: its folder moved after the install
    // (values rewritten, shortcuts left pointing at the old place), a
    // shortcut of its own in the level above the link folder, a file of
    // another's (no shortcut) in the link folder, and Shell Folders without
    // its Start-menu values.
    bool bMoved = false, bShortcutAbove = false, bStranger = false, bNoStartMenuValues = false;
    // 0: the uninstall runs through; else it is cut off (its process ended)
    // once this many of the listed files that it deletes first are gone
    // (fewer when no more than this many go before those kept back for a
    // later run), and the uninstall entry is run again.
    int nCutOff = 0;
    // Not drawn, for the oracle's own tests: the uninstall is cut off once
    // the first of the files it keeps back for a later run is gone.
    bool bCutInKeptBack = false;

    bool NT() const { return sVersion != "win95" && sVersion != "win98"; }
    std::vector<SoakPick> Picks() const;
    // "kind=32 windows=nt40 ..." on one line.
    std::string Record() const;
};

SoakPlan Soak_Plan(unsigned long nSeed, bool b64);

// The Unix locale that gives the plan's code page.
const char* Soak_Locale(const SoakPlan& plan);

#endif
