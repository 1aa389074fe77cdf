// Lists that own their elements hold each element once: a second insertion
// is refused, and a list that got an element twice past its own interface is
// not written (its reader would refuse the file).
#include <functional>

#include "PeopleTest.h"
#include "xebase/model/KvAddressItemData.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAttachSecurityMgr.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleArray.h"
#include "xebase/model/KvRoleInfo.h"

namespace {

// Stores the object; answers whether the writer refused it.
bool writerRefuses(CObject* object) {
  try {
    storeObject(object);
  } catch (CArchiveException* e) {
    bool generic = e->m_cause == CArchiveException::generic;
    e->Delete();
    return generic;
  }
  return false;
}

struct OwningCase {
  const char* name;
  // Inserts the element twice through the list's interface; answers whether
  // the second insertion was refused and the list holds it once.
  std::function<bool()> refusesSecond;
  // Puts one element twice into the list past its interface, checks that the
  // writer refuses, and takes the extra reference out again.
  std::function<bool()> writerRefusesTwice;
};

}  // namespace

TEST(OwningLists, HoldEachElementOnce) {
  OwningCase cases[] = {
      {"role members",
       [] {
         KvRoleInfo role("r");
         auto* member = new KvEMailUserInfo("a", "a@x", 0);
         CObArray twice;
         twice.Add(member);
         twice.Add(member);
         role.setAddressInfo(twice);
         return role.getRoleUserArray()->Add(member) == -1 &&
                role.getRoleUserArray()->GetSize() == 1;
       },
       [] {
         KvRoleInfo role("r");
         auto* member = new KvEMailUserInfo("a", "a@x", 0);
         role.getRoleUserArray()->Add(member);
         static_cast<CObArray*>(role.getRoleUserArray())->Add(member);
         bool refused = writerRefuses(&role);
         role.getRoleUserArray()->RemoveAt(1);
         return refused;
       }},
      {"role list",
       [] {
         KvRoleArray roles;
         auto* role = new KvWFRoleInfo("r", KvWFRoleInfo::SHARED_ROLE);
         return roles.insertRole(role) == 0 && roles.insertRole(role) == -1 && roles.GetSize() == 1;
       },
       [] {
         KvRoleArray roles;
         auto* role = new KvWFRoleInfo("r", KvWFRoleInfo::SHARED_ROLE);
         roles.Add(role);
         static_cast<CObArray&>(roles).Add(role);
         bool refused = writerRefuses(&roles);
         roles.RemoveAt(1);
         return refused;
       }},
      {"address item members",
       [] {
         KvAddressItemData item;
         auto* member = new KvEMailUserInfo("a", "a@x", 0);
         return item.getProp()->Add(member) == 0 && item.getProp()->Add(member) == -1 &&
                !item.getProp()->InsertAt(0, member) && item.getProp()->GetSize() == 1;
       },
       [] {
         KvAddressItemData item;
         auto* member = new KvEMailUserInfo("a", "a@x", 0);
         item.getProp()->Add(member);
         static_cast<CObArray*>(item.getProp())->Add(member);
         bool refused = writerRefuses(&item);
         item.getProp()->RemoveAt(1);
         return refused;
       }},
      {"agent fields",
       [] {
         KvAgentInfo info;
         auto* field = new KvAgentInfoField;
         auto* other = new KvAgentInfoField;
         info.getFieldArray().Add(field);
         info.getFieldArray().Add(other);
         return info.getFieldArray().Add(field) == -1 && !info.getFieldArray().SetAt(1, field) &&
                info.getFieldArray().GetSize() == 2;
       },
       [] {
         KvAgentInfo info;
         auto* field = new KvAgentInfoField;
         info.getFieldArray().Add(field);
         static_cast<CObArray&>(info.getFieldArray()).Add(field);
         bool refused = writerRefuses(&info);
         info.getFieldArray().RemoveAt(1);
         return refused;
       }},
      {"attachment rights",
       [] {
         KvAttachSecurityMgr rights;
         auto* option = new KvSecurityOption;
         return rights.addEntry("a", option) && rights.addEntry("a", option) &&
                !rights.addEntry("b", option) && rights.getOption("b") == nullptr;
       },
       [] {
         KvAttachSecurityMgr rights;
         auto* option = new KvSecurityOption;
         rights.addEntry("a", option);
         rights.getMap().SetAt("b", option);
         bool refused = writerRefuses(&rights);
         rights.getMap().RemoveKey("b");
         return refused;
       }},
  };
  for (const OwningCase& c : cases) {
    EXPECT_TRUE(c.refusesSecond()) << c.name;
    EXPECT_TRUE(c.writerRefusesTwice()) << c.name;
  }
}
