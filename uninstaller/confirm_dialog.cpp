#include "confirm_dialog.h"
// TODO(stub)
const char ConfirmDialogName[] = "ConfirmDialog";
INT_PTR CALLBACK Confirm_Dialog_Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR CALLBACK Usage_Warning_Dialog_Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }
RECT Centred_Dialog_Rect(const RECT&, const RECT&, int) { RECT r = {}; return r; }
