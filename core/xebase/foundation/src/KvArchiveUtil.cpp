#include "xebase/foundation/KvArchiveUtil.h"

void kvCheckArchiveCount(CArchive& ar, LONGLONG count, int minBytes) {
  if (count < 0) AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
  ar.ValidateCount(static_cast<ULONGLONG>(count), static_cast<UINT>(minBytes));
}

CObject* kvReadObject(CArchive& ar, const CRuntimeClass* requested, bool& made) {
  // Objects get increasing creation numbers: one the record made is numbered
  // from here on, one read before has a lower number.
  ULONGLONG firstNew = CObject::GetNextObjectSerial();
  CObject* object = ar.ReadObject(requested);
  made = !object || object->GetObjectSerial() >= firstNew;
  return object;
}

CObject* kvReadOwnedObject(CArchive& ar, const CRuntimeClass* requested) {
  bool made = false;
  CObject* object = kvReadObject(ar, requested, made);
  if (!made) AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
  return object;
}
