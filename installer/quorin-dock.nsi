; The Windows installer of Quorin Dock, for Debian's makensis.
;
; Installs for the current user only, without administrator rights, under
; %LOCALAPPDATA%\Programs\Quorin Dock, with a Start-menu shortcut and an uninstaller registered
; under HKCU. The installer and the uninstaller speak English or Portuguese (Brazil), the one of
; the system's language (English for every other language). Flags:
;   /P  install without questions, showing progress (the dock's updater passes it), then start
;       the dock;
;   /S  silent (tests and scripted installs).
; A dock running from the installation folder is closed first and started again afterwards;
; otherwise the last page offers to start it. Windows older than 10 version 1703 is refused: the
; dock calls functions that appear there (SetProcessDpiAwarenessContext among them).
; The user's data in %APPDATA%\quorin-dock is never touched, by installing or by uninstalling.
;
; Defined by the build (makensis /D...): VERSION (three numbers), EXE (the built quorin-dock.exe),
; ICON, OUTFILE, and WEBVIEW2_LOADER when the build ships WebView2Loader.dll beside the exe;
; COMPRESSOR (default "/SOLID lzma") for test installers that favour build time over size.

Unicode true
Target amd64-unicode
!ifndef COMPRESSOR
  !define COMPRESSOR "/SOLID lzma"
!endif
SetCompressor ${COMPRESSOR}
RequestExecutionLevel user
ManifestDPIAware true

!macro REQUIRE_DEFINE name
  !ifndef ${name}
    !error "makensis needs /D${name}=..."
  !endif
!macroend
!insertmacro REQUIRE_DEFINE VERSION
!insertmacro REQUIRE_DEFINE EXE
!insertmacro REQUIRE_DEFINE ICON
!insertmacro REQUIRE_DEFINE OUTFILE

!include LogicLib.nsh
!include FileFunc.nsh
!include WinVer.nsh
!include MUI2.nsh

!define PRODUCT "Quorin Dock"
!define EXE_NAME "quorin-dock.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorinDock"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "QuorinDock"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; Where the dock keeps its log (never removed); its data folder is $DataFolder.
!define LOG_FOLDER "$LOCALAPPDATA\com.quorin.dock"
; Windows 10 version 1703, the first that has every function the dock calls.
!define MINIMUM_BUILD 15063
; The exit code of an installer that refuses this Windows (2: stopped by the installer itself).
!define REFUSED_EXIT_CODE 2

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An earlier installation is updated where it is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "Quorin"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "Quorin"

Var Passive      ; 1 with /P
Var WasRunning   ; 1 when a dock was closed to install
Var DataFolder   ; the user's data, never removed: quorin-dock in %APPDATA%, as the dock finds it

; ---------------------------------------------------------------------------------------------
; Pages: the folder, the progress and the start offer; /P shows only the progress.

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipInPassiveMode
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipInPassiveMode
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"
!define MUI_FINISHPAGE_RUN_TEXT "$(StartDockNow)"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(DataIsKept)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for a system whose language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "PortugueseBR"

LangString StartDockNow ${LANG_ENGLISH} "&Start ${PRODUCT} now"
LangString StartDockNow ${LANG_PORTUGUESEBR} "&Iniciar o ${PRODUCT} agora"
LangString ClosingDock ${LANG_ENGLISH} "Closing the running ${PRODUCT}..."
LangString ClosingDock ${LANG_PORTUGUESEBR} "Fechando o ${PRODUCT} em execução..."
LangString WindowsTooOld ${LANG_ENGLISH} \
  "${PRODUCT} needs Windows 10 version 1703 (build ${MINIMUM_BUILD}) or later.$\r$\n$\r$\nThis computer runs an older Windows, so nothing was installed."
LangString WindowsTooOld ${LANG_PORTUGUESEBR} \
  "O ${PRODUCT} precisa do Windows 10 versão 1703 (build ${MINIMUM_BUILD}) ou mais recente.$\r$\n$\r$\nEste computador tem um Windows mais antigo; nada foi instalado."
LangString DataIsKept ${LANG_ENGLISH} \
  "${PRODUCT} will be removed from this computer. Your settings and clipboard library are kept in $DataFolder, and the dock's log in ${LOG_FOLDER}: delete those folders to remove them too."
LangString DataIsKept ${LANG_PORTUGUESEBR} \
  "O ${PRODUCT} será removido deste computador. Suas configurações e sua biblioteca de clipboard ficam em $DataFolder, e o arquivo de log do dock em ${LOG_FOLDER}: apague essas pastas para removê-los também."

; ---------------------------------------------------------------------------------------------
; Closing the dock that runs from the installation folder.
;
; Every process whose image is $INSTDIR\quorin-dock.exe is found through a process snapshot and
; asked to quit through its tray window (class "QuorinDockTray"; the menu's quit is the command
; 1005), as the user would. The dock applies a downloaded update when it quits, so that update's
; record is removed first: the program it was meant for is being replaced, and the new dock checks
; again. A dock that is already ending (the updater starts this installer as the dock quits) just
; ends. One that has not ended after a few seconds is ended; its data files are always written
; whole (a temporary file renamed over the old one), so that loses nothing on disk.

!define TH32CS_SNAPPROCESS 2
!define PROCESS_ENTRY_SIZE 568     ; PROCESSENTRY32W on x64
!define PROCESS_ENTRY_PID 8        ; th32ProcessID
!define PROCESS_ENTRY_EXE 44       ; szExeFile
!define OPEN_RIGHTS 0x101001       ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE
!define GRACE_MS 5000
!define RETRIES 40                 ; times RETRY_MS: 10 s
!define RETRY_MS 250
!define WAIT_TIMEOUT 258
!define TRAY_WINDOW_CLASS "QuorinDockTray"
!define TRAY_QUIT_COMMAND 1005
!define PENDING_UPDATE_RECORD "$TEMP\quorin-dock-pending-update.json"

!macro CLOSE_RUNNING_DOCK prefix
Function ${prefix}CloseRunningDock
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  StrCpy $WasRunning 0
  System::Call 'kernel32::CreateToolhelp32Snapshot(i ${TH32CS_SNAPPROCESS}, i 0) p .r0'
  ${If} $0 P<> -1
    System::Alloc ${PROCESS_ENTRY_SIZE}
    Pop $1
    System::Call '*$1(i ${PROCESS_ENTRY_SIZE})'
    System::Call 'kernel32::Process32FirstW(p r0, p r1) i .r2'
    ${DoWhile} $2 <> 0
      IntPtrOp $3 $1 + ${PROCESS_ENTRY_EXE}
      System::Call '*$3(&w260 .r4)'
      ${If} $4 == "${EXE_NAME}"
        IntPtrOp $3 $1 + ${PROCESS_ENTRY_PID}
        System::Call '*$3(i .r5)'
        Push $5
        Call ${prefix}EndDockProcess
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r0, p r1) i .r2'
    ${Loop}
    System::Free $1
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Ends the process whose id is on the stack when its image is this installation's executable.
Function ${prefix}EndDockProcess
  Exch $0
  Push $1
  Push $2
  Push $3
  System::Call 'kernel32::OpenProcess(i ${OPEN_RIGHTS}, i 0, i r0) p .r1'
  ${If} $1 P<> 0
    StrCpy $3 1024
    System::Call 'kernel32::QueryFullProcessImageNameW(p r1, i 0, w .r2, *i r3) i .r0'
    ; StrCmp compares without regard to letter case, as Windows compares paths.
    ${If} $0 <> 0
    ${AndIf} $2 == "$INSTDIR\${EXE_NAME}"
      StrCpy $WasRunning 1
      DetailPrint "$(ClosingDock)"
      Delete "${PENDING_UPDATE_RECORD}"
      System::Call 'kernel32::GetProcessId(p r1) i .r0'
      Push $0
      Call ${prefix}PostQuitToTray
      System::Call 'kernel32::WaitForSingleObject(p r1, i ${GRACE_MS}) i .r0'
      ${If} $0 = ${WAIT_TIMEOUT}
        System::Call 'kernel32::TerminateProcess(p r1, i 0)'
        System::Call 'kernel32::WaitForSingleObject(p r1, i ${GRACE_MS})'
      ${EndIf}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Posts the tray's quit to the tray window of the process whose id is on the stack.
Function ${prefix}PostQuitToTray
  Exch $0
  Push $1
  Push $2
  StrCpy $1 0
  ${Do}
    FindWindow $1 "${TRAY_WINDOW_CLASS}" "" 0 $1
    ${If} $1 = 0
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r2)'
    ${If} $2 = $0
      System::Call 'user32::PostMessageW(p r1, i ${WM_COMMAND}, p ${TRAY_QUIT_COMMAND}, p 0)'
    ${EndIf}
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend

!insertmacro CLOSE_RUNNING_DOCK ""
!insertmacro CLOSE_RUNNING_DOCK "un."

; ---------------------------------------------------------------------------------------------

Function .onInit
  SetShellVarContext current
  ${IfNot} ${AtLeastWin10}
  ${OrIfNot} ${AtLeastBuild} ${MINIMUM_BUILD}
    MessageBox MB_OK|MB_ICONSTOP "$(WindowsTooOld)" /SD IDOK
    SetErrorLevel ${REFUSED_EXIT_CODE}
    Quit
  ${EndIf}
  StrCpy $Passive 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/P" $1
  ${IfNot} ${Errors}
    StrCpy $Passive 1
    SetAutoClose true
  ${EndIf}
FunctionEnd

Function SkipInPassiveMode
  ${If} $Passive = 1
    Abort
  ${EndIf}
FunctionEnd

; Waits until the installed executable can be replaced: a dock that has just ended may still hold
; it for a moment, and a file that cannot be written would otherwise be skipped in silent mode.
Function WaitUntilReplaceable
  Push $0
  Push $1
  StrCpy $0 0
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\${EXE_NAME}"
    ${OrIf} $0 >= ${RETRIES}
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $1 "$INSTDIR\${EXE_NAME}" a
    ${IfNot} ${Errors}
      FileClose $1
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    Sleep ${RETRY_MS}
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd

Section "Install"
  Call CloseRunningDock
  Call WaitUntilReplaceable
  SetOutPath "$INSTDIR"
  File "/oname=${EXE_NAME}" "${EXE}"
  !ifdef WEBVIEW2_LOADER
    File "/oname=WebView2Loader.dll" "${WEBVIEW2_LOADER}"
  !endif
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quorin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The pages' own start offer is on the last page; without it (/P, /S) the dock starts again here
; when it was running, and after /P always.
Function .onInstSuccess
  ${If} $Passive = 1
    Exec '"$INSTDIR\${EXE_NAME}"'
  ${ElseIf} ${Silent}
  ${AndIf} $WasRunning = 1
    Exec '"$INSTDIR\${EXE_NAME}"'
  ${EndIf}
FunctionEnd

; ---------------------------------------------------------------------------------------------

Function un.onInit
  SetShellVarContext current
  ReadEnvStr $DataFolder APPDATA
  ${If} $DataFolder == ""
    StrCpy $DataFolder $APPDATA
  ${EndIf}
  StrCpy $DataFolder "$DataFolder\quorin-dock"
FunctionEnd

Section "Uninstall"
  DetailPrint "$(DataIsKept)"
  Call un.CloseRunningDock
  SetOutPath "$TEMP"  ; the working folder cannot be removed
  ; A dock that has just ended may still hold its files and the folder for a moment: each try
  ; deletes what is left.
  StrCpy $0 0
  ${Do}
    Delete "$INSTDIR\${EXE_NAME}"
    Delete "$INSTDIR\WebView2Loader.dll"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
    ${OrIf} $0 >= ${RETRIES}
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    Sleep ${RETRY_MS}
  ${Loop}
  Delete "${SHORTCUT}"
  ; The log-on start that the dock may have written; the user's data stays.
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
