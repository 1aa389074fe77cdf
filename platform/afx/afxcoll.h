// The collection classes and their archive forms:
//   CObArray, CObList              count, then each element as an object record
//   CStringArray, CStringList      count, then each string
//   CByteArray/CWordArray/CDWordArray  count, then the raw elements
//   CMapStringToOb                 count, then key string + object record
//   CMapStringToString             count, then key string + value string
//   CMapWordToOb                   count, then WORD key + object record
// String- and WORD-keyed maps iterate in bucket order (see MapImpl); the
// pointer-keyed maps iterate in insertion order. The pointer collections and
// CUIntArray have no archive form.
#pragma once

#include "afx/afxcollimpl.h"
#include "afx/afxstr.h"

namespace vlm::afx {

// String keys: h = h*33 + c over the characters taken as signed chars.
struct StringKeyTraits {
  static constexpr bool kInsertionOrder = false;
  static UINT Hash(LPCTSTR key) {
    UINT nHash = 0;
    if (key == nullptr) return nHash;  // a null key is the empty string
    for (const signed char* p = reinterpret_cast<const signed char*>(key); *p != 0; ++p)
      nHash = (nHash << 5) + nHash + static_cast<UINT>(static_cast<int>(*p));
    return nHash;
  }
  static bool Equal(const CString& stored, LPCTSTR key) { return stored == key; }
};

struct WordKeyTraits {
  static constexpr bool kInsertionOrder = false;
  static UINT Hash(WORD key) { return static_cast<UINT>(key) >> 4; }
  static bool Equal(WORD stored, WORD key) { return stored == key; }
};

struct PtrKeyTraits {
  static constexpr bool kInsertionOrder = true;
  static UINT Hash(void* key) { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4); }
  static bool Equal(void* stored, void* key) { return stored == key; }
};

}  // namespace vlm::afx


class CObArray : public vlm::afx::ArrayImpl<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  CObArray();
  ~CObArray() override;
  void Serialize(CArchive& ar) override;
};

class CPtrArray : public vlm::afx::ArrayImpl<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  CPtrArray();
  ~CPtrArray() override;
};

class CStringArray : public vlm::afx::ArrayImpl<CString, LPCTSTR> {
  DECLARE_SERIAL(CStringArray)
 public:
  CStringArray();
  ~CStringArray() override;
  void Serialize(CArchive& ar) override;
};

class CByteArray : public vlm::afx::ArrayImpl<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
 public:
  CByteArray();
  ~CByteArray() override;
  void Serialize(CArchive& ar) override;
};

class CWordArray : public vlm::afx::ArrayImpl<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
 public:
  CWordArray();
  ~CWordArray() override;
  void Serialize(CArchive& ar) override;
};

class CDWordArray : public vlm::afx::ArrayImpl<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
 public:
  CDWordArray();
  ~CDWordArray() override;
  void Serialize(CArchive& ar) override;
};

class CUIntArray : public vlm::afx::ArrayImpl<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
 public:
  CUIntArray();
  ~CUIntArray() override;
};

class CObList : public vlm::afx::ListImpl<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(int nBlockSize = 10);
  ~CObList() override;
  void Serialize(CArchive& ar) override;
};

class CPtrList : public vlm::afx::ListImpl<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(int nBlockSize = 10);
  ~CPtrList() override;
};

class CStringList : public vlm::afx::ListImpl<CString, LPCTSTR> {
  DECLARE_SERIAL(CStringList)
 public:
  explicit CStringList(int nBlockSize = 10);
  ~CStringList() override;
  void Serialize(CArchive& ar) override;
};

class CMapStringToOb : public vlm::afx::MapImpl<CString, LPCTSTR, CObject*, CObject*, vlm::afx::StringKeyTraits> {
  DECLARE_SERIAL(CMapStringToOb)
 public:
  explicit CMapStringToOb(int nBlockSize = 10);
  ~CMapStringToOb() override;
  void Serialize(CArchive& ar) override;
};

class CMapStringToPtr : public vlm::afx::MapImpl<CString, LPCTSTR, void*, void*, vlm::afx::StringKeyTraits> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(int nBlockSize = 10);
  ~CMapStringToPtr() override;
};

class CMapStringToString
    : public vlm::afx::MapImpl<CString, LPCTSTR, CString, LPCTSTR, vlm::afx::StringKeyTraits> {
  DECLARE_SERIAL(CMapStringToString)
 public:
  explicit CMapStringToString(int nBlockSize = 10);
  ~CMapStringToString() override;
  void Serialize(CArchive& ar) override;
};

class CMapWordToOb : public vlm::afx::MapImpl<WORD, WORD, CObject*, CObject*, vlm::afx::WordKeyTraits> {
  DECLARE_SERIAL(CMapWordToOb)
 public:
  explicit CMapWordToOb(int nBlockSize = 10);
  ~CMapWordToOb() override;
  void Serialize(CArchive& ar) override;
};

class CMapWordToPtr : public vlm::afx::MapImpl<WORD, WORD, void*, void*, vlm::afx::WordKeyTraits> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  explicit CMapWordToPtr(int nBlockSize = 10);
  ~CMapWordToPtr() override;
};

class CMapPtrToPtr : public vlm::afx::MapImpl<void*, void*, void*, void*, vlm::afx::PtrKeyTraits> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(int nBlockSize = 10);
  ~CMapPtrToPtr() override;
};

class CMapPtrToWord : public vlm::afx::MapImpl<void*, void*, WORD, WORD, vlm::afx::PtrKeyTraits> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  explicit CMapPtrToWord(int nBlockSize = 10);
  ~CMapPtrToWord() override;
};
