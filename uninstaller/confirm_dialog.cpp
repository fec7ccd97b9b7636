#include "confirm_dialog.h"

#include "msgbox.h"
#include "program.h"
#include "resource_ids.h"
#include "text.h"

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

    Centre_Dialog(hDialog, role.prcKept);
}

void End_Dialog(HWND hDialog, INT_PTR nResult, RECT* prcKept)
{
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

INT_PTR CALLBACK Usage_Warning_Dialog_Proc(HWND hDialog, UINT nMessage, WPARAM wParam, LPARAM)
{
    return Role_Dialog_Proc(UsageWarningRole, hDialog, nMessage, wParam);
}
