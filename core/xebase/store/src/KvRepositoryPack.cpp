// The writers of workflow files: the copy of an instance, status object,
// graph, routing information or reassign notice being sent, in the
// temporary directory.
#include <memory>
#include <vector>

#include "support/xecommon.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvSnapShotKey.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {

// Writes each outgoing workflow file as an archived part that starts with a head for its type,
// followed for some types by raw attachment bytes. The archive must be closed before those bytes
// are written, or its buffered data would land among them. OutFile holds the temporary file in
// each writer, and only its close() keeps it: an early return or an exception removes the file and
// empties the caller's path. The writers return 1 on success and 0 after telling the user, while
// exceptions other than CFileException pass on to the caller.
constexpr UINT IDS_CANNOT_CREATE = 8505;
constexpr UINT IDS_ATTACHMENT_INVALID = 8507;
constexpr int kArchiveBuffer = 4096;

void show(UINT id) {
  CString text;
  KvXebaseStr::getString(text, id);
  AfxMessageBox(text, MB_OK);
}

void showCause(CFileException* e) {
  CString text;
  CFileExceptionToString(e, text);
  AfxMessageBox(text, MB_OK);
}

// The file being written. A writer that fails removes it: nothing would
// send what it holds.
class OutFile {
 public:
  // Keeps a reference to the caller's path, not a copy, so that the destructor can empty it; the
  // string must outlive this object.
  OutFile(const CString& extension, CString& path) : m_path(path) {
    m_file.reset(KvWorkflowFile::createTempFile(extension, path));
    if (!m_file) AfxThrowFileException(CFileException::badPath, -1, path);
  }
  ~OutFile() {
    // Windows does not delete a file while this handle is open on it, so the handle goes first.
    // Abort() is used because, unlike Close(), it does not throw, which matters while another
    // exception is unwinding.
    if (m_file && m_file->m_hFile != CFile::hFileNull) m_file->Abort();
    if (!m_done) {
      DeleteFileA(m_path);
      m_path.Empty();
    }
  }
  CFile& file() { return *m_file; }
  void close() {
    m_file->Close();
    // Set only after Close() returned. If closing throws, m_done stays false and the destructor
    // removes the file.
    m_done = true;
  }

 private:
  std::unique_ptr<CFile> m_file;
  CString& m_path;
  bool m_done = false;
};

// The bytes of the file records of a snapshot's attachments, in list order.
bool appendFiles(KvSnapShot* snapshot, CFile& file) {
  // No snapshot means nothing to append, which counts as success.
  if (!snapshot) return true;
  for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i) {
    KvAttachmentRecord* record = snapshot->getAttachment(i);
    if (!record->isFileRecord()) continue;
    // Stops at the first attachment that fails. Bytes already appended stay in the file, so a
    // caller that gets false must give up the whole file, as pack() does.
    if (!static_cast<KvFileRecord*>(record)->saveDataToFile(file)) {
      show(IDS_ATTACHMENT_INVALID);
      return false;
    }
  }
  return true;
}

// The snapshots a resent work item carries: the previous assigned user's
// when the current user was reassigned, else those of the leaf users of
// every step before the current one.
std::vector<KvSnapShot*> resentSnapShots(KvRuntimeRoot& instance) {
  // The pointers are borrowed from the instance and are valid only as long as it lives and its
  // snapshots stay in place.
  std::vector<KvSnapShot*> snapshots;
  KvRTUserProperties* current = instance.getCurRuntimeUser();
  if (current && current->isReassignedUser()) {
    KvRTUserProperties* previous = current->getPrevAssignedUser();
    // A reassigned user yields one snapshot at most, and the earlier steps are not consulted even
    // when the previous user has none.
    if (previous && previous->getSnapShot()) snapshots.push_back(previous->getSnapShot());
    return snapshots;
  }
  KvStepData* step = instance.getCurStepData();
  if (!step) return snapshots;
  // prevSteps() returns a list that the caller has to delete; the steps in it still belong to the
  // instance.
  std::unique_ptr<KvObjArray> sources(step->prevSteps());
  for (int s = 0; s < sources->GetSize(); ++s) {
    auto* source = static_cast<KvBaseStepData*>(sources->GetAt(s));
    if (!source->IsKindOf(RUNTIME_CLASS(KvStepData))) continue;
    KvObjArray leaves;
    static_cast<KvStepData*>(source)->getAllLeafRTUsers(leaves, 0);
    for (int i = 0; i < leaves.GetSize(); ++i)
      if (KvSnapShot* snapshot = static_cast<KvRTUserProperties*>(leaves[i])->getSnapShot())
        snapshots.push_back(snapshot);
  }
  return snapshots;
}

}  // namespace

int KvFileRepository::pack(CString& path, KvRuntimeRoot& instance, TaskwayFile type,
                           const char* recipient) {
  try {
    OutFile out(KvWorkflowFile::extensionOf(type), path);
    {
      // The copy that travels: no file record names a copy of this desktop.
      std::unique_ptr<KvRuntimeRoot> copy(static_cast<KvRuntimeRoot*>(deepCopy(&instance)));
      KvObjArray snapshots;
      copy->getAllSnapShots(snapshots);
      for (int s = 0; s < snapshots.GetSize(); ++s) {
        auto* snapshot = static_cast<KvSnapShot*>(snapshots[s]);
        for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i) {
          KvAttachmentRecord* record = snapshot->getAttachment(i);
          // Only the copy loses its ties. The original instance keeps them, because appendFiles()
          // below reads the attachment bytes through it.
          if (record->isFileRecord()) static_cast<KvFileRecord*>(record)->severTiesToDbFile();
        }
      }
      // The copy lives until the archive is closed: the archive knows the
      // objects it wrote by their addresses.
      CArchive ar(&out.file(), CArchive::store, kArchiveBuffer);
      KvWorkflowFile::storeHead(ar, type);
      ar << static_cast<CObject*>(copy.get());
      // collateGraphFromFile() reads this string for every GRAPH, so a caller packing a graph has
      // to pass a recipient. For other types the argument is ignored.
      if (type == KvWorkflowFile::GRAPH && recipient) ar << CString(recipient);
      // Flushes the archive's buffer, so the attachment bytes appended next begin right behind the
      // archived part.
      ar.Close();
    }
    bool complete = true;
    if (KvWorkflowFile::carriesPreviousFiles(type)) {
      // Read from this desktop's copies, through the instance itself.
      complete = appendFiles(instance.getPrevSnapShot(), out.file());
    } else if (type == KvWorkflowFile::RESENT_WORK_ITEM) {
      // Each snapshot's files follow a group header made from its key, which tells the groups
      // apart. A failure does not end the loop: two snapshots with a bad attachment each show two
      // messages, and the file is dropped afterwards.
      for (KvSnapShot* snapshot : resentSnapShots(instance)) {
        KvWorkflowFile::storeSnapShotGroup(out.file(), snapshot->getKey());
        if (!appendFiles(snapshot, out.file())) complete = false;
      }
    }
    // Returning without close() makes OutFile delete the partial file and empty path.
    if (!complete) return 0;
    out.close();
    return 1;
  } catch (CFileException* e) {
    // By now OutFile has been destroyed, so path is already empty when the message appears.
    showCause(e);
    e->Delete();
  }
  return 0;
}

int KvFileRepository::packRoutingInfo(CString& path, KvRuntimeRoot& instance) {
  try {
    OutFile out(KvWorkflowFile::extensionOf(KvWorkflowFile::ROUTING_INFO, true), path);
    KvRTUserProperties* current = instance.getCurRuntimeUser();
    KvRuntimeRootKey* key = instance.getDatabaseKey();
    // Missing data takes the same way out as a failed write: the handler below shows its one fixed
    // message, and the file just created is removed.
    if (!current || !key) AfxThrowFileException(CFileException::generic, -1, path);
    CArchive ar(&out.file(), CArchive::store, kArchiveBuffer);
    KvWorkflowFile::storeHead(ar, KvWorkflowFile::ROUTING_INFO);
    // The tree is sent from its first runtime user, not from the current one, so the receiver gets
    // the whole route up to here.
    KvWorkflowFile::storeRoutingInfo(ar, *key, *current->getFirstRuntimeUser());
    ar.Close();
    out.close();
    return 1;
  } catch (CFileException* e) {
    show(IDS_CANNOT_CREATE);
    e->Delete();
  }
  return 0;
}

namespace {

// Common writer of both notices. A null snapshot is allowed for the runtime notice, whose handler
// does not use it; handleMonReassignNotification() dereferences it, so the monitor notice has to
// bring one.
int packNotice(CString& path, KvWorkflowFile::Type type, const CString& reassigner,
               KvRuntimeRootKey& key, KvSnapShotKey* snapshot, KvRTUserProperties& newUser,
               const CString& comment) {
  try {
    OutFile out(KvWorkflowFile::extensionOf(type), path);
    // Built from the runtime user so that only plain user properties are stored, without the tree
    // of runtime users around newUser.
    KvUserProperties user(newUser);
    CArchive ar(&out.file(), CArchive::store, kArchiveBuffer);
    KvWorkflowFile::storeHead(ar, type);
    KvWorkflowFile::storeReassignNotice(ar, key, snapshot, user, comment, reassigner);
    ar.Close();
    out.close();
    return 1;
  } catch (CFileException* e) {
    showCause(e);
    e->Delete();
  }
  return 0;
}

}  // namespace

int KvFileRepository::packRTReassignNotificationMsg(CString& path, const CString& reassigner,
                                                    KvRuntimeRootKey& key, KvRTUserProperties& newUser,
                                                    CString& comment) {
  return packNotice(path, KvWorkflowFile::RT_REASSIGN_NOTICE, reassigner, key, nullptr, newUser,
                    comment);
}

int KvFileRepository::packMonReassignNotificationMsg(CString& path, const CString& reassigner,
                                                     KvRuntimeRootKey& key, KvSnapShotKey& snapshot,
                                                     KvRTUserProperties& newUser, CString& comment) {
  return packNotice(path, KvWorkflowFile::MON_REASSIGN_NOTICE, reassigner, key, &snapshot, newUser,
                    comment);
}
