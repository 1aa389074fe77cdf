// The mail access of every FLOWCORE program: who the user is, whether mail
// runs (and starting it), the address book, names, marks, reading and
// deleting workflow messages, and sending through the outgoing message.
// The mail system is made on first use: the partner client's 16-bit one
// when the mail interface reports that transport, else the one over the
// mail interface. Every operation answers a code (0xD000 and its like when
// there is no mail system); nothing here throws.
#pragma once

#include <ctime>

#include "afx/afx.h"
#include "xebase/mail/KvMailSystem.h"
#include "xebase/mail/KvMessage.h"

class KvMailMgr {
 public:
  KvMailMgr();
  ~KvMailMgr();
  KvMailMgr(const KvMailMgr&) = delete;
  KvMailMgr& operator=(const KvMailMgr&) = delete;

  ULONG mailWhoami(KvEMailUserInfo& user);
  ULONG deleteMessage(const char* messageId);
  KvEMailUserInfo* resolveName(const char* name, int flag);
  ULONG validateNames(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results);
  ULONG addresses(CObArray& users, const char* caption, HWND window, BOOL* cancelled);
  // With `warn`, a user other than at the last mail shut-down is told.
  BOOL isSameUser(BOOL warn);
  // Whether mail runs; with `ask`, a user is asked to start it when it does
  // not. `messageId` gets the string id of what to tell the user.
  BOOL isMailRunning(UINT& messageId, BOOL ask);
  void abort();
  ULONG markRead(const char* messageId, int flag);
  ULONG markHidden(const char* messageId, int flag);
  ULONG markCompleted(const char* messageId, int flag);
  ULONG getEmailAttachment(const char* messageId, char* path, WORD size, time_t* received);
  ULONG markDeadline(const char* messageId, int year, int month, int day, int hour, int minute, int second);
  ULONG deliverByPollingInbox(HWND window, WORD value);
  ULONG processCustomMessages(const char* messageId, WORD command, WORD* kind, char* path, WORD size,
                              time_t* received, char* classBuffer);
  BOOL acceptTask(const char* messageId);
  // The mail address of a received message's sender, as the mail system
  // records it; 0 when it was read.
  ULONG messageSender(const char* messageId, CString& address);
  // The message class of a received message, read from its envelope alone
  // (so a message whose content cannot be read still tells it); 0 when it
  // was read.
  ULONG messageClass(const char* messageId, CString& messageClass);
  // Reads a received message whole but for its attachments (0 when it
  // reads): a message that reads so but not with them is one whose
  // attachments could not be saved.
  ULONG readWithoutAttachments(const char* messageId);

  KvMessage& message() { return m_message; }

  static BOOL isQuillPostMail();
  static BOOL isQuillPostXTD();
  static BOOL isExchange();
  static void init();
  static void logoff();
  static void releaseResources();

 private:
  // The mail system, made on first use; null when it cannot be.
  KvMailSystem* mailSystem();

  KvMailSystem* m_mailSystem = nullptr;
  KvMessage m_message;
};
