/*
 * Writes and reads the content of workflow files through MFC archives, and creates the temporary
 * files that can hold it. A file's head is a version stamp followed by its type, and a body of
 * serialized objects comes after. Nothing in a body says which object is next, so each load method
 * must read in the order its store method wrote. Loaded objects pass through loadOwned, which
 * gives the caller an object to own or throws. The throwUnreadable methods turn a failed read into
 * the one exception type shared with version mismatches.
 */
#include "xebase/store/KvWorkflowFile.h"

#include <cstdlib>

#include "kernel/winbase.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShotKey.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xebase/model/KvUserProperties.h"

namespace {

constexpr int kArchiveBuffer = 4096;

// Everything a workflow file holds arrives from another desktop.
template <class T>
T* loadOwned(CArchive& ar, CRuntimeClass* type) {
  // A local, so it spans the whole read, nested objects included, and ends with it even when the
  // read throws.
  KvAttachmentRecord::Arriving arriving;
  CObject* object = kvReadOwnedObject(ar, type);
  // A null object is well formed for an archive but not here; throwing lets callers use the result
  // without a test.
  if (!object) AfxThrowArchiveException(CArchiveException::badClass, nullptr);
  return static_cast<T*>(object);
}

}  // namespace

// ROUTING_INFO has an extension only when routingWriter is set, and otherwise gives an empty
// string. A type not listed here counts as a work item.
CString KvWorkflowFile::extensionOf(Type type, bool routingWriter) {
  switch (type) {
    case STATUS:
    case REASSIGNED_STATUS:
    case RT_REASSIGN_NOTICE:
    case MON_REASSIGN_NOTICE:
      return kvStoreText(IDS_EXT_STATUS);
    case GRAPH:
    case REASSIGN_GRAPH:
    case RESEND_GRAPH:
      return kvStoreText(IDS_EXT_GRAPH);
    case ROUTING_INFO:
      return routingWriter ? kvStoreText(IDS_EXT_GRAPH) : CString();
    default:
      return kvStoreText(IDS_EXT_WORKITEM);
  }
}

// Returns an open file that the caller owns, or null. The path is set only on success.
CFile* KvWorkflowFile::createTempFile(const CString& extension, CString& path) {
  char directory[MAX_PATH] = "";
  if (!GetTempPathA(sizeof directory, directory)) return nullptr;
  // The number GetTempFileName reserves names the file; the file with the
  // extension is created exclusively, so two writers never share one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char reserved[MAX_PATH] = "";
    if (!GetTempFileNameA(directory, "XE", 0, reserved)) return nullptr;
    CString name = reserved;
    // Swaps the extension: a reserved XE1A.tmp becomes XE1A plus a dot and the given extension.
    int dot = name.ReverseFind('.');
    if (dot >= 0) name = name.Left(dot);
    name += "." + extension;
    // CREATE_NEW fails if the name exists, and the share mode 0 keeps others from opening the file
    // while this handle is open.
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // Read before DeleteFileA, which may overwrite the last error.
    DWORD error = GetLastError();
    DeleteFileA(reserved);
    if (h != INVALID_HANDLE_VALUE) {
      path = name;
      CFile* file = new CFile(h);
      // A CFile built from a handle does not know its name until it is told.
      file->SetFilePath(name);
      return file;
    }
    // Only a name already taken is worth another attempt; after another error, such as a missing
    // right, a new number would not help.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return nullptr;
  }
  return nullptr;
}

void KvWorkflowFile::storeHead(CArchive& ar, Type type) {
  KvArchVersion stamp;
  ar << &stamp;
  ar << static_cast<DWORD>(type);
}

// The stamp is handed to the caller's pointer before it is tested, so the caller holds it even
// when this throws.
KvWorkflowFile::Type KvWorkflowFile::loadHead(CArchive& ar, std::unique_ptr<KvArchVersion>& stamp) {
  stamp.reset(loadOwned<KvArchVersion>(ar, RUNTIME_CLASS(KvArchVersion)));
  // Tested before the type is read, so nothing behind the stamp of another version is interpreted.
  if (!stamp->isLatestVersion()) {
    KvArchVersionException& e = KvArchVersionException::shared();
    e.setVersion(*stamp);
    e.throwError("Filerpos", __LINE__, stamp->isNewerVersion() ? KVERR_WFL_NEWER : KVERR_WFL_OLDER,
                 TRUE, nullptr);
  }
  DWORD type = 0;
  ar >> type;
  return static_cast<Type>(type);
}

// Takes over the cause and deletes it, so its m_cause has to be read first. An archive that ends
// early reports as cut short; the badClass thrown by loadOwned, or a null cause, reports as
// damaged.
void KvWorkflowFile::throwUnreadable(CException* cause) {
  bool cutShort = false;
  if (cause && cause->IsKindOf(RUNTIME_CLASS(CArchiveException)))
    cutShort = static_cast<CArchiveException*>(cause)->m_cause == CArchiveException::endOfFile;
  else if (cause && cause->IsKindOf(RUNTIME_CLASS(CFileException)))
    cutShort = static_cast<CFileException*>(cause)->m_cause == CFileException::endOfFile;
  if (cause) cause->Delete();
  KvArchVersionException::shared().throwError(
      "Filerpos", __LINE__, KVERR_ARCH_VERSION, TRUE,
      cutShort ? "The workflow file is cut short: it ends before its content does."
               : "The workflow file is damaged: its content cannot be read.");
  std::abort();  // not reached: throwError throws
}

// The cause stays with the caller here; only its text goes into the new exception.
void KvWorkflowFile::throwUnreadable(KvException32& cause) {
  CString extra = "A document the workflow file names cannot be reached: ";
  extra += cause.getErrorString();
  KvArchVersionException::shared().throwError("Filerpos", __LINE__, KVERR_ARCH_VERSION, TRUE, extra);
  std::abort();
}

KvRuntimeRoot* KvWorkflowFile::loadInstance(CArchive& ar) { return loadOwned<KvRuntimeRoot>(ar, RUNTIME_CLASS(KvRuntimeRoot)); }

KvRuntimeRootKey* KvWorkflowFile::loadKey(CArchive& ar) { return loadOwned<KvRuntimeRootKey>(ar, RUNTIME_CLASS(KvRuntimeRootKey)); }

KvSnapShotKey* KvWorkflowFile::loadSnapShotKey(CArchive& ar) { return loadOwned<KvSnapShotKey>(ar, RUNTIME_CLASS(KvSnapShotKey)); }

void KvWorkflowFile::storeSnapShotGroup(CFile& file, KvSnapShotKey& key) {
  CArchive ar(&file, CArchive::store, kArchiveBuffer);
  // The key is written without a head, so loadSnapShotGroup reads it back without calling
  // loadHead.
  ar << &key;
  // Flushes the buffer while an error can still reach the caller as an exception. The file itself
  // stays open.
  ar.Close();
}

KvSnapShotKey* KvWorkflowFile::loadSnapShotGroup(CFile& file) {
  CArchive ar(&file, CArchive::load, kArchiveBuffer);
  try {
    KvSnapShotKey* key = loadSnapShotKey(ar);
    ar.Close();
    return key;
  } catch (...) {
    // Abort lets go of the file without throwing, so the first exception is the one the caller
    // sees.
    ar.Abort();
    throw;
  }
}

void KvWorkflowFile::RoutingInfo::load(CArchive& ar) {
  key.reset(loadKey(ar));
  tree.reset(loadOwned<KvRTUserProperties>(ar, RUNTIME_CLASS(KvRTUserProperties)));
}

void KvWorkflowFile::storeRoutingInfo(CArchive& ar, KvRuntimeRootKey& key, KvRTUserProperties& tree) {
  ar << &key;
  ar << &tree;
}

// The body does not record whether a snapshot key was stored, so the caller must know. With the
// wrong flag the next read meets the snapshot key where it expects the user, or the other way
// round.
void KvWorkflowFile::ReassignNotice::load(CArchive& ar, bool withSnapshot) {
  key.reset(loadKey(ar));
  if (withSnapshot) snapshot.reset(loadSnapShotKey(ar));
  user.reset(loadOwned<KvUserProperties>(ar, RUNTIME_CLASS(KvUserProperties)));
  ar >> comment >> reassigner;
}

void KvWorkflowFile::storeReassignNotice(CArchive& ar, KvRuntimeRootKey& key, KvSnapShotKey* snapshot,
                                         KvUserProperties& user, const CString& comment,
                                         const CString& reassigner) {
  ar << &key;
  // Without a snapshot nothing is written, not even a null object; the reader must then pass
  // withSnapshot as false.
  if (snapshot) ar << snapshot;
  ar << &user;
  ar << comment << reassigner;
}
