// A document id with its location type (file system or ODMA) and a document
// string, its generic representation. Every id has three portable forms: the
// archived object, a text ("<" type name ":" hex digits of the document
// string ">") and a byte form (document string, zero, type name, zero).
// Ids read back from those forms are ODMA document ids (KvOdmaDocId).
#pragma once

#include "afx/afx.h"
#include "xebase/attachments/KvBaseId.h"

enum KVLOCTYPE : LONG { KVLOC_NONE = 0, KVLOC_FILESYS = 1, KVLOC_ODMA = 2 };

class KvDocId : public KvBaseId {
  DECLARE_SERIAL(KvDocId)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvDocId(const KvDocId& other);
  ~KvDocId() override;
  KvDocId& operator=(const KvDocId& other);
  // Both refreshed first; then the same location type and the same document
  // string, byte for byte.
  BOOL operator==(const KvDocId& other) const;

  KVLOCTYPE getLocType() const { return m_locType; }
  // The generic representation as it was last built.
  const CString& getDocString() const { return m_docString; }

  // "<" + type name + ":" + the document string's bytes in upper-case hex + ">".
  CString toString() override;
  // Copies of the derived ids; none here.
  virtual KvDocId* clone();
  // The local file of the document; "" here.
  virtual CString getDocumentPath();

  // A new buffer (delete[] by the caller) with the document string, a zero
  // byte, the type name and a zero byte.
  void toBytes(BYTE** buffer, DWORD* size);

  static KvDocId* newFromString(const char* text);
  static KvDocId* newFromBytes(const BYTE* bytes, DWORD count);
  // A KvOdmaDocId made from the document string, whatever the type.
  static KvDocId* newFromData(KVLOCTYPE type, const CString& docString);
  static BOOL bytesAreOk(const BYTE* bytes, DWORD count);
  static BOOL stringIsOk(const char* text);

  // Record: the base's, version, document string, location type, extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  KvDocId();
  KvDocId(KVLOCTYPE type, const CString& docString);

  // Refreshes the document string from the derived id's own fields.
  virtual void storeInternal() const;

  void setLocType(KVLOCTYPE type) { m_locType = type; }
  void setDocString(const CString& text) const { m_docString = text; }
  // Type name <-> location type, by the texts of the language library.
  static KVLOCTYPE strToDomain(const CString& name);
  static CString domainToStr(KVLOCTYPE type);

 private:
  void doCopy(const KvDocId& other);

  KVLOCTYPE m_locType = KVLOC_NONE;
  mutable CString m_docString;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
