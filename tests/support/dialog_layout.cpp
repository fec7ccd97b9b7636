/*
 * Measures the ConfirmDialog template and checks a seen dialog against it. The TemplateLayout
 * constructor creates the dialog hidden, copies out its control rectangles, picture frame and
 * font, and destroys it, so that later calls work from the copies alone. Layout_Faults needs a
 * layout that was made; it moves the template's client coordinates to the screen, where the seen
 * controls are, and collects one text per fault. Which paragraphs may be hidden comes from
 * Taken_Controls, which measures text with Text_Height.
 */
#include "dialog_layout.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "resource_ids.h"

namespace {

// The separator's id -1 reads as 65535.
const int IdSeparator = 0xFFFF;
const int Paragraphs[] = { IDC_PARAGRAPH1, IDC_PARAGRAPH2, IDC_PARAGRAPH3, IDC_CLOSING };

// TRUE for WM_INITDIALOG lets the dialog manager set the focus itself; zero for other messages
// leaves them to its default handling.
INT_PTR CALLBACK Plain_Dialog_Proc(HWND, UINT nMessage, WPARAM, LPARAM)
{
    return nMessage == WM_INITDIALOG;
}

std::string Str(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + " " + std::to_string(rc.right - rc.left) + "x"
         + std::to_string(rc.bottom - rc.top);
}

RECT Moved(RECT rc, const POINT& pt)
{
    OffsetRect(&rc, pt.x, pt.y);
    return rc;
}

// Rectangles that only share an edge do not overlap, as their intersection is empty: 0 to 10 and
// 10 to 20 pass.
bool Overlap(const RECT& a, const RECT& b)
{
    RECT rc;
    return IntersectRect(&rc, &a, &b) != 0;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

} // namespace

TemplateLayout::TemplateLayout()
{
    HMODULE hModule = GetModuleHandleA(nullptr);
    HRSRC hInfo = FindResourceA(hModule, "ConfirmDialog", MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    HGLOBAL hData = hInfo ? LoadResource(hModule, hInfo) : nullptr;
    const char* pData = hData ? static_cast<const char*>(LockResource(hData)) : nullptr;
    // Returning early here or below leaves bMade false, which Layout_Faults reports as its only
    // fault.
    if (!pData)
        return;
    // A copy without WS_VISIBLE: nothing shows while it is measured.
    std::string sTemplate(pData, SizeofResource(hModule, hInfo));
    DLGTEMPLATE header;
    memcpy(&header, sTemplate.data(), sizeof(header));
    header.style &= ~WS_VISIBLE;
    memcpy(&sTemplate[0], &header, sizeof(header));
    HWND hDialog = CreateDialogIndirectParamA(hModule, reinterpret_cast<const DLGTEMPLATE*>(sTemplate.data()),
                                              nullptr, Plain_Dialog_Proc, 0);
    if (!hDialog)
        return;
    for (int nId : { IDC_NEXT, IDC_CANCEL, IDC_PARAGRAPH1, IDC_PARAGRAPH2, IDC_PARAGRAPH3, IDC_CLOSING, IDC_CHECK1,
                     IDC_CHECK2, IDC_PICTURE, IdSeparator })
    {
        RECT rc = {};
        // The separator is looked up as -1 but stored under 65535, the id that seen controls
        // carry.
        HWND hControl = GetDlgItem(hDialog, nId == IdSeparator ? -1 : nId);
        if (hControl)
        {
            GetWindowRect(hControl, &rc);
            // The rectangle is passed as two points, turning both corners from screen to client
            // coordinates.
            MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&rc), 2);
        }
        // A control the template lacks is stored as an empty rectangle, the same answer Control
        // gives for an unknown id.
        controls[nId] = rc;
    }
    rcFrame = RECT{ PICTURE_LEFT, PICTURE_TOP, PICTURE_LEFT + PICTURE_WIDTH, PICTURE_TOP + PICTURE_HEIGHT };
    // Turns dialog units into pixels by the dialog's own font, so it must run while the dialog
    // still exists.
    MapDialogRect(hDialog, &rcFrame);
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(hDialog, WM_GETFONT, 0, 0));
    // Keeps the font's description, not its handle, since the dialog's font goes with the dialog;
    // Text_Height makes a new font from it each time.
    bMade = hFont && GetObjectA(hFont, sizeof(lfFont), &lfFont) != 0;
    DestroyWindow(hDialog);
}

RECT TemplateLayout::Control(int nId) const
{
    auto it = controls.find(nId);
    return it == controls.end() ? RECT{} : it->second;
}

int TemplateLayout::Text_Height(const std::string& sText, int nWidth) const
{
    HFONT hFont = CreateFontIndirectA(&lfFont);
    HDC hDC = GetDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hFont);
    RECT rc = { 0, 0, nWidth, 0 };
    // DT_CALCRECT draws nothing and only stretches the rectangle to the wrapped text.
    DrawTextA(hDC, sText.c_str(), -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    // The font must be out of the device context before it is deleted.
    SelectObject(hDC, hOld);
    ReleaseDC(nullptr, hDC);
    DeleteObject(hFont);
    return rc.bottom - rc.top;
}

std::set<int> TemplateLayout::Taken_Controls(const std::map<int, std::string>& texts) const
{
    // A paragraph and those below it, in the order in which it takes their room.
    struct Chain
    {
        int nId;
        std::vector<int> below;
    };
    static const Chain chains[] = { { IDC_PARAGRAPH1, { IDC_PARAGRAPH2, IDC_PARAGRAPH3 } },
                                    { IDC_PARAGRAPH2, { IDC_PARAGRAPH3 } } };
    auto text = [&](int nId) {
        auto it = texts.find(nId);
        return it == texts.end() ? std::string() : it->second;
    };
    std::set<int> taken;
    for (const Chain& chain : chains)
    {
        if (text(chain.nId).empty())
            continue;
        RECT rc = Control(chain.nId);
        int nNeed = Text_Height(text(chain.nId), rc.right - rc.left);
        int nBottom = rc.bottom;
        for (int nBelow : chain.below)
        {
            // Stops once the text fits or the next paragraph has text of its own, so room is never
            // taken from beyond a filled one. With top 10, bottom 40 and a need of 50, the text
            // ends at 60: an empty paragraph down to 70 is taken, and the one after it stays.
            if (rc.top + nNeed <= nBottom || !text(nBelow).empty())
                break;
            taken.insert(nBelow);
            nBottom = Control(nBelow).bottom;
        }
    }
    return taken;
}

RECT Client_On_Screen(const SeenDialog& dialog)
{
    if (dialog.hWnd)
    {
        RECT rc = dialog.rcClient;
        MapWindowPoints(dialog.hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    // From a transcript: below the caption, inside an even frame.
    const RECT& rcWindow = dialog.rcWindow;
    // The client rectangle starts at 0,0, so its right and bottom are its size. A window 306 wide
    // with a client width of 300 has a frame of 3; what height remains above the client area is
    // the caption.
    int nFrame = ((rcWindow.right - rcWindow.left) - dialog.rcClient.right) / 2;
    return RECT{ rcWindow.left + nFrame, rcWindow.bottom - nFrame - dialog.rcClient.bottom, rcWindow.right - nFrame,
                 rcWindow.bottom - nFrame };
}

std::vector<std::string> Layout_Faults(const SeenDialog& dialog, const TemplateLayout& layout)
{
    std::vector<std::string> faults;
    if (!layout.Made())
        return { "the template ConfirmDialog cannot be laid out here" };
    RECT rcClient = Client_On_Screen(dialog);
    POINT ptOrigin = { rcClient.left, rcClient.top };

    std::vector<const SeenControl*> visible;
    for (const SeenControl& control : dialog.controls)
    {
        if (!control.bVisible)
            continue;
        visible.push_back(&control);
        RECT rc = control.rcWindow;
        // The separator runs to the dialog's right edge: the move takes the
        // frame off the client area, so its last pixels go under it.
        if (control.nId == IdSeparator)
            rc.right = std::min(rc.right, rcClient.right);
        if (!Inside(rc, rcClient))
            faults.push_back("control " + std::to_string(control.nId) + " " + Str(control.rcWindow)
                             + " leaves the client area " + Str(rcClient));
    }
    // Starting at i + 1 compares each pair once; hidden controls may lie under others.
    for (size_t i = 0; i < visible.size(); ++i)
        for (size_t j = i + 1; j < visible.size(); ++j)
            if (Overlap(visible[i]->rcWindow, visible[j]->rcWindow))
                faults.push_back("controls " + std::to_string(visible[i]->nId) + " " + Str(visible[i]->rcWindow)
                                 + " and " + std::to_string(visible[j]->nId) + " " + Str(visible[j]->rcWindow)
                                 + " overlap");

    // The picture: in its frame, in the bitmap's proportions, filling the
    // frame's width or height (each within a pixel); at the bitmap's own size
    // where that fills it.
    const SeenControl* pPicture = dialog.Control(IDC_PICTURE);
    if (!pPicture || !pPicture->bVisible)
        faults.push_back("the picture is not shown");
    else
    {
        RECT rcFrame = Moved(layout.Picture_Frame(), ptOrigin);
        RECT rcBitmap = layout.Control(IDC_PICTURE);
        long nBitmapWidth = rcBitmap.right - rcBitmap.left;
        long nBitmapHeight = rcBitmap.bottom - rcBitmap.top;
        long nWidth = pPicture->rcWindow.right - pPicture->rcWindow.left;
        long nHeight = pPicture->rcWindow.bottom - pPicture->rcWindow.top;
        long nFrameWidth = rcFrame.right - rcFrame.left;
        long nFrameHeight = rcFrame.bottom - rcFrame.top;
        std::string sWhat = "picture " + Str(pPicture->rcWindow) + " (bitmap " + std::to_string(nBitmapWidth) + "x"
                          + std::to_string(nBitmapHeight) + ", frame " + Str(rcFrame) + ")";
        if (!Inside(pPicture->rcWindow, rcFrame))
            faults.push_back(sWhat + " leaves its frame");
        // Cross-multiplied to avoid rounding by division; the longer bitmap side is the tolerance.
        // For a bitmap of 100x200, 51x100 differs by 200 and passes, 52x100 differs by 400 and
        // fails.
        if (labs(nWidth * nBitmapHeight - nHeight * nBitmapWidth) > std::max(nBitmapWidth, nBitmapHeight))
            faults.push_back(sWhat + " is out of the bitmap's proportions");
        // A fault only if both sides fall short by more than a pixel: in a frame of 100x200,
        // 99x120 passes and 98x198 does not.
        if (nWidth < nFrameWidth - 1 && nHeight < nFrameHeight - 1)
            faults.push_back(sWhat + " does not fill its frame");
    }

    // The paragraphs: each shown whole, the empty ones taken exactly when
    // the text above needs their room.
    std::map<int, std::string> texts;
    for (int nId : Paragraphs)
        texts[nId] = dialog.Text(nId);
    std::set<int> taken = layout.Taken_Controls(texts);
    // The progress display: the bar in the closing paragraph's place, which
    // it takes.
    const SeenControl* pBar = dialog.Control(IDC_PROGRESS);
    if (pBar && pBar->bVisible)
    {
        // No chain takes the closing paragraph; only a visible bar does, and the loop below then
        // expects it hidden.
        taken.insert(IDC_CLOSING);
        RECT rcClosing = Moved(layout.Control(IDC_CLOSING), ptOrigin);
        if (!Inside(pBar->rcWindow, rcClosing))
            faults.push_back("the progress bar " + Str(pBar->rcWindow) + " leaves the closing paragraph's place "
                             + Str(rcClosing));
    }
    for (int nId : Paragraphs)
    {
        const SeenControl* pText = dialog.Control(nId);
        if (!pText)
        {
            faults.push_back("no paragraph " + std::to_string(nId));
            continue;
        }
        bool bTaken = taken.count(nId) != 0;
        // Wrong both ways: a taken paragraph must be hidden, and one not taken must be visible
        // even when empty.
        if (pText->bVisible == bTaken)
            faults.push_back("paragraph " + std::to_string(nId) + (bTaken ? " is shown, though" : " is hidden, though not")
                             + " taken by the text above");
        if (!pText->bVisible || pText->sText.empty())
            continue;
        long nWidth = pText->rcWindow.right - pText->rcWindow.left;
        long nHeight = pText->rcWindow.bottom - pText->rcWindow.top;
        // Measured at the width seen on the screen, so a paragraph that took room below must
        // really have grown to hold its text.
        int nNeed = layout.Text_Height(pText->sText, nWidth);
        if (nNeed > nHeight)
            faults.push_back("paragraph " + std::to_string(nId) + " needs " + std::to_string(nNeed) + " pixels, has "
                             + std::to_string(nHeight));
    }
    return faults;
}
