// The hidden top-level window inside whose creation each program does its
// whole work, and the message loop that collects the quit message after it.
#ifndef SWEEPNET_MAINWINDOW_H
#define SWEEPNET_MAINWINDOW_H

#include <windows.h>

class MainWindow
{
public:
    // Creates the window; returns only after the program's work, which runs
    // inside WM_CREATE, is done. A failed creation ends the process (code 0).
    explicit MainWindow(HINSTANCE hInstance);

    // The frame both programs share: WM_CREATE sends StartMessage (program.h)
    // to the window, passing on its wParam and lParam, and answers 0;
    // StartMessage runs Run_Work and answers 0; WM_DESTROY posts the quit
    // message (code 0) and answers 0; every other message takes
    // DefWindowProcA. Called only through Main_Window_Proc.
    LRESULT Window_Proc(HWND hWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);

    HWND hWnd;
};

// Set once, at WM_CREATE, from the window's creation parameter.
extern MainWindow* MainWindowPtr;

// The class name and title; a second instance looks for a window of this class.
extern char AppName[100];

// Registers the window class; a failure ends the process (code 0).
void Setup_Window_Class(HINSTANCE hInstance);

// The class's window procedure: hands every message to MainWindowPtr's
// Window_Proc once WM_CREATE has bound it; before that, to DefWindowProcA.
LRESULT CALLBACK Main_Window_Proc(HWND hWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);

// Returns the code carried by the quit message.
int Run_Message_Loop();

#endif
