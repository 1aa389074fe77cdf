/*
 * Keeps one role list per role type in memory and fills it the first time it is asked for, from
 * the role file or, for system roles, from the built-in list. Queries and insertions go through
 * listOf, which loads on demand; saveRoles writes a list back. Changes stay in memory until then,
 * and loadRoles discards them by replacing the list, which also ends the life of pointers taken
 * from it.
 */
#include "xebase/model/KvRoleDB.h"

// The database is a view of the role files and stores nothing of its own.
IMPLEMENT_SERIAL(KvRoleDB, CObject, 0)

KvRoleDB::KvRoleDB() = default;

KvRoleDB::~KvRoleDB() {
  delete m_personal;
  delete m_shared;
  delete m_system;
}

bool KvRoleDB::slotOf(KvRoleType roleType, KvRoleArray**& list, BOOL*& loaded) {
  switch (roleType) {
    case KvWFRoleInfo::PERSONAL_ROLE:
      list = &m_personal;
      loaded = &m_personalLoaded;
      return true;
    case KvWFRoleInfo::SHARED_ROLE:
      list = &m_shared;
      loaded = &m_sharedLoaded;
      return true;
    case KvWFRoleInfo::SYSTEM_ROLE:
      list = &m_system;
      loaded = &m_systemLoaded;
      return true;
    default:
      return false;
  }
}

void KvRoleDB::loadRoles(KvRoleType roleType) {
  KvRoleArray** list = nullptr;
  BOOL* loaded = nullptr;
  if (!slotOf(roleType, list, loaded)) return;
  // A null result becomes an empty list that still counts as loaded, so listOf does not try the
  // file again on each call.
  KvRoleArray* fresh = KvRoleArray::loadRoles(roleType);
  delete *list;
  *list = fresh ? fresh : new KvRoleArray;
  *loaded = TRUE;
}

void KvRoleDB::loadRoles() {
  loadRoles(KvWFRoleInfo::SYSTEM_ROLE);
  loadRoles(KvWFRoleInfo::PERSONAL_ROLE);
  loadRoles(KvWFRoleInfo::SHARED_ROLE);
}

KvRoleArray* KvRoleDB::listOf(KvRoleType roleType) {
  KvRoleArray** list = nullptr;
  BOOL* loaded = nullptr;
  if (!slotOf(roleType, list, loaded)) return nullptr;
  if (!*loaded) loadRoles(roleType);
  return *list;
}

BOOL KvRoleDB::saveRoles(KvRoleType roleType) {
  if (roleType == KvWFRoleInfo::SYSTEM_ROLE) return TRUE;
  KvRoleArray** list = nullptr;
  BOOL* loaded = nullptr;
  if (!slotOf(roleType, list, loaded) || !*loaded) return FALSE;
  return (*list)->saveRoles(roleType);
}

BOOL KvRoleDB::saveRoles() {
  // Both saves run before their results are joined, so a failure of the first does not keep the
  // second from running.
  BOOL personal = saveRoles(KvWFRoleInfo::PERSONAL_ROLE);
  BOOL shared = saveRoles(KvWFRoleInfo::SHARED_ROLE);
  return personal && shared;
}

int KvRoleDB::findRole(const char* name, KvRoleType roleType) {
  KvRoleArray* list = listOf(roleType);
  return list ? list->findRole(name) : -1;
}

KvRoleInfo* KvRoleDB::getRole(const char* name, KvRoleType roleType) {
  KvRoleArray* list = listOf(roleType);
  // A name that is not found gives -1, which getRoleAt answers with null.
  return list ? list->getRoleAt(list->findRole(name)) : nullptr;
}

BOOL KvRoleDB::resolveRole(const char* name, KvObjArray*& members, KvRoleType roleType) {
  KvRoleInfo* role = getRole(name, roleType);
  members = role ? role->getRoleUserArray() : nullptr;
  return role != nullptr;
}

KvRoleArray* KvRoleDB::getRoleArray(KvRoleType roleType) { return listOf(roleType); }

// The role goes to the end whatever its name; insertRole keeps the order by name. Either way the
// list then owns it.
void KvRoleDB::addRole(KvRoleInfo* role, KvRoleType roleType) {
  if (KvRoleArray* list = listOf(roleType)) list->Add(role);
}

int KvRoleDB::insertRole(KvRoleInfo* role, KvRoleType roleType) {
  KvRoleArray* list = listOf(roleType);
  return list ? list->insertRole(role) : -1;
}

int KvRoleDB::getSize(KvRoleType roleType) {
  KvRoleArray* list = listOf(roleType);
  return list ? list->GetSize() : 0;
}
