@echo off
rem SPDX-License-Identifier: MIT
rem tolvek_m-folder.cmd: converts every statement of a folder with tolvek_m,
rem one report per statement, and prints one outcome line per statement.
rem
rem Each conversion runs in a private temporary folder with its own
rem tolvek_m.ini, which names the statement and the report by their full
rem paths. No settings file of the user's is ever written, so there is
rem nothing to restore, even when the script is stopped with Ctrl+C. Windows
rem ignores letter case in names, so the converter raising them to capitals
rem is harmless: the statement's line is written in small letters, so that
rem it holds ".htm", and the report's in capitals up to its ".txt", so that
rem a folder named like a statement cannot make it count as one.
rem
rem The statements are listed once before any is converted, so that each
rem report can be checked against all of them: two statements whose names
rem differ only in letter case would write one report. An empty statement
rem is named rather than converted into an empty report. The converter's
rem standard output carries only its start-up refusal, and without a console
rem its standard error carries the failure report, whose location number
rem says what failed. cmd has no way to look at a file's bytes, so UTF-8 or
rem LF-only statements and reports that are links are not found here.
setlocal EnableExtensions DisableDelayedExpansion
rem The build puts the project's version here (cmake/folder-script.cmake).
set "version=(source tree)"

if "%~1"=="/?" goto help
if "%~1"=="-h" goto help
if "%~1"=="--help" goto help
if "%~1"=="--version" goto version
if "%~1"=="" goto usage_error
if not "%~2"=="" goto usage_error

set "folder=%~f1"
if exist "%folder%\*" goto folder_ok
>&2 echo tolvek_m-folder: not a folder: "%~1"
exit /b 2
:folder_ok

set "converter=%TOLVEK_M%"
if not defined converter if exist "%~dp0tolvek_m.exe" set "converter=%~dp0tolvek_m.exe"
if not defined converter for %%C in (tolvek_m.exe) do set "converter=%%~$PATH:C"
if defined converter goto converter_ok
>&2 echo tolvek_m-folder: tolvek_m.exe not found beside this script or on PATH; set TOLVEK_M
exit /b 2
:converter_ok

set /a tries=0
:make_work
set /a tries+=1
if %tries% gtr 50 goto no_work
set "work=%TEMP%\tolvek_m-folder.%RANDOM%%RANDOM%"
if exist "%work%" goto make_work
mkdir "%work%" 2>nul
if not exist "%work%\" goto make_work

rem The settings file holds Windows-1251 bytes: echo writes in the console's
rem code page, so that is switched to 1251 while the file is written.
set "oldCodePage="
for /f "tokens=2 delims=:." %%P in ('chcp') do set "oldCodePage=%%P"

set /a count=0
pushd "%folder%"
set "action=remember"
call :each
set "action=convert"
call :each
popd

if exist "%work%\summary.txt" type "%work%\summary.txt"
if not %count%==0 goto counted
>&2 echo tolvek_m-folder: no statements, *.htm, in "%folder%"
:counted
set "status=0"
if exist "%work%\not-done" set "status=1"
rd /s /q "%work%" 2>nul
endlocal & exit /b %status%

rem Every statement of the current folder, each given to :%action%. cmd's
rem for leaves out hidden and system files on Windows (Wine lists them), so
rem those come from dir, which lists every file, and only those; *.htm also
rem matches the short names of *.html files, which the test of the
rem extension keeps out.
:each
for %%F in (*.htm) do (
  if /i "%%~xF"==".htm" (
    set "attr=%%~aF"
    set "low=%%~fF"
    set "up=%%~dpnF"
    set "name=%%~nxF"
    set "base=%%~nF"
    set "size=%%~zF"
    call :listed
  )
)
for /f "eol=: delims=" %%F in ('dir /b /a:-d *.htm 2^>nul') do (
  if /i "%%~xF"==".htm" (
    set "attr=%%~aF"
    set "low=%%~fF"
    set "up=%%~dpnF"
    set "name=%%~nxF"
    set "base=%%~nF"
    set "size=%%~zF"
    call :hidden
  )
)
exit /b 0

:listed
if not defined attr exit /b 0
if "%attr:~3,1%"=="h" exit /b 0
if "%attr:~4,1%"=="s" exit /b 0
goto %action%

rem A name dir cannot spell in the console's code page is not found again
rem and has no attributes; it is left out.
:hidden
if not defined attr exit /b 0
if "%attr:~3,1%"=="h" goto %action%
if "%attr:~4,1%"=="s" goto %action%
exit /b 0

rem The list the reports are checked against. Percent expansion is done
rem once, so a "%" or "!" in a name stays as it is.
:remember
set /a count+=1
set "statement.%count%=%name%"
set "report.%count%=%base%.txt"
exit /b 0

rem One statement: the checks, the settings file, the run in the private
rem folder, the outcome line. Letter case is changed by substitution, which
rem ignores case; delayed expansion only after that, so that a "!" in a
rem name stays.
:convert
for %%L in (a b c d e f g h i j k l m n o p q r s t u v w x y z) do call set "low=%%low:%%L=%%L%%"
for %%U in (A B C D E F G H I J K L M N O P Q R S T U V W X Y Z) do call set "up=%%up:%%U=%%U%%"
setlocal EnableDelayedExpansion
rem The count by percent and each entry in a call: Wine expands no "!" in
rem the set of a for, nor one around a for's variable.
set "other="
for /l %%I in (1,1,%count%) do call :sameReport %%I
if defined other (
  set "outcome=not converted: its report would overwrite the report of !other!"
  goto outcome
)
if "!size!"=="0" (
  set "outcome=not converted: the statement is empty"
  goto outcome
)
chcp 1251 >nul 2>&1
>"!work!\tolvek_m.ini" echo.!low!
>>"!work!\tolvek_m.ini" echo.!up!.txt
if defined oldCodePage chcp !oldCodePage! >nul 2>&1
set "existed="
if exist "!up!.txt" set "existed=1"
rem What the converter says is read in the private folder, by relative
rem names, for the same reason.
pushd "!work!"
"!converter!" >out.txt 2>err.txt
set "code=!errorlevel!"
set "outcome=done"
if "!code!"=="1" call :refused
if not "!code!"=="0" if not "!code!"=="1" call :failed
popd
rem A new report is named in capitals, as the converter spells it; it gets
rem the statement's spelling through a second name, since a rename that
rem changes only the letter case is not done everywhere. An existing
rem report keeps its own name.
if defined existed goto outcome
if not exist "!up!.txt" goto outcome
ren "!up!.txt" "!base!.txt.tolvek_m-folder" >nul 2>&1
ren "!up!.txt.tolvek_m-folder" "!base!.txt" >nul 2>&1
:outcome
>>"!work!\summary.txt" echo.!name!: !outcome!
if not "!outcome!"=="done" type nul >"!work!\not-done"
endlocal
exit /b 0

rem Entry %1 of the list, when it is another statement with the same report
rem (letter case aside, as Windows names are), becomes "other".
:sameReport
if defined other exit /b 0
if /i not "!report.%1!"=="!base!.txt" exit /b 0
if "!statement.%1!"=="!name!" exit /b 0
set "other=!statement.%1!"
exit /b 0

rem Status 1 is the telephone mismatch, shown on the console, or the
rem start-up refusal, the converter's only text on standard output. Run in
rem the private folder.
:refused
set "outcome=refused"
if not exist out.txt exit /b 0
for %%O in (out.txt) do if "%%~zO"=="0" exit /b 0
set "message="
for /f "usebackq delims=" %%M in ("out.txt") do if not defined message set "message=%%M"
set "outcome=not converted: the system cannot run tolvek_m (!message!)"
exit /b 0

rem What failed, from the location number of the failure report when it is
rem on standard error and names this code (there is no console), else from
rem the code alone. The numbers are those of src\failure\locations.h and
rem never change.
:failed
set "location="
if exist err.txt for /f "usebackq tokens=1,2,5" %%A in ("err.txt") do (
  if "%%A"=="Error" if "%%B"=="!code!" set "location=%%C"
)
set "problem="
if "!code!"=="53" set "problem=not found"
if "!code!"=="76" set "problem=its folder not found"
if "!code!"=="75" set "problem=access denied"
if "!code!"=="61" set "problem=the disk is full"
if "!code!"=="67" set "problem=no free file handle"
if "!code!"=="70" set "problem=write-protected"
if "!code!"=="71" set "problem=drive not ready"
if "!code!"=="72" set "problem=data fault"
if "!code!"=="57" set "problem=device failed"
if "!code!"=="7" set "problem=not enough memory"
if "!code!"=="74" set "problem=not the same device"
if "!code!"=="51" set "problem=system error"
if "!code!"=="54" set "problem=device cannot be used"
for %%C in (5 14 15) do if "!code!"=="%%C" set "problem=internal limit"
for %%C in (52 55 62) do if "!code!"=="%%C" set "problem=internal error"
set "what="
if defined location (
  set "what=converting"
  for %%L in (11 12 13 14 15 16 17 18) do if "!location!"=="%%L" set "what=settings"
  for %%L in (20 22 23 24) do if "!location!"=="%%L" set "what=statement"
  for %%L in (21 25 102 106 108 109 205 206 207 208 336) do if "!location!"=="%%L" set "what=report"
)
set "described=!problem!"
if "!what!"=="settings" set "described=settings file cannot be read"
if "!what!"=="statement" set "described=statement cannot be read"
if "!what!"=="report" set "described=report cannot be written"
if "!what!"=="converting" set "described=while converting"
if defined what if defined problem set "described=!described!: !problem!"
if "!what!"=="statement" (
  if "!code!"=="53" set "described=statement not found"
  if "!code!"=="76" set "described=statement not found"
  if "!code!"=="75" set "described=statement cannot be read"
)
if "!what!"=="report" if "!code!"=="75" set "described=report cannot be written"
set "outcome=failed with code !code!"
if defined described set "outcome=!outcome! (!described!)"
exit /b 0

:no_work
>&2 echo tolvek_m-folder: cannot make a temporary folder in "%TEMP%"
exit /b 2

:usage_error
call :usage >&2
exit /b 2

:help
call :usage
exit /b 0

:version
echo tolvek_m-folder %version%
echo Copyright (c) 2026 The tolvek_m authors; released under the MIT License.
exit /b 0

:usage
echo Usage: tolvek_m-folder FOLDER
echo.
echo Converts every statement (*.htm, in any letter case, hidden ones too) in
echo FOLDER with tolvek_m into a report of the same base name with .txt
echo (january.htm gives january.txt), one after the other, then prints one
echo line per statement:
echo   NAME: done
echo   NAME: refused                 (the telephone labels differ)
echo   NAME: failed with code N (WHAT)
echo                                 (N is the converter's failure code; WHAT
echo                                 says what failed, e.g. "report cannot be
echo                                 written": see the README)
echo   NAME: not converted: WHY      (nothing was written for it)
echo.
echo A statement is not converted, and its report is left as it is, when:
echo   its report would overwrite the report of OTHER
echo       Two statements would write one report (a.htm and a.HTM both write
echo       a.txt). Rename one of them.
echo   the statement is empty
echo       Save the statement again from the operator's page.
echo   the system cannot run tolvek_m (MESSAGE)
echo       The converter refused to start, e.g. "Program too big to fit in
echo       memory": free some memory and run again.
echo.
echo What this script cannot see, since cmd cannot read a file's bytes: a
echo statement saved as UTF-8 or with Unix (LF) line ends, which is converted
echo into a near-empty report (Notepad's status bar shows both; save it as
echo ANSI with Windows (CRLF) line ends), and a report whose name is a link
echo to another file, which is overwritten through the link. In a console
echo window the converter shows its failure report there, and WHAT names
echo only the failure code's meaning.
echo.
echo Each conversion runs in a private temporary folder with its own settings
echo file: no tolvek_m.ini of yours is written or changed, even if the script
echo is interrupted. The report is written as tolvek_m writes it by hand: a
echo run that stops early leaves the lines written before, and a statement
echo that cannot be opened leaves an existing report untouched. A statement's
echo full path must not be longer than 255 characters.
echo.
echo Exit status: 0 when every statement was done (or there was none), 1 when
echo any was not, 2 when FOLDER or the converter cannot be used.
echo.
echo The converter is %%TOLVEK_M%% when set, else the tolvek_m.exe beside this
echo script, else the one on PATH.
exit /b 0
