// Removal of the listed files, the component tree, the link folder and the
// emptied parent directories, on real directories.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cases.h"
#include "component_dir_scope.h"
#include "drives.h"
#include "files.h"
#include "findfile.h"
#include "paths.h"
#include "progress.h"
#include "regfncs.h"
#include "regfncs_names.h"
#include "shortcuts.h"

namespace {

// --- fixtures ------------------------------------------------------------

// Paths longer than the ANSI calls accept are made and removed through the
// wide calls with the \\?\ prefix.
std::wstring Long_Name(const std::string& sPath)
{
    // The prefix also switches off the usual tidying of names, so sPath has to be absolute and
    // written with backslashes, and trailing dots or blanks reach the file system as given.
    std::string sFull = "\\\\?\\" + sPath;
    // One wide character per byte is enough room, since a multi-byte character gives fewer. The
    // length is passed explicitly, so no terminator is counted in nLength.
    std::wstring sWide(sFull.size(), L'\0');
    int nLength = MultiByteToWideChar(CP_ACP, 0, sFull.c_str(), static_cast<int>(sFull.size()), &sWide[0],
                                      static_cast<int>(sWide.size()));
    // Cuts the string to what was converted. A failed conversion gives an empty name, which the
    // wide calls then refuse.
    sWide.resize(nLength > 0 ? nLength : 0);
    return sWide;
}

// Makes the last level only; the directory above must already exist.
bool Make_Long_Dir(const std::string& sPath)
{
    return CreateDirectoryW(Long_Name(sPath).c_str(), nullptr) != 0;
}

// Leaves an empty file and closes it at once, as an open handle without sharing would block the
// deletion under test.
bool Make_Long_File(const std::string& sPath)
{
    HANDLE h = CreateFileW(Long_Name(sPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// Also finds names that an ordinary lookup would read otherwise, such as one ending with a dot,
// which is why those tests use it instead of Exists.
bool Long_Exists(const std::string& sPath)
{
    return GetFileAttributesW(Long_Name(sPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Remove_Long_File(const std::string& sPath)
{
    DeleteFileW(Long_Name(sPath).c_str());
}

// Works on an empty directory only, so the tests delete the files in it first.
void Remove_Long_Dir(const std::string& sPath)
{
    RemoveDirectoryW(Long_Name(sPath).c_str());
}

// A name that makes sBase + "\" + name exactly nTotal characters long.
std::string Name_To_Length(const std::string& sBase, size_t nTotal, char c = 'd')
{
    // sBase must be at least one character shorter than nTotal, or the unsigned subtraction wraps
    // round. With a base of 40 characters and a total of 253 the name gets 212 letters.
    return std::string(nTotal - sBase.size() - 1, c);
}

// Builds a tree below sRoot: an item ending with a backslash is a
// directory, any other a file; missing levels are made. Nothing in it is
// hidden, a name that begins with a dot included, as on Windows (the test
// prefix tells Wine to show dot names).
void Build_Tree(const std::string& sRoot, const std::vector<std::string>& items)
{
    for (const std::string& sItem : items)
    {
        std::string sPath = sRoot + "\\" + sItem;
        // The backslash is dropped before the directory is made, so sPath can be used as it is in
        // the attribute check below.
        if (!sItem.empty() && sItem.back() == '\\')
        {
            sPath.pop_back();
            ASSERT_TRUE(Make_Dirs(sPath)) << sPath;
        }
        else
        {
            // There is always a backslash to find, because one was put between the root and the
            // item above.
            ASSERT_TRUE(Make_Dirs(sPath.substr(0, sPath.rfind('\\')))) << sPath;
            ASSERT_TRUE(Write_File(sPath, "x")) << sPath;
        }
        // Checks every level of the item in turn: for A\B\f first A, then A\B. A path that does
        // not exist fails too, since the error value of GetFileAttributesA has all bits set.
        for (size_t n = sItem.find('\\'); n != std::string::npos; n = sItem.find('\\', n + 1))
            ASSERT_FALSE(GetFileAttributesA((sRoot + "\\" + sItem.substr(0, n)).c_str()) & FILE_ATTRIBUTE_HIDDEN)
                << sItem.substr(0, n) << " is hidden";
        ASSERT_FALSE(GetFileAttributesA(sPath.c_str()) & FILE_ATTRIBUTE_HIDDEN) << sPath << " is hidden";
    }
}

// Meant for directories, and called after Build_Tree, which fails on any hidden level it passes.
void Mark_Hidden(const std::string& sRoot, const std::vector<std::string>& items)
{
    for (const std::string& sItem : items)
        ASSERT_TRUE(SetFileAttributesA((sRoot + "\\" + sItem).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY))
            << sItem;
}

// True for files and directories alike; the helpers below accept either.
bool Exists(const std::string& sPath)
{
    return GetFileAttributesA(sPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Uses EXPECT in a loop, so one run names every item that is missing instead of stopping at the
// first.
void Expect_Present(const std::string& sRoot, const std::vector<std::string>& items)
{
    for (const std::string& sItem : items)
        EXPECT_TRUE(Exists(sRoot + "\\" + sItem)) << sItem << " should still be there";
}

void Expect_Absent(const std::string& sRoot, const std::vector<std::string>& items)
{
    for (const std::string& sItem : items)
        EXPECT_FALSE(Exists(sRoot + "\\" + sItem)) << sItem << " should be gone";
}

// Sets UnlinkFiles to a vector over storage of the test's own, filled
// directly so that these tests do not lean on the vector's insertion.
class FileListScope
{
public:
    // Copies the entries and remembers the previous list. Members are built in the order they are
    // declared, so storage is ready before the body takes a pointer into it.
    explicit FileListScope(const std::vector<FileEntry>& entries) : storage(entries), pPrevious(UnlinkFiles)
    {
        vector.pEntries = storage.empty() ? nullptr : storage.data();
        vector.nCapacity = static_cast<int>(storage.size());
        vector.nUsed = static_cast<int>(storage.size());
        // The memory belongs to the std::vector, so the list must not free it.
        vector.bOwnsStorage = false;
        UnlinkFiles = &vector;
    }

    ~FileListScope()
    {
        // Unhooks the list before emptying it, so the global never points at a list that is going
        // away. The members go in reverse order, which means storage outlives the list that points
        // into it.
        UnlinkFiles = pPrevious;
        vector.pEntries = nullptr;
        vector.nCapacity = 0;
        vector.nUsed = 0;
    }

    // Lets a test look at an entry after the call, as Remove_Program_Files changes the directory
    // text in place.
    FileEntry& Entry(size_t i) { return storage[i]; }

private:
    std::vector<FileEntry> storage;
    FileEntryVector vector;
    FileEntryVector* pPrevious;
};

FileEntry Make_Entry(const std::string& sDirectory, const std::string& sFileName)
{
    // Zeroed first, and the copies stop one byte short, so both texts end with a terminator. A
    // text too long for its field is cut without notice.
    FileEntry entry = {};
    strncpy(entry.szDirectory, sDirectory.c_str(), sizeof(entry.szDirectory) - 1);
    strncpy(entry.szFileName, sFileName.c_str(), sizeof(entry.szFileName) - 1);
    return entry;
}

class CurrentDirScope
{
public:
    // Declare it after the ScratchDir it points to: it is then destroyed first and steps out of
    // the directory, which Windows does not remove while it is the current one.
    explicit CurrentDirScope(const std::string& sDir)
    {
        GetCurrentDirectoryA(sizeof(szPrevious), szPrevious);
        SetCurrentDirectoryA(sDir.c_str());
    }
    ~CurrentDirScope() { SetCurrentDirectoryA(szPrevious); }

private:
    char szPrevious[MAX_PATH];
};

// A path buffer as the sequence holds DestinationDir.
struct PathBuffer
{
    explicit PathBuffer(const std::string& s)
    {
        // With the buffer zeroed and the copy stopping at PATH_SIZE - 1, the text always ends. The
        // buffer is writable and full size because the functions under test add or take a
        // backslash in it.
        memset(sz, 0, sizeof(sz));
        strncpy(sz, s.c_str(), sizeof(sz) - 1);
    }
    char sz[PATH_SIZE];
};

} // namespace

// --- the listing the walks read, and the backslash helpers ------------------------

namespace {

// dwPlatform is the value the system reports, dwListed the one the walks are to see.
struct AttributeCase
{
    const char* szName;
    DWORD dwPlatform;
    DWORD dwListed;
};

// Only the exact value FILE_ATTRIBUTE_NORMAL turns into 0. Combined with another bit it is passed
// on unchanged, as the row with READONLY shows.
const AttributeCase attributeCases[] = {
    { "normal_alone_reads_0", FILE_ATTRIBUTE_NORMAL, 0 },
    { "archive", FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE },
    { "normal_with_readonly", FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY },
    { "directory", FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY },
    { "hidden_directory", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN },
    { "none", 0, 0 },
};

void PrintTo(const AttributeCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ListedAttributes : public ::testing::TestWithParam<AttributeCase> {};

} // namespace

TEST_P(ListedAttributes, ReportNormalAloneAsZero)
{
    const AttributeCase& c = GetParam();
    EXPECT_EQ(c.dwListed, Listed_Attributes(c.dwPlatform));
}

INSTANTIATE_TEST_SUITE_P(Removal, ListedAttributes, ::testing::ValuesIn(attributeCases), Named_Case<AttributeCase>);

TEST(Listing, YieldsEachEntryWithItsAttributesAndEnds)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "f.txt", "Hid\\" });
    Mark_Hidden(dir.Path(), { "Hid" });

    ListedEntry entry;
    INT_PTR hList = List_First((dir.Path() + "\\*.*").c_str(), &entry);
    // Failure is -1, so a check for null would let it pass.
    ASSERT_NE(-1, hList);
    std::vector<std::pair<std::string, DWORD>> seen;
    // The first entry is already filled in by List_First, so it has to be stored before List_Next
    // is asked for another; 0 from List_Next means there was one.
    do
        seen.emplace_back(entry.szName, entry.dwAttributes);
    while (List_Next(hList, &entry) == 0);
    EXPECT_EQ(-1, List_Next(hList, &entry)) << "the end stays the end";
    EXPECT_EQ(0, List_Close(hList));

    // A listing promises no order. Sorted by byte value, the dot names come first and the capital
    // H of Hid comes before the small f.
    std::sort(seen.begin(), seen.end());
    // The two dot entries and the hidden folder are all reported; leaving them out is the business
    // of the callers.
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(".", seen[0].first);
    EXPECT_EQ("..", seen[1].first);
    EXPECT_EQ("Hid", seen[2].first);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN), seen[2].second);
    EXPECT_EQ("f.txt", seen[3].first);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), seen[3].second);

    // A directory that cannot be listed gives -1 and so no handle to close.
    EXPECT_EQ(-1, List_First((dir.Path() + "\\missing\\*.*").c_str(), &entry));
}

namespace {

struct BackslashCase
{
    const char* szName;
    std::string sText;
    std::string sAppended;
    std::string sStripped;
};

// The limits of a 260-byte buffer: 258 characters, a backslash and the terminator fill it exactly,
// while 259 would need 261 bytes.
const std::string s258(258, 'p');
const std::string s259(259, 'p');

// At most one backslash is added or taken, and an empty text stays empty: a lone backslash would
// mean the root of the current drive.
const BackslashCase backslashCases[] = {
    { "plain", "C:\\K", "C:\\K\\", "C:\\K" },
    { "with_backslash", "C:\\K\\", "C:\\K\\", "C:\\K" },
    { "only_one_taken", "C:\\K\\\\", "C:\\K\\\\", "C:\\K\\" },
    { "slash_is_not_a_backslash", "C:\\K/", "C:\\K/\\", "C:\\K/" },
    { "empty", "", "", "" },
    { "258_gets_its_backslash", s258, s258 + "\\", s258 },
    { "259_has_no_room", s259, s259, s259 },
};

void PrintTo(const BackslashCase& c, std::ostream* os)
{
    *os << c.szName;
}

class Backslash : public ::testing::TestWithParam<BackslashCase> {};

} // namespace

TEST_P(Backslash, IsAddedOrTakenInPlace)
{
    const BackslashCase& c = GetParam();
    PathBuffer append(c.sText);
    // The return value is the buffer passed in, so calls can be nested without a second buffer.
    EXPECT_EQ(append.sz, Append_Backslash(append.sz));
    EXPECT_EQ(c.sAppended, append.sz);

    PathBuffer strip(c.sText);
    EXPECT_EQ(strip.sz, Strip_Backslash(strip.sz));
    EXPECT_EQ(c.sStripped, strip.sz);
}

INSTANTIATE_TEST_SUITE_P(Removal, Backslash, ::testing::ValuesIn(backslashCases), Named_Case<BackslashCase>);

TEST(Backslash, LeavesANullTextAlone)
{
    // Null comes back as null, which callers that pass the result on have to allow for.
    EXPECT_EQ(nullptr, Append_Backslash(nullptr));
    EXPECT_EQ(nullptr, Strip_Backslash(nullptr));
}

namespace {

struct RootCase
{
    const char* szName;
    const char* szPath;
    bool bRoot;
};

// Several spellings name the same root, so the text has to be resolved before it is judged:
// C:\K\.. is a root although a folder stands in it. A lone server and share is a root as well; one
// level more is not.
const RootCase rootCases[] = {
    { "drive", "C:", true },
    { "drive_backslash", "C:\\", true },
    { "drive_slash", "C:/", true },
    { "drive_up_from_folder", "C:\\K\\..", true },
    { "share", "\\\\server\\share", true },
    { "share_backslash", "\\\\server\\share\\", true },
    { "device_drive", "\\\\?\\C:\\", true },
    { "device_share", "\\\\?\\UNC\\server\\share", true },
    { "current_drive_root", "\\", true },
    { "folder", "C:\\K", false },
    { "folder_backslash", "C:\\K\\", false },
    { "folder_on_share", "\\\\server\\share\\K", false },
    { "device_folder", "\\\\?\\C:\\K", false },
    { "relative", "K", false },
};

void PrintTo(const RootCase& c, std::ostream* os)
{
    *os << c.szName;
}

class RootDirectory : public ::testing::TestWithParam<RootCase> {};

} // namespace

TEST_P(RootDirectory, IsTold)
{
    const RootCase& c = GetParam();
    ScratchDir dir;
    CurrentDirScope cwd(dir.Path());        // a relative path lies below it
    EXPECT_EQ(c.bRoot, Is_Root_Directory(c.szPath)) << c.szPath;
}

INSTANTIATE_TEST_SUITE_P(Removal, RootDirectory, ::testing::ValuesIn(rootCases), Named_Case<RootCase>);

// --- the component tree ---------------------------------------------------

namespace {

struct TreeCase
{
    const char* szName;
    // Empty in the last row, where the test makes D itself and nothing in it.
    std::vector<std::string> create;    // below D; a trailing backslash makes a directory
    std::vector<std::string> hidden;    // directories marked hidden
    std::vector<std::string> present;   // relative to the scratch directory
    std::vector<std::string> absent;
};

// What stays keeps its parents, because a directory goes only when empty. With A hidden, g is
// deleted, but A and its contents stay and so does D. A\.x likewise holds A and D, while A\g and h
// go.
const TreeCase treeCases[] = {
    { "whole_tree_goes",
      { "A\\B\\", "A\\f" }, {},
      {}, { "D", "D\\A", "D\\A\\B", "D\\A\\f" } },
    { "hidden_folder_is_not_descended",
      { "A\\B\\", "A\\f", "g" }, { "A" },
      { "D", "D\\A", "D\\A\\B", "D\\A\\f" }, { "D\\g" } },
    { "dot_file_keeps_every_level_above",
      { "A\\.x", "A\\g", "h" }, {},
      { "D", "D\\A", "D\\A\\.x" }, { "D\\A\\g", "D\\h" } },
    { "dot_folder_stays_with_its_contents",
      { ".cfg\\c", "A\\f" }, {},
      { "D", "D\\.cfg\\c" }, { "D\\A" } },
    { "empty_directory_goes",
      {}, {},
      {}, { "D" } },
};

void PrintTo(const TreeCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ComponentTree : public ::testing::TestWithParam<TreeCase> {};

} // namespace

TEST_P(ComponentTree, IsRemovedDeepestFirst)
{
    const TreeCase& c = GetParam();
    ScratchDir dir;
    // Made outside the table, since an empty create list would otherwise leave no directory to
    // remove.
    ASSERT_TRUE(Make_Dirs(dir / "D"));
    Build_Tree(dir / "D", c.create);
    Mark_Hidden(dir / "D", c.hidden);

    PathBuffer destination(dir / "D");
    // True in every row, also in those where D survives: the result does not tell whether the tree
    // is gone.
    EXPECT_TRUE(Delete_Directory(destination.sz));

    Expect_Present(dir.Path(), c.present);
    Expect_Absent(dir.Path(), c.absent);
}

INSTANTIATE_TEST_SUITE_P(Removal, ComponentTree, ::testing::ValuesIn(treeCases), Named_Case<TreeCase>);

// A folder whose name a lookup reads otherwise (Windows drops a trailing dot
// or blank) is not found by its own path, so it stays whole with the
// directory above it, even though a listing through it would work.
TEST(ComponentTree, FolderWhoseNameIsReadOtherwiseStaysWhole)
{
    ScratchDir dir;
    // A plain folder beside the two odd ones shows that the walk goes on past them and still
    // removes what it can.
    Build_Tree(dir.Path(), { "D\\A\\f.txt" });
    const std::string Folders[] = { dir / "D\\dot.", dir / "D\\blank " };
    for (const std::string& sFolder : Folders)
    {
        ASSERT_TRUE(Make_Long_Dir(sFolder)) << sFolder;
        ASSERT_TRUE(Make_Long_File(sFolder + "\\f.txt")) << sFolder;
    }

    PathBuffer destination(dir / "D");
    EXPECT_TRUE(Delete_Directory(destination.sz));

    // An ordinary lookup is enough here, as A has a name that is read as written.
    EXPECT_FALSE(Exists(dir / "D\\A")) << "a plain folder goes";
    for (const std::string& sFolder : Folders)
    {
        EXPECT_TRUE(Long_Exists(sFolder + "\\f.txt")) << sFolder;
        // The file has to go before its folder, and both need the long form: by the short one the
        // name would lose its last character.
        Remove_Long_File(sFolder + "\\f.txt");
        Remove_Long_Dir(sFolder);
    }
    EXPECT_TRUE(Dir_Exists(dir / "D"));
}

// Files named like devices can only be made through the \\?\ form. Deleted
// by their names they would reach the device (COM9 is linked to a file of
// drive C in the test prefix) or the file behind it, so they stay, as the
// list reader leaves such lines out, with every folder above them.
TEST(ComponentTree, DeviceNamesStayWithTheFoldersAboveThem)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "D\\A\\f.txt", "D\\B\\", "D\\g.txt" });
    // The name before the extension decides, in any letter case and with a blank before the dot,
    // so Com9 .txt is as much a device name as nul.
    const std::string Devices[] = { dir / "D\\aux.log", dir / "D\\B\\lpt1.dat", dir / "D\\B\\Com9 .txt", dir / "D\\nul" };
    for (const std::string& sDevice : Devices)
        ASSERT_TRUE(Make_Long_File(sDevice)) << sDevice;
    const std::string sPortFile = "C:\\Sweepnet Port COM9.txt";
    ASSERT_TRUE(Write_File(sPortFile, "the port's file"));
    std::string sBytes;
    // Reading through the device first proves that the link exists; without it the check after the
    // removal would show nothing about COM9.
    ASSERT_TRUE(Read_File("\\\\.\\COM9", &sBytes) && sBytes == "the port's file")
        << "COM9 is not linked to " << sPortFile << " (scripts/wine-env.sh makes the link)";

    PathBuffer destination(dir / "D");
    EXPECT_TRUE(Delete_Directory(destination.sz));

    // Compares the contents as well, so a file that was emptied or written over through the device
    // also fails.
    EXPECT_TRUE(Read_File(sPortFile, &sBytes) && sBytes == "the port's file") << "the file behind COM9 is gone";
    DeleteFileA(sPortFile.c_str());

    EXPECT_FALSE(Exists(dir / "D\\A")) << "a plain folder goes";
    EXPECT_FALSE(Exists(dir / "D\\g.txt")) << "a plain file goes";
    for (const std::string& sDevice : Devices)
    {
        EXPECT_TRUE(Long_Exists(sDevice)) << sDevice;
        Remove_Long_File(sDevice);
    }
    EXPECT_TRUE(Dir_Exists(dir / "D\\B"));
    // Can succeed only now that the loop has taken the two device-named files out of B.
    Remove_Long_Dir(dir / "D\\B");
}

TEST(ComponentTree, TrailingBackslashIsTakenFromTheCallersText)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "K\\Q\\f" });
    PathBuffer destination(dir / "K\\Q\\");

    EXPECT_TRUE(Remove_Component_Directory(destination.sz));
    // The buffer keeps the shortened text after the call, and later steps that get the same buffer
    // work on the path without its backslash.
    EXPECT_EQ(dir / "K\\Q", destination.sz);
    EXPECT_FALSE(Exists(dir / "K\\Q"));
    // K is left empty but stays; clearing emptied parents is the work of
    // Remove_Program_Directories.
    EXPECT_TRUE(Dir_Exists(dir / "K")) << "only the component directory itself goes here";
}

TEST(ComponentTree, MissingOrEmptyTextRemovesNothing)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "keep" });
    PathBuffer missing(dir / "gone\\");
    // Unlike a tree that could only be removed in part, a directory that is not there at all gives
    // false.
    EXPECT_FALSE(Delete_Directory(missing.sz));
    // The backslash is taken off before the lookup fails, so the text changes even when nothing is
    // removed.
    EXPECT_EQ(dir / "gone", missing.sz);
    EXPECT_TRUE(Remove_Component_Directory(missing.sz)) << "its result does not depend on the removal";

    PathBuffer empty("");
    // Refused by both functions, as an empty path joined with a pattern could lead to the current
    // drive's root.
    EXPECT_FALSE(Delete_Directory(empty.sz));
    EXPECT_FALSE(Remove_Component_Directory(empty.sz));
    EXPECT_TRUE(File_Exists(dir / "keep"));
}

// --- a component directory at the root of a drive or share ----------------

namespace {

enum RootKind { ON_DRIVE, ON_SHARE };

struct RootRemovalCase
{
    const char* szName;
    RootKind kind;
    // Gives the same root in another spelling. The Sub\.. form needs the folder Sub, which the
    // test makes in its tree.
    const char* szSuffix;       // appended to the root's text
};

const RootRemovalCase rootRemovalCases[] = {
    { "drive", ON_DRIVE, "" },
    { "drive_backslash", ON_DRIVE, "\\" },
    { "drive_slash", ON_DRIVE, "/" },
    { "drive_up_from_folder", ON_DRIVE, "\\Sub\\.." },
    { "share", ON_SHARE, "" },
    { "share_backslash", ON_SHARE, "\\" },
};

void PrintTo(const RootRemovalCase& c, std::ostream* os)
{
    *os << c.szName;
}

class RootComponent : public ::testing::TestWithParam<RootRemovalCase> {};

} // namespace

// Only the listed files go; the drive keeps everything else, while the same
// steps on a folder of that root do remove its tree. Another machine's
// share loses nothing at all, not even the listed files or a folder of it:
// what it is cannot be told. (The lookup of the directory itself never
// finds a drive root, so without the root check it is the share forms that
// lose the whole tree.)
TEST_P(RootComponent, KeepsItsTreeAndLosesOnlyTheListedFiles)
{
    const RootRemovalCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "root"));
    FakeDrive drive(dir / "root");
    FakeShare share;
    std::string sRoot;
    if (c.kind == ON_DRIVE)
    {
        ASSERT_TRUE(drive.Ok()) << "no drive letter could be mapped";
        sRoot = drive.Root();
    }
    else
    {
        ASSERT_TRUE(share.Ok()) << "no share could be made";
        sRoot = share.Root();
    }
    Build_Tree(sRoot, { "keep.txt", "listed.dll", "Sub\\inner.txt", "Empty\\", "Comp\\c.dll", "Comp\\Deep\\d.dll" });

    PathBuffer destination(sRoot + c.szSuffix);
    FileListScope list({ Make_Entry(sRoot + "\\", "listed.dll") });
    EXPECT_TRUE(Remove_Program_Files(destination.sz));
    EXPECT_TRUE(Remove_Component_Directory(destination.sz));
    EXPECT_TRUE(Remove_Program_Directories(destination.sz));

    if (c.kind == ON_SHARE)
        Expect_Present(sRoot, { "listed.dll" });
    else
        Expect_Absent(sRoot, { "listed.dll" });
    Expect_Present(sRoot, { "keep.txt", "Sub\\inner.txt", "Empty", "Comp\\c.dll", "Comp\\Deep\\d.dll" });
    EXPECT_TRUE(Dir_Exists(sRoot + "\\"));

    // The fixture does show the damage: a folder of the same drive goes whole.
    PathBuffer folder(sRoot + "\\Comp");
    EXPECT_TRUE(Remove_Component_Directory(folder.sz));
    if (c.kind == ON_SHARE)
        Expect_Present(sRoot, { "Comp\\c.dll", "Comp\\Deep\\d.dll" });
    else
        Expect_Absent(sRoot, { "Comp" });
    Expect_Present(sRoot, { "keep.txt", "Empty" });
}

INSTANTIATE_TEST_SUITE_P(Removal, RootComponent, ::testing::ValuesIn(rootRemovalCases), Named_Case<RootRemovalCase>);

// --- Link_Depth -------------------------------------------------------------

namespace {

const char PROGRAMS[] = "C:\\WINDOWS\\Start Menu\\Programs";

struct DepthCase
{
    const char* szName;
    const char* szProgramsFolder;
    const char* szLinkDir;
    // The number of passes Remove_LNK_Files gets: the levels below the Programs folder less one,
    // but never less than 1.
    unsigned nDepth;
};

// A\B\C\D is four levels and gives 3, while A alone gives 1 and not 0. With \P as the folder,
// C:\P\A\P\B\C counts A, P, B and C after the first match and gives 3; the last match would give
// 1. Where the folder is not found, letter case included, the result is 1.
const DepthCase depthCases[] = {
    { "one_level", PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A", 1 },
    { "two_levels", PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A\\B", 1 },
    { "three_levels", PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C", 2 },
    { "four_levels", PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C\\D", 3 },
    { "no_occurrence", PROGRAMS, "D:\\Links\\A", 1 },
    { "empty_programs_folder", "", "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C", 1 },
    { "equal_to_programs_folder", PROGRAMS, PROGRAMS, 1 },
    { "case_counts", "c:\\windows\\start menu\\programs", "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C\\D", 1 },
    { "first_occurrence_counts", "\\P", "C:\\P\\A\\P\\B\\C", 3 },
    { "empty_link_folder", PROGRAMS, "", 1 },
    // "." and ".." are resolved first: a climb out of the Programs folder
    // counts no level below it.
    { "dots_climbing_out_of_programs", PROGRAMS,
      "C:\\WINDOWS\\Start Menu\\Programs\\..\\..\\..\\..\\..\\windows\\system32\\drivers\\etc", 1 },
    { "dots_inside_the_link_folder", PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\A\\..\\B\\.\\C\\D", 2 },
    { "dots_in_the_programs_folder", "C:\\WINDOWS\\Start Menu\\X\\..\\Programs",
      "C:\\WINDOWS\\Start Menu\\Programs\\A\\B\\C", 2 },
    { "dot_levels_do_not_count", PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs\\.\\.\\A\\.\\B", 1 },
};

void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << c.szName;
}

class LinkDepth : public ::testing::TestWithParam<DepthCase> {};

} // namespace

TEST_P(LinkDepth, CountsTheLevelsBelowTheProgramsFolder)
{
    const DepthCase& c = GetParam();
    // The test makes none of these folders, so the answer has to come from the text.
    EXPECT_EQ(c.nDepth, Link_Depth(c.szProgramsFolder, c.szLinkDir));
}

INSTANTIATE_TEST_SUITE_P(Removal, LinkDepth, ::testing::ValuesIn(depthCases), Named_Case<DepthCase>);

// --- Remove_LNK_Files -------------------------------------------------------

namespace {

// The pause before the top of the link folder goes.
const DWORD LinkTopPauseMs = 1000;

struct LinkCase
{
    const char* szName;
    std::vector<std::string> create;    // below the scratch directory
    std::vector<std::string> hidden;
    const char* szLinkDir;              // relative to the scratch directory
    int nIterations;                    // -1: Link_Depth from "Programs"
    bool bWaits;                        // the final inspection removes its folder
    std::vector<std::string> present;
    std::vector<std::string> absent;
    std::vector<std::string> others = {};   // other programs' files, which stay byte for byte
    std::vector<std::string> foreign = {};  // other programs' shortcuts, which stay
    const char* szLeftIn = nullptr;         // the level named as holding what the run was to remove
};

const LinkCase linkCases[] = {
    // The top loses the component's shortcuts as every level does.
    { "zero_passes_take_the_components_from_the_top",
      { "Programs\\A\\x.lnk" }, {}, "Programs\\A", 0, true,
      { "Programs" }, { "Programs\\A" } },
    { "zero_passes_leave_a_folder_with_anothers_link",
      { "Programs\\A\\x.lnk" }, {}, "Programs\\A", 0, false,
      { "Programs\\A" }, { "Programs\\A\\x.lnk" }, {}, { "Programs\\A\\Notepad.lnk" }, "Programs\\A" },
    { "zero_passes_remove_an_empty_folder",
      { "Programs\\A\\" }, {}, "Programs\\A", 0, true,
      { "Programs" }, { "Programs\\A" } },
    { "one_level_below_programs",
      { "Programs\\A\\x.lnk", "Programs\\A\\y.lnk", "Programs\\Other\\o.lnk" }, {}, "Programs\\A", -1, false,
      { "Programs", "Programs\\Other\\o.lnk" }, { "Programs\\A" } },
    { "programs_folder_holding_a_file_stays",
      { "Programs\\A\\x.lnk" }, {}, "Programs\\A", -1, false,
      { "Programs" }, { "Programs\\A" }, {}, { "Programs\\p.lnk" } },
    { "subfolder_is_not_descended",
      { "Programs\\A\\x.lnk", "Programs\\A\\Sub\\s.lnk", "Programs\\Other\\" }, {}, "Programs\\A", -1, false,
      { "Programs\\A\\Sub\\s.lnk" }, { "Programs\\A\\x.lnk" }, {}, {}, "Programs\\A" },
    { "three_deep_up_to_an_emptied_top",
      { "Programs\\A\\B\\C\\c1.lnk", "Programs\\A\\B\\C\\c2.lnk", "Programs\\Other\\" }, {},
      "Programs\\A\\B\\C", -1, true,
      { "Programs", "Programs\\Other" }, { "Programs\\A" } },
    // The levels above the link folder may be shared: none of their files
    // goes, and a level that stays keeps every one above it.
    { "three_deep_middle_holding_another_link",
      { "Programs\\A\\B\\C\\c1.lnk", "Programs\\A\\B\\C\\c2.lnk" }, {}, "Programs\\A\\B\\C", -1, false,
      { "Programs\\A\\B" }, { "Programs\\A\\B\\C" }, { "Programs\\A\\B\\b.lnk" } },
    { "three_deep_top_holding_a_file",
      { "Programs\\A\\B\\C\\c.lnk" }, {}, "Programs\\A\\B\\C", 2, false,
      {}, { "Programs\\A\\B" }, { "Programs\\A\\a.txt" } },
    { "three_deep_middle_holding_a_folder",
      { "Programs\\A\\B\\C\\c.lnk" }, {}, "Programs\\A\\B\\C", 2, false,
      { "Programs\\A\\B" }, { "Programs\\A\\B\\C" }, { "Programs\\A\\B\\b.lnk", "Programs\\A\\B\\Keep\\k.lnk" } },
    { "four_deep_walk_ends_at_the_level_that_stays",
      { "Programs\\A\\B\\C\\D\\d.lnk", "Programs\\A\\a.txt" }, {}, "Programs\\A\\B\\C\\D", -1, false,
      { "Programs\\A\\B\\C", "Programs\\A\\a.txt" }, { "Programs\\A\\B\\C\\D" },
      { "Programs\\A\\B\\C\\Tarvola.lnk", "Programs\\A\\B\\b.lnk" } },
    // Dot entries do not count, but they are not deleted either.
    { "middle_holding_only_a_dot_file",
      { "Programs\\A\\B\\C\\c.lnk" }, {}, "Programs\\A\\B\\C", -1, false,
      { "Programs\\A\\B" }, { "Programs\\A\\B\\C" }, { "Programs\\A\\B\\.settings" } },
    { "middle_holding_a_hidden_folder",
      { "Programs\\A\\B\\C\\c.lnk", "Programs\\A\\B\\Hid\\" }, { "Programs\\A\\B\\Hid" },
      "Programs\\A\\B\\C", -1, false,
      { "Programs\\A\\B\\Hid" }, { "Programs\\A\\B\\C" } },
    // Only the component's shortcuts go from the link folder: anything else
    // in it (a file, a dot file, a shortcut to another program, one that
    // cannot be read) stays, and so does the folder with every level above.
    { "link_folder_keeps_what_is_not_the_components",
      { "Programs\\A\\B\\C\\c.lnk", "Programs\\Other\\" }, {}, "Programs\\A\\B\\C", -1, false,
      { "Programs\\A\\B\\C" }, { "Programs\\A\\B\\C\\c.lnk" },
      { "Programs\\A\\B\\C\\.x", "Programs\\A\\B\\C\\notes.txt", "Programs\\A\\B\\C\\Broken.lnk" }, {},
      "Programs\\A\\B\\C" },
    { "link_folder_holding_anothers_shortcut",
      { "Programs\\A\\B\\C\\c.lnk", "Programs\\A\\B\\C\\d.lnk" }, {}, "Programs\\A\\B\\C", -1, false,
      { "Programs\\A\\B" }, { "Programs\\A\\B\\C\\c.lnk", "Programs\\A\\B\\C\\d.lnk" }, {},
      { "Programs\\A\\B\\C\\Notepad.lnk" }, "Programs\\A\\B\\C" },
    { "link_folder_that_stays_keeps_the_levels_above",
      { "Programs\\A\\B\\C\\c.lnk", "Programs\\A\\B\\C\\Sub\\" }, {}, "Programs\\A\\B\\C", -1, false,
      { "Programs\\A\\B\\C\\Sub" }, { "Programs\\A\\B\\C\\c.lnk" }, {}, {}, "Programs\\A\\B\\C" },
    { "missing_link_folder_still_goes_up",
      { "Programs\\A\\" }, {}, "Programs\\A\\B", 1, true,
      { "Programs" }, { "Programs\\A" } },
    // The component's own shortcuts go from every level a pass visits.
    { "the_components_shortcut_one_level_up",
      { "Programs\\K\\V\\Links\\l.lnk", "Programs\\K\\V\\c.lnk", "Programs\\Other\\" }, {},
      "Programs\\K\\V\\Links", -1, true,
      { "Programs", "Programs\\Other" }, { "Programs\\K" } },
    { "the_components_beside_anothers_at_every_level",
      { "Programs\\K\\V\\Links\\l.lnk", "Programs\\K\\V\\c.lnk" }, {}, "Programs\\K\\V\\Links", -1, false,
      { "Programs\\K\\V\\Links" }, { "Programs\\K\\V\\Links\\l.lnk", "Programs\\K\\V\\c.lnk" }, {},
      { "Programs\\K\\V\\Links\\Notepad.lnk", "Programs\\K\\V\\Notepad.lnk", "Programs\\K\\Notepad.lnk" },
      "Programs\\K\\V\\Links" },
    // A level that held none of the component's is not named.
    { "a_level_above_held_only_anothers",
      { "Programs\\K\\V\\Links\\l.lnk" }, {}, "Programs\\K\\V\\Links", -1, false,
      { "Programs\\K\\V" }, { "Programs\\K\\V\\Links" }, { "Programs\\K\\V\\Site.url" } },
    { "a_level_above_with_the_components_and_anothers",
      { "Programs\\K\\V\\Links\\l.lnk", "Programs\\K\\V\\c.lnk" }, {}, "Programs\\K\\V\\Links", -1, false,
      { "Programs\\K\\V" }, { "Programs\\K\\V\\Links", "Programs\\K\\V\\c.lnk" }, { "Programs\\K\\V\\Site.url" },
      {}, "Programs\\K\\V" },
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.szName;
}

class LinkFolderRemoval : public ::testing::TestWithParam<LinkCase> {};

} // namespace

TEST_P(LinkFolderRemoval, IsEmptiedAndRemovedToItsDepth)
{
    const LinkCase& c = GetParam();
    ScratchDir dir;
    Build_Tree(dir.Path(), c.create);
    Mark_Hidden(dir.Path(), c.hidden);
    // The .lnk files made are the component's shortcuts, to its files.
    ComponentDirScope component(dir / "Quilan");
    ASSERT_TRUE(Make_Dirs(dir / "Quilan"));
    for (const std::string& sItem : c.create)
        if (sItem.size() > 4 && sItem.compare(sItem.size() - 4, 4, ".lnk") == 0)
        {
            ASSERT_TRUE(Write_Shortcut(dir / sItem, dir / "Quilan\\Readme.txt")) << sItem;
        }
    for (const std::string& sOther : c.others)
    {
        std::string sPath = dir / sOther;
        ASSERT_TRUE(Make_Dirs(sPath.substr(0, sPath.rfind('\\'))) && Write_File(sPath, "another program's " + sOther))
            << sPath;
    }
    for (const std::string& sForeign : c.foreign)
        ASSERT_TRUE(Write_Shortcut(dir / sForeign, Windows_Folder() + "\\notepad.exe")) << sForeign;

    std::string sLinkDir = dir / c.szLinkDir;
    unsigned nIterations = c.nIterations >= 0 ? static_cast<unsigned>(c.nIterations)
                                              : Link_Depth((dir / "Programs").c_str(), sLinkDir.c_str());
    DWORD dwPausedBefore = Progress_Paused_Ms();
    DWORD dwStart = GetTickCount();
    char szLeftIn[MAX_PATH];
    bool bNothingLeft = Remove_LNK_Files(sLinkDir.c_str(), nIterations, szLeftIn);
    DWORD dwElapsed = GetTickCount() - dwStart;
    DWORD dwPaused = Progress_Paused_Ms() - dwPausedBefore;

    Expect_Present(dir.Path(), c.present);
    Expect_Present(dir.Path(), c.foreign);
    Expect_Absent(dir.Path(), c.absent);
    EXPECT_EQ(c.szLeftIn ? dir / c.szLeftIn : std::string(), std::string(szLeftIn));
    EXPECT_EQ(c.szLeftIn == nullptr, bNothingLeft);
    for (const std::string& sOther : c.others)
    {
        std::string sBytes;
        EXPECT_TRUE(Read_File(dir / sOther, &sBytes) && sBytes == "another program's " + sOther)
            << sOther << " is gone or changed";
    }
    // Whether the step paused is told by the pauses it asked for: on a loaded
    // machine its work alone can take longer than the pause.
    if (c.bWaits)
    {
        EXPECT_EQ(LinkTopPauseMs, dwPaused) << "the top folder goes only after one pause";
        EXPECT_GE(dwElapsed, 990u) << "the pause really lasts";
    }
    else
        EXPECT_EQ(0u, dwPaused) << "a folder left in place costs no pause";
}

INSTANTIATE_TEST_SUITE_P(Removal, LinkFolderRemoval, ::testing::ValuesIn(linkCases), Named_Case<LinkCase>);

TEST(LinkFolderRemoval, EmptyTextDoesNothing)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "x.lnk", "E\\" });
    CurrentDirScope cwd(dir.Path());
    DWORD dwPausedBefore = Progress_Paused_Ms();
    char szLeftIn[MAX_PATH];
    EXPECT_TRUE(Remove_LNK_Files("", 3, szLeftIn));
    EXPECT_STREQ("", szLeftIn);
    EXPECT_EQ(0u, Progress_Paused_Ms() - dwPausedBefore) << "nothing to remove costs no pause";
    Expect_Present(dir.Path(), { "x.lnk", "E" });
}

// --- Remove_Program_Directories ----------------------------------------------

namespace {

struct ParentCase
{
    const char* szName;
    std::vector<std::string> create;    // below the drive's root
    std::vector<std::string> hidden;
    // Appended to the drive's root with a backslash. It need not exist: in the first row only its
    // parent does.
    const char* szDir;                  // below the drive's root
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// The walk cuts at backslashes. P\K\Q leads to K, then P, then the root, where it ends. In K/Q the
// last backslash is the one after the drive, so the next step is the root already and K stays. A
// dot file does not count as content, yet the directory holding it cannot be removed and stays.
const ParentCase parentCases[] = {
    { "gone_component_and_empty_parent",
      { "K\\" }, {}, "K\\Q",
      {}, { "K" } },
    { "parent_holding_an_archive_file",
      { "K\\Q\\", "K\\f.txt" }, {}, "K\\Q",
      { "K\\f.txt" }, { "K\\Q" } },
    { "trailing_backslash",
      { "K\\Q\\" }, {}, "K\\Q\\",
      {}, { "K" } },
    { "trailing_backslash_parent_holding_a_file",
      { "K\\Q\\", "K\\f.txt" }, {}, "K\\Q\\",
      { "K\\f.txt" }, { "K\\Q" } },
    { "component_holding_a_file",
      { "K\\Q\\f.txt" }, {}, "K\\Q",
      { "K\\Q\\f.txt" }, {} },
    { "parent_holding_a_hidden_folder",
      { "K\\Q\\", "K\\H\\" }, { "K\\H" }, "K\\Q",
      { "K\\H" }, { "K\\Q" } },
    { "dot_file_does_not_block",
      { "P\\K\\Q\\", "P\\K\\.x" }, {}, "P\\K\\Q",
      { "P\\K\\.x" }, { "P\\K\\Q" } },
    { "several_levels",
      { "P\\K\\Q\\", "keep.txt" }, {}, "P\\K\\Q",
      { "keep.txt" }, { "P" } },
    { "slashes_are_not_cut",
      { "K\\Q\\" }, {}, "K/Q",
      { "K" }, { "K\\Q" } },
};

void PrintTo(const ParentCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ParentDirectories : public ::testing::TestWithParam<ParentCase> {};

} // namespace

TEST_P(ParentDirectories, AreRemovedUpToTheDrive)
{
    const ParentCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "root"));
    // The walk upward ends at a root, so it gets a mapped drive of its own; on the plain scratch
    // path it could climb into the directories above.
    FakeDrive drive(dir / "root");
    ASSERT_TRUE(drive.Ok()) << "no drive letter could be mapped";
    Build_Tree(drive.Root(), c.create);
    Mark_Hidden(drive.Root(), c.hidden);

    std::string sDir = drive.Root() + "\\" + c.szDir;
    // True also where the component directory holds a file and nothing is removed, so the result
    // says the walk was made, not that anything went.
    EXPECT_TRUE(Remove_Program_Directories(sDir.c_str()));

    Expect_Present(drive.Root(), c.present);
    Expect_Absent(drive.Root(), c.absent);
    // Checked under the real path behind the mapped letter, as rows like the first leave the drive
    // quite empty.
    EXPECT_TRUE(Dir_Exists(dir / "root")) << "the drive itself is never touched";
}

INSTANTIATE_TEST_SUITE_P(Removal, ParentDirectories, ::testing::ValuesIn(parentCases), Named_Case<ParentCase>);

// Another machine's share is no folder of this one that the run may tell
// apart from others: nothing of it is removed.
TEST(ParentDirectories, AreLeftOnAnotherMachinesShare)
{
    FakeShare share;
    ASSERT_TRUE(share.Ok()) << "no share could be made";
    Build_Tree(share.Root(), { "K\\Q\\" });
    EXPECT_TRUE(Remove_Program_Directories((share.Root() + "\\K\\Q").c_str()));
    EXPECT_TRUE(Dir_Exists(share.Root() + "\\K\\Q"));
    EXPECT_TRUE(Dir_Exists(share.Root() + "\\"));
}

TEST(ParentDirectories, RelativeTextWithoutBackslashEnds)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "Kdir\\" });
    CurrentDirScope cwd(dir.Path());
    // Once Kdir is gone there is no backslash left to cut at, and the walk has to end instead of
    // trying the same text again. The scratch directory is empty by then but is not named by the
    // text, so it stays.
    EXPECT_TRUE(Remove_Program_Directories("Kdir"));
    EXPECT_FALSE(Exists(dir / "Kdir"));
    EXPECT_TRUE(Dir_Exists(dir.Path()));
}

TEST(ParentDirectories, EmptyTextGivesFalse)
{
    EXPECT_FALSE(Remove_Program_Directories(""));
}

// --- Remove_Program_Files -----------------------------------------------------

namespace {
std::vector<std::string> Tree_Of(const std::string& sRoot);
} // namespace

TEST(ProgramFiles, TheListedPathCountsWithItsFolderPart)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "x.dll", "sub\\x.dll", "other\\y.dll", "other\\z.dll", "other\\deeper\\" });
    FileListScope list({ Make_Entry(dir.Path() + "\\", "sub\\x.dll"),
                         Make_Entry(dir / "other", "y.dll"),
                         Make_Entry(dir / "other\\deeper\\", "..\\z.dll") });

    PathBuffer destination(dir.Path());
    EXPECT_TRUE(Remove_Program_Files(destination.sz));

    Expect_Absent(dir.Path(), { "sub\\x.dll", "other\\y.dll" });
    Expect_Present(dir.Path(), { "x.dll", "sub", "other\\z.dll" });
    EXPECT_EQ(dir / "other\\", list.Entry(1).szDirectory) << "the entry's directory gains its backslash";
}

// Lines that climb out of the list's folder, or name no file below it.
TEST(ProgramFiles, LinesOutsideTheFolderNameNothing)
{
    for (const char* sz : { "..\\x.dll", "a\\..\\..\\x.dll", "...\\x.dll", ". .\\x.dll", "C:\\x.dll", "C:x.dll",
                            "\\x.dll", "/x.dll", "\\\\server\\share\\x.dll", "a\\\\x.dll", "a\\", "", "x.dll:s",
                            "a/../x.dll", "." })
        EXPECT_FALSE(Is_Relative_Below(sz)) << sz;
    for (const char* sz : { "x.dll", "Classes\\Parley.dll", "a/b/c.txt", ".config", "a.\\x.dll", "v.." })
        EXPECT_TRUE(Is_Relative_Below(sz)) << sz;
}

// Removed file by file: the listed paths, the folders they imply when
// empty (deepest first, never the folder itself), and the list last once
// every listed file is gone.
namespace {

struct FileByFileCase
{
    const char* szName;
    std::vector<std::string> create;    // in the folder, beside the list
    std::vector<std::string> lines;
    const char* szHeld;                 // a listed file held open, or null
    bool bAllGone;
    std::vector<std::string> left;      // everything in the folder afterwards
};

const FileByFileCase fileByFileCases[] = {
    { "listed_files_and_their_folders",
      { "Hopstart.exe", "Classes\\Parley.dll", "Classes\\Deep\\Inner\\Fetcher.dll", "Other.exe" },
      { "Hopstart.exe", "Classes\\Parley.dll", "Classes\\Deep\\Inner\\Fetcher.dll", "Sweepnet.RML" }, nullptr, true,
      { "Other.exe" } },
    { "a_folder_holding_anothers_file_stays",
      { "Classes\\Parley.dll", "Classes\\Theirs.dll", "Docs\\Sub\\a.txt" },
      { "Classes\\Parley.dll", "Docs\\Sub\\a.txt" }, nullptr, true,
      { "Classes\\", "Classes\\Theirs.dll" } },
    { "a_listed_file_that_stays_keeps_the_list",
      { "Classes\\Parley.dll", "Readme.txt" }, { "Classes\\Parley.dll", "Readme.txt" }, "Classes\\Parley.dll", false,
      { "Classes\\", "Classes\\Parley.dll", "Sweepnet.RML" } },
    { "a_line_that_climbs_out_is_not_the_components",
      { "Quilan.dll" }, { "Quilan.dll", "..\\Outside.dll" }, nullptr, true, {} },
    { "missing_files_are_gone",
      { "Quilan.dll" }, { "Quilan.dll", "Gone\\Missing.dll", "Missing.txt" }, nullptr, true, {} },
};

void PrintTo(const FileByFileCase& c, std::ostream* os)
{
    *os << c.szName;
}

class FileByFile : public ::testing::TestWithParam<FileByFileCase> {};

} // namespace

TEST_P(FileByFile, TakesTheListedPathsThenTheirFoldersThenTheList)
{
    const FileByFileCase& c = GetParam();
    ScratchDir dir;
    const std::string sFolder = dir / "Shared";
    ASSERT_TRUE(Make_Dirs(sFolder));
    Build_Tree(sFolder, c.create);
    ASSERT_TRUE(Write_File(sFolder + "\\Sweepnet.RML", "the list\r\n"));
    ASSERT_TRUE(Write_File(dir / "Outside.dll", "not the component's"));
    HANDLE hHeld = INVALID_HANDLE_VALUE;
    if (c.szHeld)
    {
        hHeld = CreateFileA((sFolder + "\\" + c.szHeld).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, hHeld) << c.szHeld;
    }
    std::vector<FileEntry> entries;
    for (const std::string& sLine : c.lines)
        entries.push_back(Make_Entry(sFolder + "\\", sLine));
    FileListScope list(entries);
    ComponentDirScope component(sFolder, true);

    PathBuffer destination(sFolder);
    bool bListedGone = !c.bAllGone;
    EXPECT_TRUE(Remove_Program_Files(destination.sz, &bListedGone));
    // The launcher, the uninstaller and the list go last, as the sequence
    // takes them after the rest.
    bool bAllGone = Remove_Kept_Back_Files(destination.sz, bListedGone) && bListedGone;
    if (hHeld != INVALID_HANDLE_VALUE)
        CloseHandle(hHeld);

    EXPECT_EQ(c.bAllGone, bAllGone);
    std::vector<std::string> left = c.left;
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, Tree_Of(sFolder));
    EXPECT_TRUE(File_Exists(dir / "Outside.dll")) << "a line that climbs out deletes nothing";
}

INSTANTIATE_TEST_SUITE_P(Removal, FileByFile, ::testing::ValuesIn(fileByFileCases), Named_Case<FileByFileCase>);

TEST(ProgramFiles, NoListOrNoTextDeletesNothing)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "x.dll" });
    PathBuffer destination(dir.Path());
    {
        FileListScope empty({});
        EXPECT_FALSE(Remove_Program_Files(destination.sz));
    }
    {
        FileListScope none({});
        // The scope around it is there for its destructor, which puts the earlier list back.
        UnlinkFiles = nullptr;
        EXPECT_FALSE(Remove_Program_Files(destination.sz));
    }
    {
        FileListScope list({ Make_Entry(dir.Path() + "\\", "x.dll") });
        // The entry names a file that exists, so the empty destination alone has to stop the
        // deletion.
        EXPECT_FALSE(Remove_Program_Files(""));
    }
    EXPECT_TRUE(File_Exists(dir / "x.dll"));
}

// Each list line against a real directory: the files deleted are exactly
// those that a DeleteFileA per entry on the line as written deletes, but
// for the lines that name no file below the directory.
namespace {

struct ListedNameCase
{
    const char* szName;
    std::vector<std::string> create;        // in the directory; a trailing backslash makes a folder
    std::vector<std::string> lines;         // the entries' file names, in the vector's order
    std::vector<std::string> shortOf;       // files whose 8.3 names are listed too, after the lines
    std::vector<std::string> gone;          // what both take away; everything else stays
    std::vector<std::string> refused = {};  // lines that name no file below the directory
};

const ListedNameCase listedNameCases[] = {
    { "existing_and_missing",
      { "a.dll", "b.dll", "keep.txt" }, { "a.dll", "b.dll", "missing.dll" }, {}, { "a.dll", "b.dll" } },
    { "other_letter_case",
      { "Mixed.Dll", "keep.txt", "other.txt" }, { "MIXED.DLL", "keep.TXT " }, {}, { "Mixed.Dll", "keep.txt" } },
    { "two_spellings_of_one_file",
      { "x.dll", "keep.txt" }, { "X.DLL", "x.dll" }, {}, { "x.dll" } },
    { "short_name",
      { "Long File Name.data", "Other Long Name.data" }, {}, { "Long File Name.data" }, { "Long File Name.data" } },
    { "short_and_long_name_of_one_file",
      { "Long File Name.data", "keep.txt" }, { "Long File Name.data" }, { "Long File Name.data" },
      { "Long File Name.data" } },
    { "folder_part",
      { "x.dll", "sub\\x.dll", "sub\\y.dll", "keep.txt", "stay.txt" }, { "sub\\x.dll", "sub\\y.dll", "sub/keep.txt" }, {},
      { "sub\\x.dll", "sub\\y.dll" } },
    { "trailing_dot_and_blank",
      { "t.dll", "u.dll", "v", "keep.txt" }, { "t.dll.", "u.dll ", "v.." }, {}, { "t.dll", "u.dll", "v" } },
    { "wildcards",
      { "w1.dll", "w2.dll" }, { "w?.dll", "*.dll", "w<.dll", "w1.dll:stream" }, {}, {}, { "w1.dll:stream" } },
    { "name_of_a_directory",
      { "folder\\", "folder\\inner.dll" }, { "folder", "folder\\", "" }, {}, {}, { "folder\\", "" } },
    { "dot_names",
      { "d\\", "e.dll" }, { ".", "..", "d\\..", "d\\.\\e.dll" }, {}, {}, { ".", "..", "d\\..", "d\\.\\e.dll" } },
};

void PrintTo(const ListedNameCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ListedNames : public ::testing::TestWithParam<ListedNameCase> {};

// Every entry below sRoot, sorted; folders end with a backslash.
void Collect_Tree(const std::string& sRoot, const std::string& sPrefix, std::vector<std::string>* pItems)
{
    WIN32_FIND_DATAA data;
    // sPrefix is either empty or ends with a backslash, so it joins directly to the pattern.
    HANDLE hFind = FindFirstFileA((sRoot + "\\" + sPrefix + "*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        std::string sName = data.cFileName;
        // Without this the walk would go into the directory itself, and into its parent, without
        // end.
        if (sName == "." || sName == "..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // The folder is recorded before its contents, so an empty one appears in the result as
            // well.
            pItems->push_back(sPrefix + sName + "\\");
            Collect_Tree(sRoot, sPrefix + sName + "\\", pItems);
        }
        else
            pItems->push_back(sPrefix + sName);
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
}

std::vector<std::string> Tree_Of(const std::string& sRoot)
{
    std::vector<std::string> items;
    Collect_Tree(sRoot, "", &items);
    // The two trees compared later may be listed in different orders; sorting makes equal trees
    // equal lists.
    std::sort(items.begin(), items.end());
    return items;
}

// The lines, then the 8.3 names of the files in shortOf, as listed in sDir.
std::vector<std::string> Lines_For(const ListedNameCase& c, const std::string& sDir)
{
    std::vector<std::string> lines = c.lines;
    for (const std::string& sLong : c.shortOf)
    {
        WIN32_FIND_DATAA data;
        // Asked anew for each directory, as the short name belongs to the entry there and need not
        // be the same in both copies.
        HANDLE hFind = FindFirstFileA((sDir + "\\" + sLong).c_str(), &data);
        EXPECT_NE(INVALID_HANDLE_VALUE, hFind) << sLong;
        if (hFind == INVALID_HANDLE_VALUE)
            continue;
        FindClose(hFind);
        // Where the file system gives no short name, the row would test nothing, so that is made a
        // failure.
        EXPECT_STRNE("", data.cAlternateFileName) << sLong << " has no 8.3 name";
        EXPECT_STRNE(sLong.c_str(), data.cAlternateFileName);
        lines.push_back(data.cAlternateFileName);
    }
    return lines;
}

} // namespace

TEST_P(ListedNames, DeleteWhatADeletionPerEntryDeletes)
{
    const ListedNameCase& c = GetParam();
    ScratchDir dir;
    const std::string sOne = dir / "one";       // a DeleteFileA per entry
    const std::string sTwo = dir / "two";       // Remove_Program_Files
    for (const std::string& sDir : { sOne, sTwo })
    {
        ASSERT_TRUE(Make_Dirs(sDir));
        Build_Tree(sDir, c.create);
    }
    std::vector<std::string> before = Tree_Of(sOne);

    // The entry's directory joined with the line as it is written.
    for (const std::string& sLine : Lines_For(c, sOne))
        if (std::find(c.refused.begin(), c.refused.end(), sLine) == c.refused.end())
            DeleteFileA((sOne + "\\" + sLine).c_str());

    std::vector<FileEntry> entries;
    for (const std::string& sLine : Lines_For(c, sTwo))
        entries.push_back(Make_Entry(sTwo + "\\", sLine));
    FileListScope list(entries);
    PathBuffer destination(sTwo);
    EXPECT_TRUE(Remove_Program_Files(destination.sz));

    std::vector<std::string> expected;
    for (const std::string& sItem : before)
        if (std::find(c.gone.begin(), c.gone.end(), sItem) == c.gone.end())
            expected.push_back(sItem);
    EXPECT_EQ(expected, Tree_Of(sOne)) << "a DeleteFileA per entry";
    EXPECT_EQ(Tree_Of(sOne), Tree_Of(sTwo)) << "Remove_Program_Files against a DeleteFileA per entry";
}

// Without a name function gtest numbers these cases from 0; PrintTo still puts szName into the
// messages.
INSTANTIATE_TEST_SUITE_P(Removal, ListedNames, ::testing::ValuesIn(listedNameCases));

// What one listing tells about the names of a directory.
namespace {

struct NameLookupCase
{
    const char* szName;
    const char* szAsked;        // below the directory
    // False is a promise that the file is not there, true merely that it has to be tried. So
    // Parley.dll gives false, but Parley.dll. with its trailing dot gives true, as the system
    // reads that name otherwise. Wildcards, a stream, an empty name and a folder that cannot be
    // listed give true for the same reason.
    bool bMayExist;
};

// In a directory holding Quilan.dll, Long File Name.data and the folder Sub
// with its own Quilan.dll.
const NameLookupCase nameLookupCases[] = {
    { "listed_name", "Quilan.dll", true },
    { "other_letter_case", "QUILAN.DLL", true },
    { "long_name_with_blanks", "long file name.DATA", true },
    { "folder", "Sub", true },
    { "missing_name", "Parley.dll", false },
    { "name_in_a_folder", "Sub\\Quilan.dll", true },
    { "missing_in_a_folder", "Sub\\Parley.dll", false },
    { "prefix_of_a_name", "Quilan", false },
    { "missing_folder", "Gone\\Quilan.dll", true },
    { "trailing_dot", "Parley.dll.", true },
    { "trailing_blank", "Parley.dll ", true },
    { "question_mark", "Quil?n.dll", true },
    { "star", "*.dll", true },
    { "stream", "Parley.dll:data", true },
    { "empty_name", "", true },
};

void PrintTo(const NameLookupCase& c, std::ostream* os)
{
    *os << c.szName;
}

class NameLookup : public ::testing::TestWithParam<NameLookupCase> {};

} // namespace

TEST_P(NameLookup, IsCertainOnlyOfNamesNotThere)
{
    const NameLookupCase& c = GetParam();
    ScratchDir dir;
    Build_Tree(dir.Path(), { "Quilan.dll", "Long File Name.data", "Sub\\Quilan.dll" });

    // A new object per case, so no answer comes from the listing of an earlier scratch directory.
    DirectoryNames names;
    EXPECT_EQ(c.bMayExist, names.May_Exist((dir / c.szAsked).c_str())) << c.szAsked;
}

INSTANTIATE_TEST_SUITE_P(Removal, NameLookup, ::testing::ValuesIn(nameLookupCases));

TEST(NameLookup, ShortNameMatchesAndForgettingOneNameForgetsBoth)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "Long File Name.data", "Other.dll" });
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((dir / "Long File Name.data").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    FindClose(hFind);
    std::string sShort = dir / data.cAlternateFileName;
    ASSERT_STRNE("", data.cAlternateFileName);

    DirectoryNames names;
    EXPECT_TRUE(names.May_Exist(sShort.c_str()));
    // Given the long name in other letters, this has to drop the short name too. Otherwise the
    // file would still seem to be there under its second name after it was deleted.
    names.Forget((dir / "LONG FILE NAME.DATA").c_str());
    EXPECT_FALSE(names.May_Exist(sShort.c_str()));
    EXPECT_FALSE(names.May_Exist((dir / "Long File Name.data").c_str()));
    EXPECT_TRUE(names.May_Exist((dir / "other.DLL").c_str())) << "the other file is still there";
}

TEST(NameLookup, DirectoryIsListedOnceAndAnsweredFromThatListing)
{
    ScratchDir dir;
    Build_Tree(dir.Path(), { "a.dll" });
    DirectoryNames names;
    // This first question makes the object list the directory; the later ones are answered from
    // what it found then.
    EXPECT_FALSE(names.May_Exist((dir / "late.dll").c_str()));
    Build_Tree(dir.Path(), { "late.dll" });
    // Files made after the first question are not seen, and deleted ones have to be reported
    // through Forget. An object is thus good for one run of removals only.
    EXPECT_FALSE(names.May_Exist((dir / "late.dll").c_str())) << "answered from the first listing";
    EXPECT_TRUE(names.May_Exist((dir / "a.dll").c_str()));

    DirectoryNames fresh;
    EXPECT_TRUE(fresh.May_Exist((dir / "late.dll").c_str()));
}

// --- paths that would not fit their buffers --------------------------------

// A listed file whose path would pass 259 characters is skipped; the file
// that a cut path would name stays.
TEST(TooLong, ListedFilePathIsSkipped)
{
    ScratchDir dir;
    // A backslash and the five letters of x.dll bring this to 259, the longest path that fits with
    // its terminator.
    std::string sDeep = dir / Name_To_Length(dir.Path(), 253);     // 253 characters
    ASSERT_TRUE(Make_Long_Dir(sDeep));
    std::string sVictim = sDeep + "\\x.dll";                        // 259: what a cut would name
    std::string sListed = sDeep + "\\a.dll";
    ASSERT_TRUE(Make_Long_File(sVictim));
    ASSERT_TRUE(Make_Long_File(sListed));

    // The second entry comes to 262 characters. Cut to 259 it would read x.dll and take the
    // victim, which is not in the list.
    FileListScope list({ Make_Entry(sDeep + "\\", "a.dll"), Make_Entry(sDeep + "\\", "x.dllzzz") });
    PathBuffer destination(sDeep);
    EXPECT_TRUE(Remove_Program_Files(destination.sz));

    EXPECT_FALSE(Long_Exists(sListed)) << "a path that fits is deleted";
    EXPECT_TRUE(Long_Exists(sVictim)) << "a path that does not fit is never cut and used";
    // These paths are at the limit, so the test removes them through the long form before the
    // scratch directory goes.
    Remove_Long_File(sVictim);
    Remove_Long_Dir(sDeep);
}

// Entries of the component directory whose paths would not fit are passed
// over; the directory then stays because it is not empty.
TEST(TooLong, ComponentEntriesAreSkipped)
{
    ScratchDir dir;
    // From 245 characters the short names f and s reach 247 and leave room for a listing pattern;
    // the two long names are built to end just beyond a limit each.
    std::string sDest = dir / Name_To_Length(dir.Path(), 245);      // 245 characters
    ASSERT_TRUE(Make_Long_Dir(sDest));
    std::string sFile = sDest + "\\f";                                          // fits
    std::string sLongFile = sDest + "\\" + Name_To_Length(sDest, 262, 'n');     // does not
    std::string sSub = sDest + "\\s";                                           // fits, probe too
    // The folder's path fits with 258 characters, but a pattern such as \*.* adds four and makes
    // 262, so it cannot be looked into.
    std::string sLongSub = sDest + "\\" + Name_To_Length(sDest, 258, 's');      // fits, its probe does not
    ASSERT_TRUE(Make_Long_File(sFile));
    ASSERT_TRUE(Make_Long_File(sLongFile));
    ASSERT_TRUE(Make_Long_Dir(sSub));
    ASSERT_TRUE(Make_Long_Dir(sLongSub));

    PathBuffer destination(sDest);
    // True although the directory stays, as its two long entries were passed over.
    EXPECT_TRUE(Remove_Component_Directory(destination.sz));

    EXPECT_FALSE(Long_Exists(sFile));
    EXPECT_FALSE(Long_Exists(sSub));
    EXPECT_TRUE(Long_Exists(sLongFile));
    // Empty, and still left in place: a folder that cannot be listed is not removed on the chance
    // that nothing is in it.
    EXPECT_TRUE(Long_Exists(sLongSub));
    EXPECT_TRUE(Long_Exists(sDest));
    Remove_Long_File(sLongFile);
    Remove_Long_Dir(sLongSub);
    Remove_Long_Dir(sDest);
}

TEST(TooLong, LinkEntriesAreSkipped)
{
    ScratchDir dir;
    std::string sLink = dir / Name_To_Length(dir.Path(), 250);      // 250 characters
    ASSERT_TRUE(Make_Long_Dir(sLink));
    std::string sLinkFile = sLink + "\\x.lnk";
    std::string sLongFile = sLink + "\\" + Name_To_Length(sLink, 265, 'n');
    // The component's shortcut, made where its path is short and moved in.
    ComponentDirScope component(dir / "Q");
    ASSERT_TRUE(Write_Shortcut(dir / "x.lnk", dir / "Q\\Readme.txt"));
    ASSERT_TRUE(MoveFileW(Long_Name(dir / "x.lnk").c_str(), Long_Name(sLinkFile).c_str()));
    ASSERT_TRUE(Make_Long_File(sLongFile));
    Build_Tree(dir.Path(), { "other.lnk" });         // keeps the folder above in use

    char szLeftIn[MAX_PATH];
    // The name too long is not known to be the component's, so the folder
    // stays; it held the component's shortcut, so it is named.
    EXPECT_FALSE(Remove_LNK_Files(sLink.c_str(), 1, szLeftIn));
    EXPECT_EQ(sLink, std::string(szLeftIn));

    EXPECT_FALSE(Long_Exists(sLinkFile));
    EXPECT_TRUE(Long_Exists(sLongFile));
    EXPECT_TRUE(Long_Exists(sLink));
    Remove_Long_File(sLongFile);
    Remove_Long_Dir(sLink);
}

// A level whose listing pattern would not fit is not looked into: its own
// removal is still tried (it only succeeds on an empty folder) and the walk
// goes on upward.
TEST(TooLong, ParentWalkPassesOverALevelItCannotList)
{
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "root"));
    FakeDrive drive(dir / "root");
    ASSERT_TRUE(drive.Ok()) << "no drive letter could be mapped";
    ASSERT_TRUE(Make_Dirs(drive.Root() + "\\P\\K"));
    // 257 characters are a valid path for the directory itself, but four more for a pattern give
    // 261 and no longer fit.
    std::string sKeep = drive.Root() + "\\P\\K\\" + Name_To_Length(drive.Root() + "\\P\\K", 257);
    std::string sGone = drive.Root() + "\\P\\" + Name_To_Length(drive.Root() + "\\P", 257);
    ASSERT_TRUE(Make_Long_Dir(sKeep));
    ASSERT_TRUE(Make_Long_File(sKeep + "\\f.txt"));
    ASSERT_TRUE(Make_Long_Dir(sGone));

    // The level cannot be listed and its removal fails because of f.txt. The walk then reaches K,
    // which still holds this folder, so K stays too.
    EXPECT_TRUE(Remove_Program_Directories(sKeep.c_str()));
    EXPECT_TRUE(Long_Exists(sKeep + "\\f.txt"));
    EXPECT_TRUE(Dir_Exists(drive.Root() + "\\P\\K"));

    // This folder is just as long but empty, so the removal tried without a listing succeeds.
    EXPECT_TRUE(Remove_Program_Directories(sGone.c_str()));
    EXPECT_FALSE(Long_Exists(sGone));
    EXPECT_TRUE(Dir_Exists(drive.Root() + "\\P")) << "P still holds K";

    // The file first, since the directory can be removed only once it is empty.
    Remove_Long_File(sKeep + "\\f.txt");
    Remove_Long_Dir(sKeep);
}
