// Helpers for archive tests: store into memory and get the bytes, load from
// given bytes, and catch the cause of an archive exception.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afx/afx.h"

namespace afxtest {

using Bytes = std::vector<BYTE>;

inline Bytes FileBytes(CFile& file) {
  DWORD n = file.GetLength();
  Bytes bytes(n);
  file.SeekToBegin();
  if (n > 0) file.Read(bytes.data(), n);
  return bytes;
}

inline Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return FileBytes(file);
}

inline void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// The cause of the CArchiveException that `action` raises; -1 for another
// exception, -2 when nothing is thrown.
inline int ArchiveCause(const std::function<void()>& action) {
  try {
    action();
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
  return -2;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace afxtest
