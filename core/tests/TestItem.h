// Small serializable objects for the library's tests.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

// A named number, archived as a string and a 32-bit word.
class TestItem : public CObject {
  DECLARE_SERIAL(TestItem)

 public:
  TestItem() = default;
  TestItem(const char* name, LONG number) : m_name(name), m_number(number) {}
  void Serialize(CArchive& ar) override;
  BOOL isEqual(CObject& other);  // comparator: same name

  CString m_name;
  LONG m_number = 0;
};

// A class derived from TestItem with a run-time class of its own.
class DerivedItem : public TestItem {
  DECLARE_DYNAMIC(DerivedItem)
};

// An item whose Serialize fails when storing: a save that goes wrong part-way.
class FailingItem : public CObject {
  DECLARE_SERIAL(FailingItem)

 public:
  void Serialize(CArchive& ar) override;
};

// A versioned class following the model's pattern: version record, fields of
// its version, extension blocks. `knownVersion` plays the code's version K.
class VersionedItem : public CObject {
  DECLARE_SERIAL(VersionedItem)

 public:
  static WORD knownVersion;

  VersionedItem();
  void Serialize(CArchive& ar) override;

  KvVersionData m_version;
  LONG m_fields[8] = {};
  KvExtraDataArray m_extra;
};

// Bytes written by storing objects through a fresh archive.
CByteArray* storeToBytes(CObject* first, CObject* second = nullptr);
// Objects read back from bytes (the first as `cls`).
CObject* loadFromBytes(const BYTE* data, UINT length, CRuntimeClass* cls);
