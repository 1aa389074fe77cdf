/*
 * Takes queued mail commands through a small state machine held in each record's status: new,
 * delayed after a first failure, then done or failed. run walks the records and decides which are
 * due. deliver obtains the file through fetch, stores it and passes an unsuccessful result to
 * failed, which chooses between a retry and giving up. spread then copies the outcome to other
 * records of the same message, so it has to follow deliver. The record array is the shared state:
 * these steps change it in place, and run hands it back and releases it at the end.
 */
#include "QueuePass.h"

#include <cstring>
#include <memory>
#include <vector>

#include "DeliveryApp.h"
#include "GraveMarkers.h"
#include "kernel/winbase.h"
#include "mailbind/xemapi.h"
#include "resources/winresrc.h"
#include "support/xebeingsent.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/mail/KvMailSystem.h"
#include "xebase/store/KvMessageDelivery.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"

namespace {

constexpr UINT kRetryGate = 5000;     // a failed delivery is tried again no sooner
constexpr UINT kQueueInterval = 60000;
constexpr WORD kDeliverCommand = 7;   // the mail layer's command that saves a message's workflow file
constexpr ULONG kMailBusy = 0xA003;   // the mail layer is busy: ask again
constexpr int kBusyRetries = 5000;
constexpr BYTE kFinalTries = 2;

// The program that opens an item of the record's kind.
const char* openingProgram(BYTE kind) {
  switch (kind) {
    case CMD_KIND_GRAPH: return "GRAPHDROP";
    case CMD_KIND_READER: return "TASKRUN";
    case CMD_KIND_MONITOR: return "TRACKER";
  }
  return nullptr;
}

// A record read from the shared file carries its texts terminated inside
// their fields, and a saved attachment only as a plain name.
bool isSound(const KvEmailCommand& r) {
  // strnlen answers the full field size when it finds no terminator, hence the equality tests. The
  // file name is later appended to the database directory and the result may be deleted, so a
  // separator, a drive colon or a dot name would lead outside that directory. An empty name passes
  // and means that no file was saved.
  if (strnlen(r.msgId, CMD_MSGID_SIZE) == CMD_MSGID_SIZE || strnlen(r.attachFile, CMD_FILE_SIZE) == CMD_FILE_SIZE ||
      strnlen(r.msgClass, CMD_CLASS_SIZE) == CMD_CLASS_SIZE)
    return false;
  std::string saved = r.attachFile;
  return saved != "." && saved != ".." && saved.find_first_of("\\/:") == std::string::npos;
}

bool isGraphLike(const KvEmailCommand& r) {
  return r.kind == CMD_KIND_GRAPH || KvMessageDelivery::isGraphLike(r.msgClass);
}

bool hasEntryId(const KvEmailCommand& r) { return r.entryIdLength != 0; }

bool mailRuns(KvMailMgr& mail) {
  UINT said = 0;
  return mail.isMailRunning(said, FALSE) != FALSE;
}

}  // namespace

void QueuePass::run(KvEmailCommand* records, int count) {
  // The records as read: a pass that stops early (closing, or the partner's
  // transport sending) gives back only what it reached or changed, so the
  // queue keeps the others as they are (a record handed back unworked would
  // lose its request to open the item).
  std::vector<KvEmailCommand> read(records, records + count);
  int reached = count;
  // On any other machine the loop is skipped with reached equal to count, so the records go back
  // unchanged and the array is still released.
  if (isPrimaryWorkflowMachine()) {
    for (int i = 0; i < count; ++i) {
      if (m_app.closing()) {
        reached = i;
        break;
      }
      KvEmailCommand& record = records[i];
      // Asked again before each record, because sending can begin while the pass is already under
      // way.
      if (KvMailMgr::isQuillPostMail() && workflowBeingSent() != 0) {
        m_app.setQueueTimer(kQueueInterval);
        reached = i;
        break;
      }
      if (!isSound(record)) {
        writeDebugLog(DBG_ERROR, "xedlvr:processQueueItems[%d/%d] a record of unterminated texts, refused\r\n",
                      i + 1, count);
        // Failed, it leaves the queue (which reads its fields within them).
        record.status = CMD_STATUS_FAILED;
        continue;
      }
      writeDebugLog(DBG_ERROR, "xedlvr:processQueueItems[%d/%d] command=%d, status=%s, type=%d, msgId=[%s]\r\n",
                    i + 1, count, record.startMethod, getQueueCmdStatusName(record.status), record.kind,
                    hasEntryId(record) ? "TaskwayInbox" : record.msgId);
      if (record.status & CMD_STATUS_WINEXEC) {
        if (record.startMethod & CMD_START_OPEN) {
          startOpening(record, "xedlvr:processQueueItems, KV_Q_WINEXEC, %s\r\n");
          record.status = CMD_STATUS_DONE;
        }
        continue;
      }
      if (record.status & CMD_STATUS_DONE) continue;
      // An unsigned difference stays right when the tick count wraps.
      if ((record.status & CMD_STATUS_DELAYED) && GetTickCount() - record.firstFailureTick < kRetryGate) {
        m_app.setQueueTimer(kRetryGate);
        continue;
      }
      bool graveFinal = false;
      Outcome outcome = deliver(record, i, graveFinal);
      if (outcome == LEFT) continue;
      if (outcome == FAILED) {
        // Only the first failure in this object's life shortens the interval and posts an inbox
        // poll; later ones rely on the queue timer that failed sets.
        if (!m_failedOnce) {
          m_failedOnce = true;
          m_app.setNextInterval(kRetryGate);
          PostMessageA(m_app.window(), WM_DELIVERY_POLL_INBOX, 0, 0);
        }
        // This record's new state must still be handed back, hence i + 1. Its duplicates are not
        // updated and stay in the queue as they were read.
        if (m_app.closing()) {
          reached = i + 1;
          break;
        }
      }
      spread(records, count, i);
    }
  }
  int handed = reached;
  // Moves changed records down behind the reached ones. If the pass stops at 2 of 5 and spread
  // changed record 4, that one is copied to slot 2 and three are handed over. The write position
  // never passes j, so no record is overwritten before it is compared.
  for (int j = reached; j < count; ++j)
    if (std::memcmp(&records[j], &read[j], sizeof(KvEmailCommand)) != 0) records[handed++] = records[j];
  updQueueCmd(records, handed);
  // The array was allocated as bytes and has to be released as bytes; the caller must not touch it
  // after run.
  delete[] reinterpret_cast<BYTE*>(records);
}

QueuePass::Outcome QueuePass::deliver(KvEmailCommand& record, int index, bool& graveFinal) {
  std::string file;
  bool refused = false;
  if (!fetch(record, file, refused)) {
    if (!refused) return LEFT;  // the next pass asks the mail layer again
    // A message that carries no workflow file never will: its record goes,
    // the message stays for the user.
    record.status = CMD_STATUS_FAILED;
    return FAILED;
  }
  writeDebugLog(DBG_FAILURE, "xedlvr:processQueueItems[%d], deliver %s using [%s]\r\n", index + 1, record.msgClass,
                file.c_str());
  KvRuntimeControl control;
  KvMessageDelivery delivery(control);
  KvMessageDelivery::Outcome outcome =
      record.kind == CMD_KIND_GRAPH || record.kind == CMD_KIND_READER || record.kind == CMD_KIND_MONITOR
          ? delivery.deliverFile(hasEntryId(record) ? "" : record.msgId, record.msgClass, file.c_str(),
                                 static_cast<LONG>(record.receivedTime))
          : KvMessageDelivery::Outcome{};
  // KNOWN counts as success too, so the record ends instead of being retried, but only a fresh
  // DELIVERED can show the icon below.
  bool delivered = outcome.result == KvMessageDelivery::DELIVERED || outcome.result == KvMessageDelivery::KNOWN;
  if (outcome.graveMarker) {
    if (const GraveMarker* marker = graveMarkerFor(record.kind, outcome.code)) {
      if (record.startMethod & CMD_START_OPEN) {
        char text[512] = "";
        if (loadLanguageString(marker->stringId, text, sizeof text) > 0)
          MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONINFORMATION);
      } else if (marker->final) {
        // failed adds one more, giving 3 against a limit of 2, so even a first attempt ends here
        // without a retry. A record that asks to be opened shows the message instead and keeps its
        // normal retry.
        record.failedTries = kFinalTries;
        graveFinal = true;
      }
    }
  }
  writeDebugLog(DBG_ERROR, "xedlvr:processQueueItems[%d] %s\r\n", index + 1, delivered ? "SUCCESSFUL" : "FAILED");
  if (delivered) {
    record.status = CMD_STATUS_DONE;
    DeleteFileA(file.c_str());
    if (outcome.result == KvMessageDelivery::DELIVERED &&
        (outcome.kind == KvMessageDelivery::WORK_ITEM || outcome.kind == KvMessageDelivery::STATUS))
      m_app.showIcon();
    return DELIVERED;
  }
  failed(record, file, graveFinal);
  return FAILED;
}

bool QueuePass::fetch(KvEmailCommand& record, std::string& file, bool& refused) {
  // Both fields are set once failed has saved the file of an earlier attempt, so a retry works
  // from that copy without asking the mail layer again.
  if (record.receivedTime && record.attachFile[0]) {
    file = m_app.databaseDirectory() + record.attachFile;
    return true;
  }
  char path[256] = "";
  char type[XEMAPI_CLASS_SIZE] = "";
  WORD command = 0;
  time_t received = 0;
  ULONG answer = 0;
  // The wait blocks the calling thread: 5000 tries with 5 ms between them come to at least 25
  // seconds before the last busy answer is treated as a failure.
  for (int tries = 0; tries < kBusyRetries; ++tries) {
    path[0] = '\0';
    answer = m_mail.processCustomMessages(record.msgId, kDeliverCommand, &command, path, sizeof path, &received, type);
    if (answer != kMailBusy && answer != KV_MAIL_E_TOOLBOXTOKEN) break;
    Sleep(5);
  }
  if (answer != 0) {
    KvRuntimeControl control;
    KvMessageDelivery::Outcome why = KvMessageDelivery(control).notFetched(record.msgId, record.msgClass, answer);
    // Only a refusal ends the record; after any other answer deliver returns LEFT and its status
    // and try count stay untouched.
    refused = why.result == KvMessageDelivery::REFUSED;
    if (path[0]) DeleteFileA(path);
    return false;
  }
  record.receivedTime = static_cast<DWORD>(received);
  if (type[0]) {
    std::strncpy(record.msgClass, type, CMD_CLASS_SIZE - 1);
    record.msgClass[CMD_CLASS_SIZE - 1] = '\0';
  }
  file = path;
  return true;
}

void QueuePass::failed(KvEmailCommand& record, const std::string& file, bool graveFinal) {
  ++record.failedTries;
  // With a limit of 2, the first failure leaves the count at 1 and delays the record, and the
  // second gives up.
  if (record.failedTries >= kFinalTries) {
    record.status = CMD_STATUS_FAILED;
    if (graveFinal && !isGraphLike(record) && mailRuns(m_mail)) {
      // The user already finished with the item: its message is obsolete.
      writeDebugLog(DBG_ERROR, "xedlvr::deleteMessage 0x%lx\r\n",
                    static_cast<unsigned long>(m_mail.deleteMessage(record.msgId)));
    } else if (!isGraphLike(record)) {
      // Not delivered twice: the message stays, unread, so that the next
      // inbox poll or the user tries again.
      m_mail.markRead(record.msgId, 0);
      CString entry;
      entry.Format("Workflow message %s not delivered after %d tries; it stays in the mailbox.", record.msgId,
                   record.failedTries);
      writeDebugLog(DBG_ALL, "xedlvr:processQueueItems, %s\r\n", static_cast<const char*>(entry));
    }
  } else {
    if (record.status & CMD_STATUS_NEW) {
      record.firstFailureTick = GetTickCount();
      // A file already under the database directory keeps its place and only the prefix is cut
      // off; one from elsewhere is moved in, since the record can hold just a plain name.
      std::string saved = file.rfind(m_app.databaseDirectory(), 0) == 0 ? file.substr(m_app.databaseDirectory().size())
                                                                          : moveEmailAttachment(file);
      // A name as long as the field would leave no room for the terminator, so the record fails at
      // once instead of being delayed.
      if (saved.empty() || saved.size() >= CMD_FILE_SIZE) {
        record.status = CMD_STATUS_FAILED;
      } else {
        std::memset(record.attachFile, 0, sizeof record.attachFile);
        std::memcpy(record.attachFile, saved.data(), saved.size());
      }
    }
    if (record.status != CMD_STATUS_FAILED) {
      record.status = CMD_STATUS_DELAYED;
      m_app.setQueueTimer(kRetryGate);
    }
  }
  if (record.status == CMD_STATUS_FAILED) DeleteFileA(file.c_str());
}

void QueuePass::spread(KvEmailCommand* records, int count, int index) {
  const KvEmailCommand& done = records[index];
  // Graph records and those with an entry id are not matched by msgId, and this return also skips
  // the opening step below for them.
  if (done.kind == CMD_KIND_GRAPH || hasEntryId(done)) return;
  for (int j = 0; j < count; ++j) {
    KvEmailCommand& other = records[j];
    if (j != index && std::strncmp(other.msgId, done.msgId, CMD_MSGID_SIZE) != 0) continue;
    // If records 0 and 3 share a msgId and 0 is delivered, 3 becomes done as well and its own open
    // request is served here; the loop in run then passes over it.
    if (j != index) other.status = done.status;
    if (done.status == CMD_STATUS_DONE) {
      if (other.startMethod & CMD_START_OPEN) startOpening(other, "xedlvr:processQueueItems, WinExec %s\r\n");
    } else if (done.status != CMD_STATUS_FAILED && j != index) {
      // Duplicates take over the saved file and the failure tick, so they wait out the same gate
      // and retry from the same copy.
      other.failedTries = done.failedTries;
      other.firstFailureTick = done.firstFailureTick;
      other.receivedTime = done.receivedTime;
      std::memcpy(other.attachFile, done.attachFile, sizeof other.attachFile);
    }
  }
}

void QueuePass::startOpening(const KvEmailCommand& record, const char* logFormat) {
  // A kind without a program is passed over silently; the caller sets the status regardless.
  const char* program = openingProgram(record.kind);
  if (!program) return;
  writeDebugLog(DBG_ERROR, logFormat, record.msgId);
  const char* const arguments[] = {"-c", "1", record.msgId, nullptr};
  runProductProgram(program, arguments);
}

std::string QueuePass::moveEmailAttachment(const std::string& source) {
  char temporary[MAX_PATH] = "";
  if (!GetTempFileNameA(m_app.databaseDirectory().c_str(), "XDL", 0, temporary)) return "";
  // GetTempFileNameA with 0 has already created an empty file to reserve the name, so the copy
  // must be allowed to overwrite it, and a failed copy has to remove it. The source is deleted
  // only once the copy exists.
  if (!CopyFileA(source.c_str(), temporary, FALSE)) {
    DeleteFileA(temporary);
    return "";
  }
  DeleteFileA(source.c_str());
  std::string name = temporary;
  return name.substr(name.find_last_of('\\') + 1);
}
