// The component's shortcuts: the parse of a shell link's bytes, the reading
// of real shortcuts that the shell made, and the rule that tells the
// component's from others' by their target.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "cases.h"
#include "component_dir_scope.h"
#include "files.h"
#include "linkparse.h"
#include "regfncs.h"
#include "shortcuts.h"

namespace {

// --- the bytes --------------------------------------------------------------

void Put_Dword(std::string* ps, size_t nAt, unsigned long dw)
{
    // Writes the low byte first, so 0x4C becomes 4C 00 00 00. It overwrites bytes in place and
    // never grows the string, so the caller must have made room for nAt + 4 bytes.
    for (int i = 0; i < 4; ++i)
        (*ps)[nAt + i] = static_cast<char>((dw >> (8 * i)) & 0xFF);
}

// A shell link's header with the given flags.
std::string Header(unsigned long dwFlags)
{
    // These 16 bytes go right behind the 4-byte size, which is why the flags land at 0x14 (4 +
    // 16).
    static const unsigned char Clsid[16] = { 0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 };
    std::string s(0x4C, '\0');
    Put_Dword(&s, 0, 0x4C);
    memcpy(&s[4], Clsid, sizeof(Clsid));
    Put_Dword(&s, 0x14, dwFlags);
    return s;
}

// LinkInfo with a local base path and a suffix.
std::string Local_Info(const std::string& sBase, const std::string& sSuffix)
{
    // The fixed part is seven dwords. It is reserved as zeros first and filled in at the end,
    // because the offsets and the total size are known only once the pieces behind it are
    // appended.
    std::string s(0x1C, '\0');
    std::string sVolume(0x10, '\0');
    Put_Dword(&sVolume, 0, 0x10);
    size_t nVolume = s.size();
    s += sVolume;
    size_t nBase = s.size();
    // Adding the character '\0' really appends a terminator; a "\0" literal would append nothing
    // and the two strings would run together.
    s += sBase + '\0';
    size_t nSuffix = s.size();
    s += sSuffix + '\0';
    // For LocalLink the volume block starts at 0x1C, the base at 0x2C and, after 33 characters and
    // a terminator, the suffix at 0x4E. With "Hopstart.exe" and its terminator the size is 0x5B.
    // Offsets count from the start of this block, not of the file.
    Put_Dword(&s, 0, static_cast<unsigned long>(s.size()));
    Put_Dword(&s, 4, 0x1C);
    Put_Dword(&s, 8, 0x01);
    Put_Dword(&s, 0x0C, static_cast<unsigned long>(nVolume));
    Put_Dword(&s, 0x10, static_cast<unsigned long>(nBase));
    Put_Dword(&s, 0x18, static_cast<unsigned long>(nSuffix));
    return s;
}

// LinkInfo naming a share and a suffix.
std::string Network_Info(const std::string& sShare, const std::string& sSuffix)
{
    std::string s(0x1C, '\0');
    std::string sNetwork(0x14, '\0');
    // The inner block counts its own size and name offset from its own start: for "\\server\games"
    // that is 0x14 + 14 + 1 = 0x23 bytes, with the name at 0x14.
    Put_Dword(&sNetwork, 0, static_cast<unsigned long>(0x14 + sShare.size() + 1));
    Put_Dword(&sNetwork, 8, 0x14);
    sNetwork += sShare + '\0';
    size_t nNetwork = s.size();
    s += sNetwork;
    size_t nSuffix = s.size();
    s += sSuffix + '\0';
    Put_Dword(&s, 0, static_cast<unsigned long>(s.size()));
    Put_Dword(&s, 4, 0x1C);
    // Value 2 here, against 1 in Local_Info, goes with the offset at 0x14 being filled and those
    // at 0x0C and 0x10 staying zero.
    Put_Dword(&s, 8, 0x02);
    Put_Dword(&s, 0x14, static_cast<unsigned long>(nNetwork));
    Put_Dword(&s, 0x18, static_cast<unsigned long>(nSuffix));
    return s;
}

// An item list as a 2-byte count, low byte first, followed by that many filler bytes; the count
// leaves out its own two bytes. 300 gives 2C 01, so a reader that took only the first byte would
// skip 44 bytes and miss the LinkInfo behind it. The count holds at most 65535.
std::string Item_List(size_t nBytes)
{
    std::string s(2 + nBytes, '\x7F');
    s[0] = static_cast<char>(nBytes & 0xFF);
    s[1] = static_cast<char>(nBytes >> 8);
    return s;
}

// One row of the parse table: the raw bytes of a link and the target expected from them.
struct BytesCase
{
    const char* szName;
    std::string sBytes;
    const char* szTarget;       // null: not read
};

// GoogleTest finds this by the argument's type and prints the row's name in place of a dump of its
// bytes.
void PrintTo(const BytesCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Takes its string by value, as With_Dword does, so LocalLink itself stays whole for the other
// rows and tests.
std::string Cut(std::string s, size_t nBytes)
{
    s.resize(nBytes);
    return s;
}

std::string With_Dword(std::string s, size_t nAt, unsigned long dw)
{
    Put_Dword(&s, nAt, dw);
    return s;
}

// Must stay above bytesCases, whose rows copy it: objects in one source file are initialised in
// the order they are defined. The header is 0x4C bytes long, so the rows reach a LinkInfo field at
// 0x4C plus its offset, such as 0x4C + 0x10 for the base.
const std::string LocalLink = Header(0x02) + Local_Info("C:\\Program Files\\Kelvarin\\Quilan\\", "Hopstart.exe");

// Most bad rows spoil one thing in a good link. In "link_info_cut" the block claims 91 bytes and
// 90 are there; in "item_list_past_the_end" the list claims 300 and 98 follow. The overlong target
// has 3 + 250 + 1 + 14 = 268 characters. The share row has no backslash at the end of the share,
// so the parser has to put one between share and suffix.
const BytesCase bytesCases[] = {
    { "local_base_and_suffix", LocalLink, "C:\\Program Files\\Kelvarin\\Quilan\\Hopstart.exe" },
    { "after_an_item_list", Header(0x03) + Item_List(300) + Local_Info("C:\\Q\\Readme.txt", ""), "C:\\Q\\Readme.txt" },
    { "share_and_suffix", Header(0x02) + Network_Info("\\\\server\\games", "Quilan\\Signup.exe"),
      "\\\\server\\games\\Quilan\\Signup.exe" },
    { "no_link_info", Header(0x01) + Item_List(20), nullptr },
    { "link_info_forced_off", Header(0x102) + Local_Info("C:\\Q\\x.exe", ""), nullptr },
    { "another_clsid", With_Dword(LocalLink, 4, 0x12345678), nullptr },
    { "another_header_size", With_Dword(LocalLink, 0, 0x4D), nullptr },
    { "header_only", Header(0x02), nullptr },
    { "item_list_past_the_end", Header(0x03) + Item_List(300).substr(0, 100), nullptr },
    { "link_info_cut", Cut(LocalLink, LocalLink.size() - 1), nullptr },
    { "link_info_larger_than_the_file", With_Dword(LocalLink, 0x4C, 0x10000), nullptr },
    { "base_offset_past_link_info", With_Dword(LocalLink, 0x4C + 0x10, 0x1000), nullptr },
    { "suffix_offset_past_link_info", With_Dword(LocalLink, 0x4C + 0x18, 0xFFFFFFFF), nullptr },
    { "header_size_past_link_info", With_Dword(LocalLink, 0x4C + 4, 0x10000), nullptr },
    { "empty_base", Header(0x02) + Local_Info("", "x.exe"), nullptr },
    // Never cut into a shorter path and acted on.
    { "target_longer_than_a_path", Header(0x02) + Local_Info("C:\\" + std::string(250, 'a') + "\\", "bbbbbbbbbb.exe"),
      nullptr },
    { "empty", std::string(), nullptr },
};

class ShortcutBytes : public ::testing::TestWithParam<BytesCase> {};

} // namespace

TEST_P(ShortcutBytes, GiveTheTargetOrNothing)
{
    const BytesCase& c = GetParam();
    char szTarget[PATH_SIZE];
    // Filled with junk so that a refused link must also be seen to leave an empty string: the last
    // check compares the buffer with "" when no target is expected.
    memset(szTarget, 'x', sizeof(szTarget));
    bool bRead = Parse_Shortcut_Target(reinterpret_cast<const unsigned char*>(c.sBytes.data()), c.sBytes.size(), szTarget);
    EXPECT_EQ(c.szTarget != nullptr, bRead);
    EXPECT_EQ(std::string(c.szTarget ? c.szTarget : ""), std::string(szTarget));
}

INSTANTIATE_TEST_SUITE_P(Links, ShortcutBytes, ::testing::ValuesIn(bytesCases), Named_Case<BytesCase>);

// Every shorter piece of a good link is refused, never read past its end.
TEST(ShortcutBytes, EveryCutOfALinkIsRefused)
{
    // Stops one byte short of the whole link, the one length that must be accepted.
    for (size_t n = 0; n < LocalLink.size(); ++n)
    {
        // A fresh vector of exactly n bytes, so that a read past the end leaves the allocation
        // instead of quietly finding the rest of LocalLink.
        std::vector<unsigned char> bytes(LocalLink.begin(), LocalLink.begin() + static_cast<long>(n));
        char szTarget[PATH_SIZE];
        EXPECT_FALSE(Parse_Shortcut_Target(bytes.data(), bytes.size(), szTarget)) << n << " bytes";
    }
}

// --- shortcuts the shell made ------------------------------------------------

namespace {

// UnlinkFiles naming the given files, for one test.
class ListScope
{
public:
    // Remembers the list in force and switches UnlinkFiles to its own only once that is filled.
    // The component's code then sees these names until the scope ends.
    ListScope(const std::string& sDir, const std::vector<std::string>& names) : pPrevious(UnlinkFiles)
    {
        for (const std::string& sName : names)
        {
            // Zeroed first, because strncpy with one byte less than the buffer writes no
            // terminator for a name that fills it; a longer name is cut.
            FileEntry entry = {};
            strncpy(entry.szDirectory, (sDir + "\\").c_str(), sizeof(entry.szDirectory) - 1);
            strncpy(entry.szFileName, sName.c_str(), sizeof(entry.szFileName) - 1);
            vector.Sorted_Add(entry);
        }
        UnlinkFiles = &vector;
    }
    // Runs before the members are destroyed, so UnlinkFiles never points at a dead vector. Scopes
    // must end in the reverse order of their making.
    ~ListScope() { UnlinkFiles = pPrevious; }

private:
    FileEntryVector vector;
    FileEntryVector* pPrevious;
};

// The 8.3 form of an existing path, or an empty string. GetShortPathNameA gives 0 on failure and
// the needed size when the buffer is too small, so only a result between the two is a length.
std::string Short_Path(const std::string& sPath)
{
    char sz[MAX_PATH];
    DWORD n = GetShortPathNameA(sPath.c_str(), sz, sizeof(sz));
    return n > 0 && n < sizeof(sz) ? std::string(sz, n) : std::string();
}

} // namespace

TEST(ShellShortcut, IsReadBackAsItsTarget)
{
    ScratchDir dir;
    ASSERT_TRUE(Write_File(dir / "Target File.txt", "x"));
    // The second target lies in a folder that does not exist: a shortcut must be readable after
    // its target is gone.
    for (const std::string& sTarget : { dir / "Target File.txt", dir / "Not There\\Gone.exe" })
    {
        ASSERT_TRUE(Write_Shortcut(dir / "Link.lnk", sTarget)) << sTarget;
        char szTarget[PATH_SIZE];
        EXPECT_TRUE(Read_Shortcut_Target((dir / "Link.lnk").c_str(), szTarget)) << sTarget;
        // Compared without regard to case, as Windows paths are.
        EXPECT_EQ(0, lstrcmpiA(sTarget.c_str(), szTarget)) << szTarget;
    }
}

namespace {

struct TargetCase
{
    const char* szName;
    bool bShared;
    const char* szTarget;       // below the scratch directory; "<short>" is the component's 8.3 form
    bool bOwn;
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.szName;
}

// The sibling row guards against a plain comparison of beginnings: "Quilan Component2" starts with
// the component's path but is another folder. The rows with dots need the path resolved before it
// is compared. Parley.dll is in the list, yet in a shared folder it does not count, as it lies in
// a subfolder.
const TargetCase targetCases[] = {
    { "in_the_component", false, "Quilan Component\\Hopstart.exe", true },
    { "deeper_in_the_component", false, "Quilan Component\\Classes\\Parley.dll", true },
    { "the_component_itself", false, "Quilan Component", true },
    { "in_the_component_by_its_short_name", false, "<short>\\Hopstart.exe", true },
    { "missing_file_in_the_component", false, "Quilan Component\\Gone.exe", true },
    { "dots_that_stay_inside", false, "Other\\..\\Quilan Component\\Readme.txt", true },
    { "dots_that_lead_outside", false, "Quilan Component\\..\\Other\\Other.exe", false },
    { "a_sibling_with_the_same_beginning", false, "Quilan Component2\\Hopstart.exe", false },
    { "outside", false, "Other\\Other.exe", false },
    { "the_folder_above", false, "", false },
    // From a folder shared with others only the listed files go.
    { "shared_listed_file", true, "Quilan Component\\Hopstart.exe", true },
    { "shared_listed_file_by_short_names", true, "<short>\\HOPSTART.EXE", true },
    // The list names the file by its 8.3 name, the shortcut by its long one.
    { "shared_file_listed_by_its_8_3_name", true, "Quilan Component\\Long Listed Name.txt", true },
    { "file_listed_by_its_8_3_name", false, "Quilan Component\\Long Listed Name.txt", true },
    { "shared_listed_file_with_dots", true, "Other\\..\\Quilan Component\\Readme.txt", true },
    { "shared_unlisted_file", true, "Quilan Component\\Other.exe", false },
    { "shared_file_in_a_subfolder", true, "Quilan Component\\Classes\\Parley.dll", false },
    { "shared_folder_itself", true, "Quilan Component", false },
    { "shared_listed_name_elsewhere", true, "Other\\Hopstart.exe", false },
    { "shared_wildcard", true, "Quilan Component\\H*", false },
};

class ComponentTarget : public ::testing::TestWithParam<TargetCase> {};

} // namespace

TEST_P(ComponentTarget, IsWhatTheRunRemoves)
{
    const TargetCase& c = GetParam();
    ScratchDir dir;
    const std::string sComponent = dir / "Quilan Component";
    for (const char* sz : { "Hopstart.exe", "Readme.txt", "Other.exe", "Classes\\Parley.dll", "Long Listed Name.txt" })
    {
        // Cutting at the last backslash leaves the file's folder, which for "Classes\Parley.dll"
        // is the subfolder.
        ASSERT_TRUE(Make_Dirs((sComponent + "\\" + sz).substr(0, (sComponent + "\\" + sz).rfind('\\'))));
        ASSERT_TRUE(Write_File(sComponent + "\\" + sz, sz));
    }
    ASSERT_TRUE(Make_Dirs(dir / "Other") && Write_File(dir / "Other\\Other.exe", "o"));
    // Has to come after the files are written, since a path that does not exist has no short form
    // to ask for.
    std::string sListedShort = Short_Path(sComponent + "\\Long Listed Name.txt");
    // Only the last part is kept, because ListScope puts the long folder path in front of it.
    sListedShort = sListedShort.substr(sListedShort.rfind('\\') + 1);
    // Where the volume makes no 8.3 names the long name comes back, and its spaces give it away.
    ASSERT_EQ(std::string::npos, sListedShort.find(' ')) << "no 8.3 alias: " << sListedShort;
    ComponentDirScope component(sComponent, c.bShared);
    // Gone.exe is listed but never written, so a row can aim at a missing file.
    ListScope list(sComponent, { "Hopstart.exe", "Readme.txt", "Classes\\Parley.dll", "Gone.exe", sListedShort });

    std::string sTarget = c.szTarget;
    // The marker is seven characters long, so substr(7) keeps the backslash and the name behind
    // it.
    if (sTarget.compare(0, 7, "<short>") == 0)
    {
        std::string sShort = Short_Path(sComponent);
        ASSERT_NE("", sShort);
        ASSERT_NE(sComponent, sShort) << "the folder has no 8.3 alias";
        sTarget = sShort + sTarget.substr(7);
    }
    else
        sTarget = sTarget.empty() ? dir.Path() : dir / sTarget;
    EXPECT_EQ(c.bOwn, Is_Component_Target(sTarget.c_str())) << sTarget;

    // The same through a shortcut the shell made (which takes no wildcard).
    if (sTarget.find('*') != std::string::npos)
        return;
    ASSERT_TRUE(Write_Shortcut(dir / "Link.lnk", sTarget));
    // Asks the same question with the path written by the shell and read back from the link, so
    // reading and rule are checked together.
    EXPECT_EQ(c.bOwn, Is_Component_Shortcut((dir / "Link.lnk").c_str())) << sTarget;
}

INSTANTIATE_TEST_SUITE_P(Links, ComponentTarget, ::testing::ValuesIn(targetCases), Named_Case<TargetCase>);

TEST(ComponentTarget, RelativeOrWithoutComponentIsNotTheComponents)
{
    ScratchDir dir;
    // The file really exists, so the refusals below cannot come from a missing target.
    ASSERT_TRUE(Make_Dirs(dir / "Quilan") && Write_File(dir / "Quilan\\Hopstart.exe", "h"));
    {
        ComponentDirScope component(dir / "Quilan");
        // The relative path names the component's own folder and file, and is still refused.
        EXPECT_FALSE(Is_Component_Target("Quilan\\Hopstart.exe"));
        EXPECT_FALSE(Is_Component_Target(""));
    }
    // Declared after the inner block, whose scope has ended by then. The full path of the same
    // file must now be refused, as no component folder is set.
    ComponentDirScope none("", false);
    EXPECT_FALSE(Is_Component_Target((dir / "Quilan\\Hopstart.exe").c_str()));
}

// A file that cannot be read as a shortcut is not the component's, whatever
// its name; a shortcut is only a file named .lnk.
TEST(ComponentShortcut, UnreadableOrNotNamedAsALinkIsNotTheComponents)
{
    ScratchDir dir;
    ASSERT_TRUE(Make_Dirs(dir / "Quilan") && Write_File(dir / "Quilan\\Hopstart.exe", "h"));
    ComponentDirScope component(dir / "Quilan");
    ASSERT_TRUE(Write_Shortcut(dir / "Real.lnk", dir / "Quilan\\Hopstart.exe"));
    std::string sReal;
    ASSERT_TRUE(Read_File(dir / "Real.lnk", &sReal));
    // Shows that the unchanged link is accepted, so the refusals of its copies below come from the
    // cut or the name.
    EXPECT_TRUE(Is_Component_Shortcut((dir / "Real.lnk").c_str()));

    ASSERT_TRUE(Write_File(dir / "Text.lnk", "C:\\Quilan\\Hopstart.exe\r\n"));
    ASSERT_TRUE(Write_File(dir / "Empty.lnk", ""));
    // 0x50 bytes keep the whole 0x4C-byte header and four bytes more, so the header alone must not
    // be enough.
    ASSERT_TRUE(Write_File(dir / "Cut.lnk", sReal.substr(0, 0x50)));
    ASSERT_TRUE(Write_File(dir / "Real.txt", sReal));
    ASSERT_TRUE(Make_Dirs(dir / "Folder.lnk"));
    // Missing.lnk is never made, and Folder.lnk is a directory with the right ending.
    for (const char* sz : { "Text.lnk", "Empty.lnk", "Cut.lnk", "Real.txt", "Folder.lnk", "Missing.lnk" })
        EXPECT_FALSE(Is_Component_Shortcut((dir / sz).c_str())) << sz;
}
