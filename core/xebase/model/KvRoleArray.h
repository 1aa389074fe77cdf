// One list of roles with its role file, and the per-process locks on the
// personal and shared role files.
//
// A role file is a locked database file (KvDbFile) holding one KvRoleArray,
// named by the directory of Velmora1.0\Roles\Personal or \Shared and the
// texts of strings 11754 and 11728 (personal) or 11729 (shared). The system
// list has no file. While a process edits a list it holds the list's file
// open for reading and writing with writing denied to others: the lock.
// Others can still read the list but neither lock nor write it.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvOwningList.h"
#include "xebase/model/KvRoleInfo.h"

class KvRoleArray : public KvOwningList<CObArray> {
  DECLARE_SERIAL(KvRoleArray)

 public:
  static constexpr UINT IDS_ROLE_FILE = 11754;
  static constexpr UINT IDS_PERSONAL_EXTENSION = 11728;
  static constexpr UINT IDS_SHARED_EXTENSION = 11729;
  static constexpr UINT IDS_SYSTEM_ROLE = 11764;
  static constexpr const char* PERSONAL_KEY = "Velmora1.0\\Roles\\Personal";
  static constexpr const char* SHARED_KEY = "Velmora1.0\\Roles\\Shared";

  using KvRoleType = KvWFRoleInfo::KvRoleType;

  KvRoleArray();
  // Deletes the roles.
  ~KvRoleArray() override;

  // The directory of the type's role file (type 1 the personal setting, any
  // other type the shared one); true when it is set.
  static BOOL getLocation(CString& location, KvRoleType roleType);
  // The role file in `location`; empty for the system type and for an empty
  // location.
  static CString getRoleFilename(const CString& location, KvRoleType roleType);

  // The list of the type: the system list, or the list read from the role
  // file; null when no location is set, the file does not exist or cannot
  // be read (a file error is shown to the user). A role file that is still
  // empty holds no roles.
  static KvRoleArray* loadRoles(KvRoleType roleType);
  static KvRoleArray* loadRoles(const CString& location, KvRoleType roleType);
  // A new list with the one system role (string 11764).
  static KvRoleArray* loadSystemRoles();

  // Writes the list to the type's role file; false when no location is set,
  // when another process holds the file's lock, or when the write fails. A
  // lock this process holds is kept.
  BOOL saveRoles(KvRoleType roleType);
  BOOL saveRoles(const CString& location, KvRoleType roleType);

  // Takes this process's lock on the type's role file (types 1 and 2),
  // creating the file when it does not exist yet; false when no location is
  // set or the file cannot be opened so (another process holds the lock).
  static BOOL lockRoleFile(KvRoleType roleType);
  static BOOL lockRoleFile(const CString& fileName, KvRoleType roleType);
  // Releases the lock; answers whether it was held.
  static BOOL unlockRoleFile(KvRoleType roleType);
  static BOOL getRoleFileLock(KvRoleType roleType);
  // Releases both locks (also done when the library ends).
  static void cleanup();

  // Index of the first role of exactly that name (case matters), -1 when none.
  int findRole(const char* name) const;
  // The same among the roles of that kind (KvWFRoleInfo of the type).
  int findRole(const char* name, KvRoleType roleType) const;
  // Orders the roles by name ignoring case; equal names keep their order.
  void sortRoles();
  // Inserts after the last role whose name (ignoring case) is not greater
  // than the new one's; answers the position, -1 for a role held already.
  int insertRole(KvRoleInfo* role);
  // Deletes every role and empties the list.
  void delRoleArray();

  // The role at an index; null when there is none there.
  KvRoleInfo* getRoleAt(int index) const;

  // The class library's object-array form; a list holding a role twice is
  // not written. Each role's members are written as records of their own.
  void Serialize(CArchive& ar) override;

 private:
  // Each role owns its members. A member object that a role shares with an
  // earlier one (a caller gave one role another's members) would be written
  // as a reference back to the first, which the reader refuses for an owned
  // member, and deleted twice with the list: the later role gets a copy of
  // its own.
  void ownMembersOnce();
};
