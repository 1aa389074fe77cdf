/*
 * Gives the archive tests objects that store and load plainly, fail part-way through a save, or
 * change layout with a version number. Two functions carry objects to bytes and back through a
 * memory file. Fields are read in the order they were written, as the archive holds no names for
 * them.
 */
#include "TestItem.h"

IMPLEMENT_SERIAL(TestItem, CObject, 1)
IMPLEMENT_SERIAL(FailingItem, CObject, 1)
IMPLEMENT_DYNAMIC(DerivedItem, TestItem)
IMPLEMENT_SERIAL(VersionedItem, CObject, 1)

void TestItem::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_name << m_number;
  else
    ar >> m_name >> m_number;
}

// The cast is unchecked: other must be a TestItem.
BOOL TestItem::isEqual(CObject& other) {
  return m_name == static_cast<TestItem&>(other).m_name;
}

void FailingItem::Serialize(CArchive& ar) {
  // Written before the throw, so the failure comes after output has begun.
  ar << static_cast<DWORD>(0xDEADBEEF);
  AfxThrowArchiveException(CArchiveException::generic, nullptr);
}

// Shared by all instances; m_fields has room for 8, so it must not exceed that.
WORD VersionedItem::knownVersion = 2;

VersionedItem::VersionedItem() : m_version(knownVersion) {}

void VersionedItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    WORD fields = m_version.getVersion() < knownVersion ? m_version.getVersion() : knownVersion;
    for (WORD i = 0; i < fields; ++i) ar << m_fields[i];
    m_extra.archive(ar);
  } else {
    m_version.Serialize(ar);
    WORD stored = m_version.getVersion();
    WORD fields = stored < knownVersion ? stored : knownVersion;
    for (WORD i = 0; i < fields; ++i) ar >> m_fields[i];
    // With version 1 stored and 2 known, field 0 is read, field 1 becomes -1 and the version rises
    // to 2. With 3 stored, two fields are read, the version stays 3 and deArchive gets 1.
    for (WORD i = fields; i < knownVersion; ++i) m_fields[i] = -1;  // defaults
    if (stored < knownVersion) m_version.setVersion(knownVersion);
    m_extra.deArchive(ar, static_cast<int>(stored) - static_cast<int>(knownVersion));
  }
}

CByteArray* storeToBytes(CObject* first, CObject* second) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ar << first;
    if (second) ar << second;
    // Flushes the archive's buffer, so the length taken below is complete.
    ar.Close();
  }
  // The caller owns the array.
  CByteArray* bytes = new CByteArray;
  bytes->SetSize(static_cast<int>(memory.GetLength()));
  memory.SeekToBegin();
  memory.Read(bytes->GetData(), static_cast<UINT>(bytes->GetSize()));
  return bytes;
}

CObject* loadFromBytes(const BYTE* data, UINT length, CRuntimeClass* cls) {
  // The memory file works on the caller's bytes directly; loading only reads them, which permits
  // the const_cast.
  CMemFile memory(const_cast<BYTE*>(data), length);
  CArchive ar(&memory, CArchive::load);
  CObject* object = ar.ReadObject(cls);
  ar.Close();
  return object;
}
