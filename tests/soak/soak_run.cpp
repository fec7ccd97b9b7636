/*
 * Runs one generated machine through plant, install, uninstall and verdict, and turns the outcome
 * into a text record. Pictures of the machine are taken between the steps, and the verdict
 * compares them. A failed plant or install skips the later steps and leaves its message in the
 * result, but a requested clean still runs.
 */
#include "soak_run.h"

#include <windows.h>

#include <stdio.h>

#include "files.h"
#include "machine_state.h"
#include "process.h"
#include "scenario.h"
#include "soak_machine.h"
#include "soak_oracle.h"

std::string SoakResult::Record() const
{
    char szSeconds[32];
    snprintf(szSeconds, sizeof(szSeconds), "%.1f", dSeconds);
    // An error outranks failures, since a run that stopped early has no verdict and its empty
    // failure list would otherwise read as a pass.
    std::string s = std::string("result=") + (!sError.empty() ? "error" : failures.empty() ? "pass" : "fail")
                  + " seconds=" + szSeconds + " " + plan.Record() + " cut=" + sCut + "\n";
    if (!sClean.empty())
        s += sClean;
    if (Passed())
        return s;
    if (!sError.empty())
        s += "  | " + sError + "\n";
    // The first of a long list tell the story; the count says how long it is.
    const size_t nShown = 12;
    for (size_t i = 0; i < failures.size() && i < nShown; ++i)
        s += "  | " + failures[i] + "\n";
    // With 15 failures, 12 are listed and this line says 3 more.
    if (failures.size() > nShown)
        s += "  | ... and " + std::to_string(failures.size() - nShown) + " more\n";
    for (const std::string& sBox : boxes)
        s += "  | box: " + sBox + "\n";
    s += "  | replay: make soak SEED=" + std::to_string(plan.nSeed) + " KIND=" + (plan.b64 ? "64" : "32") + "\n";
    return s;
}

SoakResult Run_Soak_Machine(unsigned long nSeed, bool bClean)
{
    // The prefix decides the 64-bit picks, so a seed repeats its machine only on the same kind of
    // prefix.
    return Run_Soak_Machine(Soak_Plan(nSeed, Is_64_Bit_Windows()), bClean);
}

SoakResult Run_Soak_Machine(const SoakPlan& plan, bool bClean,
                            const std::function<void(const SoakMachine&)>& afterUninstall)
{
    DWORD dwStart = GetTickCount();
    SoakResult result;
    result.plan = plan;
    SoakMachine machine(plan);
    // Folders that earlier tests' launchers left: the launcher of this run
    // removes them, as it removes every earlier run's, which the clean check
    // would take for a loss of this run's.
    Remove_Copy_Folders(Temp_Folder() + "\\");
    Remove_Copy_Folders(Windows_Folder() + "\\TEMP\\");
    MachineState pristine;
    // Must come before Plant, because Clean takes away whatever is new since this picture.
    if (bClean)
    {
        MachineScope scope = machine.Scope();
        scope.bContents = false;
        pristine = Machine_State(scope);
    }
    if (machine.Plant(&result.sError))
    {
        // Taken after Plant, so the other programs' pieces count as belonging to the machine and
        // must survive the uninstall.
        MachineState before = Machine_State(machine.Scope());
        bool bInstalled;
        {
            WindowsVersionScope version(plan.sVersion);
            bInstalled = machine.Install(&result.sError);
            if (bInstalled)
            {
                MachineScope scope = machine.Scope();
                scope.bContents = false;
                MachineState installed = Machine_State(scope);
                SoakOutcome outcome = machine.Uninstall();
                // Runs before the last picture, so anything the callback changes on the machine
                // reaches the verdict.
                if (afterUninstall)
                    afterUninstall(machine);
                MachineState after = Machine_State(machine.Scope());
                result.failures = Soak_Verdict(before, installed, after, machine.Expectation(), outcome);
                result.boxes = outcome.boxes;
                result.sCut = outcome.sCut;
                result.sTranscript = outcome.sTranscript;
            }
        }
    }
    if (bClean)
    {
        machine.Clean(pristine);
        // What the clean could not take away would meet the next test here.
        MachineScope scope = machine.Scope();
        // Same setting as for the pristine picture, so that the two compare like with like.
        scope.bContents = false;
        MachineState cleaned = Machine_State(scope);
        for (const std::string& sLine : Only_In(cleaned, pristine))
            result.sClean += "  left after the clean: " + sLine + "\n";
        for (const std::string& sLine : Only_In(pristine, cleaned))
            result.sClean += "  gone after the clean: " + sLine + "\n";
    }
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms.
    result.dSeconds = (GetTickCount() - dwStart) / 1000.0;
    return result;
}
