/*
 * Keeps the originator, monitors, report users and texts of a step, archives them across several
 * stored versions, and prepares the user lists for a run. asRuntimeObject fills in the current
 * mail user for originator entries, replaces roles by their members and then removes repeated
 * addresses. The lists and the string map own their objects, and deleteAll frees them both on
 * destruction and before a load.
 */
#include "xebase/model/KvOrgStepProperties.h"

#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/model/KvRoleDB.h"

IMPLEMENT_SERIAL(KvOrgStepProperties, CObject, 1)

KvOrgStepProperties::KvOrgStepProperties()
    : m_originator("", "", KvUserProperties::ORIGINATOR_PROP), m_strings(10),
      m_version(CLASS_VERSION) {}

KvOrgStepProperties::KvOrgStepProperties(const char* authoredName, const char* address)
    : m_originator(authoredName, address, KvUserProperties::ORIGINATOR_PROP), m_strings(10),
      m_version(CLASS_VERSION) {}

KvOrgStepProperties::~KvOrgStepProperties() { deleteAll(); }

void KvOrgStepProperties::deleteAll() {
  m_monitors.cleanAll();
  m_reportUsers.cleanAll();
  CString key;
  CObject* value = nullptr;
  for (POSITION pos = m_strings.GetStartPosition(); pos != nullptr;) {
    // The map holds plain pointers, so each value is deleted here before RemoveAll drops the
    // entries.
    m_strings.GetNextAssoc(pos, key, value);
    delete value;
  }
  m_strings.RemoveAll();
}

void KvOrgStepProperties::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_originator.Serialize(ar);
        m_monitors.Serialize(ar);
        m_strings.Serialize(ar);
        m_defaultAccess.Serialize(ar);
        ar << m_subject << m_secondText << m_generalText << m_fourthText << m_firstFlag
           << m_statusClass;
        m_reportUsers.Serialize(ar);
        KvArchiveBlock block;
        block.begin(ar);
        ar << m_inboxText;
        block.end(ar);
      },
      [&](WORD stored) {
        deleteAll();
        m_originator.Serialize(ar);
        kvLoadOwnedArray(ar, m_monitors, RUNTIME_CLASS(KvUserProperties), false);
        kvLoadOwnedMap(ar, m_strings, RUNTIME_CLASS(CObject));
        m_defaultAccess.Serialize(ar);
        ar >> m_subject >> m_secondText >> m_generalText >> m_fourthText >> m_firstFlag >>
            m_statusClass;
        // Archives below version 3 carry no inbox text, so a value left from earlier use is
        // cleared first.
        m_inboxText.Empty();
        if (stored < 2) {
          // The first version had no report users: the originator receives the
          // report.
          m_reportUsers.Add(new KvUserProperties("", KvUserProperties::ORIGINATOR_PROP));
        } else {
          kvLoadOwnedArray(ar, m_reportUsers, RUNTIME_CLASS(KvUserProperties), false);
        }
        if (stored >= 3) {
          KvArchiveBlock::readHeader(ar);
          ar >> m_inboxText;
        }
      });
}

void KvOrgStepProperties::asRuntimeObject() {
  usersAsRuntimeObject(m_monitors);
  usersAsRuntimeObject(m_reportUsers);
}

void KvOrgStepProperties::usersAsRuntimeObject(KvOwningList<KvObjArray>& users) {
  KvRoleDB roles;
  // Going backwards keeps the inserted members from being visited again. A role at index 2 with
  // three members becomes entries 2, 3 and 4, and the loop goes on at index 1.
  for (int i = users.GetSize() - 1; i >= 0; --i) {
    auto* entry = static_cast<KvUserProperties*>(users.GetAt(i));
    if (entry->isOriginator()) {
      KvEMailUserInfo current;
      if (kvMailCurrentUser(current)) {
        entry->setEmailAddress(current.getEmailAddress());
        entry->setAuthoredName(current.getName());
        entry->setMailFlags(current.getMailFlags());
      }
      continue;
    }
    if (!entry->isPersonalRole() && !entry->isSharedRole()) continue;
    KvObjArray* members = nullptr;
    auto type = entry->isPersonalRole() ? KvWFRoleInfo::PERSONAL_ROLE : KvWFRoleInfo::SHARED_ROLE;
    // A role that can't be resolved stays in the list as it is; one that resolves to an empty
    // member list disappears.
    if (!roles.resolveRole(entry->getRoleName(), members, type) || !members) continue;
    users.RemoveAt(i);
    for (int m = 0; m < members->GetSize(); ++m) {
      auto* member = static_cast<KvEMailUserInfo*>(members->GetAt(m));
      // Each member starts as a copy of the role entry and so keeps its other settings. The entry
      // must therefore live until the loop ends, although it has already left the list.
      auto* user = new KvUserProperties(*entry);
      user->setEmailAddress(member->getEmailAddress());
      user->setAuthoredName(member->getName());
      user->setMailFlags(member->getMailFlags());
      user->setUserPropType(KvUserProperties::USER_PROP);
      users.InsertAt(i + m, user);
    }
    delete entry;
  }
  // The first entry of each address stays.
  for (int i = 0; i < users.GetSize(); ++i) {
    auto* kept = static_cast<KvUserProperties*>(users.GetAt(i));
    // Removing from the end leaves the indexes still to be visited unchanged: addresses A, B, A, A
    // end as A, B.
    for (int j = users.GetSize() - 1; j > i; --j) {
      auto* later = static_cast<KvUserProperties*>(users.GetAt(j));
      if (later->isSameEmailAddress(kept->getEmailAddress())) {
        users.RemoveAt(j);
        delete later;
      }
    }
  }
}
