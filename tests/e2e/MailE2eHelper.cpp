// The receiving desktop of the mail tests:
//   receive ID   reads the workflow message ID as the delivery program does
//                (XEMAPIProcessCustomMessages, XEMAPIGetEmailAttachment) and
//                prints "kind K", "class C", "delivered PATH", "attachment PATH"
//   names        prints what resolving, validating and the address book give
//   mark ID      marks it read, prints the code
//   delete ID    deletes it, prints the code
//   send NAME ADDRESS SUBJECT CLASS FILE
//                sends a message with the file attached, prints the code
//   wait         waits for new mail (NewMailWait.h); mail need not run
//   queue METHOD ID...
//                queues each workflow message ID of the inbox for the
//                delivery program, with the start-method bits METHOD (2
//                deliver, 3 deliver and open), of the kind its class names,
//                as the mail-side programs queue it, and wakes the
//                delivery program when it runs; prints "queued N"
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "NewMailWait.h"
#include "cmdqueue/cmdqueue.h"
#include "support/xewindows.h"
#include "afx/afx.h"
#include "mailbind/xemapi.h"
#include "xebase/mail/KvMailMgr.h"

namespace {

int receive(char* id) {
  WORD kind = 0;
  char path[MAX_PATH] = "", cls[XEMAPI_CLASS_SIZE] = "";
  time_t received = 0;
  ULONG rc = XEMAPIProcessCustomMessages(id, 7, &kind, path, sizeof path, &received, cls);
  std::printf("kind %d rc %lu\nclass %s\ndelivered %s\n", int(kind), static_cast<unsigned long>(rc), cls, path);
  rc = XEMAPIGetEmailAttachment(id, path, sizeof path, &received);
  std::printf("attachment %s rc %lu\n", path, static_cast<unsigned long>(rc));
  return 0;
}

int names() {
  KvMailMgr mail;
  std::unique_ptr<KvEMailUserInfo> alice(mail.resolveName("Alice Able", 1));
  std::printf("resolved %s\n", alice ? static_cast<const char*>(alice->getEmailAddress()) : "-");
  const char* n[] = {"Alice Able", "Bob Baker"};
  const char* a[] = {"alice", "alice"};
  ULONG results[2] = {9, 9};
  ULONG rc = mail.validateNames(const_cast<LPSTR*>(n), const_cast<LPSTR*>(a), 2, results);
  std::printf("validated %lu %lu %lu\n", static_cast<unsigned long>(rc), static_cast<unsigned long>(results[0]),
              static_cast<unsigned long>(results[1]));
  CObArray users;
  users.Add(new KvEMailUserInfo("", "alice", 0));
  BOOL cancelled = FALSE;
  rc = mail.addresses(users, "Send to", nullptr, &cancelled);
  std::printf("address book %lu %d", static_cast<unsigned long>(rc), int(cancelled));
  for (int i = 0; i < users.GetSize(); ++i) {
    std::printf(" %s", static_cast<const char*>(static_cast<KvEMailUserInfo*>(users[i])->getName()));
    delete users[i];
  }
  std::printf("\n");
  return 0;
}

int send(char** argv) {
  KvMailMgr mail;
  KvMessage& m = mail.message();
  m.to(argv[0], argv[1]);
  m.subject(argv[2]);
  m.messageBody("a workflow step");
  m.messageType(argv[3]);
  ULONG rc = ULONG(m.attachFile(argv[4], "Workflow"));
  if (!rc) rc = m.send();
  std::printf("sent %lu\n", static_cast<unsigned long>(rc));
  return 0;
}

int queue(int method, char** ids, int count) {
  KvMailMgr mail;
  int queued = 0;
  for (int i = 0; i < count; ++i) {
    CString messageClass;
    if (mail.messageClass(ids[i], messageClass) != 0) continue;
    KvEmailCommand cmd{};
    cmd.startMethod = static_cast<BYTE>(method);
    const WorkflowMessageClass* row = workflowClassTagged(static_cast<const char*>(messageClass));
    cmd.kind = row ? row->kind : BYTE(CMD_KIND_READER);
    cmd.status = CMD_STATUS_NEW;
    std::snprintf(cmd.msgId, sizeof cmd.msgId, "%s", ids[i]);
    std::snprintf(cmd.msgClass, sizeof cmd.msgClass, "%s", static_cast<const char*>(messageClass));
    queued += enqueueCmd(cmd) ? 1 : 0;
  }
  // The delivery program, when it runs, is woken as the mail-side programs
  // wake it.
  if (HWND delivery = FindWindowA(XE_DELIVERY_CLASS, nullptr)) PostMessageA(delivery, WM_DELIVERY_PROCESS_QUEUE, 0, 0);
  std::printf("queued %d\n", queued);
  KvMailMgr::logoff();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "wait") return waitForNewMail();
  if (!XEMAPIIsMailRunning(0)) {
    std::printf("mail does not run\n");
    return 3;
  }
  if (command == "receive" && argc == 3) return receive(argv[2]);
  if (command == "names") return names();
  if (command == "send" && argc == 7) return send(argv + 2);
  if (command == "queue" && argc >= 3) {
    initQueue();
    return queue(std::atoi(argv[2]), argv + 3, argc - 3);
  }
  KvMailMgr mail;
  if (command == "mark" && argc == 3) std::printf("marked %lu\n", static_cast<unsigned long>(mail.markRead(argv[2], 1)));
  else if (command == "delete" && argc == 3)
    std::printf("deleted %lu\n", static_cast<unsigned long>(mail.deleteMessage(argv[2])));
  else return 64;
  KvMailMgr::logoff();
  return 0;
}
