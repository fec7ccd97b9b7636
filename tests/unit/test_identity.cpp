// Folders known by what they are: the canonical form of a path, the
// identity of a folder under its other names, the reparse points on a
// path's way, and the removal steps on a folder reached by another name.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cases.h"
#include "drives.h"
#include "files.h"
#include "process.h"
#include "regfncs.h"
#include "regfncs_identity.h"

namespace {

std::string Computer_Name()
{
    char sz[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = sizeof(sz);
    return GetComputerNameA(sz, &n) ? std::string(sz, n) : std::string();
}

std::string Variable(const char* szName)
{
    char sz[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(szName, sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

// The Windows directory without its drive: \windows.
std::string Windows_Below_Drive()
{
    return Windows_Folder().substr(2);
}

// --- the canonical form ---------------------------------------------------------

struct CanonicalCase
{
    const char* szName;
    std::string (*pfnPath)();
    std::string (*pfnCanonical)();      // compared without regard to case; ignored unless CANONICAL_OK
    CanonicalResult eResult;
};

void PrintTo(const CanonicalCase& c, std::ostream* os)
{
    *os << c.szName;
}

std::string Windows()
{
    return Windows_Folder();
}

std::string System()
{
    return Windows_Folder() + "\\system32";
}

std::string Drive_Root()
{
    return "C:\\";
}

std::string Nothing()
{
    return "";
}

const CanonicalCase canonicalCases[] = {
    { "plain", Windows, Windows, CANONICAL_OK },
    { "trailing_backslash", [] { return Windows_Folder() + "\\"; }, Windows, CANONICAL_OK },
    { "slashes", [] { return "C:/" + Windows_Below_Drive().substr(1) + "/system32/"; }, System, CANONICAL_OK },
    { "doubled_backslash", [] { return "C:\\\\" + Windows_Below_Drive().substr(1) + "\\\\\\system32"; }, System,
      CANONICAL_OK },
    { "dots", [] { return Windows_Folder() + "\\system32\\..\\.\\system32\\.."; }, Windows, CANONICAL_OK },
    { "trailing_dot", [] { return Windows_Folder() + "\\system32."; }, System, CANONICAL_OK },
    { "trailing_blank", [] { return Windows_Folder() + "\\system32 "; }, System, CANONICAL_OK },
    { "trailing_dot_and_blank", [] { return Windows_Folder() + "\\system32. ."; }, System, CANONICAL_OK },
    { "long_path_prefix", [] { return "\\\\?\\" + Windows_Folder(); }, Windows, CANONICAL_OK },
    { "object_manager_prefix", [] { return "\\??\\" + Windows_Folder(); }, Windows, CANONICAL_OK },
    { "device_prefix", [] { return "\\\\.\\" + Windows_Folder(); }, Windows, CANONICAL_OK },
    { "prefix_with_slashes", [] { return "//?/" + Windows_Folder(); }, Windows, CANONICAL_OK },
    { "prefixed_volume", [] { return std::string("\\\\?\\C:"); }, Drive_Root, CANONICAL_OK },
    { "prefixed_share_of_this_machine", [] { return "\\\\?\\UNC\\localhost\\C$" + Windows_Below_Drive(); },
      Windows, CANONICAL_OK },
    { "object_manager_share_of_this_machine", [] { return "\\??\\UNC\\127.0.0.1\\c$" + Windows_Below_Drive(); },
      Windows, CANONICAL_OK },
    { "localhost_share", [] { return "\\\\localhost\\C$" + Windows_Below_Drive(); }, Windows, CANONICAL_OK },
    { "loopback_share", [] { return "\\\\127.0.0.1\\c$" + Windows_Below_Drive() + "\\"; }, Windows, CANONICAL_OK },
    { "computer_name_share", [] { return "\\\\" + Computer_Name() + "\\C$" + Windows_Below_Drive(); }, Windows,
      CANONICAL_OK },
    { "share_of_this_machine_at_its_root", [] { return std::string("\\\\LOCALHOST\\C$"); }, Drive_Root, CANONICAL_OK },
    { "share_of_this_machine_with_dots", [] { return "\\\\localhost\\C$" + Windows_Below_Drive() + "\\..\\..\\.."; },
      Drive_Root, CANONICAL_OK },
    // Anything that is not a folder of this machine's drives.
    { "another_machine", [] { return std::string("\\\\server\\share\\Quilan"); }, Nothing, CANONICAL_REFUSED },
    { "another_machine_prefixed", [] { return std::string("\\\\?\\UNC\\server\\C$\\Quilan"); }, Nothing,
      CANONICAL_REFUSED },
    { "this_machine_other_share", [] { return std::string("\\\\localhost\\Users\\Quilan"); }, Nothing,
      CANONICAL_REFUSED },
    { "this_machine_no_share", [] { return std::string("\\\\localhost"); }, Nothing, CANONICAL_REFUSED },
    { "port", [] { return std::string("\\\\.\\COM9"); }, Nothing, CANONICAL_REFUSED },
    { "volume_by_its_name", [] { return std::string("\\\\?\\Volume{8f0b2c1e-0000-0000-0000-100000000000}\\Quilan"); },
      Nothing, CANONICAL_REFUSED },
    { "device_object", [] { return std::string("\\??\\GLOBALROOT\\Device\\HarddiskVolume1\\Quilan"); }, Nothing,
      CANONICAL_REFUSED },
    { "pipe", [] { return std::string("\\\\.\\pipe\\Quilan"); }, Nothing, CANONICAL_REFUSED },
    { "too_long", [] { return "C:\\" + std::string(PATH_SIZE, 'q'); }, Nothing, CANONICAL_TOO_LONG },
    { "empty", [] { return std::string(); }, Nothing, CANONICAL_TOO_LONG },
};

class CanonicalForm : public ::testing::TestWithParam<CanonicalCase> {};

} // namespace

TEST_P(CanonicalForm, IsTheDrivePathOrRefused)
{
    const CanonicalCase& c = GetParam();
    std::string sPath = c.pfnPath();
    char szCanonical[PATH_SIZE] = "not written";
    EXPECT_EQ(c.eResult, Canonical_Path(sPath.c_str(), szCanonical)) << sPath;
    if (c.eResult == CANONICAL_OK)
    {
        EXPECT_EQ(0, lstrcmpiA(c.pfnCanonical().c_str(), szCanonical)) << sPath << " gave " << szCanonical;
    }
    else
    {
        EXPECT_STREQ("", szCanonical) << sPath;
    }
}

INSTANTIATE_TEST_SUITE_P(Identity, CanonicalForm, ::testing::ValuesIn(canonicalCases), Named_Case<CanonicalCase>);

// A drive letter that subst made (QueryDosDeviceA: \??\C:\folder) stands
// for its folder; Wine's own drives (dosdevices links) answer with a device
// and stay as they are.
TEST(CanonicalForm, DriveMappedToAFolderIsThatFolder)
{
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "Mapped\\Inner"));
    char cDrive = 0;
    DWORD dwDrives = GetLogicalDrives();
    for (char c = 'P'; c <= 'Y' && !cDrive; ++c)
        if (!(dwDrives & (1u << (c - 'A'))))
            cDrive = c;
    ASSERT_NE(0, cDrive) << "no free drive letter";
    const std::string sDrive = std::string(1, cDrive) + ":";
    ASSERT_TRUE(DefineDosDeviceA(0, sDrive.c_str(), (dir / "Mapped").c_str()));
    char szInner[PATH_SIZE];
    char szRoot[PATH_SIZE];
    CanonicalResult eInner = Canonical_Path((sDrive + "\\Inner\\").c_str(), szInner);
    CanonicalResult eRoot = Canonical_Path((sDrive + "\\").c_str(), szRoot);
    DefineDosDeviceA(DDD_REMOVE_DEFINITION, sDrive.c_str(), nullptr);
    EXPECT_EQ(CANONICAL_OK, eInner);
    EXPECT_EQ(0, lstrcmpiA((dir / "Mapped\\Inner").c_str(), szInner)) << szInner;
    EXPECT_EQ(CANONICAL_OK, eRoot);
    EXPECT_EQ(0, lstrcmpiA((dir / "Mapped").c_str(), szRoot)) << szRoot;

    char szC[PATH_SIZE];
    EXPECT_EQ(CANONICAL_OK, Canonical_Path("C:\\", szC));
    EXPECT_STREQ("C:\\", szC);
}

// --- one folder under its other names ----------------------------------------

namespace {

// A scratch tree, reached also as a drive of its own, through this
// machine's administrative share and through a link:
//   Long Folder Name\Inner Folder Name, Target\Sub\Deep\f.txt, Other,
//   Link -> Target
class Aliases
{
public:
    Aliases() : drive(dir.Path())
    {
        bOk = Make_Dirs(dir / "Long Folder Name\\Inner Folder Name") && Make_Dirs(dir / "Target\\Sub\\Deep")
           && Write_File(dir / "Target\\Sub\\Deep\\f.txt", "the user's") && Make_Dirs(dir / "Other")
           && Plant_Unix_Link(dir / "Target", dir / "Link") && drive.Ok() && share.Ok();
        bOk = bOk && drive.Wait_Until_Known();
    }
    ~Aliases() { Remove_Unix_Link(dir / "Link"); }

    bool Ok() const { return bOk; }

    // sSpelling with <dir> for the scratch directory, <drive> for its drive
    // letter, <share> for it through \\localhost\C$, <short:Name> for the
    // last component of the 8.3 form of dir\Name.
    std::string Path(const std::string& sSpelling) const
    {
        std::string s = sSpelling;
        Replace(&s, "<dir>", dir.Path());
        Replace(&s, "<drive>", drive.Root());
        Replace(&s, "<share>", "\\\\localhost\\C$" + dir.Path().substr(2));
        size_t nShort = s.find("<short:");
        if (nShort != std::string::npos)
        {
            size_t nEnd = s.find('>', nShort);
            std::string sName = s.substr(nShort + 7, nEnd - nShort - 7);
            char sz[MAX_PATH];
            DWORD n = GetShortPathNameA((dir / sName).c_str(), sz, sizeof(sz));
            std::string sShort = n > 0 && n < sizeof(sz) ? std::string(sz, n) : "(no 8.3 form)";
            s.replace(nShort, nEnd + 1 - nShort, sShort.substr(sShort.find_last_of('\\') + 1));
        }
        return s;
    }

    const ScratchDir& Dir() const { return dir; }

private:
    static void Replace(std::string* ps, const std::string& sWhat, const std::string& sWith)
    {
        size_t n = ps->find(sWhat);
        if (n != std::string::npos)
            ps->replace(n, sWhat.size(), sWith);
    }

    ScratchDir dir;
    LocalAdminShare share;
    FakeDrive drive;
    bool bOk;
};

struct AliasCase
{
    const char* szName;
    const char* szOne;
    const char* szOther;
    bool bSameByText;       // Windows 95 and 98 tell them apart by their text alone
    bool bSame;             // on NT
};

void PrintTo(const AliasCase& c, std::ostream* os)
{
    *os << c.szName;
}

const AliasCase aliasCases[] = {
    { "itself", "<dir>\\Target", "<dir>\\Target", true, true },
    { "other_letter_case", "<dir>\\TARGET\\sub", "<dir>\\target\\Sub", true, true },
    { "long_and_8_3_parts_mixed", "<dir>\\<short:Long Folder Name>\\Inner Folder Name",
      "<dir>\\Long Folder Name\\<short:Long Folder Name\\Inner Folder Name>", true, true },
    { "dots", "<dir>\\Other\\..\\Target\\.", "<dir>\\Target", true, true },
    { "doubled_backslash_and_slashes", "<dir>\\\\Target//Sub", "<dir>\\Target\\Sub", true, true },
    { "trailing_dot", "<dir>\\Target.", "<dir>\\Target", true, true },
    { "object_manager_prefix", "\\??\\<dir>\\Target", "<dir>\\Target", true, true },
    { "long_path_prefix", "\\\\?\\<dir>\\Target\\Sub", "<dir>\\Target\\Sub", true, true },
    { "administrative_share", "<share>\\Target", "<dir>\\Target", true, true },
    // Only what the folders are tells these.
    { "mapped_drive", "<drive>\\Target", "<dir>\\Target", false, true },
    { "mapped_drive_root", "<drive>\\", "<dir>", false, true },
    { "link", "<dir>\\Link", "<dir>\\Target", false, true },
    { "below_a_link", "<dir>\\Link\\Sub\\Deep", "<dir>\\Target\\Sub\\Deep", false, true },
    // Different folders stay different under every name.
    { "sibling", "<dir>\\Other", "<dir>\\Target", false, false },
    { "sibling_by_a_mapped_drive", "<drive>\\Other", "<share>\\Target", false, false },
};

class SameFolder : public ::testing::TestWithParam<AliasCase> {};

} // namespace

TEST_P(SameFolder, IsToldByWhatItIs)
{
    const AliasCase& c = GetParam();
    Aliases aliases;
    ASSERT_TRUE(aliases.Ok()) << "the aliases could not be made";
    const std::string sOne = aliases.Path(c.szOne);
    const std::string sOther = aliases.Path(c.szOther);
    EXPECT_EQ(c.bSame, Holds_Folder(sOne.c_str(), sOther.c_str())) << sOne << " / " << sOther;
    EXPECT_EQ(c.bSame, Holds_Folder(sOther.c_str(), sOne.c_str())) << sOther << " / " << sOne;
    EXPECT_EQ(c.bSame, Lies_Within(sOne.c_str(), sOther.c_str())) << sOne << " / " << sOther;
    // A folder above the one is above the other, whichever its spelling.
    EXPECT_TRUE(Holds_Folder(aliases.Dir().Path().c_str(), sOne.c_str())) << sOne;
    EXPECT_TRUE(Holds_Folder(("\\??\\" + aliases.Dir().Path()).c_str(), sOther.c_str())) << sOther;
}

// Windows 95 and 98 know no identity of a folder: the canonical text is
// what tells there.
TEST_P(SameFolder, IsToldByTextOnWindows98)
{
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under("win98"));
        return;
    }
    const AliasCase& c = GetParam();
    Aliases aliases;
    ASSERT_TRUE(aliases.Ok()) << "the aliases could not be made";
    const std::string sOne = aliases.Path(c.szOne);
    const std::string sOther = aliases.Path(c.szOther);
    EXPECT_EQ(c.bSameByText, Holds_Folder(sOne.c_str(), sOther.c_str()) && Holds_Folder(sOther.c_str(), sOne.c_str()))
        << sOne << " / " << sOther;
}

INSTANTIATE_TEST_SUITE_P(Identity, SameFolder, ::testing::ValuesIn(aliasCases), Named_Case<AliasCase>);

namespace {

// Sets an environment variable while it lives.
class VariableScope
{
public:
    VariableScope(const char* szName, const std::string& sValue) : sName(szName), sPrevious(Variable(szName))
    {
        SetEnvironmentVariableA(szName, sValue.c_str());
    }
    ~VariableScope() { SetEnvironmentVariableA(sName.c_str(), sPrevious.empty() ? nullptr : sPrevious.c_str()); }

private:
    std::string sName;
    std::string sPrevious;
};

} // namespace

// A protected folder (here the TMP variable's) is protected under every
// name of it and of each folder above it; a folder below it is not.
TEST_P(SameFolder, ProtectsUnderEveryName)
{
    const AliasCase& c = GetParam();
    Aliases aliases;
    ASSERT_TRUE(aliases.Ok()) << "the aliases could not be made";
    const std::string sOne = aliases.Path(c.szOne);
    const std::string sOther = aliases.Path(c.szOther);
    bool bProtected;
    bool bBelow;
    {
        VariableScope tmp("TMP", sOther);
        Build_Protected_Folders();
        bProtected = Is_Protected_Folder(sOne.c_str());
        bBelow = Is_Protected_Folder((sOne + "\\Not There").c_str());
    }
    Build_Protected_Folders();
    EXPECT_EQ(c.bSame, bProtected) << sOne << " with " << sOther << " protected";
    EXPECT_FALSE(bBelow) << sOne << "\\Not There";
}

// --- reparse points at each level ---------------------------------------------

namespace {

struct ReparseCase
{
    const char* szName;
    const char* szPath;         // below the scratch directory
    const char* szLink;         // the reparse point found at or above it, or null
};

void PrintTo(const ReparseCase& c, std::ostream* os)
{
    *os << c.szName;
}

const ReparseCase reparseCases[] = {
    { "the_link", "Link", "Link" },
    { "below_the_link", "Link\\Sub", "Link" },
    { "two_below_the_link", "Link\\Sub\\Deep", "Link" },
    { "below_a_link_in_a_link", "Link\\Sub\\Inner\\Deep", "Link\\Sub\\Inner" },
    { "the_target", "Target\\Sub", nullptr },
    { "not_there_below_the_link", "Link\\Gone", "Link" },
    // Removed, Wine would remove the empty folder it leads to.
    { "link_to_an_empty_folder", "EmptyLink", "EmptyLink" },
    { "above_the_link", "", nullptr },
};

class ReparsePoint : public ::testing::TestWithParam<ReparseCase> {};

} // namespace

// Found at whichever level it is, and no step empties or removes anything
// through it.
TEST_P(ReparsePoint, IsFoundAndNothingGoesThroughIt)
{
    const ReparseCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "Target\\Sub\\Deep") && Make_Dirs(dir / "Elsewhere\\Deep"));
    ASSERT_TRUE(Write_File(dir / "Target\\Sub\\Deep\\f.txt", "the user's")
                && Write_File(dir / "Elsewhere\\Deep\\e.txt", "the user's"));
    ASSERT_TRUE(Plant_Unix_Link(dir / "Target", dir / "Link"));
    ASSERT_TRUE(Plant_Unix_Link(dir / "Elsewhere", dir / "Target\\Sub\\Inner"));
    ASSERT_TRUE(Make_Dirs(dir / "Empty") && Plant_Unix_Link(dir / "Empty", dir / "EmptyLink"));
    const std::string sPath = *c.szPath ? dir / c.szPath : dir.Path();

    char szLink[PATH_SIZE];
    bool bFound = Reparse_Point_At_Or_Above(sPath.c_str(), szLink);
    EXPECT_EQ(c.szLink != nullptr, bFound) << sPath;
    if (c.szLink)
    {
        EXPECT_EQ(dir / c.szLink, szLink);
    }

    // The walk holds each folder itself: only the link is refused there.
    HeldFolder held;
    bool bHeld = Dir_Exists(sPath) && (!c.szLink || strcmp(c.szLink, c.szPath) != 0);
    EXPECT_EQ(bHeld, held.Hold(sPath.c_str(), nullptr)) << sPath;
    held.Release();
    if (c.szLink)
    {
        char szTree[PATH_SIZE];
        lstrcpynA(szTree, sPath.c_str(), sizeof(szTree));
        EXPECT_FALSE(Delete_Directory(szTree)) << sPath;
        EXPECT_TRUE(Remove_Program_Directories(sPath.c_str())) << sPath;
    }
    const bool bTarget = File_Exists(dir / "Target\\Sub\\Deep\\f.txt");
    const bool bElsewhere = File_Exists(dir / "Elsewhere\\Deep\\e.txt");
    const bool bEmpty = Dir_Exists(dir / "Empty");
    const bool bLinks = Dir_Exists(dir / "Link") && Dir_Exists(dir / "EmptyLink");
    Remove_Unix_Link(dir / "Target\\Sub\\Inner");
    Remove_Unix_Link(dir / "Link");
    Remove_Unix_Link(dir / "EmptyLink");
    EXPECT_TRUE(bTarget && bElsewhere) << "a file reached through the link is gone";
    EXPECT_TRUE(bEmpty) << "the empty folder a link leads to is gone";
    EXPECT_TRUE(bLinks) << "a link is gone";
}

INSTANTIATE_TEST_SUITE_P(Identity, ReparsePoint, ::testing::ValuesIn(reparseCases), Named_Case<ReparseCase>);

// A walk of a tree that holds a link to a folder elsewhere takes the tree
// and leaves the link, with what it leads to, and the folder that holds it.
TEST(ReparsePoint, MetInTheTreeIsLeftWithItsFolder)
{
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "Project\\Code") && Write_File(dir / "Project\\Code\\main.c", "the user's"));
    ASSERT_TRUE(Make_Dirs(dir / "Quilan\\Sub") && Write_File(dir / "Quilan\\Sub\\q.dll", "q")
                && Write_File(dir / "Quilan\\r.txt", "r"));
    ASSERT_TRUE(Plant_Unix_Link(dir / "Project", dir / "Quilan\\Sub\\Linked"));
    char szTree[PATH_SIZE];
    lstrcpynA(szTree, (dir / "Quilan").c_str(), sizeof(szTree));
    EXPECT_TRUE(Delete_Directory(szTree));
    const bool bLinkLeft = Dir_Exists(dir / "Quilan\\Sub\\Linked");
    Remove_Unix_Link(dir / "Quilan\\Sub\\Linked");
    EXPECT_TRUE(File_Exists(dir / "Project\\Code\\main.c"));
    EXPECT_TRUE(bLinkLeft);
    EXPECT_FALSE(File_Exists(dir / "Quilan\\Sub\\q.dll"));
    EXPECT_FALSE(File_Exists(dir / "Quilan\\r.txt"));
}

// A folder held by the walk cannot be renamed meanwhile (Windows and Wine
// refuse the rename: the handle does not share deletion), and one whose
// identity is not the one checked is not held.
TEST(HeldFolder, CannotBeSwappedWhileHeld)
{
    if (!Folders_Have_Identity())
        GTEST_SKIP() << "Windows 95 and 98 hold no folder";
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "Quilan") && Make_Dirs(dir / "Other"));
    FileIdentity quilan;
    FileIdentity other;
    ASSERT_EQ(IDENTITY_KNOWN, File_Identity((dir / "Quilan").c_str(), &quilan));
    ASSERT_EQ(IDENTITY_KNOWN, File_Identity((dir / "Other").c_str(), &other));
    EXPECT_FALSE(Same_File(quilan, other));

    HeldFolder held;
    ASSERT_TRUE(held.Hold((dir / "Quilan").c_str(), &quilan));
    EXPECT_FALSE(MoveFileA((dir / "Quilan").c_str(), (dir / "Aside").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    held.Release();
    EXPECT_FALSE(held.Hold((dir / "Quilan").c_str(), &other));
    EXPECT_TRUE(MoveFileA((dir / "Quilan").c_str(), (dir / "Aside").c_str())) << "released, it can be renamed";
}

// The component directory as the run found it: once its name leads to
// another folder, the removal steps leave it.
TEST(NotedComponent, LeadingElsewhereLosesNothing)
{
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "Quilan") && Write_File(dir / "Quilan\\Readme.txt", "the component's"));
    ASSERT_TRUE(Make_Dirs(dir / "Project") && Write_File(dir / "Project\\Readme.txt", "the user's"));
    Note_Component_Directory((dir / "Quilan").c_str());
    EXPECT_FALSE(Leads_Elsewhere((dir / "Quilan").c_str()));
    EXPECT_FALSE(Keeps_Its_Files((dir / "Quilan\\").c_str()));
    ASSERT_TRUE(MoveFileA((dir / "Quilan").c_str(), (dir / "Aside").c_str()));
    ASSERT_TRUE(MoveFileA((dir / "Project").c_str(), (dir / "Quilan").c_str()));
    bool bElsewhere = Leads_Elsewhere((dir / "Quilan").c_str());
    bool bKeeps = Keeps_Its_Files((dir / "Quilan\\").c_str());
    char szTree[PATH_SIZE];
    lstrcpynA(szTree, (dir / "Quilan").c_str(), sizeof(szTree));
    bool bRemoved = Delete_Directory(szTree);
    Note_Component_Directory(nullptr);
    if (!Folders_Have_Identity())
        return;
    EXPECT_TRUE(bElsewhere);
    EXPECT_TRUE(bKeeps);
    EXPECT_FALSE(bRemoved);
    EXPECT_TRUE(File_Exists(dir / "Quilan\\Readme.txt")) << "the user's folder lost its file";
}

// A protected folder whose long form is longer than a path, named in its 8.3
// form, is held by the folder above it written in its long form: only the
// 8.3 form of the folder asked about meets it on Windows 95 and 98.
TEST(ProtectedFolders, AreHeldWhereOnlyTheirShortFormFits)
{
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under("win98"));
        EXPECT_TRUE(Run_This_Test_Under("nt40"));
        return;
    }
    ScratchDir dir;
    const std::string sOuter = dir / ("Outer " + std::string(PATH_SIZE - 60 - dir.Path().size(), 'o'));
    const std::string sInner = sOuter + "\\Inner " + std::string(100, 'i');
    ASSERT_GT(sInner.size(), static_cast<size_t>(PATH_SIZE)) << "the long form must not fit";
    const std::wstring sWideOuter = L"\\\\?\\" + std::wstring(sOuter.begin(), sOuter.end());
    const std::wstring sWideInner = L"\\\\?\\" + std::wstring(sInner.begin(), sInner.end());
    ASSERT_TRUE(CreateDirectoryW(sWideOuter.c_str(), nullptr) && CreateDirectoryW(sWideInner.c_str(), nullptr));
    // The 8.3 form, each alias as its folder lists it.
    std::string sShort = dir.Path();
    for (const std::wstring& sWide : { sWideOuter, sWideInner })
    {
        WIN32_FIND_DATAW data;
        HANDLE hFind = FindFirstFileW(sWide.c_str(), &data);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
        FindClose(hFind);
        std::wstring sAlias = data.cAlternateFileName;
        sShort += "\\" + std::string(sAlias.begin(), sAlias.end());
    }
    bool bOuter;
    bool bInner;
    {
        VariableScope tmp("TMP", sShort);
        Build_Protected_Folders();
        bOuter = Is_Protected_Folder(sOuter.c_str());
        bInner = Is_Protected_Folder(sShort.c_str());
    }
    Build_Protected_Folders();
    RemoveDirectoryW(sWideInner.c_str());
    RemoveDirectoryW(sWideOuter.c_str());
    EXPECT_TRUE(bInner) << sShort;
    EXPECT_TRUE(bOuter) << sOuter << " holds " << sShort;
}
