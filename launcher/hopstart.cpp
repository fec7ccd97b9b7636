// TODO(stub): the launcher's entry point.
#include <windows.h>
#include "mainwindow.h"
LRESULT MainWindow::Window_Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
