// The launcher's own folder for the copy of the uninstaller: its names, how
// a new one is made and with what security, the clean-up of earlier runs'
// folders, and where both programs let DLLs come from.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "cases.h"
#include "copy_folder.h"
#include "copy_folder_name.h"
#include "files.h"
#include "folder_security.h"
#include "process.h"
#include "startup.h"
#include "winversion.h"

namespace {

// Lists the entries of sDir by name, in the order Entries_Of gives them. Tests take one list
// before a call and one after and compare them whole, so an added, removed or renamed entry shows,
// but a change inside a file does not.
std::vector<std::string> Names_In(const std::string& sDir)
{
    std::vector<std::string> names;
    for (const WIN32_FIND_DATAA& fd : Entries_Of(sDir))
        names.push_back(fd.cFileName);
    return names;
}

std::string Name_For(unsigned long nNumber)
{
    // COPY_FOLDER_NAME_SIZE counts the terminating zero: nine characters of "Sweepnet-", eight
    // digits and the zero make 18. The size check on the largest number below ties the constant to
    // the text really written.
    char szName[COPY_FOLDER_NAME_SIZE];
    Copy_Folder_Name(nNumber, szName);
    return szName;
}

// --- names ---------------------------------------------------------------------

TEST(CopyFolderName, IsThePrefixAndEightCapitalDigits)
{
    // Small numbers are padded with zeros, so the name has the same length for every number.
    // Is_Copy_Folder_Name depends on that fixed form.
    EXPECT_EQ("Sweepnet-00000000", Name_For(0));
    EXPECT_EQ("Sweepnet-ABCDEF12", Name_For(0xABCDEF12ul));
    EXPECT_EQ("Sweepnet-FFFFFFFF", Name_For(0xFFFFFFFFul));
    EXPECT_EQ(static_cast<size_t>(COPY_FOLDER_NAME_SIZE - 1), Name_For(0xFFFFFFFFul).size());
}

// One text, judged twice: as a bare folder name and as the folder part of a path. The answer must
// be the same both ways.
struct NameFormCase
{
    const char* szName;
    const char* szText;
    bool bCopyFolder;
};

// Most refused texts differ from a good name in one point. "Sweepnet00123ABCD", for instance, has
// the right 17 characters and only digits after the word, so nothing but the missing hyphen can
// give it away. Letter case does not count, as Windows file names ignore it.
const NameFormCase NameFormCases[] = {
    { "capitals", "Sweepnet-0123ABCD", true },
    { "small_letters", "sweepnet-0123abcd", true },
    { "seven_digits", "Sweepnet-0123ABC", false },
    { "nine_digits", "Sweepnet-0123ABCDE", false },
    { "not_a_digit", "Sweepnet-0123ABCG", false },
    { "extension", "Sweepnet-0123ABCD.1", false },
    { "other_prefix", "Sweepnot-0123ABCD", false },
    { "no_hyphen", "Sweepnet00123ABCD", false },
    { "blank_inside", "Sweepnet-0123 BCD", false },
    { "empty", "", false },
};

class CopyFolderNameForm : public ::testing::TestWithParam<NameFormCase> {};

TEST_P(CopyFolderNameForm, IsToldFromOtherNames)
{
    EXPECT_EQ(GetParam().bCopyFolder, Is_Copy_Folder_Name(GetParam().szText));
    // Puts the text where the parent folder stands. The empty text gives "C:\T\\Sweepnet.exe",
    // whose folder part between the last two backslashes is empty and must be refused too.
    std::string sCopy = std::string("C:\\T\\") + GetParam().szText + "\\Sweepnet.exe";
    EXPECT_EQ(GetParam().bCopyFolder, Is_In_Copy_Folder(sCopy.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Names, CopyFolderNameForm, ::testing::ValuesIn(NameFormCases), Named_Case<NameFormCase>);

TEST(CopyFolderName, NullAndPathsWithoutAFolderAreNone)
{
    EXPECT_FALSE(Is_Copy_Folder_Name(nullptr));
    EXPECT_FALSE(Is_In_Copy_Folder(nullptr));
    // With no backslash there is no folder part to judge, even though the file name is the one a
    // real copy bears.
    EXPECT_FALSE(Is_In_Copy_Folder("Sweepnet.exe"));
    EXPECT_FALSE(Is_In_Copy_Folder("C:\\Sweepnet-0123ABCD"));       // the folder itself, not a file in it
}

// --- a new folder --------------------------------------------------------------

// Names nFirst, nFirst + 1, ... that already exist (a folder, or a file of
// that name) are passed over; the first free one is made, with its closing
// backslash. With every one of the tries taken, nothing is made.
struct MakeCase
{
    const char* szName;
    unsigned long nFirst;
    int nTaken;                 // names from nFirst on that exist already
    bool bTakenByFile;          // the second of them is a file
    bool bMade;
    // The number whose name must be the one made. It is not looked at when bMade is false.
    unsigned long nExpected;
};

// The rows walk the limit of the tries. In "three_taken" the names for 0x1000 to 0x1002 exist, so
// 0x1003 is made. With COPY_FOLDER_TRIES - 1 names taken the last try still succeeds, and one more
// taken name leaves none. After 0xFFFFFFFF the 32-bit number wraps to 0, so the next name is
// "Sweepnet-00000000".
const MakeCase MakeCases[] = {
    { "first_free", 0x1000, 0, false, true, 0x1000 },
    { "three_taken", 0x1000, 3, true, true, 0x1003 },
    { "all_but_the_last_try_taken", 0x1000, COPY_FOLDER_TRIES - 1, false, true, 0x1000 + COPY_FOLDER_TRIES - 1 },
    { "every_try_taken", 0x1000, COPY_FOLDER_TRIES, true, false, 0 },
    { "wraps_after_the_last_number", 0xFFFFFFFFul, 1, false, true, 0 },
};

// Plain tests further down use this suite name as well. Google Test reports the cases with
// parameters as Tries/CopyFolderMake, so the two kinds do not clash.
class CopyFolderMake : public ::testing::TestWithParam<MakeCase> {};

TEST_P(CopyFolderMake, TakesTheFirstFreeNameOfBoundedTries)
{
    const MakeCase& c = GetParam();
    ScratchDir parent;
    for (int i = 0; i < c.nTaken; ++i)
    {
        std::string sTaken = parent / Name_For(c.nFirst + i);
        // A file blocks a name just as a folder does, and the maker must step past both. Only the
        // second name is a file, so a case with one taken name or none has no file.
        if (c.bTakenByFile && i == 1)
        {
            ASSERT_TRUE(Write_File(sTaken, "someone's\r\n"));
        }
        else
        {
            ASSERT_TRUE(CreateDirectoryA(sTaken.c_str(), nullptr)) << sTaken;
        }
    }
    std::vector<std::string> before = Names_In(parent.Path());

    char szFolder[PATH_SIZE];
    // Fills the buffer with no zero in it, so the empty text expected after a failure can only
    // come from Make_Copy_Folder writing it.
    memset(szFolder, 'x', sizeof(szFolder));
    bool bMade = Make_Copy_Folder(parent.Path().c_str(), c.nFirst, szFolder);
    ASSERT_EQ(c.bMade, bMade);
    std::vector<std::string> after = Names_In(parent.Path());
    if (!c.bMade)
    {
        EXPECT_STREQ("", szFolder);
        // The names that were taken must all still be there too: a try that fails may not clear
        // away what stood in its way.
        EXPECT_EQ(before, after) << "a folder was made";
        return;
    }
    // The division joins parent and name first, since it binds tighter than the plus, and the
    // backslash then goes on the end of the whole path.
    EXPECT_EQ(parent / Name_For(c.nExpected) + "\\", szFolder);
    EXPECT_TRUE(Dir_Exists(szFolder));
    EXPECT_TRUE(Entries_Of(szFolder).empty());
    // Exactly one entry more: the tries that were passed over leave nothing behind.
    EXPECT_EQ(before.size() + 1, after.size());
}

INSTANTIATE_TEST_SUITE_P(Tries, CopyFolderMake, ::testing::ValuesIn(MakeCases), Named_Case<MakeCase>);

// The folder and the uninstaller's name in it must fit a path: a parent one
// character longer than that allows is refused before anything is made.
TEST(CopyFolderMake, EveryNameFitsItsBuffer)
{
    ScratchDir scratch;
    // What follows the parent in the longest path: a backslash, 17 characters of name, another
    // backslash and 12 of "Sweepnet.exe", 31 in all.
    const size_t nCopyTail = 1 + (COPY_FOLDER_NAME_SIZE - 1) + 1 + strlen("Sweepnet.exe");      // \name\Sweepnet.exe
    // The first round uses the longest parent that fits, the second one a single character longer.
    // A limit that is off by one either way fails one of the rounds.
    for (size_t nExtra = 0; nExtra < 2; ++nExtra)
    {
        std::string sParent = scratch.Path() + "\\";
        // The sizes are unsigned, so the padding length below would wrap to a huge number if the
        // scratch path were already too long. This check must stay ahead of it.
        ASSERT_LT(sParent.size() + 1, PATH_SIZE - 1 - nCopyTail);
        // Pads the parent to exactly PATH_SIZE - 32 + nExtra characters: PATH_SIZE less one for
        // the terminating zero and 31 for the tail. The second parent has one 'p' more, so it is a
        // different folder from the first.
        sParent += std::string(PATH_SIZE - 1 - nCopyTail - sParent.size() + nExtra, 'p');
        ASSERT_TRUE(Make_Dirs(sParent)) << sParent;
        char szFolder[PATH_SIZE];
        bool bMade = Make_Copy_Folder(sParent.c_str(), 0x77, szFolder);
        EXPECT_EQ(nExtra == 0, bMade) << sParent.size() << " characters";
        if (bMade)
        {
            // szFolder ends in its backslash, so adding the file name gives the full path:
            // PATH_SIZE - 32 + 31 is PATH_SIZE - 1, which leaves just the place for the zero.
            EXPECT_EQ(PATH_SIZE - 1, strlen(szFolder) + strlen("Sweepnet.exe"));
        }
        else
        {
            EXPECT_STREQ("", szFolder);
        }
        EXPECT_EQ(bMade ? 1u : 0u, Entries_Of(sParent).size());
    }
}

// No number can help when the parent is missing. The call must fail with an empty text and must
// not create the parent on the way.
TEST(CopyFolderMake, MissingParentEndsTheTries)
{
    ScratchDir scratch;
    char szFolder[PATH_SIZE];
    EXPECT_FALSE(Make_Copy_Folder((scratch / "Missing").c_str(), 0x10, szFolder));
    EXPECT_STREQ("", szFolder);
    EXPECT_FALSE(Dir_Exists(scratch / "Missing"));
}

// Two seeds taken in a row differ (the time, the process and the tick count).
TEST(CopyFolderMake, SeedsDifferFromRunToRun)
{
    unsigned long nFirst = Copy_Folder_Seed();
    // Both seeds come from one process, so only the clock parts can differ. The tick count usually
    // moves in steps of 10 to 16 ms, and 20 ms is enough for it to change.
    Sleep(20);
    EXPECT_NE(nFirst, Copy_Folder_Seed());
}

// --- the descriptor ------------------------------------------------------------

bool Is_Sid(PSID pSid, DWORD dwCount, DWORD dwFirst, DWORD dwSecond)
{
    // Compares pSid with a well-known account built under the NT authority from the first dwCount
    // numbers; the rest are ignored. Count 2 with the built-in domain and the administrators'
    // alias is S-1-5-32-544, and count 1 with the local system number is S-1-5-18. If the account
    // cannot be built, the answer is no match.
    SID_IDENTIFIER_AUTHORITY nt = { SECURITY_NT_AUTHORITY };
    PSID pWanted = nullptr;
    if (!AllocateAndInitializeSid(&nt, static_cast<BYTE>(dwCount), dwFirst, dwSecond, 0, 0, 0, 0, 0, 0, &pWanted))
        return false;
    bool bEqual = EqualSid(pSid, pWanted) != 0;
    FreeSid(pWanted);
    return bEqual;
}

// Whatever would let its holder change the folder or what is in it. DELETE and FILE_DELETE_CHILD
// allow removing and replacing, WRITE_DAC and WRITE_OWNER allow granting oneself the rest, and the
// generic rights stand for sets that include writing.
const DWORD WRITE_RIGHTS = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD
                           | FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// On NT: Administrators and SYSTEM everything, the user reading and running
// only, each entry inherited by files and folders made inside, and the
// list marked protected from what the folder above passes on.
TEST(FolderSecurity, GrantsWriteToAdministratorsAndSystemOnly)
{
    // Without NT there is no descriptor to look at, so the test stops here rather than fail on a
    // null one below.
    ASSERT_TRUE(TheWindowsVersion.bWinNT);
    FolderSecurity security;
    ASSERT_TRUE(security.Is_Ready());
    SECURITY_ATTRIBUTES* pAttributes = security.Attributes();
    ASSERT_NE(nullptr, pAttributes);
    EXPECT_EQ(sizeof(SECURITY_ATTRIBUTES), pAttributes->nLength);
    EXPECT_FALSE(pAttributes->bInheritHandle);
    PSECURITY_DESCRIPTOR pDescriptor = pAttributes->lpSecurityDescriptor;
    ASSERT_TRUE(IsValidSecurityDescriptor(pDescriptor));

    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD dwRevision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(pDescriptor, &control, &dwRevision));
    // Without this flag, entries of the parent folder could be merged into the list and grant
    // writing to others.
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    BOOL bPresent = FALSE;
    // Both flags start at the value that would fail, so the checks pass only if the call really
    // filled them in.
    BOOL bDefaulted = TRUE;
    PACL pAcl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(pDescriptor, &bPresent, &pAcl, &bDefaulted));
    ASSERT_TRUE(bPresent);
    ASSERT_NE(nullptr, pAcl);     // a null list would let everyone in
    EXPECT_FALSE(bDefaulted);

    HANDLE hToken;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken));
    // Room for 256 bytes: TOKEN_USER and, behind it, the SID it points to. pUser points into this
    // array, so the array must live as long as the loop that compares with it. The token itself
    // can be closed once the data is copied out.
    DWORD user[64];
    DWORD cb = 0;
    ASSERT_TRUE(GetTokenInformation(hToken, TokenUser, user, sizeof(user), &cb));
    CloseHandle(hToken);
    PSID pUser = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;

    ACL_SIZE_INFORMATION size;
    ASSERT_TRUE(GetAclInformation(pAcl, &size, sizeof(size), AclSizeInformation));
    // Three entries here and a count of one for each account after the loop mean that no account
    // is listed twice and none is left out.
    ASSERT_EQ(3u, size.AceCount);
    int nAdministrators = 0;
    int nSystem = 0;
    int nUser = 0;
    for (DWORD i = 0; i < size.AceCount; ++i)
    {
        ACCESS_ALLOWED_ACE* pAce = nullptr;
        ASSERT_TRUE(GetAce(pAcl, i, reinterpret_cast<void**>(&pAce)));
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, pAce->Header.AceType);
        // The comparison is exact, so an entry marked inherit-only, which would not apply to the
        // folder itself, fails here, and so does one inherited from above.
        EXPECT_EQ(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, pAce->Header.AceFlags) << "entry " << i;
        // The SID is stored inside the entry and begins at SidStart, so its address is what
        // counts, not its value.
        PSID pSid = &pAce->SidStart;
        if (Is_Sid(pSid, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS))
        {
            ++nAdministrators;
            EXPECT_EQ(static_cast<DWORD>(FILE_ALL_ACCESS), pAce->Mask);
        }
        else if (Is_Sid(pSid, 1, SECURITY_LOCAL_SYSTEM_RID, 0))
        {
            ++nSystem;
            EXPECT_EQ(static_cast<DWORD>(FILE_ALL_ACCESS), pAce->Mask);
        }
        else if (EqualSid(pSid, pUser))
        {
            ++nUser;
            EXPECT_EQ(static_cast<DWORD>(FILE_GENERIC_READ | FILE_GENERIC_EXECUTE), pAce->Mask);
            // Follows from the exact mask above as long as that holds. If the expected mask is
            // ever widened, this still fails on a right to write and prints the mask in hex.
            EXPECT_EQ(0u, pAce->Mask & WRITE_RIGHTS) << std::hex << pAce->Mask;
        }
        else
        {
            ADD_FAILURE() << "entry " << i << " is for someone else";
        }
    }
    EXPECT_EQ(1, nAdministrators);
    EXPECT_EQ(1, nSystem);
    EXPECT_EQ(1, nUser);
}

// Windows 95 and 98 have no descriptors: the folder is made without one.
TEST(FolderSecurity, NoneOnWindows98)
{
    // The outer run only starts this same test in a child process that is given Windows 98 as its
    // version, and takes over the result. The checks below run in that child.
    if (!In_Version_Child())
    {
        EXPECT_TRUE(Run_This_Test_Under("win98"));
        return;
    }
    ASSERT_FALSE(TheWindowsVersion.bWinNT) << "Wine did not take the version";
    FolderSecurity security;
    EXPECT_TRUE(security.Is_Ready());
    // Ready with null attributes is the normal state here and no failure. CreateDirectoryA takes
    // null as no descriptor given.
    EXPECT_EQ(nullptr, security.Attributes());
    ScratchDir parent;
    char szFolder[PATH_SIZE];
    EXPECT_TRUE(Make_Copy_Folder(parent.Path().c_str(), 0x98, szFolder));
    EXPECT_TRUE(Dir_Exists(szFolder));
}

// --- held while it is used -----------------------------------------------------

TEST(FolderHold, KeepsTheFolderFromBeingRenamed)
{
    ScratchDir parent;
    std::string sFolder = parent / Name_For(0x42);
    ASSERT_TRUE(CreateDirectoryA(sFolder.c_str(), nullptr));
    {
        // The hold lasts as long as this block. Its destructor lets the folder go, which the
        // second rename depends on.
        FolderHold hold;
        ASSERT_TRUE(hold.Take((sFolder + "\\").c_str()));
        EXPECT_FALSE(MoveFileA(sFolder.c_str(), (parent / "Moved").c_str())) << "renamed while held";
        EXPECT_TRUE(Dir_Exists(sFolder));
    }
    // The same rename must now succeed, which shows that the hold was what stopped the first one.
    EXPECT_TRUE(MoveFileA(sFolder.c_str(), (parent / "Moved").c_str())) << "still held after the hold went";
}

// Two launchers started at once: the one that starts its copy first cleans
// up earlier runs' folders while the other's copy is made but not started.
TEST(FolderHold, KeepsTheCopyFromAnotherLaunchersCleanUp)
{
    ScratchDir parent;
    std::string sFolder = parent / Name_For(0x43);
    std::string sCopy = sFolder + "\\Sweepnet.exe";
    ASSERT_TRUE(CreateDirectoryA(sFolder.c_str(), nullptr));
    ASSERT_TRUE(Write_File(sCopy, "the copy\r\n"));
    {
        FolderHold hold;
        ASSERT_TRUE(hold.Take(sFolder.c_str()));
        ASSERT_TRUE(hold.Take_Copy(sCopy.c_str()));
        // The clean-up is not told to keep this folder, whose name and content make it one to
        // remove. Only the open hold can save it.
        Remove_Earlier_Copy_Folders(parent.Path().c_str(), "");
        EXPECT_TRUE(File_Exists(sCopy)) << "deleted while held";
        // This open shares both reading and writing, so a refusal comes from what the hold allows
        // others and not from a demand made here.
        HANDLE hWriter = CreateFileA(sCopy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(INVALID_HANDLE_VALUE, hWriter) << "opened for writing while held";
        if (hWriter != INVALID_HANDLE_VALUE)
            CloseHandle(hWriter);
        std::string sBytes;
        EXPECT_TRUE(Read_File(sCopy, &sBytes) && sBytes == "the copy\r\n") << "not readable while held";
    }
    // The same call as before now removes the folder, so it was the hold that kept it and not some
    // other rule of the clean-up.
    Remove_Earlier_Copy_Folders(parent.Path().c_str(), "");
    EXPECT_FALSE(Dir_Exists(sFolder)) << "an earlier run's folder once the hold went";
}

TEST(FolderHold, RefusesALinkAndAFile)
{
    ScratchDir parent;
    ASSERT_TRUE(CreateDirectoryA((parent / "Target").c_str(), nullptr));
    ASSERT_TRUE(Plant_Unix_Link(parent / "Target", parent / "Link"));
    ASSERT_TRUE(Write_File(parent / "File", "a file\r\n"));
    // One hold is used for all four calls: a refused Take must leave it able to take a proper
    // folder afterwards.
    FolderHold hold;
    EXPECT_FALSE(hold.Take((parent / "Link").c_str()));
    EXPECT_FALSE(hold.Take((parent / "File").c_str()));
    EXPECT_FALSE(hold.Take((parent / "Missing").c_str()));
    // The link's own target can be held, so the refusal above was for the link and not for what it
    // leads to.
    EXPECT_TRUE(hold.Take((parent / "Target").c_str()));
}

// --- earlier runs' folders -----------------------------------------------------

enum Shape
{
    ONLY_THE_COPY,          // an earlier run's: removed
    EMPTY,
    COPY_AND_ANOTHER,       // Sweepnet.exe and a DLL beside it
    // A folder bearing the name Sweepnet.exe: the name alone is not enough, the entry must be a
    // file.
    COPY_IS_A_FOLDER,
    COPY_HELD_OPEN,         // its uninstaller still runs, or someone reads it
    LINK_TO_A_FOLDER        // the folder is a link to one holding only Sweepnet.exe
};

struct CleanCase
{
    const char* szName;
    const char* szFolderName;
    Shape shape;
    bool bRemoved;
};

// Only the first two rows are removed. Every other row changes one thing, either the shape under a
// proper name or the name around a proper content, so a failing row points at the rule that broke.
const CleanCase CleanCases[] = {
    { "earlier_runs", "Sweepnet-0000CAFE", ONLY_THE_COPY, true },
    { "earlier_runs_in_small_letters", "sweepnet-0000cafe", ONLY_THE_COPY, true },
    { "empty", "Sweepnet-0000CAFE", EMPTY, false },
    { "second_entry", "Sweepnet-0000CAFE", COPY_AND_ANOTHER, false },
    { "copy_is_a_folder", "Sweepnet-0000CAFE", COPY_IS_A_FOLDER, false },
    { "copy_held_open", "Sweepnet-0000CAFE", COPY_HELD_OPEN, false },
    { "reparse_point", "Sweepnet-0000CAFE", LINK_TO_A_FOLDER, false },
    { "name_outside_the_pattern", "Sweepnet-CAFE", ONLY_THE_COPY, false },
    { "name_with_an_extension", "Sweepnet-0000CAFE.old", ONLY_THE_COPY, false },
    { "other_name", "Sweepnet", ONLY_THE_COPY, false },
};

class CopyFolderClean : public ::testing::TestWithParam<CleanCase> {};

// Each case once by itself and once among the folders of a parent that
// Remove_Earlier_Copy_Folders walks, beside the folder it keeps.
TEST_P(CopyFolderClean, RemovesOnlyAnEarlierRunsFolder)
{
    const CleanCase& c = GetParam();
    for (int nWay = 0; nWay < 2; ++nWay)
    {
        SCOPED_TRACE(nWay == 0 ? "Remove_Copy_Folder" : "Remove_Earlier_Copy_Folders");
        // Both scratch folders are made anew for each way, as the first way may already have
        // removed the folder.
        ScratchDir parent;
        ScratchDir elsewhere;
        std::string sFolder = parent / c.szFolderName;
        // Where the files really are: the folder itself, or for a link the target in the other
        // scratch folder. The checks at the end read this path, so they see the target without
        // going through the link.
        std::string sContent = sFolder;
        if (c.shape == LINK_TO_A_FOLDER)
        {
            sContent = elsewhere / "Tools";
            ASSERT_TRUE(CreateDirectoryA(sContent.c_str(), nullptr));
            ASSERT_TRUE(Plant_Unix_Link(sContent, sFolder));
        }
        else
        {
            ASSERT_TRUE(CreateDirectoryA(sFolder.c_str(), nullptr));
        }
        std::string sCopy = sContent + "\\Sweepnet.exe";
        if (c.shape == COPY_IS_A_FOLDER)
        {
            ASSERT_TRUE(CreateDirectoryA(sCopy.c_str(), nullptr));
        }
        else if (c.shape != EMPTY)
        {
            ASSERT_TRUE(Write_File(sCopy, "a copy\r\n"));
        }
        if (c.shape == COPY_AND_ANOTHER)
        {
            ASSERT_TRUE(Write_File(sContent + "\\version.dll", "planted\r\n"));
        }
        HANDLE hOpen = INVALID_HANDLE_VALUE;
        if (c.shape == COPY_HELD_OPEN)
        {
            // Sharing is given for reading only. Windows then refuses to delete the file while the
            // handle is open, so the handle is closed only after the clean-up has run.
            hOpen = CreateFileA(sCopy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, hOpen);
        }
        std::vector<std::string> contentBefore = Names_In(sContent);

        // Named "Sweepnet-00001234" and holding only the copy, this folder would count as an
        // earlier run's. It stays only because it is passed as the one to keep.
        std::string sKept = parent / Name_For(0x1234);
        if (nWay == 0)
        {
            EXPECT_EQ(c.bRemoved, Remove_Copy_Folder(sFolder.c_str()));
        }
        else
        {
            ASSERT_TRUE(CreateDirectoryA(sKept.c_str(), nullptr));
            ASSERT_TRUE(Write_File(sKept + "\\Sweepnet.exe", "this run's copy\r\n"));
            // Both paths end in a backslash here, while the FolderHold test passes the parent
            // without one. The clean-up has to take either form.
            Remove_Earlier_Copy_Folders((parent.Path() + "\\").c_str(), (sKept + "\\").c_str());
            EXPECT_TRUE(File_Exists(sKept + "\\Sweepnet.exe")) << "the folder to keep went";
        }
        if (hOpen != INVALID_HANDLE_VALUE)
            CloseHandle(hOpen);

        WIN32_FIND_DATAA data;
        // Looks for the entry by name in its parent, so a link is found as itself, whatever has
        // become of its target.
        HANDLE hFind = FindFirstFileA(sFolder.c_str(), &data);
        bool bThere = hFind != INVALID_HANDLE_VALUE;
        if (bThere)
            FindClose(hFind);
        EXPECT_EQ(!c.bRemoved, bThere) << sFolder;
        if (!c.bRemoved)
        {
            EXPECT_EQ(contentBefore, Names_In(sContent)) << "something in " << sContent << " went";
        }
        if (c.shape == LINK_TO_A_FOLDER)
        {
            EXPECT_TRUE(File_Exists(sCopy)) << "the link was followed";
            // Taken away here so that no link is left in the parent when the two scratch objects
            // are destroyed.
            Remove_Unix_Link(sFolder);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rule, CopyFolderClean, ::testing::ValuesIn(CleanCases), Named_Case<CleanCase>);

// --- where DLLs come from ------------------------------------------------------

struct DllSearchCase
{
    const char* szName;
    bool bDefaultDirectories;   // SetDefaultDllDirectories offered
    bool bDllDirectory;         // SetDllDirectoryA offered
    DllSearch expected;
    bool bBesideLoads;          // a DLL beside the program still loads
};

// The rows go from the strongest call to none. With both offered only SetDefaultDllDirectories is
// used; without it SetDllDirectoryA is the fallback, which leaves the program's own folder in the
// search; with neither, nothing changes.
const DllSearchCase DllSearchCases[] = {
    { "system_folder_only", true, true, DLL_SEARCH_SYSTEM_ONLY, false },
    { "current_directory_left_out", false, true, DLL_SEARCH_NO_CURRENT_DIR, true },
    { "older_systems_unchanged", false, false, DLL_SEARCH_UNCHANGED, true },
};

// What the restriction asked of the system, passed on to the real calls.
DWORD dwDefaultFlags = 0;
// Neither record is ever cleared, so a second case in the same process would see the calls of the
// first.
std::vector<std::string> dllDirectories;

// Stands in for the system call with the same signature and calling convention, so that the
// restriction is both recorded and really in force. The real pointer must not be null, which the
// test asserts before it hands this function out.
BOOL WINAPI Recording_Set_Default_Dll_Directories(DWORD dwFlags)
{
    dwDefaultFlags = dwFlags;
    return System_Dll_Search_Calls().pSetDefaultDllDirectories(dwFlags);
}

BOOL WINAPI Recording_Set_Dll_Directory(LPCSTR szDirectory)
{
    // Null and an empty text mean different things to SetDllDirectoryA: null brings back the
    // default search. A null also cannot be made into a std::string, so it is recorded under a
    // text of its own.
    dllDirectories.push_back(szDirectory ? szDirectory : "<null>");
    return System_Dll_Search_Calls().pSetDllDirectoryA(szDirectory);
}

class DllSearchRestriction : public ::testing::TestWithParam<DllSearchCase> {};

// sweepnet_plant.dll is built beside the test program; a copy under
// another name goes into a scratch folder made the current directory.
// Each case runs in a process of its own (the restriction cannot be undone).
TEST_P(DllSearchRestriction, LeavesOutWhatTheSystemAllows)
{
    const DllSearchCase& c = GetParam();
    ScratchDir current;
    std::string sBeside = Test_Dir() + "\\sweepnet_plant.dll";
    ASSERT_TRUE(File_Exists(sBeside));
    // The other name matters: under the first one, the DLL beside the program could be found in
    // place of the one in the current directory.
    ASSERT_TRUE(CopyFileA(sBeside.c_str(), (current / "sweepnet_plant_here.dll").c_str(), FALSE));
    char szPrevious[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof(szPrevious), szPrevious), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));

    DllSearchCalls system = System_Dll_Search_Calls();
    ASSERT_NE(nullptr, system.pSetDefaultDllDirectories) << "Wine lacks SetDefaultDllDirectories";
    ASSERT_NE(nullptr, system.pSetDllDirectoryA);
    // A null pointer plays a system that lacks the call, so one machine can run all three cases.
    DllSearchCalls calls = { c.bDefaultDirectories ? Recording_Set_Default_Dll_Directories : nullptr,
                             c.bDllDirectory ? Recording_Set_Dll_Directory : nullptr };
    EXPECT_EQ(c.expected, Restrict_Dll_Search(calls));
    EXPECT_EQ(c.bDefaultDirectories ? 0x800u : 0u, dwDefaultFlags) << "not LOAD_LIBRARY_SEARCH_SYSTEM32";
    // One call in the fallback case and none in the others, even in the first row, where the call
    // is offered.
    EXPECT_EQ(c.expected == DLL_SEARCH_NO_CURRENT_DIR ? std::vector<std::string>{ "" } : std::vector<std::string>{},
              dllDirectories);

    HMODULE hBeside = LoadLibraryA("sweepnet_plant.dll");
    HMODULE hCurrent = LoadLibraryA("sweepnet_plant_here.dll");
    EXPECT_EQ(c.bBesideLoads, hBeside != nullptr);
    // Windows leaves the current directory out after SetDllDirectoryA("");
    // Wine 8 takes the empty text for none and still searches it.
    if (c.expected != DLL_SEARCH_NO_CURRENT_DIR)
    {
        // The two cases left are opposites: an unrestricted search still finds the DLL in the
        // current directory, and a search of the system folder alone must not.
        EXPECT_EQ(c.expected == DLL_SEARCH_UNCHANGED, hCurrent != nullptr);
    }
    EXPECT_NE(nullptr, LoadLibraryA("version.dll")) << "the system folder is searched no more";
    if (hBeside)
        FreeLibrary(hBeside);
    if (hCurrent)
        FreeLibrary(hCurrent);
    // Must come before the scratch folder is destroyed at the end of the test, since Windows does
    // not remove a folder that is a process's current directory.
    SetCurrentDirectoryA(szPrevious);
}

INSTANTIATE_TEST_SUITE_P(Systems, DllSearchRestriction, ::testing::ValuesIn(DllSearchCases),
                         Named_Case<DllSearchCase>);

// Both programs' start restricts the search before anything else.
TEST(DllSearchRestriction, IsWhereBothProgramsStart)
{
    // Shows first that the DLL can be loaded from beside the program, so the failure to load after
    // Start_Program is due to the restriction and not to a broken DLL.
    ASSERT_NE(nullptr, LoadLibraryA("sweepnet_plant.dll")) << "the DLL does not load even unrestricted";
    int nExit = 1;
    bool bGoesOn = Start_Program(GetModuleHandleA(nullptr), &nExit);
    EXPECT_TRUE(bGoesOn);
    // Loaded before, it stays loaded; a second name of it is looked for anew.
    const std::string sSecond = Test_Dir() + "\\sweepnet_plant_2.dll";
    // The FALSE lets the copy overwrite one left by a run that broke off, which would otherwise
    // fail this assertion.
    ASSERT_TRUE(CopyFileA((Test_Dir() + "\\sweepnet_plant.dll").c_str(), sSecond.c_str(), FALSE));
    HMODULE hSecond = LoadLibraryA("sweepnet_plant_2.dll");
    EXPECT_EQ(nullptr, hSecond) << "a DLL beside the program loaded after the start";
    if (hSecond)
        FreeLibrary(hSecond);
    // Comes after FreeLibrary, because a DLL that is still loaded cannot be deleted.
    DeleteFileA(sSecond.c_str());
}

} // namespace
