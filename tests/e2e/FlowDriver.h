// The commands of the workflow driver (tests/e2e/FlowDriver.cpp), each run
// on the desktop of the process; each prints what it did and answers the
// driver's exit code (0 done, 2 something failed).
#pragma once

#include <string>

#include "afx/afx.h"

class KvRuntimeRoot;

namespace flow {

// The originator's and tracker's side.
int send(const char* file, char** monitors, int monitorCount, int steps = 2);
int status();
int reassign(const char* stepName, const char* address);
int resend(const char* stepName);
// The mail client's side: new workflow mail handed to the delivery program.
int receive();
// The participant's side.
int open();
// Each attachment of the open items with its history: "LABEL: step user
// state; ...".
int history();
int complete(const char* response);
int handoff(const char* address);
// The in-box's and the tracker's side: every work item (or status object)
// of the store removed.
int remove(bool statusObjects);

// ", attached: NAME (N bytes)" for each file the item carries.
std::string attachedFiles(KvRuntimeRoot& item);
// The text of a refusal or failure the store raised.
std::string why(CException* e);
inline const char* text(const CString& s) { return static_cast<const char*>(s); }
// The name of the item's step, or "the report" for the step that brings
// the report.
std::string stepOf(KvRuntimeRoot& item);

}  // namespace flow
