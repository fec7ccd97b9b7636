#include "launch.h"
// TODO(stub)
#include "args.h"
#include "program.h"
char ForwardArgs[FORWARD_COUNT][FORWARD_SIZE];
int ForwardCount = 0;
char LauncherDir[260];
bool Process_Arguments(ArgumentTable*) { return true; }
void Launch_Uninstaller(HWND hWindow, WPARAM wParam, LPARAM lParam) { SendMessageA(hWindow, WM_DESTROY, wParam, lParam); }
