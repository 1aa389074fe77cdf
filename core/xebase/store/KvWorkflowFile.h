// The workflow attachment file: the one format in which workflows travel
// between desktops. One archive: the version stamp (an object record of
// KvArchVersion, 3.0), a 32-bit file type, then the objects of that kind;
// for work items, status reports and resent work items the attached files'
// bytes follow the archive (each a 32-bit length and the bytes). A resent
// work item carries one group per resent snapshot after the instance: a
// fresh archive holding the snapshot's key, then that snapshot's files.
//
// Writers and readers of the repository both go through the pieces here,
// so the layout is written down once.
#pragma once

#include <memory>

#include "afx/afx.h"

class KvArchVersion;
class KvException32;
class KvRTUserProperties;
class KvRuntimeRoot;
class KvRuntimeRootKey;
class KvSnapShotKey;
class KvUserProperties;

class KvWorkflowFile {
 public:
  enum Type : DWORD {
    WORK_ITEM = 0,
    REASSIGNED_WORK_ITEM = 1,
    STATUS = 2,
    REASSIGNED_STATUS = 3,
    GRAPH = 4,
    REASSIGN_GRAPH = 5,
    ROUTING_INFO = 6,
    RESENT_WORK_ITEM = 7,
    RESEND_GRAPH = 8,
    RT_REASSIGN_NOTICE = 9,
    MON_REASSIGN_NOTICE = 10,
    LAST_TYPE = MON_REASSIGN_NOTICE,
  };

  // The extension of the temporary file of a type: "ymr" for work items,
  // "yms" for status reports and reassign notices, "ymg" for graphs and
  // routing information written by their own writer; none for type 6
  // written as an instance.
  static CString extensionOf(Type type, bool routingWriter = false);
  // The attached files' bytes follow the instance (types 0 to 3).
  static bool carriesPreviousFiles(Type type) { return type <= REASSIGNED_STATUS; }

  // Creates a new file in the temporary directory, exclusively: "XE", a
  // number and the extension. The open file is handed back with its path;
  // null when no name can be had.
  static CFile* createTempFile(const CString& extension, CString& path);

  // Stamp and type. The reader throws KvArchVersionException (5708 older,
  // 5709 newer) for a stamp other than 3.0; the stamp it read stays alive
  // in `stamp` while the archive may still refer to it.
  static void storeHead(CArchive& ar, Type type);
  static Type loadHead(CArchive& ar, std::unique_ptr<KvArchVersion>& stamp);

  // A workflow file that does not read: KvArchVersionException 5707, whose
  // extra text says what is wrong where the bytes tell it: the file ends
  // before its content does (cut short), or it is damaged otherwise (the
  // stamp read 3.0, so another version did not write it). `cause` is the
  // class library's archive or file exception, which is deleted.
  [[noreturn]] static void throwUnreadable(CException* cause);
  // The same for a document the file names that its document-management
  // system cannot name (an ODMA record of the first version).
  [[noreturn]] static void throwUnreadable(KvException32& cause);

  // An object record of the class, made by its own record (a reference back
  // or another class fails the read with the archive error). The caller
  // owns it. What is read arrives from another desktop: its records name
  // none of the sender's local files (KvAttachmentRecord::Arriving).
  static KvRuntimeRoot* loadInstance(CArchive& ar);
  static KvRuntimeRootKey* loadKey(CArchive& ar);
  static KvSnapShotKey* loadSnapShotKey(CArchive& ar);

  // The head of a resent snapshot's group: a fresh archive on the file
  // holding the key (closed again).
  static void storeSnapShotGroup(CFile& file, KvSnapShotKey& key);
  static KvSnapShotKey* loadSnapShotGroup(CFile& file);

  // Routing information (type 6): the instance's key, then the first
  // run-time user of the chain that holds its current run-time user.
  struct RoutingInfo {
    std::unique_ptr<KvRuntimeRootKey> key;
    std::unique_ptr<KvRTUserProperties> tree;
    void load(CArchive& ar);
  };
  static void storeRoutingInfo(CArchive& ar, KvRuntimeRootKey& key, KvRTUserProperties& tree);

  // A reassign notice (type 9, or type 10 with the snapshot key): key,
  // [snapshot key,] the new participant, the comment, the reassigner.
  struct ReassignNotice {
    std::unique_ptr<KvRuntimeRootKey> key;
    std::unique_ptr<KvSnapShotKey> snapshot;
    std::unique_ptr<KvUserProperties> user;
    CString comment;
    CString reassigner;
    void load(CArchive& ar, bool withSnapshot);
  };
  static void storeReassignNotice(CArchive& ar, KvRuntimeRootKey& key, KvSnapShotKey* snapshot,
                                  KvUserProperties& user, const CString& comment,
                                  const CString& reassigner);
};
