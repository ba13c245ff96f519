@echo off
rem SPDX-License-Identifier: MIT
rem tolvek_m-folder.cmd: kept for the scripts that call it.
rem "tolvek_m-folder.cmd FOLDER" is "tolvek_m.exe FOLDER": the converter
rem itself converts every statement of the folder, checks each first and
rem prints one outcome line per statement (see tolvek_m --help). This script
rem only finds the converter and refuses anything but one folder.
setlocal EnableExtensions DisableDelayedExpansion
rem The build puts the project's version here (cmake/folder-script.cmake).
set "version=(source tree)"

if "%~1"=="/?" goto help
if "%~1"=="-h" goto help
if "%~1"=="--help" goto help
if "%~1"=="--version" goto version
if "%~1"=="" goto usage_error
if not "%~2"=="" goto usage_error

if exist "%~f1\*" goto folder_ok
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
rem A folder that ends in a backslash (stm\, or a drive's root Q:\) would end
rem its quoted argument in \", which the converter's command line reads as a
rem quote inside the name: a dot after the backslash names the same folder.
set "folder=%~f1"
if "%folder:~-1%"=="\" set "folder=%folder%."
"%converter%" -- "%folder%"
exit /b %errorlevel%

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
echo The same as "tolvek_m FOLDER", which converts every statement (*.htm and
echo *.html, in any letter case, hidden ones too) in FOLDER into a report of
echo the same base name with .txt beside it, and prints one line per statement as it
echo is done; see tolvek_m --help and README.txt for the outcome lines and the
echo exit status. Use tolvek_m.exe itself in new scripts: it also takes
echo statements and several folders, and names of any characters.
echo.
echo The converter is %%TOLVEK_M%% when set, else the tolvek_m.exe beside this
echo script, else the one on PATH.
exit /b 0
