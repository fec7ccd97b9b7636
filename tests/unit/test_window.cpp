#include <gtest/gtest.h>
#include "mainwindow.h"
#include "program.h"
const ProgramInfo Program = { nullptr, 0, 0, 0, 0, 0 };
HINSTANCE AppInstance = nullptr;
char AppName[100] = "Frame Test";
bool Process_Arguments(ArgumentTable*) { return true; }
LRESULT MainWindow::Window_Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }
