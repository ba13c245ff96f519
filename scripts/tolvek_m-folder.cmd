@echo off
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
rem *.htm also matches the short names of *.html files; the test of the
rem extension keeps those out.
for %%F in (*.htm) do (
  if /i "%%~xF"==".htm" (
    set "low=%%~fF"
    set "up=%%~dpnF"
    set "name=%%~nxF"
    set "base=%%~nF"
    call :convert
  )
)
popd

if exist "%work%\summary.txt" type "%work%\summary.txt"
if not %count%==0 goto counted
>&2 echo tolvek_m-folder: no statements, *.htm, in "%folder%"
:counted
set "status=0"
if exist "%work%\not-done" set "status=1"
rd /s /q "%work%" 2>nul
endlocal & exit /b %status%

rem One statement: the settings file, the run in the private folder, the
rem outcome line. Letter case is changed by substitution, which ignores
rem case; delayed expansion only after that, so that a "!" in a name stays.
:convert
set /a count+=1
for %%L in (a b c d e f g h i j k l m n o p q r s t u v w x y z) do call set "low=%%low:%%L=%%L%%"
for %%U in (A B C D E F G H I J K L M N O P Q R S T U V W X Y Z) do call set "up=%%up:%%U=%%U%%"
setlocal EnableDelayedExpansion
chcp 1251 >nul 2>&1
>"!work!\tolvek_m.ini" echo.!low!
>>"!work!\tolvek_m.ini" echo.!up!.txt
if defined oldCodePage chcp !oldCodePage! >nul 2>&1
set "existed="
if exist "!up!.txt" set "existed=1"
pushd "!work!"
"!converter!"
set "code=!errorlevel!"
popd
rem A new report is named in capitals, as the converter spells it; it gets
rem the statement's spelling through a second name, since a rename that
rem changes only the letter case is not done everywhere. An existing
rem report keeps its own name.
if defined existed goto named
if not exist "!up!.txt" goto named
ren "!up!.txt" "!base!.txt.tolvek_m-folder" >nul 2>&1
ren "!up!.txt.tolvek_m-folder" "!base!.txt" >nul 2>&1
:named
set "outcome=failed with code !code!"
if "!code!"=="0" set "outcome=done"
if "!code!"=="1" set "outcome=refused"
>>"!work!\summary.txt" echo.!name!: !outcome!
if not "!code!"=="0" type nul >"!work!\not-done"
endlocal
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
echo Converts every statement (*.htm, in any letter case) in FOLDER with
echo tolvek_m into a report of the same base name with .txt (january.htm gives
echo january.txt), one after the other, then prints one line per statement:
echo   NAME: done
echo   NAME: refused                 (the telephone labels differ)
echo   NAME: failed with code N      (N is the converter's failure code)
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
