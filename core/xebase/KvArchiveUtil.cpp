/*
 * Both checks stop a bad load by throwing an archive exception, and ownership is judged by
 * creation serials.
 */
#include "xebase/KvArchiveUtil.h"

void kvCheckArchiveCount(CArchive& ar, LONGLONG count, int minBytes) {
  if (count < 0) AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
  ar.ValidateCount(static_cast<ULONGLONG>(count), static_cast<UINT>(minBytes));
}

KvOwnedLoad::KvOwnedLoad() : m_firstSerial(CObject::GetNextObjectSerial()) {}

void KvOwnedLoad::take(CObject* object) {
  if (!object) return;
  // An object that is too old is rejected before the insert, whose second member then reports a
  // repeat.
  if (object->GetObjectSerial() < m_firstSerial || !m_taken.insert(object).second)
    AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
}

void KvOwnedLoad::takeAll(const CObArray& objects) {
  for (int i = 0; i < objects.GetSize(); ++i) take(objects.GetAt(i));
}
