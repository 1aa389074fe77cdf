// The workflow model with a mail system behind it: the post office of
// MailTest (alice, this desktop's user; bob; bobby) with mail running, and a
// shared role file with a role the mail system knows all members of (Team),
// one with a member it does not know (Strangers) and one without members
// (Empty).
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <utility>

#include "MailTest.h"
#include "ModelTest.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleArray.h"

// A workflow the mail system knows every name of: Bob works at A, Bobby
// monitors, Alice receives the report.
inline void knownNames(Flow& flow) {
  KvOrgStepProperties* properties = flow.root().getOrgStepProp();
  properties->setSubject("Budget");
  properties->getMonitors().Add(new KvUserProperties("Bobby Tables", "bobby", 0L));
  properties->getReportUsers().Add(new KvUserProperties("Alice Able", "alice", 0L));
  flow.step("A", {{"Bob Baker", "bob"}});
  flow.route("org", "A");
}

class ModelMailTest : public MailTest {
 protected:
  void SetUp() override {
    MailTest::SetUp();
    ASSERT_EQ(mkdir((workDir() + "/roles").c_str(), 0755), 0);
    setting(KvRoleArray::SHARED_KEY, workWin("roles"));
    KvRoleArray roles;
    roles.Add(role("Team", {{"Bob Baker", "bob"}, {"Bobby Tables", "bobby"}}));
    roles.Add(role("Strangers", {{"Bob Baker", "bob"}, {"Nobody", "nobody"}}));
    roles.Add(role("Empty", {}));
    ASSERT_TRUE(roles.saveRoles(KvWFRoleInfo::SHARED_ROLE));
    mailUp();
  }

 private:
  static KvWFRoleInfo* role(const char* name,
                            std::initializer_list<std::pair<const char*, const char*>> members) {
    auto* made = new KvWFRoleInfo(name, KvWFRoleInfo::SHARED_ROLE);
    for (auto [member, address] : members)
      made->getRoleUserArray()->Add(new KvEMailUserInfo(member, address, 0));
    return made;
  }
};
