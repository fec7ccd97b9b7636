// The dialog ConfirmDialog in its two roles: the usage warning and the main
// confirmation before anything is removed.
#ifndef SWEEPNET_CONFIRM_DIALOG_H
#define SWEEPNET_CONFIRM_DIALOG_H

#include <windows.h>

extern const char ConfirmDialogName[];   // "ConfirmDialog"

// The main confirmation: its three paragraphs, Next and Cancel, centred.
// The dialog ends with IDC_NEXT or IDC_CANCEL when that button is pressed,
// and with SC_CLOSE from the close box, the system menu or Alt+F4; other
// commands leave it open.
INT_PTR CALLBACK Confirm_Dialog_Proc(HWND hDialog, UINT nMessage, WPARAM wParam, LPARAM lParam);

// The main confirmation, shown by the uninstaller until it is answered, as
// DialogBoxParamA would show it but that it is not destroyed by the answer
// Next: the dialog is then given back, still open, for the display of the
// removal's progress (progress.h), whose to destroy. On every other answer,
// or when it cannot be shown, it is gone and the result is null.
HWND Ask_Confirmation(HWND hOwner);

// One message taken from the queue while the modeless hDialog is open: the
// dialog's keys go to it, the rest is dispatched. False for WM_QUIT, which
// is posted again for the main message loop to end on.
bool Handle_Dialog_Message(HWND hDialog, MSG* pMsg);

// The usage warning: one paragraph, Next and Cancel, centred. Every command
// ends the dialog with its id; the close box ends it with IDC_CANCEL.
INT_PTR CALLBACK Usage_Warning_Dialog_Proc(HWND hDialog, UINT nMessage, WPARAM wParam, LPARAM lParam);

// Where the centring rule moves a dialog whose client area is rcClient, on
// a desktop whose client area is rcDesktop, with captions of nCaption pixels.
RECT Centred_Dialog_Rect(const RECT& rcDesktop, const RECT& rcClient, int nCaption);

#endif
