// The mail system of the partner client's 16-bit transport (mail type 1):
// the client's toolbox object for nearly every operation, each call made
// holding the toolbox token.
#pragma once

#include "xebase/mail/KvMailSystem.h"

class KvQP16MailSystem : public KvMailSystem {
 public:
  ULONG addresses(CObArray& users, const char* caption, HWND window, BOOL* cancelled) override;
  KvEMailUserInfo* resolveName(const char* name, int flag) override;
  ULONG whoami(KvEMailUserInfo& user) override;
  ULONG validateNames(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results) override;
  ULONG deleteMessage(const char* messageId) override;
  ULONG markRead(const char* messageId, int flag) override;
  ULONG markHidden(const char* messageId, int flag) override;
  ULONG markCompleted(const char* messageId, int flag) override;
  ULONG getEmailAttachment(const char* messageId, char* path, WORD size, time_t* received) override;
  ULONG markDeadline(const char* messageId, int year, int month, int day, int hour, int minute,
                     int second) override;
  ULONG deliverByPollingInbox(HWND window, WORD value) override;
  ULONG processCustomMessages(const char* messageId, WORD command, WORD* kind, char* path, WORD size,
                              time_t* received, char* classBuffer) override;
  BOOL isSameUser() override;
  BOOL isMailRunning(BOOL start) override;
  BOOL acceptTask(const char* messageId) override;
};
