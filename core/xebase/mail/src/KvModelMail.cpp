#include "xebase/model/KvModelMail.h"

#include <vector>

#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/mail/KvMailMgr.h"

#include "user/winuser.h"
#include "xebase/foundation/KvXebaseStr.h"

// Each question asks a mail manager of its own: the mail system it makes is
// small, and the mail interface keeps the state every process shares.

namespace {

// The user cancelled starting mail: nothing more to tell.
constexpr UINT IDS_MAIL_START_CANCELLED = 10055;

thread_local KvMailAnswers* t_answers = nullptr;

}  // namespace

KvMailAnswers::KvMailAnswers() : m_outer(t_answers) { t_answers = this; }

KvMailAnswers::~KvMailAnswers() {
  t_answers = m_outer;
  delete m_user;
}

bool kvMailRunning(BOOL ask, UINT& messageId) {
  KvMailAnswers* kept = t_answers;
  if (kept && kept->m_askedRunning) {
    messageId = kept->m_messageId;
    return kept->m_running;
  }
  KvMailMgr mail;
  bool running = mail.isMailRunning(messageId, ask) != FALSE;
  if (kept) {
    kept->m_askedRunning = true;
    kept->m_running = running;
    kept->m_messageId = messageId;
  }
  return running;
}

bool kvMailRunningOrTell(int showErrors) {
  UINT messageId = 0;
  if (kvMailRunning(showErrors, messageId)) return true;
  KvMailAnswers* kept = t_answers;
  if (showErrors && messageId != IDS_MAIL_START_CANCELLED && !(kept && kept->m_told)) {
    CString text;
    KvXebaseStr::getString(text, messageId);
    AfxMessageBox(text, MB_OK);
  }
  if (kept) kept->m_told = true;
  return false;
}

bool kvMailCurrentUser(KvEMailUserInfo& user, LONG* code, BOOL ask) {
  KvMailAnswers* kept = t_answers;
  if (kept && kept->m_askedUser) {
    if (code) *code = kept->m_userCode;
    if (kept->m_userKnown) {
      user.setName(kept->m_user->getName());
      user.setEmailAddress(kept->m_user->getEmailAddress());
      user.setMailFlags(kept->m_user->getMailFlags());
    }
    return kept->m_userKnown;
  }
  UINT messageId = 0;
  LONG result = 0;
  bool known = false;
  if (!kvMailRunning(ask, messageId)) {
    result = static_cast<LONG>(messageId);
  } else {
    KvMailMgr mail;
    result = static_cast<LONG>(mail.mailWhoami(user));
    known = result == 0;
  }
  if (code) *code = result;
  if (kept) {
    kept->m_askedUser = true;
    kept->m_userKnown = known;
    kept->m_userCode = result;
    if (known) kept->m_user = new KvEMailUserInfo(user.getName(), user.getEmailAddress(), user.getMailFlags());
  }
  return known;
}

LONG kvMailValidateNames(const CStringArray& names, const CStringArray& addresses,
                         CDWordArray& flags) {
  int count = names.GetSize();
  std::vector<LPSTR> nameList;
  std::vector<LPSTR> addressList;
  // Pointers into the arrays' own strings (an element read by value would
  // be a copy that is gone by the call).
  for (int i = 0; i < count; ++i) {
    nameList.push_back(const_cast<LPSTR>(static_cast<const char*>(names.GetData()[i])));
    addressList.push_back(const_cast<LPSTR>(
        i < addresses.GetSize() ? static_cast<const char*>(addresses.GetData()[i]) : ""));
  }
  std::vector<ULONG> results(static_cast<size_t>(count) + 1, 1);
  KvMailMgr mail;
  ULONG code = count ? mail.validateNames(nameList.data(), addressList.data(), static_cast<ULONG>(count),
                                          results.data())
                     : 0;
  // A failed call leaves every name unknown.
  flags.SetSize(count);
  for (int i = 0; i < count; ++i) flags.SetAt(i, code ? 1 : results[static_cast<size_t>(i)]);
  return static_cast<LONG>(code);
}
