// A new workflow message for the delivery program: a queue record, then the
// delivery program woken (or started).
#pragma once

#include <string>

namespace xemail {

// The program kind a command line names: 2 TASKRUN (work item), 1
// GRAPHDROP (graph), 3 TRACKER (status), 255 none. The line is not changed.
int getProgramKind(const std::string& commandLine);

// Queues a delivery record of the message for the program kind of
// `commandLine` and wakes the delivery program; a line naming none of the
// three programs queues nothing.
void queueDelivery(const std::string& commandLine, const char* messageId);

// Posts WM_DELIVERY_PROCESS_QUEUE to the delivery program's window, looking
// for it a few wait steps while TASKDROP runs; with no window, starts
// TASKDROP from the directory of `commandLine` (unless the debug mask says
// not to).
// Whether the debug mask keeps the delivery program from being started.
bool startsNoDeliveryProgram();

void wakeDeliveryProgram(const std::string& commandLine);

}  // namespace xemail
