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

    // The program's window procedure; each program supplies the body.
    virtual LRESULT Window_Proc(HWND hWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);

    HWND hWnd;
};

// Set once, at WM_CREATE, from the window's creation parameter.
extern MainWindow* MainWindowPtr;

// The class name and title; a second instance looks for a window of this class.
extern char AppName[100];

// Registers the window class; a failure ends the process (code 0).
void Setup_Window_Class(HINSTANCE hInstance);

LRESULT CALLBACK Main_Window_Proc(HWND hWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);

// Returns the code carried by the quit message.
int Run_Message_Loop();

#endif
