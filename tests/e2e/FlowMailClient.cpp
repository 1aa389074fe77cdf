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
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/store/KvMessageDelivery.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvTwayRecordSet.h"

namespace {

using flow::text;

struct Arrived {
  std::string id;
  KvMessageDelivery::Kind kind;
  std::string sender;
};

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

// The subjects of the stored work items and status objects, by key.
std::map<std::string, std::string> subjectsByKey() {
  std::map<std::string, std::string> subjects;
  KvRuntimeControl control;
  for (bool monitors : {false, true}) {
    KvTwayRecordSet set;
    if (monitors) control.getAllMonitorObjects(set);
    else control.getAllTaskwayObjects(set);
    while (std::unique_ptr<KvRuntimeRoot> item{set.getNext()}) {
      CString key;
      item->getKeyString(key);
      subjects[text(key)] = text(item->getOrgStepProp()->getSubject());
    }
  }
  return subjects;
}

// What the application log of this run says of the message: "refused:
// ..." or "not delivered: ...", or "".
std::string loggedOutcome(const std::string& log, const std::string& id) {
  for (const char* said : {" refused: ", " not delivered: "}) {
    std::string entry = "Workflow message " + id + said;
    size_t at = log.find(entry);
    if (at == std::string::npos) continue;
    size_t from = at + entry.size();
    return std::string(said + 1) + log.substr(from, log.find('\n', from) - from);
  }
  return "";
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
    if (enqueueCmd(cmd)) arrived.push_back({entry.id, kind, text(sender)});
  }
  if (arrived.empty()) return 0;
  std::time_t started = std::time(nullptr);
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

  // What happened, in the user's words.
  std::string log;
  struct stat st {};
  std::string logFile = vlm::hostPath("C:\\velmora.log");
  if (::stat(logFile.c_str(), &st) == 0 && st.st_mtime >= started) log = readLogFile(logFile);
  std::map<std::string, std::string> keys = keysOfMessages();
  std::map<std::string, std::string> subjects = subjectsByKey();
  int failures = 0;
  for (const Arrived& a : arrived) {
    std::string outcome = loggedOutcome(log, a.id);
    if (!outcome.empty()) {
      std::printf("  %s\n", outcome.c_str());
      failures += outcome.rfind("not delivered", 0) == 0;
      continue;
    }
    std::string subject = keys.count(a.id) ? subjects[keys[a.id]] : "";
    switch (a.kind) {
      case KvMessageDelivery::GRAPH: std::printf("  the workflow's graph from %s is stored\n", a.sender.c_str()); break;
      case KvMessageDelivery::STATUS:
        std::printf("  a status report of \"%s\" from %s is added to its status\n", subject.c_str(), a.sender.c_str());
        break;
      default:
        std::printf("  a work item of \"%s\" from %s is in the in-box\n", subject.c_str(), a.sender.c_str());
        break;
    }
  }
  for (const auto& icon : icons) std::printf("  the notification area shows TASKDROP's icon: \"%s\"\n", icon.tip.c_str());
  return failures ? 2 : 0;
}
