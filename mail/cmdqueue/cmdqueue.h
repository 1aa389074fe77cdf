// The command queue: 512-byte records that hand workflow mail messages from
// the programs that notice them to the delivery programs that fetch and store
// them. Two files in the database directory, queue1.db and queue2.db, shared
// by every process of the desktop and guarded only by exclusive opens.
//
// One small library, linked into FLOWCORE and into every mail-side program
// and library that exports the three functions again.
#pragma once

#include <cstddef>
#include <string_view>

#include "kernel/windef.h"

// What the modules that carry the queue export; the rest stays inside them.
#define CMDQUEUE_API __attribute__((visibility("default")))

// Start-method flags (byte 0).
enum : BYTE {
  CMD_START_OPEN = 1,      // open the item with its program
  CMD_START_DELIVERY = 2,  // deliver it into the local store
};

// Kinds (byte 1); records stand in ascending order of their kind.
enum : BYTE {
  CMD_KIND_NONE = 0,
  CMD_KIND_GRAPH = 1,
  CMD_KIND_READER = 2,   // work item
  CMD_KIND_MONITOR = 3,  // status
};

// The workflow message classes, one row each: the class a sender gives the
// message, the hidden form the partner's 16-bit transport takes for it (none
// for a work item), the part every form of the class contains, the queue
// kind of its records and the type of the workflow file it first carries
// (KvWorkflowFile's numbering; reassigned and resent files travel under the
// class of their family). Every transport, sender and queue writer maps
// classes through this table.
struct WorkflowMessageClass {
  const char* name;
  const char* ipcName;
  const char* tag;
  BYTE kind;      // CMD_KIND_*
  DWORD fileType; // KvWorkflowFile::Type
};

inline constexpr WorkflowMessageClass WORKFLOW_MESSAGE_CLASSES[] = {
    {"IPM.KORVANE VLM.READER", nullptr, ".READER", CMD_KIND_READER, 0},
    {"IPM.KORVANE VLM.GRAPH", "IPC.KORVANE VLM.GRAPH", ".GRAPH", CMD_KIND_GRAPH, 4},
    {"IPM.KORVANE VLM.MONITOR", "IPC.KORVANE VLM.MONITOR", ".MONITOR", CMD_KIND_MONITOR, 2},
};

// The row of a queue kind; a kind without a row does not compile where it
// is asked for in a constant expression.
constexpr const WorkflowMessageClass& workflowClassOfKind(BYTE kind) {
  for (const WorkflowMessageClass& row : WORKFLOW_MESSAGE_CLASSES)
    if (row.kind == kind) return row;
  throw "no workflow message class of this kind";
}

// The row whose class or hidden class the text contains (a transport's
// class may wrap it); null for other mail. Case counts.
constexpr const WorkflowMessageClass* workflowClassNamed(std::string_view messageClass) {
  for (const WorkflowMessageClass& row : WORKFLOW_MESSAGE_CLASSES) {
    if (messageClass.find(row.name) != std::string_view::npos) return &row;
    if (row.ipcName && messageClass.find(row.ipcName) != std::string_view::npos) return &row;
  }
  return nullptr;
}

// The first row, in the table's order, whose tag the text contains: the
// loose reading of a class that may come in any form; null for other mail.
constexpr const WorkflowMessageClass* workflowClassTagged(std::string_view messageClass) {
  for (const WorkflowMessageClass& row : WORKFLOW_MESSAGE_CLASSES)
    if (messageClass.find(row.tag) != std::string_view::npos) return &row;
  return nullptr;
}

// Whether the class, read loosely, is a graph's (a graph, reassign or resend
// graph, routing information).
constexpr bool workflowClassIsGraph(std::string_view messageClass) {
  const WorkflowMessageClass* row = workflowClassTagged(messageClass);
  return row && row->kind == CMD_KIND_GRAPH;
}

// Whether the text holds one of the hidden classes the partner's 16-bit
// transport takes.
constexpr bool workflowClassIsHidden(std::string_view messageClass) {
  for (const WorkflowMessageClass& row : WORKFLOW_MESSAGE_CLASSES)
    if (row.ipcName && messageClass.find(row.ipcName) != std::string_view::npos) return true;
  return false;
}

// Status bits (byte 2).
enum : BYTE {
  CMD_STATUS_NEW = 1,
  CMD_STATUS_DELAYED = 2,
  CMD_STATUS_DONE = 4,
  CMD_STATUS_FAILED = 8,
  CMD_STATUS_WINEXEC = 16,  // the program that opens the item is still to be started
};

// The queue files in the database directory.
constexpr const char* CMD_QUEUE1_NAME = "queue1.db";
constexpr const char* CMD_QUEUE2_NAME = "queue2.db";
// A command's saved attachment is a temporary file the queue's writers make
// in the database directory with this prefix (GetTempFileName: the prefix,
// one to four hexadecimal digits, ".TMP"). The queue deletes no file of
// another name, and the store never gives a received file such a name.
constexpr const char* CMD_SAVED_FILE_PREFIX = "XDL";

constexpr int CMD_MSGID_SIZE = 212;
constexpr int CMD_FILE_SIZE = 212;
constexpr int CMD_CLASS_SIZE = 64;

// One queue record, the same bytes in memory and on file (little-endian).
// Writers start from an all-zero record.
struct KvEmailCommand {
  BYTE startMethod;          // CMD_START_* bits
  BYTE kind;                 // CMD_KIND_*
  BYTE status;               // CMD_STATUS_* bits
  BYTE failedTries;          // failed delivery attempts
  DWORD receivedTime;        // seconds since 1970; non-zero once the attachment is saved
  DWORD firstFailureTick;    // tick count of the first failed attempt
  char msgId[CMD_MSGID_SIZE];        // the mail message id (Exchange: a sequence number)
  char attachFile[CMD_FILE_SIZE];    // a saved attachment in the database directory (CMD_SAVED_FILE_PREFIX)
  DWORD entryIdAddress;      // Exchange only: meaningful to the writing process alone
  DWORD entryIdLength;
  char msgClass[CMD_CLASS_SIZE];     // the mail message class
  WORD folderSelector;       // Exchange only
  WORD reserved;
};

static_assert(sizeof(KvEmailCommand) == 512);
static_assert(offsetof(KvEmailCommand, kind) == 1);
static_assert(offsetof(KvEmailCommand, status) == 2);
static_assert(offsetof(KvEmailCommand, failedTries) == 3);
static_assert(offsetof(KvEmailCommand, receivedTime) == 4);
static_assert(offsetof(KvEmailCommand, firstFailureTick) == 8);
static_assert(offsetof(KvEmailCommand, msgId) == 12);
static_assert(offsetof(KvEmailCommand, attachFile) == 224);
static_assert(offsetof(KvEmailCommand, entryIdAddress) == 436);
static_assert(offsetof(KvEmailCommand, entryIdLength) == 440);
static_assert(offsetof(KvEmailCommand, msgClass) == 444);
static_assert(offsetof(KvEmailCommand, folderSelector) == 508);
static_assert(offsetof(KvEmailCommand, reserved) == 510);

// Adds a command, or merges it into the stored command for the same message
// (the caller's record then holds the merged record). TRUE when it is in the
// queue; FALSE when both files stayed locked, the file was full or could not
// be read: the command was not queued and the failure is in the debug log.
CMDQUEUE_API BOOL enqueueCmd(KvEmailCommand& cmd);

// Every stored command of both files, sorted by kind, in one array the caller
// releases with operator delete; null and 0 when there are none. The files
// are not changed.
CMDQUEUE_API void getQueueCmd(KvEmailCommand*& cmds, int& count);

// Writes the new states of processed commands back into both files: done
// and failed records leave the queue. `count` is read, never changed; the
// array may be changed (an open request that is used up turns it failed).
CMDQUEUE_API void updQueueCmd(KvEmailCommand* cmds, int& count);

// "NEW", "DELAYED", "DONE", "FAILED", "WINEXEC" or "UNKNOWN".
CMDQUEUE_API const char* getQueueCmdStatusName(BYTE status);

// Builds the two queue file paths once per process.
CMDQUEUE_API void initQueue();
