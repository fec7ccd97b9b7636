// fixture: installs the component into the prefix the way the maker's
// installer did, removes it again, or reports what of it exists.
//
//   fixture.exe install|clean|report [options]
//
// Directories:  --root DIR (C:\Program Files)  --component-dir DIR
//               --programs-root DIR (C:\Sweepnet Fixture Start Menu)
//               --link-folder DIR (Vodavi, below Programs\Kelvarin)
// Pieces off:   --no-dir --no-programs --no-listed-files --no-quilan --no-version
//               --no-usage-value --no-signup --no-internet-path --no-folder-path
//               --no-uninstall --no-com --no-links --no-shell-folders --no-canaries
// List:         --list crlf|lf|empty|none
// Values:       --usage-subkeys N  --usage N  --version 0xMMMMmmmm
// Extras:       --extra-files --other-product --parent-not-empty --sibling-folder
//               --outside-files --list-outside
// Exit code 0 on success, 1 when a piece could not be made, 2 on wrong use.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "fixture_lib.h"

namespace {

int Usage()
{
    fprintf(stderr, "usage: fixture.exe install|clean|report [options] (see the top of fixture.cpp)\n");
    return 2;
}

struct Flag
{
    const char* szName;
    bool FixtureOptions::*pMember;
    bool bValue;
};

const Flag Flags[] = {
    { "--no-dir", &FixtureOptions::bComponentDir, false },
    { "--no-programs", &FixtureOptions::bPrograms, false },
    { "--no-listed-files", &FixtureOptions::bListedFiles, false },
    { "--no-quilan", &FixtureOptions::bQuilanKey, false },
    { "--no-version", &FixtureOptions::bVersion, false },
    { "--no-usage-value", &FixtureOptions::bUsageValue, false },
    { "--no-signup", &FixtureOptions::bSignupKey, false },
    { "--no-internet-path", &FixtureOptions::bInternetPath, false },
    { "--no-folder-path", &FixtureOptions::bFolderPath, false },
    { "--no-uninstall", &FixtureOptions::bUninstallEntries, false },
    { "--no-com", &FixtureOptions::bComClasses, false },
    { "--no-links", &FixtureOptions::bLinkFolder, false },
    { "--no-shell-folders", &FixtureOptions::bShellFolders, false },
    { "--no-canaries", &FixtureOptions::bCanaries, false },
    { "--extra-files", &FixtureOptions::bExtraFiles, true },
    { "--other-product", &FixtureOptions::bOtherProduct, true },
    { "--parent-not-empty", &FixtureOptions::bParentNotEmpty, true },
    { "--sibling-folder", &FixtureOptions::bSiblingFolder, true },
    { "--outside-files", &FixtureOptions::bOutsideFiles, true },
    { "--list-outside", &FixtureOptions::bListOutside, true },
};

bool Parse_Options(int argc, char** argv, FixtureOptions* pOptions)
{
    for (int i = 2; i < argc; ++i)
    {
        std::string sArg = argv[i];
        bool bKnown = false;
        for (const Flag& flag : Flags)
            if (sArg == flag.szName)
            {
                pOptions->*flag.pMember = flag.bValue;
                bKnown = true;
            }
        if (bKnown)
            continue;
        if (i + 1 >= argc)
            return false;
        std::string sValue = argv[++i];
        if (sArg == "--root")
            pOptions->sRoot = sValue;
        else if (sArg == "--component-dir")
            pOptions->sComponentDir = sValue;
        else if (sArg == "--programs-root")
            pOptions->sProgramsRoot = sValue;
        else if (sArg == "--link-folder")
            pOptions->sLinkFolder = sValue;
        else if (sArg == "--usage-subkeys")
            pOptions->nUsageSubkeys = atoi(sValue.c_str());
        else if (sArg == "--usage")
        {
            pOptions->dwUsage = strtoul(sValue.c_str(), nullptr, 0);
            pOptions->bUsageFromSubkeys = false;
        }
        else if (sArg == "--version")
            pOptions->dwVersion = strtoul(sValue.c_str(), nullptr, 0);
        else if (sArg == "--list")
        {
            if (sValue == "crlf")
                pOptions->list = FixtureOptions::LIST_CRLF;
            else if (sValue == "lf")
                pOptions->list = FixtureOptions::LIST_LF;
            else if (sValue == "empty")
                pOptions->list = FixtureOptions::LIST_EMPTY;
            else if (sValue == "none")
                pOptions->list = FixtureOptions::LIST_NONE;
            else
                return false;
        }
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    FixtureOptions options;
    if (!Parse_Options(argc, argv, &options))
        return Usage();
    std::string sCommand = argv[1];
    if (sCommand == "install")
    {
        std::string sError;
        if (!Install_Fixture(options, &sError))
        {
            fprintf(stderr, "fixture: %s\n", sError.c_str());
            return 1;
        }
        return 0;
    }
    if (sCommand == "clean")
    {
        Clean_Fixture(options);
        return 0;
    }
    if (sCommand == "report")
    {
        fputs(Report_Fixture(options).c_str(), stdout);
        return 0;
    }
    return Usage();
}
