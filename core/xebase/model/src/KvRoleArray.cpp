#include "xebase/model/KvRoleArray.h"

#include <unordered_set>

#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvLocations.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_SERIAL(KvRoleArray, CObArray, 0)

namespace {

// The lock this process holds on one role file: the file held open for
// reading and writing with writing denied to others.
struct RoleFileLock {
  BOOL held = FALSE;
  CFile* file = nullptr;
};

RoleFileLock g_personalLock;
RoleFileLock g_sharedLock;

RoleFileLock* lockOf(KvRoleArray::KvRoleType roleType) {
  if (roleType == KvWFRoleInfo::PERSONAL_ROLE) return &g_personalLock;
  if (roleType == KvWFRoleInfo::SHARED_ROLE) return &g_sharedLock;
  return nullptr;
}

// The locks end with the library.
struct LockCleanup {
  ~LockCleanup() { KvRoleArray::cleanup(); }
} g_lockCleanup;

// A role's name in upper case: the order of the lists ignores case.
CString upperName(const CObject* element) {
  CString name;
  if (element && element->IsKindOf(RUNTIME_CLASS(KvRoleInfo)))
    name = static_cast<const KvRoleInfo*>(element)->getRoleName();
  name.MakeUpper();
  return name;
}

}  // namespace

KvRoleArray::KvRoleArray() = default;

KvRoleArray::~KvRoleArray() { delRoleArray(); }

// ---- role files

BOOL KvRoleArray::getLocation(CString& location, KvRoleType roleType) {
  location = kvSettingText(roleType == KvWFRoleInfo::PERSONAL_ROLE ? PERSONAL_KEY : SHARED_KEY);
  return !location.IsEmpty();
}

CString KvRoleArray::getRoleFilename(const CString& location, KvRoleType roleType) {
  if (roleType == KvWFRoleInfo::SYSTEM_ROLE || location.IsEmpty()) return CString();
  CString name = kvJoinPath(location, "");
  KvXebaseStr::concatString(name, IDS_ROLE_FILE);
  KvXebaseStr::concatString(name, roleType == KvWFRoleInfo::PERSONAL_ROLE
                                      ? IDS_PERSONAL_EXTENSION
                                      : IDS_SHARED_EXTENSION);
  return name;
}

KvRoleArray* KvRoleArray::loadRoles(KvRoleType roleType) {
  if (roleType == KvWFRoleInfo::SYSTEM_ROLE) return loadSystemRoles();
  CString location;
  if (!getLocation(location, roleType)) return nullptr;
  return loadRoles(location, roleType);
}

KvRoleArray* KvRoleArray::loadRoles(const CString& location, KvRoleType roleType) {
  CString fileName = getRoleFilename(location, roleType);
  if (fileName.IsEmpty() || !kvFileExists(fileName)) return nullptr;
  // A shared read does not conflict with this process's own lock, so the
  // lock is kept: releasing it would let another process take it meanwhile.
  try {
    // Only a role list is accepted; a file a lock has just created is still
    // empty and holds no roles.
    return static_cast<KvRoleArray*>(KvDbFile::getObject(
        fileName, KvDbFile::READ_SHARED_FLAGS, RUNTIME_CLASS(KvRoleArray), TRUE));
  } catch (CFileException* e) {
    e->ReportError(MB_OK);
    e->Delete();
  } catch (CException* e) {
    writeDebugLog(DBG_ERROR, "KvRoleArray::loadRoles cannot read [%s].\r\n",
                  static_cast<const char*>(fileName));
    e->Delete();
  }
  return nullptr;
}

KvRoleArray* KvRoleArray::loadSystemRoles() {
  KvRoleArray* roles = new KvRoleArray;
  CString name;
  KvXebaseStr::getString(name, IDS_SYSTEM_ROLE);
  roles->Add(new KvRoleInfo(name));
  return roles;
}

BOOL KvRoleArray::saveRoles(KvRoleType roleType) {
  CString location;
  if (!getLocation(location, roleType)) return FALSE;
  return saveRoles(location, roleType);
}

BOOL KvRoleArray::saveRoles(const CString& location, KvRoleType roleType) {
  CString fileName = getRoleFilename(location, roleType);
  if (fileName.IsEmpty()) return FALSE;
  // The writer needs the file to itself: this process's lock is released
  // around the write and taken again. While another process holds the file,
  // the writer's retries run out and the save fails without changing it.
  BOOL held = unlockRoleFile(roleType);
  BOOL saved = TRUE;
  try {
    KvDbFile::saveObject(this, fileName);
  } catch (CException* e) {
    writeDebugLog(DBG_ERROR, "KvRoleArray::saveRoles cannot write [%s].\r\n",
                  static_cast<const char*>(fileName));
    e->Delete();
    saved = FALSE;
  }
  if (held && !lockRoleFile(fileName, roleType))
    writeDebugLog(DBG_FAILURE, "KvRoleArray::saveRoles lost the lock of [%s].\r\n",
                  static_cast<const char*>(fileName));
  return saved;
}

// ---- locks

BOOL KvRoleArray::lockRoleFile(KvRoleType roleType) {
  CString location;
  if (!getLocation(location, roleType)) {
    unlockRoleFile(roleType);
    return FALSE;
  }
  return lockRoleFile(getRoleFilename(location, roleType), roleType);
}

BOOL KvRoleArray::lockRoleFile(const CString& fileName, KvRoleType roleType) {
  unlockRoleFile(roleType);
  RoleFileLock* lock = lockOf(roleType);
  if (!lock || fileName.IsEmpty()) return FALSE;
  // A missing file is created and held like an existing one: a lock on a
  // file that is not there would keep nobody out.
  CFile* file = new CFile;
  CFileException error;
  if (!file->Open(fileName,
                  CFile::modeReadWrite | CFile::shareDenyWrite | CFile::modeCreate |
                      CFile::modeNoTruncate,
                  &error)) {
    writeDebugLog(DBG_FAILURE, "KvRoleArray::lockRoleFile [%s] refused (%d).\r\n",
                  static_cast<const char*>(fileName), error.m_cause);
    delete file;
    return FALSE;
  }
  lock->held = TRUE;
  lock->file = file;
  return TRUE;
}

BOOL KvRoleArray::unlockRoleFile(KvRoleType roleType) {
  RoleFileLock* lock = lockOf(roleType);
  if (!lock) return FALSE;
  BOOL wasHeld = lock->held;
  lock->held = FALSE;
  if (lock->file) {
    lock->file->Abort();  // closes without raising
    delete lock->file;
    lock->file = nullptr;
  }
  return wasHeld;
}

BOOL KvRoleArray::getRoleFileLock(KvRoleType roleType) {
  RoleFileLock* lock = lockOf(roleType);
  return lock ? lock->held : FALSE;
}

void KvRoleArray::cleanup() {
  unlockRoleFile(KvWFRoleInfo::PERSONAL_ROLE);
  unlockRoleFile(KvWFRoleInfo::SHARED_ROLE);
}

// ---- the list

KvRoleInfo* KvRoleArray::getRoleAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  CObject* role = GetAt(index);
  if (!role || !role->IsKindOf(RUNTIME_CLASS(KvRoleInfo))) return nullptr;
  return static_cast<KvRoleInfo*>(role);
}

int KvRoleArray::findRole(const char* name) const {
  for (int i = 0; i < GetSize(); ++i) {
    const KvRoleInfo* role = getRoleAt(i);
    if (role && role->getRoleName() == name) return i;
  }
  return -1;
}

int KvRoleArray::findRole(const char* name, KvRoleType roleType) const {
  for (int i = 0; i < GetSize(); ++i) {
    const KvRoleInfo* role = getRoleAt(i);
    if (!role || !role->IsKindOf(RUNTIME_CLASS(KvWFRoleInfo))) continue;
    if (role->getRoleName() == name &&
        static_cast<const KvWFRoleInfo*>(role)->getRoleType() == roleType)
      return i;
  }
  return -1;
}

void KvRoleArray::sortRoles() {
  CObArray sorted;
  for (int i = 0; i < GetSize(); ++i) {
    CString name = upperName(GetAt(i));
    int place = 0;
    while (place < sorted.GetSize() && upperName(sorted.GetAt(place)).Compare(name) <= 0) ++place;
    sorted.InsertAt(place, GetAt(i));
  }
  RemoveAll();
  Append(sorted);
}

int KvRoleArray::insertRole(KvRoleInfo* role) {
  CString name = upperName(role);
  int place = GetSize();
  while (place > 0 && upperName(GetAt(place - 1)).Compare(name) > 0) --place;
  return InsertAt(place, role) ? place : -1;
}

void KvRoleArray::delRoleArray() {
  for (int i = 0; i < GetSize(); ++i) delete GetAt(i);
  RemoveAll();
}

void KvRoleArray::ownMembersOnce() {
  std::unordered_set<const CObject*> held;
  for (int i = 0; i < GetSize(); ++i) {
    KvRoleInfo* role = getRoleAt(i);
    if (!role) continue;
    KvOwningList<KvObjArray>& members = *role->getRoleUserArray();
    for (int j = 0; j < members.GetSize(); ++j) {
      CObject* member = members.GetAt(j);
      if (member && !held.insert(member).second) members.SetAt(j, deepCopy(member));
    }
  }
}

void KvRoleArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ownMembersOnce();
    KvOwningList<CObArray>::Serialize(ar);
  } else {
    delRoleArray();
    kvLoadOwnedArray(ar, *this, RUNTIME_CLASS(KvRoleInfo), false);
  }
}
