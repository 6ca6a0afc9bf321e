@echo off
rem Runs every test program of this folder (*_test.exe) on this Windows
rem machine, one after the other, and ends with one line "N passed, M failed"
rem counting test cases. Status 0 only when nothing failed. Nothing needs to be
rem installed: the programs the tests run lie in this folder.
rem
rem Each program's output goes to results\<program>.txt and its results to
rem results\<program>.xml. A program that ended without GoogleTest's summary
rem (it crashed, or was stopped) counts as one failed case.
rem
rem   run-tests.cmd                 every program
rem   run-tests.cmd launcher_e2e    only programs whose name holds this text
setlocal
cd /d "%~dp0"
if not exist results mkdir results
set passed=0
set failed=0
set broken=
for %%t in (*%~1*_test.exe) do call :one "%%~nt"
echo.
if defined broken echo Failed programs, their output in results\NAME.txt:%broken%
echo %passed% passed, %failed% failed
if %failed% gtr 0 exit /b 1
exit /b 0

:one
set name=%~1
echo == %name%
set p=0
set f=
"%name%.exe" --gtest_output=xml:results\%name%.xml >"results\%name%.txt" 2>&1
set status=%errorlevel%
rem GoogleTest's summary: "[  PASSED  ] 25 tests." and "[  FAILED  ] 2 tests,
rem listed below:"; only these lines are read, whatever else the tests print.
rem The system's own find, never a find.exe earlier on PATH (Git's Unix tools);
rem unquoted, as the command of for /f must not begin with a quote.
for /f "tokens=1-5" %%a in ('%SystemRoot%\System32\find.exe "[  PASSED  ]" ^< "results\%name%.txt"') do set p=%%d
for /f "tokens=1-5" %%a in ('%SystemRoot%\System32\find.exe "listed below:" ^< "results\%name%.txt"') do (
  if "%%b"=="FAILED" set f=%%d
)
if not defined f if not "%status%"=="0" set f=1
if not defined f set f=0
set /a passed+=p
set /a failed+=f
if not "%f%"=="0" (
  set broken=%broken% %name%
  echo    %p% passed, %f% failed, status %status%
) else (
  echo    %p% passed
)
exit /b 0
