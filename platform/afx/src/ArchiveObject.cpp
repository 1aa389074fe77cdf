// Object records: classes and objects share one index sequence per archive.
//   null            WORD 0
//   object i        WORD i (i < 0x7FFF) | WORD 0x7FFF, DWORD i
//   class c         WORD 0x8000|c (c < 0x7FFF) | WORD 0x7FFF, DWORD 0x80000000|c
//   new class       WORD 0xFFFF, WORD schema, WORD name length, name
// A new class record is followed by the object's fields; so is a class
// back-reference.
#include <pthread.h>

#include <algorithm>

#include "afx/afx.h"
#include "ArchiveMaps.h"

namespace {

// The lowest address of this thread's stack (stacks grow down).
char* StackLimit() {
  pthread_attr_t attr;
  void* base = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
  pthread_attr_getstack(&attr, &base, &size);
  pthread_attr_destroy(&attr);
  return static_cast<char*>(base);
}

char* ThreadStackLimit() {
  thread_local char* limit = StackLimit();
  return limit;
}

// Whether the stack has room for one more nested record.
bool StackHasRoom(const char* limit) {
  char here = 0;
  return limit == nullptr || static_cast<size_t>(&here - limit) > CArchive::nStackReserve;
}

// Longest run-time class name a loading archive looks up.
constexpr WORD kMaxClassName = 255;

// Keeps the nesting depth of ReadObject for the duration of one call.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
  ~DepthGuard() { --m_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& m_depth;
};

}  // namespace

void CRuntimeClass::Store(CArchive& ar) const {
  WORD nLen = static_cast<WORD>(strlen(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema) << nLen;
  ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD wSchema, nLen;
  ar >> wSchema >> nLen;
  *pwSchemaNum = wSchema;
  if (nLen > kMaxClassName) return nullptr;
  char szClassName[kMaxClassName + 1];
  if (ar.Read(szClassName, nLen) != nLen)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  szClassName[nLen] = '\0';
  return FromName(szClassName);
}

void CArchive::GetLoadedObjects(CObArray& objects) const {
  objects.RemoveAll();
  if (m_pMaps == nullptr) return;
  // Entries made by MapObject are not the archive's to hand out: only those
  // ReadObject created (class entries and freed objects are null).
  for (const CArchiveMaps::LoadEntry& entry : m_pMaps->loadArray)
    if (entry.kind == CArchiveMaps::LoadEntry::kCreatedObject) objects.Add(entry.object());
}

void CArchive::SetStoreParams(UINT nHashSize, UINT) {
  if (IsStoring()) Maps().storeMap.Reserve(nHashSize);
}

void CArchive::ReserveObjects(DWORD_PTR nCount) {
  // Room only: a count beyond what an archive can index reserves no more.
  if (IsStoring() && nCount > 0) Maps().storeMap.Reserve(std::min<DWORD_PTR>(nCount, 1u << 22));
}

void CArchive::SetLoadParams(UINT nGrowBy) {
  if (IsLoading()) Maps().loadArray.reserve(nGrowBy);
}

void CArchive::MapObject(const CObject* pOb) {
  CArchiveMaps& maps = Maps();
  if (maps.nMapCount > nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
  if (IsStoring()) {
    if (pOb != nullptr && maps.storeMap.Find(pOb) == 0) maps.storeMap.Insert(pOb, maps.nMapCount++);
  } else {
    maps.loadArray.push_back(CArchiveMaps::LoadEntry::Object(const_cast<CObject*>(pOb), false));
    ++maps.nMapCount;
  }
}

void CArchive::WriteReference(DWORD nIndex, bool bClass) {
  if (nIndex < wBigObjectTag) {
    *this << static_cast<WORD>(bClass ? (wClassTag | nIndex) : nIndex);
  } else {
    *this << wBigObjectTag << (bClass ? (dwBigClassTag | nIndex) : nIndex);
  }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF) ThrowArchive(CArchiveException::badClass);
  CArchiveMaps& maps = Maps();
  DWORD nClassIndex = pClassRef == maps.pLastClass ? maps.nLastClassIndex : maps.storeMap.Find(pClassRef);
  if (nClassIndex == 0) {
    if (maps.nMapCount > nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
    *this << wNewClassTag;
    pClassRef->Store(*this);
    nClassIndex = maps.nMapCount++;
    maps.storeMap.Insert(pClassRef, nClassIndex);
  } else {
    WriteReference(nClassIndex, true);
  }
  maps.pLastClass = pClassRef;
  maps.nLastClassIndex = nClassIndex;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  CArchiveMaps& maps = Maps();

  WORD wTag;
  *this >> wTag;
  DWORD dwTag;
  if (wTag == wBigObjectTag) {
    *this >> dwTag;
  } else {
    dwTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
  }

  if (!(dwTag & dwBigClassTag)) {
    // An object reference, not a class.
    if (pObTag == nullptr) ThrowArchive(CArchiveException::badIndex);
    *pObTag = dwTag;
    return nullptr;
  }

  const CRuntimeClass* pClassRef;
  UINT nSchema;
  if (wTag == wNewClassTag) {
    if (maps.nMapCount > nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF) ThrowArchive(CArchiveException::badClass);
    bool bVersionable = (pClassRef->m_wSchema & VERSIONABLE_SCHEMA) != 0;
    if (!bVersionable && nSchema != pClassRef->m_wSchema) ThrowArchive(CArchiveException::badSchema);
    maps.loadArray.push_back(CArchiveMaps::LoadEntry::Class(pClassRef, nSchema));
    ++maps.nMapCount;
  } else {
    DWORD nClassIndex = dwTag & ~dwBigClassTag;
    if (nClassIndex >= maps.loadArray.size() || maps.loadArray[nClassIndex].klass() == nullptr)
      ThrowArchive(CArchiveException::badIndex);
    pClassRef = maps.loadArray[nClassIndex].klass();
    nSchema = maps.loadArray[nClassIndex].nSchema;
  }

  if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
    ThrowArchive(CArchiveException::badClass);
  if (pSchema != nullptr) *pSchema = nSchema;
  return const_cast<CRuntimeClass*>(pClassRef);
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    ReadClass(pClassRef);
  }
}

void CArchive::WriteObject(const CObject* pOb) {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (pOb == nullptr) {
    *this << wNullTag;
    return;
  }
  CArchiveMaps& maps = Maps();
  DWORD nObIndex = maps.storeMap.Find(pOb);
  if (nObIndex != 0) {
    WriteReference(nObIndex, false);
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  if (maps.nMapCount > nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
  // Mapped before its fields, so the object's own graph may refer back to it.
  maps.storeMap.Insert(pOb, maps.nMapCount++);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  if (m_nDepth == 0) m_pStackLimit = ThreadStackLimit();
  if (m_nDepth >= nMaxObjectDepth || !StackHasRoom(m_pStackLimit)) ThrowArchive(CArchiveException::generic);
  if (m_nDepth == 0) {
    // What the outermost record creates, and the records inside it, is cut
    // from this archive's memory for loaded objects.
    vlm::afx::LoadArena::Scope arena(&Maps().arena);
    DepthGuard depth(m_nDepth);
    return ReadObjectRecord(pClassRefRequested);
  }
  DepthGuard depth(m_nDepth);
  return ReadObjectRecord(pClassRefRequested);
}

CObject* CArchive::ReadObjectRecord(const CRuntimeClass* pClassRefRequested) {

  UINT nSchema;
  DWORD dwObTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &dwObTag);
  CArchiveMaps& maps = Maps();

  if (pClassRef == nullptr) {
    if (dwObTag == 0) return nullptr;
    if (dwObTag >= maps.loadArray.size() || maps.loadArray[dwObTag].object() == nullptr)
      ThrowArchive(CArchiveException::badIndex);
    CObject* pOb = maps.loadArray[dwObTag].object();
    if (pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
      ThrowArchive(CArchiveException::badClass);
    return pOb;
  }

  // The class derives from the requested one (checked by ReadClass).
  CObject* pOb = pClassRef->CreateObject();
  if (pOb == nullptr) ThrowArchive(CArchiveException::badClass);
  size_t nIndex = maps.loadArray.size();
  maps.loadArray.push_back(CArchiveMaps::LoadEntry::Object(pOb, true));
  ++maps.nMapCount;

  UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // The half-read object never reaches the caller: nothing else owns it.
    maps.loadArray[nIndex] = CArchiveMaps::LoadEntry::Object(nullptr, false);
    delete pOb;
    m_nObjectSchema = nSchemaSave;
    throw;
  }
  m_nObjectSchema = nSchemaSave;
  return pOb;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
  ar.WriteObject(pOb);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}
