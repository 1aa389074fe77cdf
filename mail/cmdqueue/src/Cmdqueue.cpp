// The command queue's exported functions: enqueue, read all, write back.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "QueueFile.h"
#include "cmdqueue/cmdqueue.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"

namespace {

const char* startMethodName(BYTE flags) {
  static const char* const names[] = {"UNKNOWN", "OPEN", "DELIVERY", "OPEN & DELIVERY"};
  return flags < 4 ? names[flags] : "UNKNOWN";
}

const char* kindName(BYTE kind) {
  static const char* const names[] = {"UNKNOWN", "GRAPH", "READER", "MONITOR"};
  return kind < 4 ? names[kind] : "ERROR?";
}

// Message ids are compared as text, case respected, never past the field
// (a record read from the shared file need not be terminated).
bool sameMsgId(const KvEmailCommand& a, const KvEmailCommand& b) {
  return strncmp(a.msgId, b.msgId, CMD_MSGID_SIZE) == 0;
}

int fieldLength(const char* field, int size) {
  return static_cast<int>(strnlen(field, size));
}

// A name the queue's writers give a saved attachment: the prefix, one to
// four hexadecimal digits, ".TMP" (in any case, as the file system finds
// it). Any other name, a store file's or one that reaches elsewhere, is
// none of the queue's to delete.
bool isSavedAttachmentName(const char* name, int length) {
  const size_t prefix = strlen(CMD_SAVED_FILE_PREFIX);
  const size_t size = static_cast<size_t>(length);
  if (size < prefix + 1 + 4 || size > prefix + 4 + 4) return false;
  const size_t dot = size - 4;
  if (strncasecmp(name, CMD_SAVED_FILE_PREFIX, prefix) != 0 || strncasecmp(name + dot, ".TMP", 4) != 0)
    return false;
  for (size_t i = prefix; i < dot; ++i)
    if (!isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// The saved attachment of a command that failed for good: its name leaves
// the command, and the file goes once the queue no longer names it.
void forgetSavedAttachment(KvEmailCommand& cmd, std::vector<std::string>& doomed) {
  int length = fieldLength(cmd.attachFile, CMD_FILE_SIZE);
  if (length == 0) return;
  const std::string& dir = queuePaths().dbDir;
  writeDebugLog(0x40, "[CMDQUEUE] updQueue, dbPath %s.\r\n", dir.c_str());
  if (isSavedAttachmentName(cmd.attachFile, length)) {
    doomed.push_back(dir + std::string(cmd.attachFile, length));
  } else {
    writeDebugLog(DBG_ERROR, "[CMDQUEUE] updQueue, not a saved attachment of the queue [%.*s]\r\n",
                  length, cmd.attachFile);
  }
  memset(cmd.attachFile, 0, sizeof(cmd.attachFile));
}

// Opens whichever queue file is free for an insertion: queue1.db first.
bool getAQueue(QueueFile& file) {
  const QueuePaths& paths = queuePaths();
  for (int i = 0; i < QUEUE_TRIES; ++i) {
    if (file.open(paths.q1) || file.open(paths.q2)) return true;
    waitStep();
  }
  return false;
}

void updQueue(const std::string& path, KvEmailCommand* cmds, int count) {
  QueueFile file;
  std::vector<KvEmailCommand> stored;
  if (!file.openWithTries(path, QUEUE_TRIES) || !file.readAll(stored)) return;
  std::vector<KvEmailCommand> kept;
  std::vector<std::string> doomed;
  for (KvEmailCommand& record : stored) {
    for (int i = 0; i < count; ++i) {
      KvEmailCommand& cmd = cmds[i];
      if (!sameMsgId(record, cmd)) continue;
      bool storedOpen = record.startMethod & CMD_START_OPEN;
      bool cmdOpen = cmd.startMethod & CMD_START_OPEN;
      if (!storedOpen) {
        record = cmd;
      } else if (cmdOpen) {
        // Its opening was due in this pass: it gets no second attempt.
        cmd.startMethod &= ~CMD_START_OPEN;
        if (!cmd.startMethod) {
          cmd.status = CMD_STATUS_FAILED;
          forgetSavedAttachment(cmd, doomed);
        }
        record = cmd;
      } else if (cmd.status & CMD_STATUS_DONE) {
        // Delivered while another program asked for it to be opened.
        record = cmd;
        record.startMethod |= CMD_START_OPEN;
        record.status = CMD_STATUS_WINEXEC;
      } else {
        record = cmd;
      }
      break;
    }
    writeDebugLog(0x40, "[CMDQUEUE] updQueue, status [%s].\r\n",
                  getQueueCmdStatusName(record.status));
    if (record.status & (CMD_STATUS_DONE | CMD_STATUS_FAILED)) continue;
    writeDebugLog(DBG_ERROR, "[CMDQUEUE] updQueue WRITE CMD [%.*s].\r\n",
                  fieldLength(record.msgId, CMD_MSGID_SIZE), record.msgId);
    kept.push_back(record);
  }
  // A rewrite that fails leaves the file as it was, and with it the files
  // its records name.
  if (!file.rewrite(kept)) return;
  file.close();
  for (const std::string& gone : doomed) DeleteFileA(gone.c_str());
}

}  // namespace

const char* getQueueCmdStatusName(BYTE status) {
  switch (status) {
    case CMD_STATUS_NEW: return "NEW";
    case CMD_STATUS_DELAYED: return "DELAYED";
    case CMD_STATUS_DONE: return "DONE";
    case CMD_STATUS_FAILED: return "FAILED";
    case CMD_STATUS_WINEXEC: return "WINEXEC";
    default: return "UNKNOWN";
  }
}

BOOL enqueueCmd(KvEmailCommand& cmd) {
  initQueue();
  int idLength = fieldLength(cmd.msgId, CMD_MSGID_SIZE);
  writeDebugLog(0x20, "[CMDQUEUE] enqueueCmd, %s %s, msgId=%.*s\r\n",
                startMethodName(cmd.startMethod), kindName(cmd.kind), idLength, cmd.msgId);
  QueueFile file;
  std::vector<KvEmailCommand> records;
  bool ready = getAQueue(file);
  if (ready && file.length() >= QUEUE_FULL_LENGTH) {
    writeDebugLog(DBG_ERROR, "cmdqueue:getAQueue OVERFLOW %ld\r\n",
                  static_cast<long>(file.length()));
    ready = false;
  }
  if (ready) ready = file.readAll(records);
  if (!ready) {
    // The command is not queued: the caller hears of it, and the log shows it
    // whenever errors are logged.
    writeDebugLog(0x20 | DBG_ERROR, "[CMDQUEUE] enqueueCmd FAILED!\r\n");
    return FALSE;
  }
  writeDebugLog(0x20, "[CMDQUEUE] enqueueCmd, Queue size [%d].\r\n",
                static_cast<int>(records.size()));
  size_t at = records.size();
  int reported = static_cast<int>(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].kind > cmd.kind) {
      records.insert(records.begin() + i, cmd);
      at = i;
      reported = static_cast<int>(i);
      break;
    }
    if (records[i].kind == cmd.kind && sameMsgId(records[i], cmd)) {
      BYTE flags = records[i].startMethod | cmd.startMethod;
      cmd = records[i];
      cmd.startMethod = flags;
      records[i] = cmd;
      at = i;
      reported = static_cast<int>(i) + 1;
      break;
    }
  }
  if (at == records.size()) records.push_back(cmd);
  if (!file.rewrite(records)) {
    writeDebugLog(0x20 | DBG_ERROR, "[CMDQUEUE] enqueueCmd FAILED!\r\n");
    return FALSE;
  }
  file.close();
  writeDebugLog(0x20, "[CMDQUEUE] enqueueCmd SUCCESSFUL at[%d].\r\n", reported);
  return TRUE;
}

void getQueueCmd(KvEmailCommand*& cmds, int& count) {
  initQueue();
  cmds = nullptr;
  count = 0;
  const QueuePaths& paths = queuePaths();
  std::vector<KvEmailCommand> q1 = getQueueItems(paths.q1);
  std::vector<KvEmailCommand> q2 = getQueueItems(paths.q2);
  size_t total = q1.size() + q2.size();
  if (total == 0) return;
  std::vector<KvEmailCommand> all;
  all.reserve(total);
  if (!q1.empty() && !q2.empty()) {
    writeDebugLog(0x20, "cmdqueue:getQueueCmd, collating queues\r\n");
    size_t a = 0, b = 0;
    while (a < q1.size() && b < q2.size())
      all.push_back(q2[b].kind < q1[a].kind ? q2[b++] : q1[a++]);
    all.insert(all.end(), q1.begin() + a, q1.end());
    all.insert(all.end(), q2.begin() + b, q2.end());
  } else {
    all = q1.empty() ? q2 : q1;
  }
  cmds = static_cast<KvEmailCommand*>(::operator new(total * sizeof(KvEmailCommand)));
  memcpy(static_cast<void*>(cmds), all.data(), total * sizeof(KvEmailCommand));
  count = static_cast<int>(total);
}

void updQueueCmd(KvEmailCommand* cmds, int& count) {
  initQueue();
  const QueuePaths& paths = queuePaths();
  if (count > 0) updQueue(paths.q1, cmds, count);
  if (count > 0) updQueue(paths.q2, cmds, count);
}
