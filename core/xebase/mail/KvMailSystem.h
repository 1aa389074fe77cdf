// A mail system behind the mail manager: the operations every FLOWCORE
// program needs of mail, each answering a code (the mail interface's codes
// pass through unchanged; the codes below are the manager's own). Nothing
// here throws.
#pragma once

#include <ctime>

#include "afx/afx.h"
#include "xebase/model/KvEMailUserInfo.h"

// The manager's own codes.
enum : ULONG {
  KV_MAIL_E_NOSYSTEM = 0xD000,         // no mail system (its creation failed)
  KV_MAIL_E_NOTOOLBOX = 0xD500,        // the toolbox object cannot be had
  KV_MAIL_E_VALIDATECOUNT = 0xD501,    // validation results other than the names
  KV_MAIL_E_PATHTOOLONG = 0xD502,      // the attachment path does not fit
  KV_MAIL_E_NOATTACHMENT = 0xD503,     // the message has no attachment
  KV_MAIL_E_TOOLBOXTOKEN = 0xD504,     // the toolbox token not had in 300 s
};

class KvMailSystem {
 public:
  virtual ~KvMailSystem();

  // The users of `users` (KvEMailUserInfo) are the presets; on success they
  // are replaced by the chosen ones. `cancelled` may be null.
  virtual ULONG addresses(CObArray& users, const char* caption, HWND window, BOOL* cancelled) = 0;
  // A new user (the caller's) or null.
  virtual KvEMailUserInfo* resolveName(const char* name, int flag) = 0;
  virtual ULONG whoami(KvEMailUserInfo& user) = 0;
  virtual ULONG validateNames(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results) = 0;
  virtual void abort();
  virtual ULONG deleteMessage(const char* messageId) = 0;
  virtual ULONG markRead(const char* messageId, int flag) = 0;
  virtual ULONG markHidden(const char* messageId, int flag) = 0;
  virtual ULONG markCompleted(const char* messageId, int flag) = 0;
  virtual ULONG getEmailAttachment(const char* messageId, char* path, WORD size, time_t* received) = 0;
  virtual ULONG markDeadline(const char* messageId, int year, int month, int day, int hour, int minute,
                             int second) = 0;
  virtual ULONG deliverByPollingInbox(HWND window, WORD value) = 0;
  virtual ULONG processCustomMessages(const char* messageId, WORD command, WORD* kind, char* path, WORD size,
                                      time_t* received, char* classBuffer) = 0;
  virtual BOOL isSameUser() = 0;
  virtual BOOL isMailRunning(BOOL start) = 0;
  virtual BOOL acceptTask(const char* messageId) = 0;

 protected:
  // A text held for the current operation; emptied by abort.
  CString m_text;
};
