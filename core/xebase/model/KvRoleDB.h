// The role database: the personal, shared and system role lists that the
// programs query by name. Each list is loaded on its first use and replaced
// by every explicit loadRoles. Role types other than 1, 2 and 3 hold no list.
#pragma once

#include "afx/afx.h"
#include "xebase/model/KvRoleArray.h"

class KvRoleDB : public CObject {
  DECLARE_SERIAL(KvRoleDB)

 public:
  using KvRoleType = KvWFRoleInfo::KvRoleType;

  KvRoleDB();
  // Deletes the lists and their roles.
  ~KvRoleDB() override;

  // (Re)loads the type's list; a type without a readable role file gets an
  // empty list.
  void loadRoles(KvRoleType roleType);
  // System, personal and shared.
  void loadRoles();
  // Writes the type's list to its role file. The system type writes nothing
  // and answers true; a list that was never loaded, a failed write or an
  // unknown type answer false.
  BOOL saveRoles(KvRoleType roleType);
  // Personal, then shared; true when both were written.
  BOOL saveRoles();

  // Index of the role of exactly that name, -1 when none.
  int findRole(const char* name, KvRoleType roleType);
  KvRoleInfo* getRole(const char* name, KvRoleType roleType);
  // The role's own members; null and false when there is no such role.
  BOOL resolveRole(const char* name, KvObjArray*& members, KvRoleType roleType);
  KvRoleArray* getRoleArray(KvRoleType roleType);
  // Appends; the list owns the role.
  void addRole(KvRoleInfo* role, KvRoleType roleType);
  // Sorted insertion (KvRoleArray::insertRole); -1 without a list.
  int insertRole(KvRoleInfo* role, KvRoleType roleType);
  int getSize(KvRoleType roleType);

 private:
  // The slot of the type's list and its loaded flag; false for other types.
  bool slotOf(KvRoleType roleType, KvRoleArray**& list, BOOL*& loaded);
  // The type's list, loaded on first use.
  KvRoleArray* listOf(KvRoleType roleType);

  KvRoleArray* m_personal = nullptr;
  KvRoleArray* m_shared = nullptr;
  KvRoleArray* m_system = nullptr;
  BOOL m_personalLoaded = FALSE;
  BOOL m_sharedLoaded = FALSE;
  BOOL m_systemLoaded = FALSE;
};
