// The transcript that userplay writes, read back by the scenario support.
#include <gtest/gtest.h>

#include "dialogs.h"
#include "scenario.h"

namespace {

TEST(Transcript, EscapedTextsComeBackWhole)
{
    // The literal is split before the e because a hex escape takes in each hex digit that follows
    // it: \x01e would be one escape, not byte 1 and then the letter.
    const std::string sText = "a \\98\\ \"b\"\r\nc\td\x01" "e\\";
    // An escaped text has to stay on its own transcript line, so line breaks, tabs and control
    // bytes may not appear raw.
    EXPECT_EQ(std::string::npos, Escape_Text(sText).find_first_of("\r\n\t\x01"));
    EXPECT_EQ(sText, Unescape_Text(Escape_Text(sText)));
}

TEST(Transcript, EveryLineKindIsRead)
{
    const char* szTranscript =
        "start pid=10 process=\"A B.exe\" command=\"\\\"C:\\\\x\\\\A B.exe\\\" /q\"\n"
        "dialog pid=10 process=\"A B.exe\" again=0 caption=\"Say \\\"hi\\\"\" window=1,2,3,4 client=0,0,2,2 ms=1250\n"
        "  control id=65535 class=Static visible=1 rect=5,6,7,8 text=\"line 1\\r\\nline 2\"\n"
        "  control id=1 class=Button visible=0 rect=0,0,0,0 text=\"OK\"\n"
        "answer run C:\\x\\B.exe\n"
        "run pid=11 process=\"B.exe\" command=\"C:\\\\x\\\\B.exe\"\n"
        "visible-window pid=11 process=\"B.exe\" class=\"Main Class\" title=\"B\"\n"
        "run-exit pid=11 code=-1 ms=75\n"
        "exit name=\"B.exe\" pid=11 code=-1\n"
        "answer ok\n"
        "dialog pid=10 process=\"A B.exe\" again=1 caption=\"Say \\\"hi\\\"\" window=1,2,3,4 client=0,0,2,2\n"
        "unexpected\n"
        "answer close\n"
        "timeout\n"
        "killed name=\"A B.exe\" pid=10\n"
        "end status=2\n";
    ScenarioResult result;
    Parse_Transcript(szTranscript, &result);
    EXPECT_EQ(10u, result.dwStartPid);
    ASSERT_EQ(2u, result.dialogs.size());
    // The second dialog line says again=1, so it counts among the dialogs but not among the new
    // ones.
    ASSERT_EQ(1u, result.New_Dialogs().size());
    const SeenDialog& first = result.dialogs[0];
    EXPECT_EQ("A B.exe", first.sProcess);
    EXPECT_EQ("Say \"hi\"", first.sCaption);
    EXPECT_EQ("line 1\r\nline 2", first.Message());
    // window=1,2,3,4 is read as left, top, right, bottom: the third number is the right edge, not
    // a width.
    EXPECT_EQ(3, first.rcWindow.right);
    EXPECT_EQ(1250u, first.dwSeenMs);
    EXPECT_EQ(8, first.Control(65535)->rcWindow.bottom);
    EXPECT_FALSE(first.Control(1)->bVisible);
    // Control 1 is a Button but has visible=0, so it is not counted.
    EXPECT_EQ(0, first.Button_Count());
    EXPECT_EQ("<none>", first.Text(2));
    // "answer ok" comes after run and exit lines and still belongs to the dialog described last
    // before it.
    EXPECT_EQ((std::vector<std::string>{ "run C:\\x\\B.exe", "ok" }), first.answers);
    EXPECT_FALSE(first.bUnexpected);
    EXPECT_TRUE(result.dialogs[1].bAgain);
    EXPECT_TRUE(result.dialogs[1].bUnexpected);
    EXPECT_EQ(1, result.nUnexpected);
    ASSERT_EQ(1u, result.runs.size());
    EXPECT_EQ("C:\\x\\B.exe", result.runs[0].sCommand);
    EXPECT_TRUE(result.runs[0].bEnded);
    EXPECT_EQ(-1, result.runs[0].nCode);
    EXPECT_EQ(75u, result.runs[0].dwMilliseconds);
    ASSERT_EQ(1u, result.Windows_Of(11).size());
    EXPECT_EQ("Main Class", result.Windows_Of(11)[0]->sClass);
    // The name is matched without regard to case, and -1 keeps its sign.
    EXPECT_EQ(std::vector<int>{ -1 }, result.Exit_Codes("b.EXE"));
    int nCode = 0;
    EXPECT_FALSE(result.Exit_Code_Of(10, &nCode));     // killed, not ended
    EXPECT_TRUE(result.bTimedOut);
}

} // namespace
