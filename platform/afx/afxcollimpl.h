// The storage behind the collection classes of afxcoll.h: one array, one list
// and one hash map template. The collection classes add their run-time class
// and archive form; product code uses those classes, not these templates.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "afx/afxexcept.h"
#include "afx/afxobject.h"

// Keeps elements in three shapes: a contiguous array, a chain of nodes, and a table of buckets
// with chained entries. In lists and maps a POSITION is the address of a node or entry cast to an
// opaque pointer, and iteration hands it from one to the next until it is null. Array size changes
// go through SetSize, list insertions through InsertNode and new map entries through NewAssoc,
// which keep counts and links in step. Pointer elements are stored as bare addresses: removing one
// leaves the object it points to alone.
struct VLM_POSITION;
typedef VLM_POSITION* POSITION;

namespace vlm::afx {

// Array of TYPE; elements are constructed and destroyed as the size changes.
template <class TYPE, class ARG_TYPE>
class ArrayImpl : public CObject {
 public:
  // No storage is taken until the first growth; m_pData is null while m_nMaxSize is 0.
  ArrayImpl() : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
  ~ArrayImpl() override { FreeStorage(); }

  int GetSize() const { return m_nSize; }
  // An empty array gives -1, so a loop up to and including this bound runs zero times.
  int GetUpperBound() const { return m_nSize - 1; }
  BOOL IsEmpty() const { return m_nSize == 0; }

  // nGrowBy < 0 keeps the current growth step (0: chosen from the size).
  void SetSize(int nNewSize, int nGrowBy = -1) {
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize < 0) nNewSize = 0;
    if (nNewSize > m_nMaxSize) {
      // At least the grow-by step, and an eighth of the size so that adding
      // one element at a time stays linear.
      int nGrow = std::max(m_nGrowBy > 0 ? m_nGrowBy : 4, m_nSize / 8);
      // With no step set, a full array of 80 gains max(4, 80 / 8) = 10 slots and holds 90; a full
      // array of 8 gains max(4, 1) = 4 and holds 12. A larger request is met exactly by the next
      // line.
      int nNewMax = m_nMaxSize + nGrow;
      if (nNewMax < nNewSize) nNewMax = nNewSize;
      Reallocate(nNewMax);
    }
    if (nNewSize > m_nSize) {
      // Reallocate leaves m_nSize at the old count, so just the added slots are constructed here.
      ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
    } else {
      // Shrinking destroys the tail but keeps the storage, so growing again up to m_nMaxSize
      // allocates nothing.
      DestructElements(m_pData + nNewSize, m_nSize - nNewSize);
    }
    m_nSize = nNewSize;
  }

  // Cuts the capacity to the size. On an empty array this releases the storage altogether, which
  // RemoveAll does not do.
  void FreeExtra() {
    if (m_nSize != m_nMaxSize) Reallocate(m_nSize);
  }
  void RemoveAll() { SetSize(0); }

  TYPE GetAt(int nIndex) const { return m_pData[CheckIndex(nIndex)]; }
  void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[CheckIndex(nIndex)] = newElement; }
  // The reference, like the pointer from GetData, is good until the storage moves in a growing
  // SetSize or in FreeExtra.
  TYPE& ElementAt(int nIndex) { return m_pData[CheckIndex(nIndex)]; }
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  // Past the end, the array grows to fit and the gap gets default elements: index 5 on an array of
  // 2 makes the size 6, with 2 to 4 zero or default-constructed.
  void SetAtGrow(int nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) AfxThrowNotSupportedException();
    if (nIndex >= m_nSize) {
      TYPE copy(newElement);  // the element may live in this array
      SetSize(nIndex + 1);
      m_pData[nIndex] = std::move(copy);
      return;
    }
    m_pData[nIndex] = newElement;
  }
  int Add(ARG_TYPE newElement) {
    int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  int Append(const ArrayImpl& src) {
    int nOldSize = m_nSize;
    // Read before SetSize, because src may be this array and would then report the grown size.
    // src.m_pData is read after it, so it is the current storage even then.
    int nCount = src.m_nSize;
    SetSize(m_nSize + nCount);
    CopyElements(m_pData + nOldSize, src.m_pData, nCount);
    return nOldSize;
  }
  void Copy(const ArrayImpl& src) {
    if (this == &src) return;
    SetSize(src.m_nSize);
    CopyElements(m_pData, src.m_pData, src.m_nSize);
  }

  TYPE operator[](int nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

  void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
    if (nIndex < 0 || nCount <= 0) return;
    // newElement may refer into this array, whose storage SetSize can free and whose elements the
    // shift overwrites.
    TYPE copy(newElement);
    int nOldSize = m_nSize;
    if (nIndex >= m_nSize) {
      // Inserting 2 elements at index 5 of an array of 3 makes the size 7: 3 and 4 are default
      // elements, 5 and 6 the new ones.
      SetSize(nIndex + nCount);
    } else {
      // For size 4, nIndex 1 and nCount 2 the size becomes 6 and the loop moves 3 to 5, 2 to 4 and
      // 1 to 3. Going down from the top moves each element before its slot is overwritten.
      SetSize(m_nSize + nCount);
      // Shift the tail up; the gap keeps default elements.
      for (int i = nOldSize - 1; i >= nIndex; --i) m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (int i = 0; i < nCount; ++i) m_pData[nIndex + i] = copy;
  }
  void InsertAt(int nStartIndex, const ArrayImpl* pNewArray) {
    if (pNewArray == nullptr || pNewArray->m_nSize == 0 || nStartIndex < 0) return;
    // The private copy allows pNewArray to be this array.
    ArrayImpl copy;
    copy.Copy(*pNewArray);
    // Opens the whole gap by inserting the first element m_nSize times; the loop below then puts
    // each element in its place.
    InsertAt(nStartIndex, copy.m_pData[0], copy.m_nSize);
    for (int i = 0; i < copy.m_nSize; ++i) m_pData[nStartIndex + i] = copy.m_pData[i];
  }
  void RemoveAt(int nIndex, int nCount = 1) {
    if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize) return;
    // Comparing with the remaining length, not adding nIndex and nCount, keeps a huge nCount from
    // overflowing. From here on nIndex + nCount is at most m_nSize.
    if (nCount > m_nSize - nIndex) nCount = m_nSize - nIndex;
    for (int i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = std::move(m_pData[i + nCount]);
    SetSize(m_nSize - nCount);
  }

 protected:
  TYPE* m_pData;
  int m_nSize;
  // Slots from m_nSize up to here are raw memory: an element must be constructed there before it
  // is assigned or destroyed.
  int m_nMaxSize;
  int m_nGrowBy;

 private:
  int CheckIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize) AfxThrowNotSupportedException();
    return nIndex;
  }
  static void ConstructElements(TYPE* p, int n) {
    // Zero bytes make new numbers 0 and new pointers null; other types, such as strings, need
    // their constructor run.
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
      memset(static_cast<void*>(p), 0, sizeof(TYPE) * static_cast<size_t>(n));
    } else {
      for (int i = 0; i < n; ++i) new (p + i) TYPE();
    }
  }
  static void DestructElements(TYPE* p, int n) {
    if constexpr (!std::is_trivially_destructible_v<TYPE>) {
      for (int i = 0; i < n; ++i) p[i].~TYPE();
    }
  }
  static void CopyElements(TYPE* pDest, const TYPE* pSrc, int n) {
    for (int i = 0; i < n; ++i) pDest[i] = pSrc[i];
  }
  // Moves the elements into storage for nNewMax elements.
  void Reallocate(int nNewMax) {
    TYPE* pNew = nullptr;
    if (nNewMax > 0) {
      // Allocating comes before anything is touched, so on failure the exception leaves the old
      // elements and m_pData as they were.
      pNew = static_cast<TYPE*>(malloc(sizeof(TYPE) * static_cast<size_t>(nNewMax)));
      if (pNew == nullptr) AfxThrowMemoryException();
    }
    int nKeep = std::min(m_nSize, nNewMax);
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
      if (nKeep > 0) memcpy(static_cast<void*>(pNew), m_pData, sizeof(TYPE) * static_cast<size_t>(nKeep));
    } else {
      for (int i = 0; i < nKeep; ++i) new (pNew + i) TYPE(std::move(m_pData[i]));
    }
    // Elements that were moved from are still live objects and need their destructors before the
    // memory goes.
    DestructElements(m_pData, m_nSize);
    free(m_pData);
    m_pData = pNew;
    m_nMaxSize = nNewMax;
    m_nSize = nKeep;
  }
  void FreeStorage() {
    DestructElements(m_pData, m_nSize);
    free(m_pData);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  }
};

// Doubly linked list of TYPE; a POSITION is a node.
template <class TYPE, class ARG_TYPE>
class ListImpl : public CObject {
 protected:
  // Nodes are allocated singly and do not move, so a POSITION stays valid until its own node is
  // removed.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  explicit ListImpl(int nBlockSize = 10) : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0), m_nBlockSize(nBlockSize) {}
  ~ListImpl() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return CheckNode(m_pNodeHead)->data; }
  TYPE GetHead() const { return CheckNode(m_pNodeHead)->data; }
  TYPE& GetTail() { return CheckNode(m_pNodeTail)->data; }
  TYPE GetTail() const { return CheckNode(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* pNode = CheckNode(m_pNodeHead);
    // Taken out first, because RemoveAt deletes the node that holds it.
    TYPE value = std::move(pNode->data);
    RemoveAt(ToPosition(pNode));
    return value;
  }
  TYPE RemoveTail() {
    CNode* pNode = CheckNode(m_pNodeTail);
    TYPE value = std::move(pNode->data);
    RemoveAt(ToPosition(pNode));
    return value;
  }

  POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pNodeHead, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pNodeTail, nullptr, newElement); }
  void AddHead(const ListImpl* pNewList) {
    if (pNewList == nullptr) return;
    // The copy allows pNewList to be this list. Walking it from the tail keeps the order: putting
    // a, b in front of c gives a, b, c.
    ListImpl copy;
    copy.AddTail(pNewList);
    for (CNode* p = copy.m_pNodeTail; p != nullptr; p = p->pPrev) AddHead(p->data);
  }
  void AddTail(const ListImpl* pNewList) {
    if (pNewList == nullptr) return;
    int n = pNewList->m_nCount;  // adding a list to itself copies it once
    CNode* p = pNewList->m_pNodeHead;
    for (int i = 0; i < n; ++i, p = p->pNext) AddTail(p->data);
  }

  void RemoveAll() {
    CNode* p = m_pNodeHead;
    while (p != nullptr) {
      CNode* pNext = p->pNext;
      delete p;
      p = pNext;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
  POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
  TYPE& GetNext(POSITION& rPosition) {
    CNode* pNode = CheckNode(ToNode(rPosition));
    // Advancing before returning lets the caller remove the returned element and carry on from
    // rPosition, which is null after the last one. Calling with a null position throws.
    rPosition = ToPosition(pNode->pNext);
    return pNode->data;
  }
  TYPE GetNext(POSITION& rPosition) const { return const_cast<ListImpl*>(this)->GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* pNode = CheckNode(ToNode(rPosition));
    rPosition = ToPosition(pNode->pPrev);
    return pNode->data;
  }
  TYPE GetPrev(POSITION& rPosition) const { return const_cast<ListImpl*>(this)->GetPrev(rPosition); }

  TYPE& GetAt(POSITION position) { return CheckNode(ToNode(position))->data; }
  TYPE GetAt(POSITION position) const { return CheckNode(ToNode(position))->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { CheckNode(ToNode(pos))->data = newElement; }

  // Where a neighbour is missing, the node is an end of the list, and m_pNodeHead or m_pNodeTail
  // takes the link instead; removing the sole node leaves both null.
  void RemoveAt(POSITION position) {
    CNode* pNode = CheckNode(ToNode(position));
    (pNode->pPrev ? pNode->pPrev->pNext : m_pNodeHead) = pNode->pNext;
    (pNode->pNext ? pNode->pNext->pPrev : m_pNodeTail) = pNode->pPrev;
    delete pNode;
    --m_nCount;
  }

  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (position == nullptr) return AddHead(newElement);
    CNode* pOld = ToNode(position);
    return InsertNode(pOld->pPrev, pOld, newElement);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (position == nullptr) return AddTail(newElement);
    CNode* pOld = ToNode(position);
    return InsertNode(pOld, pOld->pNext, newElement);
  }

  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    // The node at startAfter is itself skipped, so passing the last match back in finds the next
    // one.
    CNode* p = startAfter == nullptr ? m_pNodeHead : ToNode(startAfter)->pNext;
    for (; p != nullptr; p = p->pNext)
      if (p->data == searchValue) return ToPosition(p);
    return nullptr;
  }
  POSITION FindIndex(int nIndex) const {
    // An index out of range gives null here, where the position-based accessors throw.
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pNodeHead;
    while (nIndex-- > 0) p = p->pNext;
    return ToPosition(p);
  }

 protected:
  CNode* m_pNodeHead;
  CNode* m_pNodeTail;
  int m_nCount;
  int m_nBlockSize;

 private:
  static POSITION ToPosition(CNode* p) { return reinterpret_cast<POSITION>(p); }
  static CNode* ToNode(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
  static CNode* CheckNode(CNode* p) {
    if (p == nullptr) AfxThrowNotSupportedException();
    return p;
  }
  // Links the new node between two neighbours, null standing for an end of the list. The node is
  // complete before a link changes, so an exception while making it leaves the list intact.
  POSITION InsertNode(CNode* pPrev, CNode* pNext, ARG_TYPE newElement) {
    CNode* pNode = new CNode{pNext, pPrev, TYPE(newElement)};
    (pPrev ? pPrev->pNext : m_pNodeHead) = pNode;
    (pNext ? pNext->pPrev : m_pNodeTail) = pNode;
    ++m_nCount;
    return ToPosition(pNode);
  }
};

// Hash map. Traits::Hash(key) gives the hash value and Traits::Equal compares
// keys. Traits::kInsertionOrder chooses the iteration order: insertion order
// (for keys whose hash would depend on memory addresses), or bucket order
// (buckets 0, 1, ... and each chain from its head, new entries at the head).
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class Traits>
class MapImpl : public CObject {
 protected:
  // Each entry sits in two chains at once: that of its bucket, used for lookup, and that of
  // insertion order, which spans the whole map.
  struct CAssoc {
    CAssoc* pNext;       // the bucket's chain
    CAssoc* pOrderPrev;  // insertion order
    CAssoc* pOrderNext;
    UINT nBucket;
    KEY key;
    VALUE value;
  };

 public:
  explicit MapImpl(int nBlockSize = 10)
      : m_pHashTable(nullptr), m_nHashTableSize(17), m_nCount(0), m_nBlockSize(nBlockSize),
        m_pFirst(nullptr), m_pLast(nullptr) {}
  ~MapImpl() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }

  // Sets the table size; it takes effect only while the map is empty.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    // Entries were placed modulo the old size and would no longer be found under a new one; a size
    // of 0 would make that modulo a division by zero.
    if (m_nCount != 0 || hashSize == 0) return;
    free(m_pHashTable);
    // Cleared before AllocTable, which may throw: the map is then just without a table, and
    // NewAssoc tries again.
    m_pHashTable = nullptr;
    m_nHashTableSize = hashSize;
    if (bAllocNow) AllocTable();
  }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    CAssoc* pAssoc = Find(key);
    // On a miss rValue keeps whatever the caller had in it.
    if (pAssoc == nullptr) return FALSE;
    rValue = pAssoc->value;
    return TRUE;
  }

  VALUE& operator[](ARG_KEY key) {
    CAssoc* pAssoc = Find(key);
    // Reading a missing key thus adds it, with a zero, null or empty value; Lookup tests for a key
    // without adding it.
    if (pAssoc == nullptr) pAssoc = NewAssoc(key);
    return pAssoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  BOOL RemoveKey(ARG_KEY key) {
    if (m_pHashTable == nullptr) return FALSE;
    UINT nBucket = Traits::Hash(key) % m_nHashTableSize;
    // ppLink points at the link that leads to the entry, whether bucket head or a pNext, so
    // unlinking the first entry needs no special case.
    for (CAssoc** ppLink = &m_pHashTable[nBucket]; *ppLink != nullptr; ppLink = &(*ppLink)->pNext) {
      CAssoc* pAssoc = *ppLink;
      if (Traits::Equal(pAssoc->key, key)) {
        *ppLink = pAssoc->pNext;
        (pAssoc->pOrderPrev ? pAssoc->pOrderPrev->pOrderNext : m_pFirst) = pAssoc->pOrderNext;
        (pAssoc->pOrderNext ? pAssoc->pOrderNext->pOrderPrev : m_pLast) = pAssoc->pOrderPrev;
        delete pAssoc;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }

  void RemoveAll() {
    // The insertion chain is kept up for bucket-ordered maps too, so it reaches every entry
    // without scanning the table. m_nHashTableSize survives, and the next insertion allocates a
    // table of that size.
    CAssoc* p = m_pFirst;
    while (p != nullptr) {
      CAssoc* pNext = p->pOrderNext;
      delete p;
      p = pNext;
    }
    m_pFirst = m_pLast = nullptr;
    free(m_pHashTable);
    m_pHashTable = nullptr;
    m_nCount = 0;
  }

  POSITION GetStartPosition() const {
    // An empty map may have no table, and FirstInBuckets indexes it without checking.
    if (m_nCount == 0) return nullptr;
    if constexpr (Traits::kInsertionOrder) {
      return ToPosition(m_pFirst);
    } else {
      return ToPosition(FirstInBuckets(0));
    }
  }

  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* pAssoc = reinterpret_cast<CAssoc*>(rNextPosition);
    if (pAssoc == nullptr) AfxThrowNotSupportedException();
    rKey = pAssoc->key;
    rValue = pAssoc->value;
    // Example of bucket order with 17 buckets and WORD keys hashed as key >> 4: 0x10 falls in
    // bucket 1, and 0x120 gives 18 % 17 = 1 as well. Added in that order, they come out as 0x120,
    // then 0x10, and a key 0x05 in bucket 0 comes before both.
    CAssoc* pNext;
    if constexpr (Traits::kInsertionOrder) {
      pNext = pAssoc->pOrderNext;
    } else {
      pNext = pAssoc->pNext != nullptr ? pAssoc->pNext : FirstInBuckets(pAssoc->nBucket + 1);
    }
    // The successor is fixed before returning, so the caller may remove the key just returned, but
    // not the one rNextPosition now refers to.
    rNextPosition = ToPosition(pNext);
  }

 protected:
  CAssoc** m_pHashTable;
  UINT m_nHashTableSize;
  int m_nCount;
  int m_nBlockSize;

 private:
  static POSITION ToPosition(CAssoc* p) { return reinterpret_cast<POSITION>(p); }

  void AllocTable() {
    // Zeroed memory makes each bucket an empty chain.
    m_pHashTable = static_cast<CAssoc**>(calloc(m_nHashTableSize, sizeof(CAssoc*)));
    if (m_pHashTable == nullptr) AfxThrowMemoryException();
  }

  CAssoc* FirstInBuckets(UINT nFrom) const {
    for (UINT n = nFrom; n < m_nHashTableSize; ++n)
      if (m_pHashTable[n] != nullptr) return m_pHashTable[n];
    return nullptr;
  }

  CAssoc* Find(ARG_KEY key) const {
    if (m_pHashTable == nullptr) return nullptr;
    for (CAssoc* p = m_pHashTable[Traits::Hash(key) % m_nHashTableSize]; p != nullptr; p = p->pNext)
      if (Traits::Equal(p->key, key)) return p;
    return nullptr;
  }

  // The caller must have found the key absent: no check is made here, and a second entry would
  // hide the first. The table does not grow with the count, so a large map with few buckets gets
  // long chains.
  CAssoc* NewAssoc(ARG_KEY key) {
    if (m_pHashTable == nullptr) AllocTable();
    UINT nBucket = Traits::Hash(key) % m_nHashTableSize;
    CAssoc* pAssoc = new CAssoc{m_pHashTable[nBucket], m_pLast, nullptr, nBucket, KEY(key), VALUE()};
    m_pHashTable[nBucket] = pAssoc;
    (m_pLast ? m_pLast->pOrderNext : m_pFirst) = pAssoc;
    m_pLast = pAssoc;
    ++m_nCount;
    return pAssoc;
  }

  CAssoc* m_pFirst;
  CAssoc* m_pLast;
};

}  // namespace vlm::afx
