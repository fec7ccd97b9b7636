; Installer of Kelvarin's shared component "Vodavi Rizidira Zovozoduze", with
; its registration tool Signup, laid out as Hopstart.exe and Sweepnet.exe
; expect to find it when they take it off again. Makers adapt it: their own
; files take the place of the stand-ins in component\ (keep Component_File,
; which also lists each file in Sweepnet.RML).
;
;   makensis -DBIN_DIR=<Hopstart.exe and Sweepnet.exe> -DCOMPONENT_DIR=<files>
;            -DOUTFILE=<Quilan-Setup.exe> Quilan.nsi
;
; Quilan-Setup.exe [/S] [/PRODUCT=Name] [/D=C:\Install Folder]
;   /S         silent: no pages, the default folder unless /D= names another
;   /PRODUCT=  also records the product Name as a user of the component (a
;              subkey of the component's key), as a product's installer does
;   /D=        the install folder; last on the line, without quotes
;
; The component never goes straight into a folder that others use: a
; protected folder (a drive's root, the Windows directory and all below it,
; Program Files and Common Files, the shell's and the user's folders, or one
; above them) or a folder that holds other files and is no earlier install
; of the component gets Kelvarin\Quilan appended, on the directory page and
; with /D= alike; Sweepnet would keep such a folder and all that is not its.
;
; ANSI throughout, so that it runs on Windows 95 and 98 as on NT.

Unicode false
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include FileFunc.nsh
!include WinVer.nsh

!define PRODUCT "Vodavi Rizidira Zovozoduze"
!define MAKER "Kelvarin"
!define VERSION_TEXT "1.3"
!define VERSION_DWORD 0x00010003
!define QUILAN_KEY "SOFTWARE\${MAKER}\Quilan"
!define SIGNUP_KEY "SOFTWARE\${MAKER}\Signup"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall"
; Below the Programs folder of the Start menu.
!define LINK_FOLDER "${MAKER}\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${MAKER}\Quilan"
ShowInstDetails show
; A drive's root is taken, so that it gets the maker's folders appended
; instead of the default folder in its place.
AllowRootDirInstall true

Page directory "" "" Directory_Leave
Page instfiles

Var List            ; Sweepnet.RML, open while the files go in
Var LinkDir
Var UninstallCommand

; Installs FILE (a path relative to the component directory) and lists it.
!macro Component_File FILE
    File "/oname=${FILE}" "${COMPONENT_DIR}\${FILE}"
    FileWrite $List "${FILE}$\r$\n"
!macroend

!macro Program_File FILE
    File "/oname=${FILE}" "${BIN_DIR}\${FILE}"
    FileWrite $List "${FILE}$\r$\n"
!macroend

; The uninstaller looks for the link folder in the Programs folder of all
; users on NT, and in the user's own on 95 and 98.
Function Own_Shell_Context
    ${If} ${IsNT}
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; $R0: a folder, $R8: its 8.3 form or "". On the stack: a protected folder.
; $R9 becomes 1 when $R0 is that folder or lies above it, in either form.
Function Holds_Protected
    Exch $R1
    Push $R2
    ${If} $R1 != ""
        Push $R1
        Call Holds_Text
        GetFullPathName /SHORT $R2 $R1
        ${If} $R8 != ""
        ${AndIf} $R2 != ""
            Push $R0
            StrCpy $R0 $R8
            Push $R2
            Call Holds_Text
            Pop $R0
        ${EndIf}
    ${EndIf}
    Pop $R2
    Pop $R1
FunctionEnd

; $R0: a folder; on the stack: another. $R9 becomes 1 when the other is $R0
; or lies below it (StrCmp ignores case).
Function Holds_Text
    Exch $R1
    Push $R2
    Push $R3
    StrCpy $R2 $R1 "" -1
    ${If} $R2 == "\"
        StrCpy $R1 $R1 -1
    ${EndIf}
    StrLen $R2 $R0
    StrCpy $R3 $R1 1 $R2    ; the character after as many as $R0 has
    StrCpy $R2 $R1 $R2
    ${If} $R2 == $R0
        ${If} $R3 == ""
        ${OrIf} $R3 == "\"
            StrCpy $R9 1
        ${EndIf}
    ${EndIf}
    Pop $R3
    Pop $R2
    Pop $R1
FunctionEnd

!macro Protected FOLDER
    Push "${FOLDER}"
    Call Holds_Protected
!macroend

; $R9 becomes 1 when $R0 is a protected folder, lies above one, or lies in
; the Windows directory.
Function Is_Protected
    StrCpy $R9 0
    StrLen $R1 $R0
    ${If} $R1 <= 2
        StrCpy $R9 1        ; a drive's root
    ${EndIf}
    StrLen $R1 $WINDIR
    StrCpy $R2 $R0 $R1
    StrCpy $R3 $R0 1 $R1
    ${If} $R2 == $WINDIR
    ${AndIf} $R3 == "\"
        StrCpy $R9 1
    ${EndIf}
    !insertmacro Protected $WINDIR
    !insertmacro Protected $SYSDIR
    !insertmacro Protected $TEMP
    !insertmacro Protected $PROGRAMFILES
    !insertmacro Protected $PROGRAMFILES64
    !insertmacro Protected $COMMONFILES
    !insertmacro Protected $COMMONFILES64
    !insertmacro Protected $PROFILE
    ReadEnvStr $R1 ProgramData
    !insertmacro Protected $R1
    ReadEnvStr $R1 PUBLIC
    !insertmacro Protected $R1
    ReadEnvStr $R1 ALLUSERSPROFILE
    !insertmacro Protected $R1
    ; The shell's folders of the user and of all users.
    SetShellVarContext current
    Call Shell_Folders_Protected
    SetShellVarContext all
    Call Shell_Folders_Protected
    Call Own_Shell_Context
FunctionEnd

Function Shell_Folders_Protected
    !insertmacro Protected $APPDATA
    !insertmacro Protected $LOCALAPPDATA
    !insertmacro Protected $DOCUMENTS
    !insertmacro Protected $DESKTOP
    !insertmacro Protected $STARTMENU
    !insertmacro Protected $SMPROGRAMS
    !insertmacro Protected $SMSTARTUP
    !insertmacro Protected $FAVORITES
    !insertmacro Protected $MUSIC
    !insertmacro Protected $PICTURES
    !insertmacro Protected $VIDEOS
    !insertmacro Protected $TEMPLATES
FunctionEnd

; $INSTDIR becomes a folder of the component's own: a protected folder, or
; one that holds other files and is no earlier install of the component,
; gets ${MAKER}\Quilan appended.
Function Own_Install_Folder
    Push $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R8
    Push $R9
    StrCpy $R0 $INSTDIR
    GetFullPathName $R1 $R0
    ${If} $R1 != ""
        StrCpy $R0 $R1
    ${EndIf}
    ${Do}
        StrCpy $R1 $R0 "" -1
        ${If} $R1 != "\"
        ${OrIf} $R0 == ""
            ${Break}
        ${EndIf}
        StrCpy $R0 $R0 -1
    ${Loop}
    GetFullPathName /SHORT $R8 $R0
    Call Is_Protected
    ${If} $R9 == 0
    ${AndIfNot} ${FileExists} "$R0\Sweepnet.RML"
        FindFirst $R1 $R2 "$R0\*.*"
        ${DoWhile} $R2 != ""
            ${If} $R2 != "."
            ${AndIf} $R2 != ".."
                StrCpy $R9 1    ; someone else's file
                ${Break}
            ${EndIf}
            FindNext $R1 $R2
        ${Loop}
        FindClose $R1
    ${EndIf}
    ${If} $R9 == 1
        StrCpy $INSTDIR "$R0\${MAKER}\Quilan"
    ${EndIf}
    ; A folder or a form not found is no error of the install.
    ClearErrors
    Pop $R9
    Pop $R8
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

Function .onInit
    Call Own_Shell_Context
    ; /D= has set $INSTDIR by now.
    Call Own_Install_Folder
FunctionEnd

; A folder chosen on the page that is not the component's own: the page
; shows the folder it becomes, for the user to confirm.
Function Directory_Leave
    StrCpy $0 $INSTDIR
    Call Own_Install_Folder
    ${If} $0 != $INSTDIR
        Abort
    ${EndIf}
FunctionEnd

; $R0: a path, put in quotes when it holds a blank, as Windows needs it in a
; command line.
Function Quote_If_Blanks
    Push $R1
    Push $R2
    StrCpy $R1 0
    ${Do}
        StrCpy $R2 $R0 1 $R1
        ${If} $R2 == " "
            StrCpy $R0 '"$R0"'
            ${Break}
        ${EndIf}
        IntOp $R1 $R1 + 1
    ${LoopUntil} $R2 == ""
    Pop $R2
    Pop $R1
FunctionEnd

Section "Component"
    SetOutPath "$INSTDIR"
    CreateDirectory "$INSTDIR\Classes"
    FileOpen $List "$INSTDIR\Sweepnet.RML" w
    ${If} ${Errors}
        Abort "Cannot write $INSTDIR\Sweepnet.RML."
    ${EndIf}
    !insertmacro Program_File "Hopstart.exe"
    !insertmacro Program_File "Sweepnet.exe"
    !insertmacro Component_File "Quilan.dll"
    !insertmacro Component_File "Signup.exe"
    !insertmacro Component_File "Readme.txt"
    !insertmacro Component_File "Classes\Parley.dll"
    !insertmacro Component_File "Classes\Wirebox.dll"
    !insertmacro Component_File "Classes\Fetcher.dll"
    WriteINIStr "$INSTDIR\Setup.ini" "Setup" "Version" "${VERSION_TEXT}"
    FileWrite $List "Setup.ini$\r$\n"
    FileClose $List
SectionEnd

!macro Com_Class NAME CLSID
    WriteRegStr HKCR "CLSID\${CLSID}" "" "${NAME} Class"
    WriteRegStr HKCR "CLSID\${CLSID}\InprocServer32" "" "$INSTDIR\Classes\${NAME}.dll"
    WriteRegStr HKCR "CLSID\${CLSID}\InprocServer32" "ThreadingModel" "Apartment"
    WriteRegStr HKCR "CLSID\${CLSID}\ProgID" "" "${NAME}.${NAME}.1"
    WriteRegStr HKCR "CLSID\${CLSID}\VersionIndependentProgID" "" "${NAME}.${NAME}"
    WriteRegStr HKCR "${NAME}.${NAME}" "" "${NAME} Class"
    WriteRegStr HKCR "${NAME}.${NAME}\CLSID" "" "${CLSID}"
    WriteRegStr HKCR "${NAME}.${NAME}\CurVer" "" "${NAME}.${NAME}.1"
    WriteRegStr HKCR "${NAME}.${NAME}.1" "" "${NAME} Class"
    WriteRegStr HKCR "${NAME}.${NAME}.1\CLSID" "" "${CLSID}"
!macroend

Section "COM classes"
    !insertmacro Com_Class "Parley" "{8E2A61C0-3F4B-4D77-A925-1B6C0E93D482}"
    !insertmacro Com_Class "Wirebox" "{5C19E4D2-6A08-4F3E-B7D1-93A2C45E0B67}"
    !insertmacro Com_Class "Fetcher" "{2D7F0B93-C1E6-4A58-8E3B-6F04D9A1C752}"
SectionEnd

Section "Start menu"
    StrCpy $LinkDir "$SMPROGRAMS\${LINK_FOLDER}"
    CreateDirectory "$LinkDir"
    CreateShortcut "$LinkDir\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Hopstart.exe"
    CreateShortcut "$LinkDir\${MAKER} Signup.lnk" "$INSTDIR\Signup.exe"
    CreateShortcut "$LinkDir\Readme.lnk" "$INSTDIR\Readme.txt"
SectionEnd

!macro Uninstall_Entry KEY TITLE SIZE
    WriteRegStr HKLM "${UNINSTALL_KEY}\${KEY}" "DisplayName" "${TITLE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}\${KEY}" "UninstallString" "$UninstallCommand"
    WriteRegStr HKLM "${UNINSTALL_KEY}\${KEY}" "DisplayIcon" "$INSTDIR\Hopstart.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}\${KEY}" "DisplayVersion" "${VERSION_TEXT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}\${KEY}" "Publisher" "${MAKER}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}\${KEY}" "EstimatedSize" ${SIZE}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}\${KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}\${KEY}" "NoRepair" 1
!macroend

Section "Registry"
    WriteRegStr HKLM "${QUILAN_KEY}" "InstallPath" "$INSTDIR\Quilan.dll"
    WriteRegDWORD HKLM "${QUILAN_KEY}" "Version" ${VERSION_DWORD}
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/PRODUCT=" $R1
    ${IfNot} ${Errors}
    ${AndIf} $R1 != ""
        WriteRegStr HKLM "${QUILAN_KEY}\$R1" "Installed" "1"
    ${EndIf}
    ; One subkey per product that uses the component, earlier ones included.
    StrCpy $R2 0
    ${Do}
        EnumRegKey $R3 HKLM "${QUILAN_KEY}" $R2
        ${If} $R3 == ""
            ${Break}
        ${EndIf}
        IntOp $R2 $R2 + 1
    ${Loop}
    WriteRegDWORD HKLM "${QUILAN_KEY}" "Usage" $R2

    WriteRegStr HKLM "${SIGNUP_KEY}" "InstallPath" "$INSTDIR\Signup.exe"
    WriteRegStr HKLM "${SIGNUP_KEY}" "InternetPath" "$LinkDir"
    WriteRegStr HKLM "${SIGNUP_KEY}" "FolderPath" "$LinkDir"

    StrCpy $R0 "$INSTDIR\Hopstart.exe"
    Call Quote_If_Blanks
    StrCpy $UninstallCommand $R0
    ${GetSize} "$INSTDIR" "/S=0K" $R4 $R5 $R6
    !insertmacro Uninstall_Entry "QUILAN" "${PRODUCT}" $R4
    !insertmacro Uninstall_Entry "Signup" "${MAKER} Signup" $R4
SectionEnd
