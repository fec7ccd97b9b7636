#include "soak_plan.h"

#include <initializer_list>

namespace {

// splitmix64: the same numbers from the same seed on every build.
class SoakRandom
{
public:
    explicit SoakRandom(unsigned long long nSeed) : nState(nSeed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}

    unsigned long long Next()
    {
        // The state moves by a fixed odd step and wraps at 64 bits, so it runs through all 2^64
        // values before it repeats. The mixing below changes only the number returned, not the
        // state.
        unsigned long long z = (nState += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1 and spends one draw. n must be above zero, since the remainder divides by
    // it; it is taken unsigned, so the result is not negative.
    int Below(int n) { return static_cast<int>(Next() % static_cast<unsigned long long>(n)); }
    // Below(100) gives 0 to 99, so 25 holds for 0 to 24, 0 never holds and 100 always does.
    bool Chance(int nPercent) { return Below(100) < nPercent; }

    // One of the names, each as likely as its weight; a weight of 0 never.
    const char* Pick(std::initializer_list<std::pair<const char*, int>> choices)
    {
        // The weights must add up to more than zero, or Below would divide by zero.
        int nTotal = 0;
        for (const auto& c : choices)
            nTotal += c.second;
        int n = Below(nTotal);
        // With weights 1, 2, 2, 3, 2 and n = 4, the first choice leaves 3, the second leaves 1,
        // and 1 < 2 picks the third.
        for (const auto& c : choices)
        {
            if (n < c.second)
                return c.first;
            n -= c.second;
        }
        // Not reached with weights of zero or more, because n starts below their total.
        return choices.begin()->first;
    }

private:
    unsigned long long nState;
};

// Keeps the order of the list. With no flag set it gives "none", so a dimension has a value in
// every record.
std::string Joined(std::initializer_list<std::pair<const char*, bool>> flags)
{
    std::string s;
    for (const auto& f : flags)
        if (f.second)
            s += (s.empty() ? "" : "+") + std::string(f.first);
    return s.empty() ? "none" : s;
}

} // namespace

SoakPlan Soak_Plan(unsigned long nSeed, bool b64)
{
    SoakRandom random(nSeed);
    SoakPlan plan;
    plan.nSeed = nSeed;
    plan.b64 = b64;
    // No Windows before XP came in a 64-bit form.
    int n32 = b64 ? 0 : 1;
    plan.sVersion = random.Pick({ { "win95", n32 }, { "win98", 2 * n32 }, { "nt40", 2 * n32 }, { "", 3 }, { "win10", 2 } });
    plan.nCodePage = random.Chance(25) ? 932 : 1252;
    plan.bLaid = random.Chance(40);
    int n64 = 1 - n32;
    plan.sFolder = random.Pick({ { "default", 5 }, { "deep", 2 }, { "blanks", 2 }, { "double_byte", 2 },
                                 { "other_drive", 2 }, { "program_files", 1 }, { "program_files_64", n64 },
                                 { "common_files", 1 }, { "common_files_64", n64 }, { "holds_programs", 1 },
                                 { "holds_registered", 1 }, { "maker_product", 2 }, { "profile", 1 } });
    plan.nFolderLength = 100 + random.Below(140);
    int nProducts = random.Below(12);
    nProducts = nProducts < 6 ? 0 : nProducts < 9 ? 1 : nProducts < 11 ? 2 : 3;
    for (int i = 0; i < nProducts; ++i)
        plan.productsAfter.push_back(random.Chance(50));
    // The installer links two levels deep; a laid install anywhere from one to three.
    int nDepth = 1 + random.Below(3);
    plan.nLinkDepth = plan.bLaid ? nDepth : 2;
    plan.sNeighbours = random.Pick({ { "none", 2 }, { "beside", 1 }, { "parents", 1 }, { "both", 1 } });
    plan.bSiblings = random.Chance(40);
    plan.bParents = random.Chance(40);
    plan.bCommonFiles = random.Chance(40);
    plan.bKeys = random.Chance(50);
    plan.bKeys64 = b64 && random.Chance(50);
    plan.bUserFiles = random.Chance(30);
    plan.bHeld = random.Chance(10);
    plan.bReadOnly = random.Chance(10);
    plan.bStalePath = random.Chance(10);
    plan.sShellFolders = random.Chance(10) ? random.Pick({ { "missing", 1 }, { "root", 1 }, { "number", 1 },
                                                           { "relative", 1 } })
                                          : "";
    plan.sLinkValue = random.Chance(8) ? random.Pick({ { "programs", 2 }, { "other_program", 1 } }) : "";
    std::string sLink = random.Chance(10) ? random.Pick({ { "product", 1 }, { "progid", 1 }, { "clsid", 1 },
                                                          { "uninstall", 1 } })
                                          : "";
    // Windows 95 and 98 know no registry links.
    plan.sRegistryLink = plan.NT() ? sLink : "";
    plan.bTempList = random.Chance(10);
    // A name outside the code page: Cyrillic on a Western code page.
    plan.bTempOutside = random.Chance(8) && plan.nCodePage == 1252;
    // Drawn last, so that the picks above stay what they were for every seed.
    plan.bUserProgram = random.Chance(30) && plan.bUserFiles;
    // A folder of the component's own can be moved; one that others use is
    // never the component's to move.
    static const char* const Movable[] = { "default", "deep", "blanks", "double_byte", "other_drive", "maker_product" };
    bool bMovable = false;
    for (const char* sz : Movable)
        bMovable = bMovable || plan.sFolder == sz;
    plan.bMoved = random.Chance(10) && bMovable;
    // Above a link folder directly below the Programs folder lies the Start
    // menu's own folder, where no shortcut is the link step's.
    plan.bShortcutAbove = random.Chance(15) && plan.nLinkDepth >= 2 && plan.sLinkValue.empty();
    // The link value faults move everything in the link folder elsewhere.
    plan.bStranger = random.Chance(12) && plan.sLinkValue.empty();
    plan.bNoStartMenuValues = random.Chance(8);
    // After one or two files: before the last of the files that go first,
    // whichever of them a fault holds.
    plan.nCutOff = random.Chance(30) ? 1 + random.Below(2) : 0;
    return plan;
}

const char* Soak_Locale(const SoakPlan& plan)
{
    return plan.nCodePage == 932 ? "ja_JP.UTF-8" : "en_US.UTF-8";
}

std::vector<SoakPick> SoakPlan::Picks() const
{
    std::string sOrder = "none";
    for (bool bAfter : productsAfter)
    {
        const char* szThis = bAfter ? "after" : "before";
        sOrder = sOrder == "none" || sOrder == szThis ? szThis : "both";
    }
    return {
        { "kind", b64 ? "64" : "32" },
        { "windows", sVersion.empty() ? "default" : sVersion },
        { "codepage", std::to_string(nCodePage) },
        { "way", bLaid ? "laid" : "installer" },
        { "folder", sFolder },
        { "products", std::to_string(productsAfter.size()) },
        { "order", sOrder },
        { "link_depth", std::to_string(nLinkDepth) },
        { "neighbours", sNeighbours },
        { "foreign", Joined({ { "siblings", bSiblings }, { "parents", bParents }, { "common_files", bCommonFiles },
                              { "keys", bKeys }, { "keys64", bKeys64 }, { "user_files", bUserFiles },
                              { "user_program", bUserProgram } }) },
        { "faults", Joined({ { "held", bHeld }, { "read_only", bReadOnly }, { "stale_path", bStalePath },
                             { ("shell_folders_" + sShellFolders).c_str(), !sShellFolders.empty() },
                             { ("link_value_" + sLinkValue).c_str(), !sLinkValue.empty() },
                             { ("registry_link_" + sRegistryLink).c_str(), !sRegistryLink.empty() },
                             { "temp_list", bTempList }, { "temp_outside", bTempOutside } }) },
        { "own", Joined({ { "moved", bMoved }, { "shortcut_above", bShortcutAbove }, { "stranger", bStranger },
                          { "no_start_menu_values", bNoStartMenuValues } }) },
        { "cutoff", nCutOff == 0 ? "none" : std::to_string(nCutOff) },
    };
}

std::string SoakPlan::Record() const
{
    std::string s = "seed=" + std::to_string(nSeed);
    for (const SoakPick& pick : Picks())
        s += " " + pick.sDimension + "=" + pick.sValue;
    if (sFolder == "deep")
        s += " length=" + std::to_string(nFolderLength);
    return s;
}
