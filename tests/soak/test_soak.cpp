// The generated machines in make test: a fixed set of seeds, each installed,
// uninstalled and judged by the oracle, and the oracle's own tests on real
// machines changed after the uninstall in one piece each.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cases.h"
#include "files.h"
#include "keys.h"
#include "soak_machine.h"
#include "soak_plan.h"
#include "soak_run.h"

namespace {

// Chosen so that together, on the two kinds of prefix, they pick every value
// of every dimension (but those of ValuesNotYetFixed), each seed passing on
// both kinds. A seed that found a fault stays here: 96 (a deep component
// folder and a stale "InstallPath": the launcher did not find its own
// folder); 21, 48, 88, 141 on the 32-bit and 49 on the 64-bit prefix (laid
// into a folder that holds another program without an uninstall entry: the
// tree walk took it); 125 (TEMP named outside the code page, on both); 149
// and 71 (another program's group, and the Programs folder, named as the
// link folder: others' shortcuts deleted, the component's left untold), 129
// (the same with a program of the user's in the component directory); 74
// and 110 (no Programs folder, a link folder three deep: the empty maker's
// group stayed).
const unsigned long FixedSeeds[] = { 4,  5,  6,  7,  8,  9,  11,  21,  23,  41,  42,  43,  44,  45,  46,  48,
                                     49, 63, 71, 72, 74, 76, 80,  88,  94,  95,  96,  110, 114, 125, 129, 132,
                                     141, 149 };

struct SeedCase
{
    std::string sName;
    unsigned long nSeed;
};

void PrintTo(const SeedCase& c, std::ostream* os)
{
    *os << c.sName;
}

// The seeds whose code page is this test program's (the code page comes
// from the locale the program runs under).
std::vector<SeedCase> Seeds_Of_This_Code_Page()
{
    std::vector<SeedCase> cases;
    for (unsigned long nSeed : FixedSeeds)
        if (Soak_Plan(nSeed, Is_64_Bit_Windows()).nCodePage == SOAK_CODE_PAGE)
            cases.push_back(SeedCase{ "seed_" + std::to_string(nSeed), nSeed });
    return cases;
}

class FixedSeed : public ::testing::TestWithParam<SeedCase>
{
};

TEST_P(FixedSeed, LeavesTheMachineAsBeforeTheInstall)
{
    ASSERT_EQ(static_cast<UINT>(SOAK_CODE_PAGE), GetACP()) << "run under the locale of the code page";
    SoakResult result = Run_Soak_Machine(GetParam().nSeed, true);
    ASSERT_EQ("", result.sError) << result.Record();
    EXPECT_TRUE(result.failures.empty()) << result.Record() << "userplay transcript:\n" << result.sTranscript;
    EXPECT_EQ("", result.sClean) << "the prefix is not given back as it was";
}

INSTANTIATE_TEST_SUITE_P(Soak, FixedSeed, ::testing::ValuesIn(Seeds_Of_This_Code_Page()),
                         [](const ::testing::TestParamInfo<SeedCase>& info) { return info.param.sName; });

#if SOAK_CODE_PAGE == 1252

// Values that a fault still open keeps out of the fixed set: they fail on
// every seed that picks them today.
const std::set<std::string> ValuesNotYetFixed = {
};

// Every value that the generator picks, on either kind of prefix, is picked
// by a fixed seed (on the kind that the value needs).
TEST(SoakFixedSeeds, PickEveryValueOfEveryDimension)
{
    std::set<std::string> generated, fixed;
    for (bool b64 : { false, true })
    {
        for (unsigned long nSeed = 1; nSeed <= 5000; ++nSeed)
            for (const SoakPick& pick : Soak_Plan(nSeed, b64).Picks())
                for (size_t n = 0, e; n <= pick.sValue.size(); n = e + 1)
                {
                    e = pick.sValue.find('+', n);
                    e = e == std::string::npos ? pick.sValue.size() : e;
                    generated.insert(pick.sDimension + "=" + pick.sValue.substr(n, e - n));
                }
        for (unsigned long nSeed : FixedSeeds)
            for (const SoakPick& pick : Soak_Plan(nSeed, b64).Picks())
                for (size_t n = 0, e; n <= pick.sValue.size(); n = e + 1)
                {
                    e = pick.sValue.find('+', n);
                    e = e == std::string::npos ? pick.sValue.size() : e;
                    if (b64 == Is_64_Bit_Windows() || pick.sDimension != "kind")
                        fixed.insert(pick.sDimension + "=" + pick.sValue.substr(n, e - n));
                }
    }
    std::string sMissing;
    for (const std::string& s : generated)
        if (!fixed.count(s) && !ValuesNotYetFixed.count(s) && s.compare(0, 5, "kind=") != 0)
            sMissing += " " + s;
    EXPECT_EQ("", sMissing) << "values that no fixed seed picks";
    for (const std::string& s : ValuesNotYetFixed)
        EXPECT_TRUE(generated.count(s)) << s << " is not generated at all";
}

// --- the oracle's own tests ---------------------------------------------------

struct OracleCase
{
    const char* szName;
    // The change after the uninstall; null for none.
    void (*pfnChange)(const SoakMachine& machine);
    const char* szFailure;      // the start of the one failure it must cause; "" for none
    const char* szPiece;        // and what it names
    bool bCutLate;              // the uninstall cut off among the files kept back for a later run
};

void PrintTo(const OracleCase& c, std::ostream* os)
{
    *os << c.szName;
}

void Leave_A_Component_File(const SoakMachine& machine)
{
    Make_Dirs(machine.Component_Dir());
    Write_File(machine.Component_Dir() + "\\Quilan.dll", "Quilan.dll of the component\r\n");
}

void Leave_A_Strangers_File(const SoakMachine& machine)
{
    Make_Dirs(machine.Component_Dir());
    Write_File(machine.Component_Dir() + "\\Stranger.txt", "not the component's\r\n");
}

void Delete_A_Foreign_File(const SoakMachine&)
{
    DeleteFileA((Windows_Folder() + "\\Soak Canary.txt").c_str());
}

void Delete_A_Foreign_Value(const SoakMachine&)
{
    Delete_Value(HKEY_CURRENT_USER, "Software\\Otherware\\Settings", "Window");
}

const OracleCase OracleCases[] = {
    { "untouched", nullptr, "", "", false },
    { "one_extra_file", Leave_A_Component_File, "left    file   C:\\Program Files", "\\Kelvarin\\Quilan\\Quilan.dll\t",
      false },
    { "one_foreign_file_deleted", Delete_A_Foreign_File, "gone    file   C:\\windows\\Soak Canary.txt\t", "", false },
    { "one_foreign_value_deleted", Delete_A_Foreign_Value,
      "gone    value  HKCU\\Software\\Otherware\\Settings\t\"Window\"=\"maximized\"", "", false },
    // Cut off late, the run leaves the component's keys and its last files
    // with no end box: only those.
    { "cut_late_untouched", nullptr, "", "", true },
    { "cut_late_one_extra_file", Leave_A_Component_File, "", "", true },
    { "cut_late_a_strangers_file_left", Leave_A_Strangers_File, "left    file   C:\\Program Files",
      "\\Kelvarin\\Quilan\\Stranger.txt\t", true },
    { "cut_late_one_foreign_file_deleted", Delete_A_Foreign_File, "gone    file   C:\\windows\\Soak Canary.txt\t", "",
      true },
};

class Oracle : public ::testing::TestWithParam<OracleCase>
{
};

// A plain machine: laid into the default folder, other programs' keys and
// the canaries planted; the uninstall removes all of the component.
TEST_P(Oracle, JudgesOneChangedPiece)
{
    const OracleCase& c = GetParam();
    SoakPlan plan;
    plan.b64 = Is_64_Bit_Windows();
    plan.bLaid = true;
    plan.bKeys = true;
    plan.bCutInKeptBack = c.bCutLate;
    SoakResult result = Run_Soak_Machine(plan, true, c.pfnChange ? c.pfnChange : [](const SoakMachine&) {});
    ASSERT_EQ("", result.sError);
    EXPECT_EQ(c.bCutLate ? "late" : "none", result.sCut);
    if (!*c.szFailure)
    {
        EXPECT_TRUE(result.failures.empty()) << result.Record();
        return;
    }
    // The piece's own line, and for a file also those of the component's
    // folders that hold it: nothing else.
    bool bNamed = false;
    for (const std::string& sFailure : result.failures)
    {
        bool bThis = sFailure.compare(0, strlen(c.szFailure), c.szFailure) == 0
                  && sFailure.find(c.szPiece) != std::string::npos;
        bNamed = bNamed || bThis;
        EXPECT_TRUE(bThis || sFailure.compare(0, 15, "left    folder ") == 0) << sFailure;
    }
    EXPECT_TRUE(bNamed) << result.Record();
    EXPECT_FALSE(result.Passed());
    EXPECT_EQ("", result.sClean) << "the prefix is not given back as it was";
}

INSTANTIATE_TEST_SUITE_P(Soak, Oracle, ::testing::ValuesIn(OracleCases), Named_Case<OracleCase>);

// --- the picture that the oracle compares ---------------------------------------

// The picture after a run hashes again only the files whose inode, size,
// times and change time moved since the picture before: a file changed in
// any way a program can change it must still show.
struct PictureCase
{
    const char* szName;
    void (*pfnChange)(const std::string& sPath);
    bool bShows;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.szName;
}

bool Get_Write_Time(const std::string& sPath, FILETIME* pft)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(sPath.c_str(), GetFileExInfoStandard, &data))
        return false;
    *pft = data.ftLastWriteTime;
    return true;
}

void Put_Write_Time(const std::string& sPath, const FILETIME& ft)
{
    HANDLE h = CreateFileA(sPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << sPath;
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
}

const char PictureBytes[] = "the bytes before\r\n";
const char OtherBytes[] = "the bytes after!\r\n";

void Rewrite_In_Place(const std::string& sPath)
{
    FILETIME ft;
    ASSERT_TRUE(Get_Write_Time(sPath, &ft));
    HANDLE h = CreateFileA(sPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << sPath;
    DWORD dwWritten = 0;
    EXPECT_TRUE(WriteFile(h, OtherBytes, sizeof(OtherBytes) - 1, &dwWritten, nullptr));
    CloseHandle(h);
    Put_Write_Time(sPath, ft);
}

void Replace_By_Another(const std::string& sPath)
{
    FILETIME ft;
    ASSERT_TRUE(Get_Write_Time(sPath, &ft));
    ASSERT_TRUE(DeleteFileA(sPath.c_str()));
    ASSERT_TRUE(Write_File(sPath, OtherBytes));
    Put_Write_Time(sPath, ft);
}

void Read_Only(const std::string& sPath)
{
    ASSERT_TRUE(SetFileAttributesA(sPath.c_str(), FILE_ATTRIBUTE_READONLY));
}

void Read_Again(const std::string& sPath)
{
    std::string sBytes;
    ASSERT_TRUE(Read_File(sPath, &sBytes));
}

const PictureCase PictureCases[] = {
    { "untouched", nullptr, false },
    { "read_again", Read_Again, false },
    { "rewritten_in_place_same_size_and_time", Rewrite_In_Place, true },
    { "replaced_by_same_size_and_time", Replace_By_Another, true },
    { "made_read_only", Read_Only, true },
};

class Picture : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(Picture, ShowsEveryChangedFile)
{
    static_assert(sizeof(PictureBytes) == sizeof(OtherBytes), "the same size");
    const PictureCase& c = GetParam();
    ScratchDir dir;
    const std::string sPath = dir / "Picture Canary.txt";
    ASSERT_TRUE(Write_File(sPath, PictureBytes));
    // Only a file whose change time lies a second back has its hash kept.
    Sleep(1100);
    MachineScope scope;
    scope.drives = { dir.Path() };
    scope.bContents = true;
    MachineState before = Machine_State(scope);
    if (c.pfnChange)
    {
        ASSERT_NO_FATAL_FAILURE(c.pfnChange(sPath));
    }
    MachineState after = Machine_State(scope);
    std::vector<std::string> gone = Only_In(before, after);
    std::vector<std::string> come = Only_In(after, before);
    if (!c.bShows)
    {
        EXPECT_TRUE(gone.empty() && come.empty()) << (gone.empty() ? come[0] : gone[0]);
        return;
    }
    ASSERT_EQ(1u, gone.size());
    ASSERT_EQ(1u, come.size());
    EXPECT_EQ("file", Piece_Of(gone[0]).sKind);
    EXPECT_EQ(Piece_Of(gone[0]).sPath, Piece_Of(come[0]).sPath);
    SetFileAttributesA(sPath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Soak, Picture, ::testing::ValuesIn(PictureCases), Named_Case<PictureCase>);

#endif

} // namespace
