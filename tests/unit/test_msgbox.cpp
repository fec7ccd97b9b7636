// Message boxes built from the uninstaller's string resources, read and
// answered in-process as the user would.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "cases.h"
#include "dialogs.h"
#include "msgbox.h"
#include "resource_ids.h"
#include "ui_texts.h"

namespace {

// Runs fnShow with OK pressed on every box; gives the boxes seen.
std::vector<SeenDialog> Boxes_Shown_By(const std::function<void()>& fnShow)
{
    // The answers are queued before fnShow runs, because a message box blocks its caller until it
    // is closed. There are two although the tests expect one box, so a surplus box is closed too
    // and then shows up in the count.
    DialogAnswerer answerer({ Answer::Ok(), Answer::Ok() });
    fnShow();
    return answerer.Seen();
}

// A null from Control() is read as the button being absent. The checks are EXPECTs, so one failure
// does not hide the others.
void Expect_Ok_Only(const SeenDialog& box)
{
    EXPECT_NE(box.Control(IDOK), nullptr) << "the box has an OK button";
    EXPECT_EQ(box.Control(IDCANCEL), nullptr) << "and no other";
    EXPECT_EQ(box.Control(IDNO), nullptr);
}

struct BoxCase
{
    const char* szName;
    UINT idCaption;
    UINT idText;
    // Null and "" give the same result: the text is shown with its %s still in place.
    const char* szArgument;
    std::string sCaption;
    std::string sText;
};

// Must stay above boxCases: objects in one source file are initialized in order, and the table
// stores the pointer from sLong.c_str().
const std::string sLong(400, 'x');

// The ids 998 and 999 are expected to have no string, which gives an empty text or caption while
// the box still appears. In the long case the fixed words take 17 characters, so 242 of the 400
// x's remain of the 259.
const BoxCase boxCases[] = {
    { "no_argument_shows_placeholder", IDS_UNINST_CAPTION, IDS_COULD_NOT_LOCATE, nullptr,
      UninstCaption, "Could not locate %s." },
    { "empty_argument_shows_placeholder", IDS_UNINST_CAPTION, IDS_COULD_NOT_LOCATE, "",
      UninstCaption, "Could not locate %s." },
    { "argument_fills_placeholder", IDS_UNINST_CAPTION, IDS_COULD_NOT_LOCATE, "Sweepnet.RML",
      UninstCaption, NoList },
    { "argument_is_not_a_format", IDS_UNINST_CAPTION, IDS_COULD_NOT_LOCATE, "%s%n%d%%",
      UninstCaption, "Could not locate %s%n%d%%." },
    { "success_text", IDS_UNINST_CAPTION, IDS_UNINSTALLED, ComponentName,
      UninstCaption, Uninstalled },
    { "argument_table_failure", IDS_UNINST_ERROR, IDS_UNINST_NO_ARGS, nullptr,
      ErrorCaption, NoArgs },
    { "text_without_placeholder_ignores_argument", IDS_UNINST_ERROR, IDS_UNINST_NO_ARGS, "unused",
      ErrorCaption, NoArgs },
    { "missing_caption_is_empty", 999, IDS_NO_GAME_DIR, nullptr,
      "", NoGameDir },
    { "missing_text_is_empty", IDS_UNINST_CAPTION, 998, "unused",
      UninstCaption, "" },
    // The formatted text has 259 characters and its terminator.
    { "long_argument_is_cut_within_the_buffer", IDS_UNINST_CAPTION, IDS_COULD_NOT_LOCATE, sLong.c_str(),
      UninstCaption, ("Could not locate " + sLong).substr(0, 259) },
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.szName;
}

class MessageBoxText : public ::testing::TestWithParam<BoxCase> {};

} // namespace

TEST_P(MessageBoxText, ShowsCaptionAndText)
{
    const BoxCase& c = GetParam();
    std::vector<SeenDialog> seen = Boxes_Shown_By([&c] {
        Show_Message_Box(GetModuleHandleA(nullptr), c.idCaption, c.idText, c.szArgument);
    });
    // An ASSERT, because the lines below index seen[0], which must not happen on an empty vector.
    ASSERT_EQ(seen.size(), 1u) << "one box, closed by its OK button";
    EXPECT_EQ(seen[0].sCaption, c.sCaption);
    EXPECT_EQ(seen[0].Message(), c.sText);
    Expect_Ok_Only(seen[0]);
}

INSTANTIATE_TEST_SUITE_P(Table, MessageBoxText, ::testing::ValuesIn(boxCases), Named_Case<BoxCase>);

namespace {

struct NotFoundCase
{
    const char* szName;
    std::string sFile;
    std::string sText;
};

// With the 17 characters before it, 502 of the 600 n's remain in the expected 519. This box
// therefore takes longer text than the one tested above.
const std::string sVeryLong(600, 'n');

const NotFoundCase notFoundCases[] = {
    { "list_file", "Sweepnet.RML", NoList },
    { "path_with_percent", "C:\\100%s\\%n.RML", "Could not locate C:\\100%s\\%n.RML." },
    // The formatted text has 519 characters and its terminator.
    { "long_name_is_cut_within_the_buffer", sVeryLong, ("Could not locate " + sVeryLong).substr(0, 519) },
};

void PrintTo(const NotFoundCase& c, std::ostream* os)
{
    *os << c.szName;
}

class NotFoundBox : public ::testing::TestWithParam<NotFoundCase> {};

} // namespace

TEST_P(NotFoundBox, NamesTheFileUnderTheUninstallerCaption)
{
    const NotFoundCase& c = GetParam();
    // Zero differs from IDOK, so the last check cannot pass unless the call really returned the
    // button's id.
    int nResult = 0;
    std::vector<SeenDialog> seen = Boxes_Shown_By([&c, &nResult] {
        nResult = Show_Not_Found_Box(GetModuleHandleA(nullptr), c.sFile.c_str());
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sCaption, UninstCaption);
    EXPECT_EQ(seen[0].Message(), c.sText) << Transcript_Of(seen[0]);
    Expect_Ok_Only(seen[0]);
    EXPECT_EQ(nResult, IDOK) << "the box's own answer is handed back";
}

INSTANTIATE_TEST_SUITE_P(Table, NotFoundBox, ::testing::ValuesIn(notFoundCases), Named_Case<NotFoundCase>);

TEST(LoadText, FillsTheBufferOrLeavesItEmpty)
{
    char szText[TEXT_SIZE];
    EXPECT_EQ(Load_Text(GetModuleHandleA(nullptr), IDS_COMPONENT_NAME, szText), 26);
    EXPECT_STREQ(szText, ComponentName);

    // Overwrites the component name and its terminator, so the empty string expected below has to
    // come from Load_Text itself.
    memset(szText, 'q', sizeof(szText));
    EXPECT_EQ(Load_Text(GetModuleHandleA(nullptr), 997, szText), 0);
    EXPECT_STREQ(szText, "");
}
