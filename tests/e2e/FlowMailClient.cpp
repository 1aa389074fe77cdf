// The workflow driver's mail client: new workflow mail of the inbox is
// queued for the desktop's delivery program, which is started (or woken)
// as the mail-side programs start it and closed as mail shut-down closes
// it once it has worked its queue; then what it did is told from the
// store and the application log.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FlowDriver.h"
#include "cmdqueue/cmdqueue.h"
#include "kernel/desktop.h"
#include "postoffice/mailsession.h"
#include "support/xeprogstart.h"
#include "support/xewindows.h"
#include "user/vlmtray.h"
#include "postoffice/mailmessage.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/store/KvMessageDelivery.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvTwayRecordSet.h"
#include "xebase/store/KvWorkflowFile.h"

namespace {

using flow::text;

struct Arrived {
  std::string id;
  KvMessageDelivery::Kind kind;
  std::string sender;
  bool notice;  // a reassign notice, under the class of what it changes
};

// Whether the message's workflow file is a reassign notice (its head says).
bool carriesNotice(const vlm::po::Mailbox& inbox, const std::string& id) {
  std::string bytes, why;
  vlm::po::MailMessage message;
  if (inbox.read(id, bytes) != vlm::po::Status::Ok || !vlm::po::readMime(bytes, message, why) ||
      message.attachments.empty())
    return false;
  std::string& file = message.attachments[0].bytes;
  CMemFile memory(reinterpret_cast<BYTE*>(file.data()), static_cast<UINT>(file.size()));
  CArchive ar(&memory, CArchive::load);
  bool notice = false;
  try {
    std::unique_ptr<KvArchVersion> stamp;
    KvWorkflowFile::Type type = KvWorkflowFile::loadHead(ar, stamp);
    notice = type == KvWorkflowFile::RT_REASSIGN_NOTICE || type == KvWorkflowFile::MON_REASSIGN_NOTICE;
  } catch (CException* e) {
    e->Delete();
  }
  ar.Abort();
  return notice;
}

int queuedRecords() {
  KvEmailCommand* records = nullptr;
  int count = 0;
  getQueueCmd(records, count);
  delete[] reinterpret_cast<BYTE*>(records);
  return count;
}

std::string readLogFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool waitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The key each message of the store's records belongs to.
std::map<std::string, std::string> keysOfMessages() {
  std::map<std::string, std::string> keys;
  std::unique_ptr<KvKeyToMsgIdDictionary> dictionary(KvKeyToMsgIdDictionary::loadFromFile(FALSE));
  if (!dictionary) return keys;
  for (POSITION at = dictionary->GetStartPosition(); at;) {
    CString key;
    CObject* value = nullptr;
    dictionary->GetNextAssoc(at, key, value);
    auto* ids = static_cast<CStringArray*>(value);
    for (int i = 0; ids && i < ids->GetSize(); ++i) keys[static_cast<const char*>(ids->GetAt(i).Mid(1))] = text(key);
  }
  return keys;
}

// What the store holds of an item: its subject, and for a work item where
// it stands and what it carries.
struct Stored {
  std::string subject;
  std::string step;
  std::string attached;
};

// The stored work items and status objects, by key.
std::map<std::string, Stored> storedByKey() {
  std::map<std::string, Stored> stored;
  KvRuntimeControl control;
  for (bool monitors : {false, true}) {
    KvTwayRecordSet set;
    if (monitors) control.getAllMonitorObjects(set);
    else control.getAllTaskwayObjects(set);
    while (std::unique_ptr<KvRuntimeRoot> item{set.getNext()}) {
      CString key;
      item->getKeyString(key);
      Stored& it = stored[text(key)];
      it.subject = text(item->getOrgStepProp()->getSubject());
      if (!monitors) {
        it.step = flow::stepOf(*item);
        if (it.step != "the report") it.step = "step " + it.step;
        it.attached = flow::attachedFiles(*item);
      }
    }
  }
  return stored;
}

// What the application log of this run says last of the message:
// "refused: ..." or "not delivered: ...", or "".
std::string loggedOutcome(const std::string& log, const std::string& id) {
  std::string outcome;
  size_t last = 0;
  for (const char* said : {" refused: ", " not delivered: "}) {
    std::string entry = "Workflow message " + id + said;
    size_t at = log.rfind(entry);
    if (at == std::string::npos || (!outcome.empty() && at < last)) continue;
    size_t from = at + entry.size();
    outcome = std::string(said + 1) + log.substr(from, log.find('\n', from) - from);
    last = at;
  }
  return outcome;
}

// When a file was last written; zero when there is none.
std::timespec writtenAt(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mtim : std::timespec{};
}

bool before(const std::timespec& a, const std::timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

}  // namespace

int flow::receive() {
  std::unique_ptr<vlm::po::MailSession> session;
  if (vlm::po::MailSession::logon("", session) != vlm::po::Status::Ok) return std::printf("no mailbox\n"), 1;
  std::map<std::string, std::string> known = keysOfMessages();
  std::vector<Arrived> arrived;
  initQueue();
  KvMailMgr mail;
  for (const auto& entry : session->inbox().list()) {
    CString messageClass, sender;
    if (known.count(entry.id) || mail.messageClass(entry.id.c_str(), messageClass) != 0) continue;
    KvMessageDelivery::Kind kind = KvMessageDelivery::kindOfClass(messageClass);
    if (kind == KvMessageDelivery::ANY_KIND) continue;
    mail.messageSender(entry.id.c_str(), sender);
    KvEmailCommand cmd{};
    cmd.startMethod = CMD_START_DELIVERY;
    cmd.kind = kind == KvMessageDelivery::GRAPH ? CMD_KIND_GRAPH
               : kind == KvMessageDelivery::STATUS ? CMD_KIND_MONITOR
                                                   : CMD_KIND_READER;
    cmd.status = CMD_STATUS_NEW;
    std::snprintf(cmd.msgId, sizeof cmd.msgId, "%s", entry.id.c_str());
    std::snprintf(cmd.msgClass, sizeof cmd.msgClass, "%s", text(messageClass));
    if (enqueueCmd(cmd))
      arrived.push_back({entry.id, kind, text(sender), kind != KvMessageDelivery::GRAPH && carriesNotice(session->inbox(), entry.id)});
  }
  if (arrived.empty()) return 0;
  // The application log, written afresh by each program that logs, is this
  // delivery's when written after this moment.
  std::string logFile = vlm::hostPath("C:\\velmora.log");
  std::timespec started{};
  std::timespec_get(&started, TIME_UTC);
  // Woken when it runs, else started, as the mail-side programs do.
  if (HWND running = FindWindowA(XE_DELIVERY_CLASS, nullptr)) PostMessageA(running, WM_DELIVERY_PROCESS_QUEUE, 0, 0);
  else if (runProductProgram("TASKDROP") != 0) return 2;
  bool worked = waitUntil([] { return queuedRecords() == 0; });
  // What the desktop's notification area shows meanwhile.
  std::vector<vlm::user::TrayIcon> icons;
  if (HWND running = FindWindowA(XE_DELIVERY_CLASS, nullptr)) icons = vlm::user::trayIcons(running).value_or(icons);
  // Mail shuts down: the delivery program closes.
  if (HWND running = FindWindowA(XE_DELIVERY_CLASS, nullptr)) PostMessageA(running, WM_CLOSE, 0, 0);
  waitUntil([] { return FindWindowA(XE_DELIVERY_CLASS, nullptr) == nullptr; });
  if (!worked) return std::printf("  the delivery program left mail in its queue\n"), 2;

  // What happened, in the user's words: what the store took, else what the
  // log says last of the message (a delivery tried again may have failed
  // first: that is told too).
  std::string log = before(writtenAt(logFile), started) ? "" : readLogFile(logFile);
  std::map<std::string, std::string> keys = keysOfMessages();
  std::map<std::string, Stored> stored = storedByKey();
  std::set<std::string> inbox;
  for (const auto& entry : session->inbox().list()) inbox.insert(entry.id);
  int failures = 0;
  for (const Arrived& a : arrived) {
    std::string outcome = loggedOutcome(log, a.id);
    bool taken = a.kind == KvMessageDelivery::GRAPH ? !inbox.count(a.id) : keys.count(a.id) != 0;
    if (!taken && !outcome.empty()) {
      std::printf("  %s\n", outcome.c_str());
      failures += outcome.rfind("not delivered", 0) == 0;
      continue;
    }
    if (!outcome.empty()) std::printf("  at first %s\n", outcome.c_str());
    const Stored& item = keys.count(a.id) ? stored[keys[a.id]] : Stored{};
    if (a.notice) {
      std::printf("  a reassign notice of \"%s\" from %s is applied\n", item.subject.c_str(), a.sender.c_str());
      continue;
    }
    switch (a.kind) {
      case KvMessageDelivery::GRAPH: std::printf("  the workflow's graph from %s is stored\n", a.sender.c_str()); break;
      case KvMessageDelivery::STATUS:
        std::printf("  a status report of \"%s\" from %s is added to its status\n", item.subject.c_str(),
                    a.sender.c_str());
        break;
      default:
        std::printf("  a work item of \"%s\" from %s is in the in-box: %s%s\n", item.subject.c_str(),
                    a.sender.c_str(), item.step.c_str(), item.attached.c_str());
        break;
    }
  }
  for (const auto& icon : icons) std::printf("  the notification area shows TASKDROP's icon: \"%s\"\n", icon.tip.c_str());
  return failures ? 2 : 0;
}
