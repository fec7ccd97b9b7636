// The box that ends a run, after the real removal steps on a real tree: it
// names the first folder where something the run was to remove stays (the
// component directory before the link folder, the link folder before the
// levels above it) and never a folder that held nothing of the component.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "cases.h"
#include "component_dir_scope.h"
#include "dialogs.h"
#include "end_box.h"
#include "files.h"
#include "program.h"
#include "regfncs.h"
#include "shortcuts.h"
#include "ui_texts.h"

namespace {

// A piece of the machine, below the scratch directory ("<temp>" at the
// start: the temporary directory, which is protected).
struct Piece
{
    enum Kind { OWN_LINK, OWN_LINK_READ_ONLY, OTHERS_LINK, OTHERS_FILE, LISTED_HELD } eKind;
    const char* szPath;
};

struct EndBoxCase
{
    const char* szName;
    bool bShared;                   // the component directory is removed file by file
    const char* szLinkDir;          // below the scratch directory, or "<temp>"
    std::vector<Piece> pieces;
    const char* szNamed;            // the folder the box names, below the scratch directory; null: success
};

void PrintTo(const EndBoxCase& c, std::ostream* os)
{
    *os << c.szName;
}

const char Component[] = "Games\\Quilan";
const char LinkDir[] = "Programs\\Kelvarin\\Vodavi";

const EndBoxCase EndBoxCases[] = {
    { "all_gone", false, LinkDir, { { Piece::OWN_LINK, "Programs\\Kelvarin\\Vodavi\\Play.lnk" } }, nullptr },
    { "component_directory", false, LinkDir, { { Piece::LISTED_HELD, "Games\\Quilan\\Quilan.dll" } }, Component },
    { "listed_file_in_a_shared_folder", true, LinkDir, { { Piece::LISTED_HELD, "Games\\Quilan\\Classes\\Parley.dll" } },
      Component },
    { "shared_folder_without_a_listed_file_left", true, LinkDir, { { Piece::OTHERS_FILE, "Games\\Quilan\\Theirs.exe" } },
      nullptr },
    { "link_folder_with_the_components_shortcut_left", false, LinkDir,
      { { Piece::OWN_LINK_READ_ONLY, "Programs\\Kelvarin\\Vodavi\\Play.lnk" } }, LinkDir },
    { "link_folder_with_only_a_stranger_left", false, LinkDir,
      { { Piece::OWN_LINK, "Programs\\Kelvarin\\Vodavi\\Play.lnk" },
        { Piece::OTHERS_FILE, "Programs\\Kelvarin\\Vodavi\\Kelvarin Online.url" } },
      LinkDir },
    { "level_above_with_a_stranger_left", false, LinkDir,
      { { Piece::OWN_LINK, "Programs\\Kelvarin\\Vodavi\\Play.lnk" }, { Piece::OWN_LINK, "Programs\\Kelvarin\\Help.lnk" },
        { Piece::OTHERS_LINK, "Programs\\Kelvarin\\Tarvola.lnk" } },
      "Programs\\Kelvarin" },
    { "another_programs_group_as_the_link_folder", false, "Programs\\Accessories",
      { { Piece::OTHERS_LINK, "Programs\\Accessories\\Notepad.lnk" } }, nullptr },
    { "protected_folder_as_the_link_folder", false, "<temp>",
      { { Piece::OWN_LINK, "<temp>\\Sweepnet End Box.lnk" } }, nullptr },
    // The component directory comes first, the link folder after it.
    { "component_directory_before_the_link_folder", false, LinkDir,
      { { Piece::LISTED_HELD, "Games\\Quilan\\Quilan.dll" },
        { Piece::OWN_LINK_READ_ONLY, "Programs\\Kelvarin\\Vodavi\\Play.lnk" } },
      Component },
    { "link_folder_before_the_level_above", false, LinkDir,
      { { Piece::OWN_LINK_READ_ONLY, "Programs\\Kelvarin\\Vodavi\\Play.lnk" },
        { Piece::OWN_LINK_READ_ONLY, "Programs\\Kelvarin\\Help.lnk" } },
      LinkDir },
};

class EndBox : public ::testing::TestWithParam<EndBoxCase> {};

} // namespace

TEST_P(EndBox, NamesTheFirstFolderWhereSomethingOfTheComponentStays)
{
    const EndBoxCase& c = GetParam();
    ScratchDir dir;
    auto Path = [&](const std::string& s) {
        return s.compare(0, 6, "<temp>") == 0 ? Temp_Folder() + s.substr(6) : dir / s;
    };
    const std::string sComponent = dir / Component;
    ASSERT_TRUE(Make_Dirs(sComponent + "\\Classes"));
    std::vector<std::string> lines = { "Quilan.dll", "Readme.txt", "Classes\\Parley.dll" };
    for (const std::string& sLine : lines)
        ASSERT_TRUE(Write_File(sComponent + "\\" + sLine, sLine));
    std::string sList;
    for (const std::string& sLine : lines)
        sList += sLine + "\r\n";
    ASSERT_TRUE(Write_File(sComponent + "\\Sweepnet.RML", sList));
    ASSERT_TRUE(Make_Dirs(Path(c.szLinkDir)));

    std::vector<HANDLE> held;
    std::vector<std::string> made;
    for (const Piece& piece : c.pieces)
    {
        std::string sPath = Path(piece.szPath);
        ASSERT_TRUE(Make_Dirs(sPath.substr(0, sPath.rfind('\\')))) << sPath;
        if (piece.eKind != Piece::LISTED_HELD)
            made.push_back(sPath);
        switch (piece.eKind)
        {
        case Piece::OWN_LINK:
        case Piece::OWN_LINK_READ_ONLY:
            ASSERT_TRUE(Write_Shortcut(sPath, sComponent + "\\Readme.txt")) << sPath;
            if (piece.eKind == Piece::OWN_LINK_READ_ONLY)
            {
                ASSERT_TRUE(SetFileAttributesA(sPath.c_str(), FILE_ATTRIBUTE_READONLY)) << sPath;
            }
            break;
        case Piece::OTHERS_LINK:
            ASSERT_TRUE(Write_Shortcut(sPath, Windows_Folder() + "\\notepad.exe")) << sPath;
            break;
        case Piece::OTHERS_FILE:
            ASSERT_TRUE(Write_File(sPath, "[InternetShortcut]\r\nURL=http://kelvarin.example/\r\n")) << sPath;
            break;
        case Piece::LISTED_HELD:
            held.push_back(CreateFileA(sPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_NE(INVALID_HANDLE_VALUE, held.back()) << sPath;
            break;
        }
    }

    // The steps of the run, as the sequence calls them.
    ComponentDirScope component(sComponent, c.bShared);
    ASSERT_GT(Read_Uninstall_List(DestinationDir), 0);
    std::string sLinkDir = Path(c.szLinkDir);
    char szLinkLeft[PATH_SIZE];
    Remove_LNK_Files(sLinkDir.c_str(), Link_Depth((dir / "Programs").c_str(), sLinkDir.c_str()), szLinkLeft);
    bool bListedGone = false;
    Remove_Program_Files(DestinationDir, &bListedGone);
    if (!c.bShared)
        Remove_Component_Directory(DestinationDir);
    bool bAllGone = Remove_Kept_Back_Files(DestinationDir, bListedGone) && bListedGone;
    if (!c.bShared)
        Remove_Program_Directories(DestinationDir);
    for (HANDLE h : held)
        CloseHandle(h);
    bool bComponentLeft = Component_Directory_Left(bAllGone);

    DialogAnswerer answerer({ Answer::Ok() });
    Show_End_Box(AppInstance, bComponentLeft ? DestinationDir : "", szLinkLeft);
    ASSERT_EQ(1u, answerer.Seen().size());
    const SeenDialog& box = answerer.Seen()[0];
    EXPECT_EQ(UninstCaption, box.sCaption);
    EXPECT_EQ(c.szNamed ? Not_All_Removed(dir / c.szNamed) : std::string(Uninstalled), box.Message());
    EXPECT_EQ(1, box.Button_Count());

    for (const std::string& sPath : made)
    {
        SetFileAttributesA(sPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(sPath.c_str());
    }
    delete UnlinkFiles;
    UnlinkFiles = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Table, EndBox, ::testing::ValuesIn(EndBoxCases), Named_Case<EndBoxCase>);

// A component directory given as a drive is named as its root, never as
// the drive's current directory.
TEST(EndBox, NamesADriveAsItsRoot)
{
    char szText[520];
    ASSERT_TRUE(End_Box_Text(AppInstance, "C:", "", szText, sizeof(szText)));
    EXPECT_EQ(Not_All_Removed("C:\\"), std::string(szText));
    ASSERT_TRUE(End_Box_Text(AppInstance, "", "", szText, sizeof(szText)));
    EXPECT_EQ(Uninstalled, std::string(szText));
}
