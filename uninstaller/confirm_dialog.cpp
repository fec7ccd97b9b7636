#include "confirm_dialog.h"

#include "msgbox.h"
#include "program.h"
#include "resource_ids.h"
#include "text.h"

#include <algorithm>

const char ConfirmDialogName[] = "ConfirmDialog";

namespace {

// What one role puts into the template's texts (0 leaves a control empty),
// which commands end it, and what closing it gives.
struct DialogRole
{
    UINT idsFirst;          // a format whose every %s takes the component's name
    UINT idsSecond;
    UINT idsClosing;
    bool bEveryCommandEnds; // else only Next and Cancel end it (Escape does nothing)
    INT_PTR nCloseResult;   // the result of the close box, the system menu or Alt+F4
    RECT* prcKept;          // the client rectangle of the open dialog, measured
                            // after it was moved; each role keeps its own
};

RECT rcConfirmClient;
RECT rcUsageWarningClient;

// The confirmation that Ask_Confirmation shows without a modal loop of the
// system's, and its answer (0 until it has one).
HWND hAsked;
INT_PTR nAskedResult;

const DialogRole ConfirmRole = { IDS_CONFIRM_INTRO, IDS_CONFIRM_SAVE, IDS_CONFIRM_CLOSING,
                                 false, SC_CLOSE, &rcConfirmClient };
const DialogRole UsageWarningRole = { IDS_USAGE_WARNING, 0, 0, true, IDC_CANCEL, &rcUsageWarningClient };

void Set_Item_Text(HWND hDialog, int nId, UINT idText)
{
    char szText[TEXT_SIZE];
    Load_Text(AppInstance, idText, szText);
    SetDlgItemTextA(hDialog, nId, szText);
}

void Set_First_Paragraph(HWND hDialog, UINT idFormat)
{
    char szFormat[TEXT_SIZE];
    char szName[TEXT_SIZE];
    char szText[TEXT_SIZE];
    Load_Text(AppInstance, idFormat, szFormat);
    Load_Text(AppInstance, IDS_COMPONENT_NAME, szName);
    // The formats are our own string resources, with one or two %s; the
    // name is passed for both, an unused argument is ignored.
    Format_Text(szText, sizeof(szText), szFormat, szName, szName);
    SetDlgItemTextA(hDialog, IDC_PARAGRAPH1, szText);
}

// A paragraph whose text needs more lines than its control holds takes the
// room of the empty controls right below it, which are hidden so that they
// do not paint over it. The template gives the warning's long first
// paragraph fewer lines than it needs with most fonts.
void Fit_Paragraph(HWND hDialog, int nId, const int* pBelow, int nBelow)
{
    HWND hText = GetDlgItem(hDialog, nId);
    char szText[TEXT_SIZE];
    if (!hText || GetWindowTextA(hText, szText, sizeof(szText)) == 0)
        return;
    RECT rcText;
    GetWindowRect(hText, &rcText);
    MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&rcText), 2);
    RECT rcNeed = { 0, 0, rcText.right - rcText.left, 0 };
    HDC hDC = GetDC(hText);
    HGDIOBJ hOldFont = SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessageA(hText, WM_GETFONT, 0, 0)));
    DrawTextA(hDC, szText, -1, &rcNeed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    SelectObject(hDC, hOldFont);
    ReleaseDC(hText, hDC);

    int nBottom = rcText.bottom;
    for (int i = 0; i < nBelow && rcText.top + rcNeed.bottom > nBottom; ++i)
    {
        HWND hBelow = GetDlgItem(hDialog, pBelow[i]);
        if (!hBelow || GetWindowTextLengthA(hBelow) != 0)
            break;
        RECT rcBelow;
        GetWindowRect(hBelow, &rcBelow);
        MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&rcBelow), 2);
        ShowWindow(hBelow, SW_HIDE);
        nBottom = rcBelow.bottom;
    }
    if (nBottom != rcText.bottom)
        SetWindowPos(hText, nullptr, 0, 0, rcText.right - rcText.left, nBottom - rcText.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Fit_Paragraphs(HWND hDialog)
{
    static const int below1[] = { IDC_PARAGRAPH2, IDC_PARAGRAPH3 };
    static const int below2[] = { IDC_PARAGRAPH3 };
    Fit_Paragraph(hDialog, IDC_PARAGRAPH1, below1, 2);
    Fit_Paragraph(hDialog, IDC_PARAGRAPH2, below2, 1);
}

// The bitmap scaled to nWidth x nHeight, or none.
HBITMAP Scaled_Bitmap(HBITMAP hBitmap, const BITMAP& bm, int nWidth, int nHeight)
{
    HDC hScreen = GetDC(nullptr);
    HDC hFrom = CreateCompatibleDC(hScreen);
    HDC hTo = CreateCompatibleDC(hScreen);
    HBITMAP hScaled = CreateCompatibleBitmap(hScreen, nWidth, nHeight);
    if (hFrom && hTo && hScaled)
    {
        HGDIOBJ hOldFrom = SelectObject(hFrom, hBitmap);
        HGDIOBJ hOldTo = SelectObject(hTo, hScaled);
        // HALFTONE averages the pixels it drops; Windows 95 and 98 lack it.
        if (!SetStretchBltMode(hTo, HALFTONE))
            SetStretchBltMode(hTo, COLORONCOLOR);
        SetBrushOrgEx(hTo, 0, 0, nullptr);
        BOOL bDrawn = StretchBlt(hTo, 0, 0, nWidth, nHeight, hFrom, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        SelectObject(hTo, hOldTo);
        SelectObject(hFrom, hOldFrom);
        if (!bDrawn)
        {
            DeleteObject(hScaled);
            hScaled = nullptr;
        }
    }
    else if (hScaled)
    {
        DeleteObject(hScaled);
        hScaled = nullptr;
    }
    if (hTo)
        DeleteDC(hTo);
    if (hFrom)
        DeleteDC(hFrom);
    ReleaseDC(nullptr, hScreen);
    return hScaled;
}

// The renderings of the picture, smallest first: the one the template names,
// and the same drawn at 1.5 and 2 times its size.
const char* const PictureNames[] = { "Insert", "Insert150", "Insert200" };

// The size of the picture in its proportions (nWidth x nHeight) that fills
// a frame of nFrameWidth x nFrameHeight.
SIZE Filling_Size(int nWidth, int nHeight, int nFrameWidth, int nFrameHeight)
{
    SIZE size = { nFrameWidth, MulDiv(nHeight, nFrameWidth, nWidth) };
    if (size.cy > nFrameHeight)
    {
        size.cy = nFrameHeight;
        size.cx = MulDiv(nWidth, nFrameHeight, nHeight);
    }
    size.cx = std::max<LONG>(size.cx, 1);
    size.cy = std::max<LONG>(size.cy, 1);
    return size;
}

// The picture control takes its bitmap's size in pixels, while the controls
// around it are placed in dialog units, which grow and shrink with the
// dialog's font and the display's scale. The picture fills its frame in the
// template, in proportion: the bitmap the template loads where the frame
// holds it exactly, else the smallest rendering that is not smaller than
// the frame (the largest where none is), scaled to it. So it is never
// enlarged unless the display is larger than twice the smallest scale.
void Fit_Picture(HWND hDialog)
{
    HWND hPicture = GetDlgItem(hDialog, IDC_PICTURE);
    HBITMAP hBitmap = hPicture ? reinterpret_cast<HBITMAP>(SendMessageA(hPicture, STM_GETIMAGE, IMAGE_BITMAP, 0))
                               : nullptr;
    BITMAP bm;
    if (!hBitmap || GetObjectA(hBitmap, sizeof(bm), &bm) != sizeof(bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    RECT rcFrame = { PICTURE_LEFT, PICTURE_TOP, PICTURE_LEFT + PICTURE_WIDTH, PICTURE_TOP + PICTURE_HEIGHT };
    MapDialogRect(hDialog, &rcFrame);
    int nFrameWidth = rcFrame.right - rcFrame.left;
    int nFrameHeight = rcFrame.bottom - rcFrame.top;
    if (nFrameWidth <= 0 || nFrameHeight <= 0)
        return;
    SIZE size = Filling_Size(bm.bmWidth, bm.bmHeight, nFrameWidth, nFrameHeight);
    if (size.cx == bm.bmWidth && size.cy == bm.bmHeight)
        return;

    HBITMAP hSource = nullptr;
    BITMAP bmSource = bm;
    for (size_t i = 1; i < sizeof(PictureNames) / sizeof(PictureNames[0])
         && (bmSource.bmWidth < size.cx || bmSource.bmHeight < size.cy); ++i)
    {
        HBITMAP hLarger = static_cast<HBITMAP>(LoadImageA(AppInstance, PictureNames[i], IMAGE_BITMAP, 0, 0, 0));
        BITMAP bmLarger;
        if (!hLarger || GetObjectA(hLarger, sizeof(bmLarger), &bmLarger) != sizeof(bmLarger))
        {
            if (hLarger)
                DeleteObject(hLarger);
            break;
        }
        if (hSource)
            DeleteObject(hSource);
        hSource = hLarger;
        bmSource = bmLarger;
    }
    HBITMAP hScaled = Scaled_Bitmap(hSource ? hSource : hBitmap, bmSource, size.cx, size.cy);
    if (hSource)
        DeleteObject(hSource);
    if (!hScaled)
        return;
    // The control resizes itself to the new bitmap and hands back the one it
    // loaded from the template, which is ours to delete now.
    HGDIOBJ hOld = reinterpret_cast<HGDIOBJ>(
        SendMessageA(hPicture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hScaled)));
    if (hOld && hOld != hScaled)
        DeleteObject(hOld);
}

// The static control does not delete its bitmap when it goes.
void Release_Picture(HWND hDialog)
{
    HWND hPicture = GetDlgItem(hDialog, IDC_PICTURE);
    if (!hPicture)
        return;
    HGDIOBJ hBitmap = reinterpret_cast<HGDIOBJ>(SendMessageA(hPicture, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (hBitmap)
        DeleteObject(hBitmap);
}

void Centre_Dialog(HWND hDialog, RECT* prcKept)
{
    RECT rcDesktop;
    RECT rcClient;
    GetClientRect(GetDesktopWindow(), &rcDesktop);
    GetClientRect(hDialog, &rcClient);
    RECT rcNew = Centred_Dialog_Rect(rcDesktop, rcClient, GetSystemMetrics(SM_CYCAPTION));
    MoveWindow(hDialog, rcNew.left, rcNew.top, rcNew.right - rcNew.left,
               rcNew.bottom - rcNew.top, TRUE);
    GetClientRect(hDialog, prcKept);
}

void Init_Dialog(HWND hDialog, const DialogRole& role)
{
    SendMessageA(hDialog, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconA(AppInstance, Program.szIcon)));

    char szCaption[TEXT_SIZE];
    Load_Text(AppInstance, IDS_UNINST_CAPTION, szCaption);
    SetWindowTextA(hDialog, szCaption);
    Set_Item_Text(hDialog, IDC_NEXT, IDS_NEXT);
    Set_Item_Text(hDialog, IDC_CANCEL, IDS_CANCEL);

    Set_First_Paragraph(hDialog, role.idsFirst);
    if (role.idsSecond != 0)
        Set_Item_Text(hDialog, IDC_PARAGRAPH2, role.idsSecond);
    if (role.idsClosing != 0)
        Set_Item_Text(hDialog, IDC_CLOSING, role.idsClosing);

    ShowWindow(GetDlgItem(hDialog, IDC_CHECK1), SW_HIDE);
    ShowWindow(GetDlgItem(hDialog, IDC_CHECK2), SW_HIDE);
    Fit_Paragraphs(hDialog);
    Fit_Picture(hDialog);

    Centre_Dialog(hDialog, role.prcKept);
    // The user just started the uninstall, so its dialog comes to the front
    // (where the launcher, then the foreground program, let it).
    SetForegroundWindow(hDialog);
}

// The first answer ends the question; the dialog asked by Ask_Confirmation
// stays open for whoever asked, and takes no further answer.
void End_Dialog(HWND hDialog, INT_PTR nResult, RECT* prcKept)
{
    if (hDialog == hAsked)
    {
        if (nAskedResult == 0)
            nAskedResult = nResult;
        return;
    }
    SetRectEmpty(prcKept);
    EndDialog(hDialog, nResult);
}

// The low four bits of a system command's wParam belong to the system.
bool Is_Close_Command(WPARAM wParam)
{
    return (wParam & 0xFFF0) == SC_CLOSE;
}

// Both procedures answer 0 to every message but WM_INITDIALOG, so that the
// default dialog processing always follows.
INT_PTR Role_Dialog_Proc(const DialogRole& role, HWND hDialog, UINT nMessage, WPARAM wParam)
{
    switch (nMessage)
    {
    case WM_INITDIALOG:
        Init_Dialog(hDialog, role);
        return TRUE;
    case WM_COMMAND:
    {
        int nId = LOWORD(wParam);
        if (role.bEveryCommandEnds || nId == IDC_NEXT || nId == IDC_CANCEL)
            End_Dialog(hDialog, nId, role.prcKept);
        break;
    }
    case WM_SYSCOMMAND:
        if (Is_Close_Command(wParam))
            End_Dialog(hDialog, role.nCloseResult, role.prcKept);
        break;
    case WM_DESTROY:
        Release_Picture(hDialog);
        if (hDialog == hAsked)
        {
            hAsked = nullptr;
            SetRectEmpty(role.prcKept);
        }
        break;
    case WM_SETFOCUS:
    case WM_LBUTTONDBLCLK:
        InvalidateRect(hDialog, role.prcKept, TRUE);
        break;
    }
    return 0;
}

} // namespace

RECT Centred_Dialog_Rect(const RECT& rcDesktop, const RECT& rcClient, int nCaption)
{
    // The new outer size is the old client size plus one caption; the frame
    // is not counted. Integer division truncates toward zero, also for a
    // dialog larger than the desktop.
    int nWidth = rcClient.right - rcClient.left;
    int nHeight = rcClient.bottom - rcClient.top + nCaption;
    int nLeft = (rcDesktop.right - rcDesktop.left - nWidth) / 2;
    int nTop = (rcDesktop.bottom - rcDesktop.top - nHeight) / 2;
    RECT rcNew = { nLeft, nTop, nLeft + nWidth, nTop + nHeight };
    return rcNew;
}

INT_PTR CALLBACK Confirm_Dialog_Proc(HWND hDialog, UINT nMessage, WPARAM wParam, LPARAM)
{
    return Role_Dialog_Proc(ConfirmRole, hDialog, nMessage, wParam);
}

bool Handle_Dialog_Message(HWND hDialog, MSG* pMsg)
{
    if (pMsg->message == WM_QUIT)
    {
        // Not ours to take: the main message loop ends on it.
        PostQuitMessage(static_cast<int>(pMsg->wParam));
        return false;
    }
    if (!IsDialogMessageA(hDialog, pMsg))
    {
        TranslateMessage(pMsg);
        DispatchMessageA(pMsg);
    }
    return true;
}

HWND Ask_Confirmation(HWND hOwner)
{
    nAskedResult = 0;
    hAsked = CreateDialogParamA(AppInstance, ConfirmDialogName, hOwner, Confirm_Dialog_Proc, 0);
    HWND hDialog = hAsked;
    if (!hDialog)
        return nullptr;
    MSG msg;
    while (nAskedResult == 0 && hAsked)
        if (GetMessageA(&msg, nullptr, 0, 0) == -1 || !Handle_Dialog_Message(hDialog, &msg))
            break;
    if (nAskedResult == IDC_NEXT)
        return hDialog;
    if (hAsked)
        DestroyWindow(hDialog);
    return nullptr;
}

INT_PTR CALLBACK Usage_Warning_Dialog_Proc(HWND hDialog, UINT nMessage, WPARAM wParam, LPARAM)
{
    return Role_Dialog_Proc(UsageWarningRole, hDialog, nMessage, wParam);
}
