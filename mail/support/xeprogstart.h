// Starting the system's programs, asking which of them run, the test for the
// user's primary workflow machine, and loading a library only when it is
// there. Part of the common support module (see xecommon.h).
#pragma once

#include "kernel/windef.h"

// Answers of the process checks. Callers treat only 1 and 2 as answers.
enum : int {
  XE_PROC_UNSUPPORTED_OS = 0,  // the platform is neither of the two known
  XE_PROC_NOT_ACTIVE = 1,      // none of the names runs
  XE_PROC_ACTIVE = 2,          // one of the names runs
  XE_PROC_NO_TOOLHELP = 3,     // the process-list functions are not there
  XE_PROC_NO_SNAPSHOT = 4,     // the process list could not be taken
  XE_PROC_NO_FIRST = 5,        // its first entry could not be read
  XE_PROC_NO_COUNTERS = 6,     // (the performance counters are not used here)
  XE_PROC_NO_PERFDATA = 7,     // the process list for the second branch failed
  XE_PROC_NO_PROCESSES = 8,    // that list held no process
};

// Starts a command line with the installation directory current (restored
// after); answers 0 when started, else shows "Cannot run %s" ("ERROR!") and
// answers 1.
int forkProgram(const char* commandLine);
// Starts program `name` from the directory of the program of `commandLine`,
// with "32" appended when that program's file name has it and `name` not.
int runProgramByName(const char* commandLine, const char* name);
// Starts the program of `commandLine` with `arguments` (ending with a null
// pointer) after the line's own, each passed to the program exactly as
// given, whatever blanks or quotes it holds; otherwise as forkProgram. A
// command line whose quotes would swallow the arguments is not started:
// answers 1 after the "Cannot run %s" box.
int forkProgramWithArguments(const char* commandLine, const char* const* arguments);

// Starts program `name` of the system (FLOWHUB, TASKRUN, TRACKER, GRAPHDROP,
// ...; any case) from the installation directory, with `arguments` (ending
// with a null pointer; none when null) each passed as one argument, as
// forkProgramWithArguments does. Each program is started by its own file
// name, known here; a name that is not one of the system's programs is not
// started: answers 1 after the "Cannot run %s" box.
int runProductProgram(const char* name, const char* const* arguments = nullptr);
// The file name of program `name` of the system ("FLOWHUB" -> "flowhub"),
// or null when it is not one of them.
const char* productProgramFile(const char* name);

// `names`: executable names ending with an empty entry (or a null pointer).
// A name matches a process whose executable's file name contains it,
// ignoring case; arguments of a command line never count.
int AreProcessesActive(const char* const* names);
int isProcessActive(const char* name);
// Whether the window belongs to a process of this desktop whose executable
// is one of `names` (its file name without extension, ignoring case; the
// name with "32" appended counts too). Unlike AreProcessesActive, a program
// whose name merely contains one of them is another program.
bool isWindowOfProgram(HWND window, const char* const* names);
int checkWin95Process(const char* const* names);
int checkWinNTProcess(const char* const* names);

// True when this desktop may process workflow: the full edition, a mail
// type other than 1 and 4, or QPWF\WorkflowEnabled set to 1.
bool isPrimaryWorkflowMachine();
bool isVelmoraVersion();

// Loads the library when the standard search finds it; else logs and
// answers null without trying to load it.
HMODULE myLoadLibrary(const char* name);
