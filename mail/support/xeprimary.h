// The user's primary workflow machine (the QuillPost edition): a user may
// read mail on several desktops, but only the one the user chose receives
// and processes workflow. Each desktop keeps in the registry which users
// chose it and which refused it, below HKEY_CLASSES_ROOT:
//
//   QPWF\WorkflowUsers\<user>      "1": this desktop is the user's primary machine
//   QPWF\NonWorkflowUsers\<user>   "1": the user refused this desktop
//   QPWF\WorkflowEnabled           "1" or "0": the answer for the current user
//
// where <user> is the user name, "(", the address and ")", of the current
// mail user (Velmora1.0\Messaging\UserName and UserAddress). The full
// edition is primary everywhere and reads or writes nothing here.
#pragma once

#include <string>

#include "user/winuser.h"

#define XE_KEY_WORKFLOW_USERS "QPWF\\WorkflowUsers\\"
#define XE_KEY_NON_WORKFLOW_USERS "QPWF\\NonWorkflowUsers\\"
#define XE_KEY_WORKFLOW_ENABLED "QPWF\\WorkflowEnabled"

// Answers of CheckPrimaryWorkflowMachineStatus.
enum : WORD {
  XE_PRIMARY_NO = 0,         // the user refused this desktop
  XE_PRIMARY_YES = 1,        // this desktop is the user's primary machine
  XE_PRIMARY_NO_USER = 2,    // no current mail user is known
  XE_PRIMARY_UNDECIDED = 3,  // the user has not been asked yet
};

// The dialog of the base language library that asks the user, and its
// field that shows the user.
constexpr WORD XE_IDD_PRIMARY_MACHINE = 9710;
constexpr WORD XE_IDC_PRIMARY_USER = 9711;

// The current user as the keys name it, "name(address)"; empty when no
// user name is known.
std::string primaryMachineUser();
// The status of the current user on this desktop; a decided user also sets
// QPWF\WorkflowEnabled to the answer.
WORD CheckPrimaryWorkflowMachineStatus();
// Records the current user's choice (nonzero: this desktop is primary):
// the user leaves the other list and joins the chosen one.
void SetPrimaryWorkflowMachineStatus(int primary);
// Shows dialog 9710 of the language library modally over `owner` and
// records the answer: 1 when the user accepted, 0 otherwise (also when no
// address is known, or the dialog cannot be shown).
int askPrimaryWorkflowMachine(HINSTANCE language, HWND owner);
