// What the workflow model asks of the mail system: whether mail runs, who
// the current user is, and which names it knows.
#pragma once

#include "afx/afx.h"

class KvEMailUserInfo;

// While one lives, the answers of whether mail runs and who the user is are
// asked once and kept, and a mail system that does not run is reported to
// the user once: a check of a whole workflow asks for every step.
class KvMailAnswers {
 public:
  KvMailAnswers();
  ~KvMailAnswers();
  KvMailAnswers(const KvMailAnswers&) = delete;
  KvMailAnswers& operator=(const KvMailAnswers&) = delete;

 private:
  friend bool kvMailRunning(BOOL ask, UINT& messageId);
  friend bool kvMailRunningOrTell(int showErrors);
  friend bool kvMailCurrentUser(KvEMailUserInfo& user, LONG* code, BOOL ask);

  KvMailAnswers* m_outer;
  bool m_askedRunning = false;
  bool m_running = false;
  UINT m_messageId = 0;
  bool m_told = false;
  bool m_askedUser = false;
  bool m_userKnown = false;
  LONG m_userCode = 0;
  KvEMailUserInfo* m_user = nullptr;
};

// Whether mail runs; with `ask`, the user is asked to start it. When it does
// not, `messageId` is the string that says why.
bool kvMailRunning(BOOL ask, UINT& messageId);
// The same for the checks of names: with `showErrors` the user is asked to
// start mail, and told why it does not run (not when the user cancelled).
bool kvMailRunningOrTell(int showErrors);
// The current mail user, when mail runs (with `ask`, the user is asked to
// start it and its messages are shown) and the mail system names the user.
// Otherwise false, with the reason in `code` when given (the string of a
// mail system that does not run, or the mail system's result).
bool kvMailCurrentUser(KvEMailUserInfo& user, LONG* code = nullptr, BOOL ask = TRUE);
// Validates the names with their addresses in one call: a non-zero flag per
// name the mail system does not know. Answers the mail system's code.
LONG kvMailValidateNames(const CStringArray& names, const CStringArray& addresses,
                         CDWordArray& flags);
