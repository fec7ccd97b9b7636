// soak: one generated machine in this prefix (see scripts/soak.sh).
//
//   soak.exe locale SEED          the Unix locale to run the machine under
//   soak.exe run SEED [--record FILE] [--clean] [--transcript FILE]
//
// run makes the machine of SEED on this prefix's kind (32- or 64-bit),
// installs and uninstalls the component, judges the machine after against
// the machine before and appends its record to FILE (else writes it on
// standard output). Exit code 0 when it passed, 1 when it failed, 2 when the
// machine could not be made, 3 for a wrong command line.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "files.h"
#include "soak_plan.h"
#include "soak_run.h"

int main(int argc, char** argv)
{
    if (argc < 3 || (strcmp(argv[1], "locale") != 0 && strcmp(argv[1], "run") != 0))
    {
        fprintf(stderr, "usage: soak.exe locale SEED | run SEED [--record FILE] [--clean] [--transcript FILE]\n");
        return 3;
    }
    unsigned long nSeed = strtoul(argv[2], nullptr, 10);
    if (strcmp(argv[1], "locale") == 0)
    {
        printf("%s\n", Soak_Locale(Soak_Plan(nSeed, Is_64_Bit_Windows())));
        return 0;
    }
    const char* szRecord = nullptr;
    const char* szTranscript = nullptr;
    bool bClean = false;
    for (int i = 3; i < argc; ++i)
        if (strcmp(argv[i], "--record") == 0 && i + 1 < argc)
            szRecord = argv[++i];
        else if (strcmp(argv[i], "--transcript") == 0 && i + 1 < argc)
            szTranscript = argv[++i];
        else if (strcmp(argv[i], "--clean") == 0)
            bClean = true;
        else
        {
            fprintf(stderr, "soak: unknown option %s\n", argv[i]);
            return 3;
        }
    SoakResult result = Run_Soak_Machine(nSeed, bClean);
    std::string sRecord = result.Record();
    FILE* f = szRecord ? fopen(szRecord, "ab") : stdout;
    if (!f)
    {
        fprintf(stderr, "soak: cannot write %s\n", szRecord);
        return 3;
    }
    fputs(sRecord.c_str(), f);
    if (f != stdout)
        fclose(f);
    if (szTranscript && !result.Passed())
        if (FILE* t = fopen(szTranscript, "wb"))
        {
            fputs(result.sTranscript.c_str(), t);
            fclose(t);
        }
    return !result.sError.empty() ? 2 : result.failures.empty() ? 0 : 1;
}
