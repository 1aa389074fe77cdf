// Agent package files: a definition packed with its fields' files into one
// file, and unpacked again. The package comes from elsewhere: lengths are
// checked against what the file holds, and the files it carries land in the
// database directory under their plain names only.
#include <memory>

#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/attachments/KvFileAccess.h"
#include "xebase/foundation/KvFileNames.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/foundation/KvUtil.h"

namespace {

constexpr UINT kShareDenyNone = CFile::shareDenyNone;  // share flag 64

KvAgentInfoField* fieldAt(KvOwningList<KvObjArray>& fields, int i) {
  return static_cast<KvAgentInfoField*>(fields.GetAt(i));
}

}  // namespace

int KvAgentInfo::pack(CString& fileName, const char* directory) {
  fileName.Empty();
  char name[MAX_PATH + 1] = "";
  if (GetTempFileNameA(directory, "AGT", 0, name) == 0) return 0;
  writeDebugLog(DBG_ERROR, "agntinfo:pack, into filename:%s\r\n", name);
  bool written = false;
  try {
    CFile package(name, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    {
      CArchive ar(&package, CArchive::store, 4096);
      ar << this;
      ar.Close();
    }
    written = true;
    for (int i = 0; i < m_fields.GetSize() && written; ++i) {
      const CString& file = fieldAt(m_fields, i)->getRealFileName();
      // A missing file travels as length 0; a failed copy spoils the package.
      bool present = !file.IsEmpty() && GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES;
      written = saveAttachment(file, package) || !present;
    }
    if (written) package.Close();
  } catch (CException* e) {
    e->Delete();
    written = false;
  }
  if (!written) {
    // A package cut short is no package: neither its file nor its name
    // is left behind.
    DeleteFileA(name);
    return 0;
  }
  fileName = name;
  return 1;
}

int KvAgentInfo::saveAttachment(const char* fileName, CFile& package) {
  writeDebugLog(DBG_ERROR, "agntinfo:saveAttachment(E), name=%s\r\n", fileName);
  CFile source;
  DWORD length = 0;
  if (!fileName || !*fileName || !source.Open(fileName, CFile::modeRead | kShareDenyNone)) {
    package.Write(&length, sizeof(length));
    writeDebugLog(DBG_ERROR, "agntinfo:saveAttachment(X), len=%ld\r\n", 0L);
    return 0;
  }
  length = static_cast<DWORD>(source.GetLength());
  package.Write(&length, sizeof(length));
  BOOL copied = copyCFile(source, package, length, 0, package.GetPosition());
  writeDebugLog(DBG_ERROR, "agntinfo:saveAttachment(X), len=%ld\r\n", static_cast<long>(length));
  return copied ? 1 : 0;
}

KvAgentInfo* KvAgentInfo::createObject(const char* fileName) {
  writeDebugLog(DBG_ERROR, "agntinfo:createObject, fromFile=%s\r\n", fileName);
  CFile package;
  if (!package.Open(fileName, CFile::modeRead | kShareDenyNone)) return nullptr;
  std::unique_ptr<KvAgentInfo> info;
  {
    CArchive ar(&package, CArchive::load, 4096);
    info.reset(static_cast<KvAgentInfo*>(ar.ReadObject(RUNTIME_CLASS(KvAgentInfo))));
    // Hands the bytes read ahead back: the files follow the definition.
    ar.Close();
  }
  if (!info) return nullptr;
  if (!info->extractAttachments(package)) {
    for (int i = 0; i < info->m_fields.GetSize(); ++i) {
      const CString& unpacked = fieldAt(info->m_fields, i)->getRealFileName();
      if (!unpacked.IsEmpty()) DeleteFileA(unpacked);
    }
    return nullptr;
  }
  return info.release();
}

int KvAgentInfo::extractAttachments(CFile& package) {
  writeDebugLog(DBG_ERROR, "agntinfo:extractAttachments(E)\r\n");
  int result = 1;
  for (int i = 0; i < m_fields.GetSize(); ++i) {
    KvAgentInfoField* field = fieldAt(m_fields, i);
    CString unpacked;
    if (!getAttachment(field->getAssignmentStr(), unpacked, package)) result = 0;
    field->setRealFileName(unpacked);
    if (!result) break;
  }
  writeDebugLog(DBG_ERROR, "agntinfo:extractAttachments(X)\r\n");
  return result;
}

int KvAgentInfo::getAttachment(const char* packedName, CString& fileName, CFile& package) {
  CString packed = packedName && *packedName ? packedName : "EMPTY FILENAME";
  writeDebugLog(DBG_ERROR, "agntinfo:getAttachment(E) orig=%s\r\n", static_cast<const char*>(packed));
  fileName.Empty();
  DWORD length = 0;
  if (package.Read(&length, sizeof(length)) < sizeof(length)) return 0;
  writeDebugLog(DBG_ERROR, "agntinfo:getAttachment 1\r\n");
  if (length == 0) return 1;
  // The bytes must be there before anything is made of them.
  if (package.GetLength() - package.GetPosition() < length) return 0;
  writeDebugLog(DBG_ERROR, "agntinfo:getAttachment 2\r\n");
  // The packed name came from elsewhere: it stays a plain name inside the
  // database directory (createDbFile makes one of anything else, and of a
  // name already taken).
  CString name = kvFileNameOf(packed);
  CString target = KvDatabaseDir::getDatabasePath() + name;
  try {
    if (!kvIsPlainFileName(name) || GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES)
      KvDatabaseDir::createDbFile(name, target);
    writeDebugLog(DBG_ERROR, "agntinfo:getAttachment 3, actualName=%s\r\n",
                  static_cast<const char*>(target));
    CFile out(target, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    if (!copyCFile(package, out, length, package.GetPosition(), 0)) {
      out.Close();
      DeleteFileA(target);
      return 0;
    }
  } catch (CException* e) {
    e->Delete();
    DeleteFileA(target);
    return 0;
  }
  fileName = target;
  writeDebugLog(DBG_ERROR, "agntinfo:getAttachment(X)\r\n");
  return 1;
}
