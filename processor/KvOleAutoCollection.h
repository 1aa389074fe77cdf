// What the object models' collections share: their objects in list order,
// one reference held to each, and the enumerator behind _NewEnum.
//
// An enumerator holds a reference to its collection and to every object it
// still has to return, taken from the list when it is made or reset: a
// collection rebuilt meanwhile (the attachments are, on every read of
// Attachments) leaves it walking the objects it started with, all alive.
#pragma once

#include <vector>

#include "processor/KvOleAutoObject.h"

class KvOleAutoCollection : public KvOleAutoObject {
 public:
  KvOleAutoCollection() = default;
  ~KvOleAutoCollection() override { releaseAll(); }

  int getCount() const { return static_cast<int>(m_items.size()); }
  // The index-th object counted from 1, or null.
  KvOleAutoObject* getItem(int index) const;
  const std::vector<KvOleAutoObject*>& getItems() const { return m_items; }
  // Takes over the creator's reference of the object.
  void append(KvOleAutoObject* item);
  // The index-th object (from 1) leaves the list; its reference goes.
  void removeItem(int index);
  void releaseAll();

  // A new enumerator at the head of the list, the caller's reference.
  IUnknown* newEnum();

 private:
  std::vector<KvOleAutoObject*> m_items;
};

class KvOleAutoEnum : public CCmdTarget {
 public:
  explicit KvOleAutoEnum(KvOleAutoCollection* collection);
  ~KvOleAutoEnum() override;
  // IEnumVARIANT with a reference for the caller.
  IEnumVARIANT* enumInterface();

  BEGIN_INTERFACE_PART(EnumVARIANT, IEnumVARIANT)
    STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    STDMETHOD(Skip)(ULONG celt) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Clone)(IEnumVARIANT** ppEnum) override;
  END_INTERFACE_PART(EnumVARIANT)
  DECLARE_INTERFACE_MAP()

 private:
  void take(const std::vector<KvOleAutoObject*>& items, size_t position);
  void releaseItems();

  KvOleAutoCollection* m_collection;
  std::vector<KvOleAutoObject*> m_items;
  size_t m_position = 0;
};
