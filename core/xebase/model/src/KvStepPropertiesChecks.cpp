// The checks of step properties against the mail system and the role files:
// which users and role members the mail system does not know, which roles
// have no members or do not exist.
#include <functional>

#include "support/xecommon.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoleDB.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepProperties.h"
#include "xebase/model/KvValidation.h"

namespace {

// The cast is unchecked, so the array must hold nothing but KvUserProperties entries, and i must
// be within its bounds.
KvUserProperties* entryAt(const CObArray& users, int i) {
  return static_cast<KvUserProperties*>(users.GetAt(i));
}

// Validates the names in one call and traces each; answers the names the
// mail system does not know through `unknown`.
void validate(const CStringArray& names, const CStringArray& addresses, DWORD category,
              const char* trace, const std::function<void(int)>& unknown) {
  // An empty list returns before the mail system is called, so `unknown` is not called either.
  if (names.GetSize() == 0) return;
  CDWordArray flags;
  kvMailValidateNames(names, addresses, flags);
  for (int i = 0; i < names.GetSize(); ++i) {
    // A name for which the mail system returned no flag counts as unknown. With three names and
    // two flags, the third name gets 1 and is reported.
    DWORD flag = i < flags.GetSize() ? flags.GetAt(i) : 1;
    // Known names are traced as well as unknown ones. The format in `trace` must take two strings
    // and an integer, in that order.
    writeDebugLog(category, trace, static_cast<const char*>(names.GetAt(i)),
                  static_cast<const char*>(addresses.GetAt(i)), static_cast<int>(flag));
    // The callback gets a position instead of a name, so callers must keep their arrays in the
    // order they passed in.
    if (flag) unknown(i);
  }
}

// resolveUsers over a list of entries: the user entries (type 0).
BOOL resolveUserEntries(const CObArray& users, CStringArray* unresolved, int showErrors,
                        DWORD category, const char* trace) {
  // Both arrays grow together, one pair per user entry. Because other entries are skipped, a
  // position here is not a position in `users`.
  CStringArray names;
  CStringArray addresses;
  for (int i = 0; i < users.GetSize(); ++i) {
    if (entryAt(users, i)->getUserPropType() != KvUserProperties::USER_PROP) continue;
    names.Add(entryAt(users, i)->getAuthoredName());
    addresses.Add(entryAt(users, i)->getEmailAddress());
  }
  // TRUE means that a problem was found, not that the users were resolved. The resolve functions
  // below answer in the same sense.
  BOOL problem = FALSE;
  auto report = [&](int i) {
    // A caller that passes no list still gets the yes or no answer.
    if (unresolved) unresolved->Add(names.GetAt(i));
    problem = TRUE;
  };
  if (!kvMailRunningOrTell(showErrors)) {
    // Without mail no name can be checked, so all collected names are reported. The answer is TRUE
    // even when the list has no user entries.
    for (int i = 0; i < names.GetSize(); ++i) report(i);
    return TRUE;
  }
  validate(names, addresses, category, trace, report);
  return problem;
}

// A role's members, validated: role name ":" member name for each unknown
// member goes to `unknownMembers`.
BOOL resolveRoleMembers(KvObjArray& members, const CString& roleName, CStringArray* unknownMembers,
                        DWORD category, const char* trace) {
  CStringArray names;
  CStringArray addresses;
  for (int m = 0; m < members.GetSize(); ++m) {
    auto* member = static_cast<KvEMailUserInfo*>(members.GetAt(m));
    names.Add(member->getName());
    addresses.Add(member->getEmailAddress());
  }
  BOOL problem = FALSE;
  validate(names, addresses, category, trace, [&](int i) {
    // An unknown member Ann of the role Clerks is reported as "Clerks:Ann", so that the same
    // person can be told apart in two roles.
    if (unknownMembers) unknownMembers->Add(roleName + ":" + names.GetAt(i));
    problem = TRUE;
  });
  return problem;
}

// Anything that is not a personal role comes out as shared, so the caller has to rule out users
// and the originator first.
KvWFRoleInfo::KvRoleType roleTypeOf(const KvUserProperties& entry) {
  return entry.isPersonalRole() ? KvWFRoleInfo::PERSONAL_ROLE : KvWFRoleInfo::SHARED_ROLE;
}

// The role lists of one check: unknown members, roles without members,
// roles that do not exist.
struct RoleProblems {
  // Each pointer may be null, which drops that kind of text, and all three may point to the same
  // list.
  CStringArray* members;
  CStringArray* empty;
  CStringArray* missing;
};

// Puts each role entry in at most one class: missing, empty, or having unknown members. Only the
// last class asks the mail system, through resolveRoleMembers.
BOOL resolveRoleEntries(const CObArray& users, const RoleProblems& lists, int showErrors,
                        DWORD category, const char* trace) {
  auto add = [](CStringArray* list, const CString& text) {
    if (list) list->Add(text);
  };
  if (!kvMailRunningOrTell(showErrors)) {
    // Without mail the role files are not consulted. The bare role names go to the member list,
    // with no ":" part, and the answer is TRUE whatever the list holds.
    for (int i = 0; i < users.GetSize(); ++i)
      if (entryAt(users, i)->isRoleProp()) add(lists.members, entryAt(users, i)->getRoleName());
    return TRUE;
  }
  BOOL problem = FALSE;
  KvRoleDB roles;
  for (int i = 0; i < users.GetSize(); ++i) {
    KvUserProperties& entry = *entryAt(users, i);
    if (!entry.isPersonalRole() && !entry.isSharedRole()) continue;
    KvObjArray* members = nullptr;
    // The order of the tests matters: a null member list counts as a missing role, which keeps the
    // size test below from dereferencing null.
    if (!roles.resolveRole(entry.getRoleName(), members, roleTypeOf(entry)) || !members) {
      add(lists.missing, entry.getRoleName());
      problem = TRUE;
    } else if (members->GetSize() == 0) {
      add(lists.empty, entry.getRoleName());
      problem = TRUE;
    } else if (resolveRoleMembers(*members, entry.getRoleName(), lists.members, category, trace)) {
      problem = TRUE;
    }
  }
  return problem;
}

}  // namespace

// ---- participant steps

BOOL KvUserStepProperties::resolveUsers(CStringArray* unresolved, int showErrors) {
  return resolveUserEntries(m_users, unresolved, showErrors, DBG_FAILURE,
                            "ustpprop:resolveUsers n=[%s], a=[%s], flags=[%d]\r\n");
}

BOOL KvUserStepProperties::resolveRoles(KvStepValidation* validation, int showErrors) {
  // Without a validation object all three lists are null, and the caller learns only whether there
  // is a problem.
  RoleProblems lists = {validation ? &validation->getUnresolvedRoleMembers() : nullptr,
                        validation ? &validation->getEmptyRoles() : nullptr,
                        validation ? &validation->getMissingRoles() : nullptr};
  return resolveRoleEntries(m_users, lists, showErrors, DBG_FAILURE,
                            "ustpprop:resolveRoles, n=[%s], a=[%s], flags=[%d]\r\n");
}

// ---- the workflow

BOOL KvOrgStepProperties::resolveTrackingUsers(CStringArray* unresolved, int showErrors) {
  return resolveUserEntries(m_monitors, unresolved, showErrors, DBG_ERROR,
                            "ostpprop:resolveUsers n=[%s], a=[%s], flags=[%d]\r\n");
}

BOOL KvOrgStepProperties::resolveReportUsers(CStringArray* unresolved, int showErrors) {
  return resolveUserEntries(m_reportUsers, unresolved, showErrors, DBG_ERROR,
                            "ostpprop:resolveUsers n=[%s], a=[%s], flags=[%d]\r\n");
}

BOOL KvOrgStepProperties::resolveTrackingRoles(CStringArray* problems, int showErrors) {
  // All problems share one list. An unknown member shows as "role:member", while an empty and a
  // missing role both show as the bare role name.
  RoleProblems lists = {problems, problems, problems};
  return resolveRoleEntries(m_monitors, lists, showErrors, DBG_ERROR,
                            "ostpprop:resolveRoles, n=[%s], a=[%s], flags=[%d]\r\n");
}

BOOL KvOrgStepProperties::resolveReportRoles(CStringArray* problems, int showErrors) {
  RoleProblems lists = {problems, problems, problems};
  return resolveRoleEntries(m_reportUsers, lists, showErrors, DBG_ERROR,
                            "ostpprop:resolveRoles, n=[%s], a=[%s], flags=[%d]\r\n");
}
