/*
 * Turns open dialogs into plain records, writes those records as text, and acts on dialogs through
 * window messages. Describe_Dialog fills a SeenDialog by walking the child windows, and
 * Transcript_Of prints one with its free text passed through Escape_Text. DialogAnswerer joins the
 * reading and the acting: a thread timer calls Look, which describes each dialog due for an
 * answer, stores the description and hands the next scripted Answer to Give_Answer. The timer
 * callback finds its object through the static pActive, so one answerer at a time can be served,
 * and it runs only while the thread dispatches messages.
 */
#include "dialogs.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// The pointer leads into controls, so it holds only until that vector changes. Where ids repeat,
// the first control in enumeration order wins.
const SeenControl* SeenDialog::Control(int nId) const
{
    for (const SeenControl& control : controls)
        if (control.nId == nId)
            return &control;
    return nullptr;
}

std::string SeenDialog::Text(int nId) const
{
    const SeenControl* pControl = Control(nId);
    return pControl ? pControl->sText : std::string("<none>");
}

int SeenDialog::Button_Count() const
{
    int n = 0;
    // Group boxes, check boxes and radio buttons are of class Button too, so visible ones count.
    for (const SeenControl& control : controls)
        if (control.bVisible && lstrcmpiA(control.sClass.c_str(), "Button") == 0)
            ++n;
    return n;
}

bool Is_Dialog(HWND hWnd)
{
    char szClass[64];
    return GetClassNameA(hWnd, szClass, sizeof(szClass)) > 0 && strcmp(szClass, "#32770") == 0;
}

namespace {

std::string Window_Text(HWND hWnd)
{
    // WM_GETTEXT works across processes, GetWindowTextA does not for controls.
    char szText[2048];
    // Starts empty so that a timed-out or failed request gives an empty text. A hung window is
    // given up instead of blocking the test, after two seconds at the latest.
    szText[0] = '\0';
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(szText), reinterpret_cast<LPARAM>(szText),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    szText[sizeof(szText) - 1] = '\0';
    return szText;
}

BOOL CALLBACK Add_Control(HWND hChild, LPARAM lParam)
{
    SeenDialog* pDialog = reinterpret_cast<SeenDialog*>(lParam);
    // EnumChildWindows also reports the children of controls; only the dialog's direct children
    // are recorded. TRUE keeps the enumeration going.
    if (GetParent(hChild) != pDialog->hWnd)
        return TRUE;
    SeenControl control;
    // A message box's text is control 65535 (0xFFFF); keep the id as it is.
    control.nId = GetDlgCtrlID(hChild);
    char szClass[64];
    GetClassNameA(hChild, szClass, sizeof(szClass));
    control.sClass = szClass;
    control.sText = Window_Text(hChild);
    // The control's own style bit. IsWindowVisible would also be false for every control of a
    // dialog that is itself hidden.
    control.bVisible = (GetWindowLongA(hChild, GWL_STYLE) & WS_VISIBLE) != 0;
    GetWindowRect(hChild, &control.rcWindow);
    pDialog->controls.push_back(control);
    return TRUE;
}

std::string Rect_Text(const RECT& rc)
{
    char sz[64];
    snprintf(sz, sizeof(sz), "%ld,%ld,%ld,%ld", rc.left, rc.top, rc.right, rc.bottom);
    return sz;
}

void Post_Key(HWND hDialog, UINT vk)
{
    // The key goes where the user's keystroke would: the focused control.
    HWND hTarget = hDialog;
    GUITHREADINFO info;
    memset(&info, 0, sizeof(info));
    // GetGUIThreadInfo fails unless cbSize is set. When it fails or the thread has no focused
    // window, the dialog itself takes the key.
    info.cbSize = sizeof(info);
    DWORD dwThread = GetWindowThreadProcessId(hDialog, nullptr);
    if (GetGUIThreadInfo(dwThread, &info) && info.hwndFocus)
        hTarget = info.hwndFocus;
    // Posted, not sent, so that the dialog's message loop retrieves the key and can turn Escape or
    // Enter into a command. The last argument is a repeat count of one; on the key-up the two top
    // bits mark a key that was down and is now released.
    PostMessageA(hTarget, WM_KEYDOWN, vk, 1);
    PostMessageA(hTarget, WM_KEYUP, vk, 0xC0000001);
}

} // namespace

// A snapshot that leaves sProcess empty, which Transcript_Of prints as a question mark. rcWindow
// is in screen coordinates, while rcClient starts at 0,0.
SeenDialog Describe_Dialog(HWND hWnd)
{
    SeenDialog dialog;
    dialog.hWnd = hWnd;
    dialog.bAgain = false;
    dialog.dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dialog.dwProcessId);
    dialog.sCaption = Window_Text(hWnd);
    GetWindowRect(hWnd, &dialog.rcWindow);
    GetClientRect(hWnd, &dialog.rcClient);
    EnumChildWindows(hWnd, Add_Control, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

std::string Transcript_Of(const SeenDialog& dialog)
{
    char szHead[64];
    snprintf(szHead, sizeof(szHead), "dialog pid=%lu", dialog.dwProcessId);
    std::string s = std::string(szHead) + " process=\"" + Escape_Text(dialog.sProcess.empty() ? "?" : dialog.sProcess)
                  + "\" again=" + (dialog.bAgain ? "1" : "0") + " caption=\"" + Escape_Text(dialog.sCaption)
                  + "\" window=" + Rect_Text(dialog.rcWindow) + " client=" + Rect_Text(dialog.rcClient) + "\n";
    for (const SeenControl& control : dialog.controls)
    {
        char szId[32];
        snprintf(szId, sizeof(szId), "%d", control.nId);
        s += std::string("  control id=") + szId + " class=" + control.sClass
           + " visible=" + (control.bVisible ? "1" : "0") + " rect=" + Rect_Text(control.rcWindow)
           + " text=\"" + Escape_Text(control.sText) + "\"\n";
    }
    return s;
}

std::string Escape_Text(const std::string& sText)
{
    std::string s;
    // Read as unsigned, so that bytes from 0x80 up do not turn negative and pass the test for
    // control bytes; they are copied unchanged. Byte 0x01 becomes \x01.
    for (unsigned char c : sText)
    {
        switch (c)
        {
        case '\\': s += "\\\\"; break;
        case '"': s += "\\\""; break;
        case '\r': s += "\\r"; break;
        case '\n': s += "\\n"; break;
        case '\t': s += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F)
            {
                char sz[8];
                snprintf(sz, sizeof(sz), "\\x%02X", c);
                s += sz;
            }
            else
                s += static_cast<char>(c);
        }
    }
    return s;
}

std::string Unescape_Text(const std::string& sText)
{
    std::string s;
    for (size_t i = 0; i < sText.size(); ++i)
    {
        char c = sText[i];
        // A backslash that ends the text has nothing to escape and is kept.
        if (c != '\\' || i + 1 == sText.size())
        {
            s += c;
            continue;
        }
        char e = sText[++i];
        switch (e)
        {
        case 'r': s += '\r'; break;
        case 'n': s += '\n'; break;
        case 't': s += '\t'; break;
        case 'x':
            // Both hex digits must be present. In \x1F, i stands on the x, the two digits give
            // byte 31, and i moves on to the F for the loop to step past. Otherwise the x stands
            // for itself.
            if (i + 2 < sText.size() && isxdigit(static_cast<unsigned char>(sText[i + 1]))
                && isxdigit(static_cast<unsigned char>(sText[i + 2])))
            {
                s += static_cast<char>(strtol(sText.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            }
            else
                s += 'x';
            break;
        default: s += e; break;
        }
    }
    return s;
}

// Returns without waiting for the dialog to react, so true does not mean that it has closed. Look
// depends on this: it runs inside the dialog's own modal loop, which must get control back before
// it can handle the message.
bool Give_Answer(HWND hWnd, const Answer& answer)
{
    switch (answer.kind)
    {
    case Answer::PRESS:
    {
        HWND hButton = GetDlgItem(hWnd, answer.nId);
        if (!hButton)
            return false;
        // What a click does: the button tells its dialog.
        PostMessageA(hButton, BM_CLICK, 0, 0);
        return true;
    }
    case Answer::ESCAPE:
        Post_Key(hWnd, VK_ESCAPE);
        return true;
    case Answer::ENTER:
        Post_Key(hWnd, VK_RETURN);
        return true;
    case Answer::CLOSE:
        PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case Answer::LEAVE:
        return true;
    case Answer::NEXT_OR_OK:
    {
        // A hidden button 100 counts as absent. The call below goes one level deep, since both
        // choices are of kind PRESS.
        HWND hNext = GetDlgItem(hWnd, 100);
        return Give_Answer(hWnd, hNext && IsWindowVisible(hNext) ? Answer::Press(100) : Answer::Ok());
    }
    }
    return false;
}

// *pAnswer is left as it was when the text is not recognised.
bool Parse_Answer(const std::string& sText, Answer* pAnswer)
{
    int nId;
    if (sscanf(sText.c_str(), "press %d", &nId) == 1)
        *pAnswer = Answer::Press(nId);
    else if (sText == "ok")
        *pAnswer = Answer::Ok();
    else if (sText == "escape")
        *pAnswer = Answer::Escape();
    else if (sText == "enter")
        *pAnswer = Answer::Enter();
    else if (sText == "close")
        *pAnswer = Answer::Close();
    else if (sText == "leave")
        *pAnswer = Answer::Leave();
    else if (sText == "next-or-ok")
        *pAnswer = Answer::Next_Or_Ok();
    else
        return false;
    return true;
}

DialogAnswerer* DialogAnswerer::pActive = nullptr;

DialogAnswerer::DialogAnswerer(std::vector<Answer> answersIn)
    : answers(std::move(answersIn)), nNext(0)
{
    pActive = this;
    // With no window the id passed in is ignored; the returned one is what KillTimer needs.
    nTimer = SetTimer(nullptr, 0, 30, On_Timer);
}

DialogAnswerer::~DialogAnswerer()
{
    KillTimer(nullptr, nTimer);
    // KillTimer does not remove WM_TIMER messages already in the queue; with pActive null,
    // On_Timer ignores them.
    pActive = nullptr;
}

void CALLBACK DialogAnswerer::On_Timer(HWND, UINT, UINT_PTR, DWORD)
{
    if (pActive)
        pActive->Look();
}

namespace {

BOOL CALLBACK Collect_Dialog(HWND hWnd, LPARAM lParam)
{
    if (Is_Dialog(hWnd) && IsWindowVisible(hWnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

} // namespace

void DialogAnswerer::Look()
{
    std::vector<HWND> open;
    EnumThreadWindows(GetCurrentThreadId(), Collect_Dialog, reinterpret_cast<LPARAM>(&open));
    DWORD dwNow = GetTickCount();
    for (HWND hWnd : open)
    {
        auto it = std::find_if(pending.begin(), pending.end(),
                               [hWnd](const Pending& p) { return p.hWnd == hWnd; });
        bool bAgain = it != pending.end();
        // A dialog answered at tick 1000 is passed over until tick 1400. The unsigned subtraction
        // stays right when GetTickCount wraps to zero.
        if (bAgain && dwNow - it->dwAnswered < 400)
            continue;
        SeenDialog dialog = Describe_Dialog(hWnd);
        dialog.bAgain = bAgain;
        seen.push_back(dialog);
        if (bAgain)
            it->dwAnswered = dwNow;
        else
            pending.push_back(Pending{ hWnd, dwNow });
        // nNext goes on counting past the end of the script: with two answers, the third
        // description and those after it get the close box.
        Give_Answer(hWnd, nNext < answers.size() ? answers[nNext] : Answer::Close());
        ++nNext;
    }
}
