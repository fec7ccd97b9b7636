// onebox: shows one message box and ends when it is answered. The uninstall
// benchmark times how long a program with a window takes to show its first
// dialog under the platform, the floor below any program's start-up.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MessageBoxA(nullptr, "One message box.", "onebox", MB_OK);
    return 0;
}
