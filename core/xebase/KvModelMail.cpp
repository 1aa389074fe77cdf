#include "xebase/KvModelMail.h"

bool kvMailRunning(BOOL, UINT& messageId) {
  messageId = 10032;
  return false;
}

bool kvMailCurrentUser(KvEMailUserInfo&, LONG* code, BOOL) {
  if (code) *code = 10032;
  return false;
}

LONG kvMailValidateNames(const CStringArray& names, const CStringArray&, CDWordArray& flags) {
  flags.SetSize(names.GetSize());
  for (int i = 0; i < names.GetSize(); ++i) flags.SetAt(i, 1);
  return 0;
}
