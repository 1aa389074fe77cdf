// KvAddressBase: the order every sorting entry keeps, by upper-cased name.
#include "vlmui/KvAddressBase.h"

#include "xebase/model/KvEMailUserInfo.h"

namespace {

CString upperName(const CObject* user) {
  CString name = static_cast<const KvEMailUserInfo*>(user)->getName();
  name.MakeUpper();
  return name;
}

}  // namespace

int KvAddressBase::sortedPlace(const CObArray& users, const CString& name) {
  CString key = name;
  key.MakeUpper();
  int place = 0;
  while (place < users.GetSize() && upperName(users.GetAt(place)).Compare(key) <= 0) ++place;
  return place;
}

void KvAddressBase::sortByName(CObArray& users) {
  // A stable insertion sort: each user moves before the names greater
  // than its own only.
  for (int i = 1; i < users.GetSize(); ++i) {
    CObject* user = users[i];
    CString key = upperName(user);
    int j = i;
    while (j > 0 && upperName(users[j - 1]).Compare(key) > 0) {
      users[j] = users[j - 1];
      --j;
    }
    users[j] = user;
  }
}
