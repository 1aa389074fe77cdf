#include "xebase/KvModelMail.h"

#include <vector>

#include "xebase/KvEMailUserInfo.h"
#include "xebase/KvMailMgr.h"

// Each question asks a mail manager of its own: the mail system it makes is
// small, and the mail interface keeps the state every process shares.

bool kvMailRunning(BOOL ask, UINT& messageId) {
  KvMailMgr mail;
  return mail.isMailRunning(messageId, ask) != FALSE;
}

bool kvMailCurrentUser(KvEMailUserInfo& user, LONG* code, BOOL ask) {
  KvMailMgr mail;
  UINT messageId = 0;
  if (!mail.isMailRunning(messageId, ask)) {
    if (code) *code = static_cast<LONG>(messageId);
    return false;
  }
  ULONG result = mail.mailWhoami(user);
  if (code) *code = static_cast<LONG>(result);
  return result == 0;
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
