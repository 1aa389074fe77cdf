// Run-time classes and archive forms of the collection classes. Every form is
// a count followed by the elements; one element reader/writer per element
// type serves arrays, lists and maps alike.
#include <type_traits>

#include "afx/afx.h"

// Gives the collection classes their run-time class records and moves the serializable ones to and
// from an archive. Each Serialize hands its collection to the array, list or map template, which
// writes the count and then the elements, or reads them back in the same order. Overloads chosen
// by the element's type do the work on one element, so a new element type needs a writer, a reader
// and a smallest size. The collections of raw pointers and CUIntArray have run-time classes but no
// archive form here.
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)

namespace {

// One element: how it is written, read, and the fewest bytes it takes.
void WriteElement(CArchive& ar, const CObject* p) { ar << p; }
void ReadElement(CArchive& ar, CObject*& p) { p = ar.ReadObject(nullptr); }
// The smallest sizes go to ReadCountChecked along with the count. An entry of CMapStringToOb takes
// at least 1 + 2 = 3 bytes, a DWORD element 4. They must stay lower bounds, whatever changes in
// how an element is written.
constexpr UINT MinSize(CObject*) { return 2; }

void WriteElement(CArchive& ar, const CString& s) { ar << s; }
void ReadElement(CArchive& ar, CString& s) { ar >> s; }
constexpr UINT MinSize(const CString&) { return 1; }

// The constraint keeps these templates to numbers; object pointers and strings take the overloads
// above.
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
void WriteElement(CArchive& ar, T v) { ar << v; }
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
void ReadElement(CArchive& ar, T& v) { ar >> v; }
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
constexpr UINT MinSize(T) { return sizeof(T); }

// Before n elements are stored: objects get room in the archive's index.
void ExpectStored(CArchive& ar, DWORD_PTR n, CObject*) { ar.ReserveObjects(n); }
// The last argument picks the overload by its type alone: for objects TYPE() is a null pointer,
// and neither overload looks at its value.
template <class T> void ExpectStored(CArchive&, DWORD_PTR, const T&) {}

template <class TYPE, class ARG_TYPE>
void SerializeArray(CArchive& ar, vlm::afx::ArrayImpl<TYPE, ARG_TYPE>& array) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
    ExpectStored(ar, static_cast<DWORD_PTR>(array.GetSize()), TYPE());
    if constexpr (std::is_arithmetic_v<TYPE>) {
      // Numbers go out as one block, just as they lie in memory. The reading branch tests the same
      // condition, and the two must change together.
      ar.Write(array.GetData(), static_cast<UINT>(array.GetSize() * sizeof(TYPE)));
    } else {
      for (int i = 0; i < array.GetSize(); ++i) WriteElement(ar, array.GetData()[i]);
    }
    return;
  }
  DWORD_PTR nCount = ar.ReadCountChecked(MinSize(TYPE()));
  // The room must be there before the elements are read into it. Sizing the array to the count
  // also means that what it held before does not stay beside the new elements.
  array.SetSize(static_cast<int>(nCount));
  if constexpr (std::is_arithmetic_v<TYPE>) {
    UINT nBytes = static_cast<UINT>(nCount * sizeof(TYPE));
    // Three DWORDs need 12 bytes; when the archive yields 10, this throws, and the array has its
    // new size by then.
    if (ar.Read(array.GetData(), nBytes) != nBytes)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  } else {
    for (DWORD_PTR i = 0; i < nCount; ++i) ReadElement(ar, array.GetData()[i]);
  }
}

template <class TYPE, class ARG_TYPE>
void SerializeList(CArchive& ar, vlm::afx::ListImpl<TYPE, ARG_TYPE>& list) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
    ExpectStored(ar, static_cast<DWORD_PTR>(list.GetCount()), TYPE());
    // GetNext returns the element at pos and moves pos on, so the loop has no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) WriteElement(ar, list.GetNext(pos));
    return;
  }
  DWORD_PTR nCount = ar.ReadCountChecked(MinSize(TYPE()));
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    TYPE element{};
    ReadElement(ar, element);
    // Elements are added behind those the list already holds; a caller who wants just the stored
    // ones must start with an empty list.
    list.AddTail(element);
  }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class Traits>
void SerializeMap(CArchive& ar, vlm::afx::MapImpl<KEY, ARG_KEY, VALUE, ARG_VALUE, Traits>& map) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
    ExpectStored(ar, static_cast<DWORD_PTR>(map.GetCount()), VALUE());
    KEY key;
    VALUE value;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
      map.GetNextAssoc(pos, key, value);
      // Key before value, as the reading loop expects them.
      WriteElement(ar, key);
      WriteElement(ar, value);
    }
    return;
  }
  DWORD_PTR nCount = ar.ReadCountChecked(MinSize(KEY()) + MinSize(VALUE()));
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    KEY key{};
    VALUE value{};
    ReadElement(ar, key);
    ReadElement(ar, value);
    // Entries join those already in the map, and a key that is there already gets the value read.
    map.SetAt(key, value);
  }
}

}  // namespace

CObArray::CObArray() = default;
CObArray::~CObArray() = default;
void CObArray::Serialize(CArchive& ar) { SerializeArray(ar, *this); }

// Addresses have no element writer above, so this class and the other pointer collections get no
// Serialize here.
CPtrArray::CPtrArray() = default;
CPtrArray::~CPtrArray() = default;

CStringArray::CStringArray() = default;
CStringArray::~CStringArray() = default;
void CStringArray::Serialize(CArchive& ar) { SerializeArray(ar, *this); }

CByteArray::CByteArray() = default;
CByteArray::~CByteArray() = default;
void CByteArray::Serialize(CArchive& ar) { SerializeArray(ar, *this); }

CWordArray::CWordArray() = default;
CWordArray::~CWordArray() = default;
void CWordArray::Serialize(CArchive& ar) { SerializeArray(ar, *this); }

CDWordArray::CDWordArray() = default;
CDWordArray::~CDWordArray() = default;
void CDWordArray::Serialize(CArchive& ar) { SerializeArray(ar, *this); }

CUIntArray::CUIntArray() = default;
CUIntArray::~CUIntArray() = default;

// The block size is handed on to the base unchanged, as in the other list and map constructors.
CObList::CObList(int nBlockSize) : ListImpl(nBlockSize) {}
CObList::~CObList() = default;
void CObList::Serialize(CArchive& ar) { SerializeList(ar, *this); }

CPtrList::CPtrList(int nBlockSize) : ListImpl(nBlockSize) {}
CPtrList::~CPtrList() = default;

CStringList::CStringList(int nBlockSize) : ListImpl(nBlockSize) {}
CStringList::~CStringList() = default;
void CStringList::Serialize(CArchive& ar) { SerializeList(ar, *this); }

CMapStringToOb::CMapStringToOb(int nBlockSize) : MapImpl(nBlockSize) {}
CMapStringToOb::~CMapStringToOb() = default;
void CMapStringToOb::Serialize(CArchive& ar) { SerializeMap(ar, *this); }

CMapStringToPtr::CMapStringToPtr(int nBlockSize) : MapImpl(nBlockSize) {}
CMapStringToPtr::~CMapStringToPtr() = default;

CMapStringToString::CMapStringToString(int nBlockSize) : MapImpl(nBlockSize) {}
CMapStringToString::~CMapStringToString() = default;
void CMapStringToString::Serialize(CArchive& ar) { SerializeMap(ar, *this); }

CMapWordToOb::CMapWordToOb(int nBlockSize) : MapImpl(nBlockSize) {}
CMapWordToOb::~CMapWordToOb() = default;
void CMapWordToOb::Serialize(CArchive& ar) { SerializeMap(ar, *this); }

CMapWordToPtr::CMapWordToPtr(int nBlockSize) : MapImpl(nBlockSize) {}
CMapWordToPtr::~CMapWordToPtr() = default;

CMapPtrToPtr::CMapPtrToPtr(int nBlockSize) : MapImpl(nBlockSize) {}
CMapPtrToPtr::~CMapPtrToPtr() = default;

CMapPtrToWord::CMapPtrToWord(int nBlockSize) : MapImpl(nBlockSize) {}
CMapPtrToWord::~CMapPtrToWord() = default;
