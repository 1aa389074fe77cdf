#include "xebase/store/src/KvReceivedFile.h"

#include <memory>

#include "xebase/model/KvRuntimeRootKey.h"

namespace {

constexpr int kArchiveBuffer = 4096;

}  // namespace

bool kvReadWholeFile(const CString& path, std::string& bytes) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  try {
    bytes.resize(static_cast<size_t>(file.GetLength()));
    bool whole = file.Read(bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
    file.Close();
    return whole;
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    return false;
  }
}

bool KvReceivedFile::read(const CString& path) {
  std::string bytes;
  if (!kvReadWholeFile(path, bytes)) return false;
  CMemFile content(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  {
    CArchive ar(&content, CArchive::load, kArchiveBuffer);
    try {
      type = KvWorkflowFile::loadHead(ar, stamp);
      if (isNotice()) {
        notice.load(ar, type == KvWorkflowFile::MON_REASSIGN_NOTICE);
      } else if (isKnown()) {
        instance.reset(KvWorkflowFile::loadInstance(ar));
        // An instance without its key names no stored object: the file is
        // not a workflow file.
        KvRuntimeRootKey* key = instance->getDatabaseKey();
        if (!key) AfxThrowArchiveException(CArchiveException::badClass, nullptr);
        // The store files an item under its key's text: a key whose text
        // does not read back as the same key (a name with a zero in it)
        // would file the item where its own key never finds it again.
        CString text;
        key->getKeyString(text);
        std::unique_ptr<KvRuntimeRootKey> back(KvRuntimeRootKey::getKeyFromKeyStr(text));
        if (!back || !back->isEqual(*key)) AfxThrowArchiveException(CArchiveException::badClass, nullptr);
      }
      // The attached files start where the archive ends.
      ar.Close();
    } catch (...) {
      ar.Abort();
      throw;
    }
  }
  ULONGLONG start = content.GetPosition();
  if (start < bytes.size()) files.assign(bytes, static_cast<size_t>(start), std::string::npos);
  return true;
}

CFile& KvReceivedFile::attachedFiles() {
  m_files.Detach();
  m_files.Attach(reinterpret_cast<BYTE*>(files.data()), static_cast<UINT>(files.size()));
  return m_files;
}
