// Reading and answering dialogs and message boxes the way a user does:
// every dialog (class #32770) is described control by control, and answered
// by pressing a button, a key or the close box.
#ifndef TESTS_DIALOGS_H
#define TESTS_DIALOGS_H

#include <windows.h>

#include <string>
#include <vector>

struct SeenControl
{
    int nId;
    std::string sClass;
    std::string sText;
    bool bVisible;
    RECT rcWindow;
};

// One description of a dialog, as a describer saw it or as a transcript
// (transcript.h) gives it back; a dialog still open after an answer is
// described again (bAgain).
struct SeenDialog
{
    HWND hWnd = nullptr;        // null when read from a transcript
    DWORD dwProcessId = 0;
    std::string sProcess;       // the exe file name, when the describer knows it
    std::string sCaption;
    RECT rcWindow = {};
    RECT rcClient = {};
    std::vector<SeenControl> controls;
    bool bAgain = false;        // still open after the answer before
    // From a transcript only:
    std::vector<std::string> answers;   // given to it after this description
    bool bUnexpected = false;   // no answer was left: closed with the close box
    DWORD dwSeenMs = 0;         // from the start to this description; answered right after
    bool bForeground = false;   // it was the foreground window
    bool bDrawnActive = false;  // its caption showed in an active one's colour
    std::vector<bool> shots;    // screenshots taken after it: whether each was written

    const SeenControl* Control(int nId) const;
    // The text of control nId; "<none>" when there is no such control.
    std::string Text(int nId) const;
    // The static text of a message box (control 65535).
    std::string Message() const { return Text(0xFFFF); }
    int Button_Count() const;   // visible Button controls
};

struct Answer
{
    // NEXT_OR_OK: what the uninstall's user presses: Next (button 100) where
    // the dialog shows it, else OK.
    enum Kind { PRESS, ESCAPE, ENTER, CLOSE, LEAVE, NEXT_OR_OK };
    Kind kind;
    int nId;                    // the button of PRESS

    static Answer Press(int nId) { return Answer{ PRESS, nId }; }
    static Answer Ok() { return Answer{ PRESS, IDOK }; }
    static Answer Escape() { return Answer{ ESCAPE, 0 }; }
    static Answer Enter() { return Answer{ ENTER, 0 }; }
    static Answer Close() { return Answer{ CLOSE, 0 }; }
    static Answer Leave() { return Answer{ LEAVE, 0 }; }
    static Answer Next_Or_Ok() { return Answer{ NEXT_OR_OK, 0 }; }
};

// Texts in a transcript stay on one line: backslash, quote, CR, LF and tab
// are written \\ \" \r \n \t, other control bytes \xHH.
std::string Escape_Text(const std::string& sText);
std::string Unescape_Text(const std::string& sText);

bool Is_Dialog(HWND hWnd);
SeenDialog Describe_Dialog(HWND hWnd);
// One line for the dialog (process, caption, rectangles), one per control:
//   dialog pid=N process="NAME" again=0|1 caption="..." window=l,t,r,b client=l,t,r,b
//     control id=N class=NAME visible=0|1 rect=l,t,r,b text="..."
std::string Transcript_Of(const SeenDialog& dialog);
// Acts on the dialog as the user would; false for an answer it cannot give.
bool Give_Answer(HWND hWnd, const Answer& answer);
// Parses "press N", "ok", "escape", "enter", "close", "leave", "next-or-ok".
bool Parse_Answer(const std::string& sText, Answer* pAnswer);

// Answers the dialogs and message boxes that this thread opens, in order,
// from a thread timer that runs inside their modal loops. Each new dialog,
// and each dialog still open 400 ms after its last answer, takes the next
// answer; past the script's end the close box is used. What was seen is kept.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(std::vector<Answer> answers);
    ~DialogAnswerer();

    const std::vector<SeenDialog>& Seen() const { return seen; }

private:
    static void CALLBACK On_Timer(HWND, UINT, UINT_PTR, DWORD);
    void Look();

    std::vector<Answer> answers;
    std::vector<SeenDialog> seen;
    struct Pending
    {
        HWND hWnd;
        DWORD dwAnswered;
    };
    std::vector<Pending> pending;
    size_t nNext;
    UINT_PTR nTimer;
    static DialogAnswerer* pActive;
};

#endif
