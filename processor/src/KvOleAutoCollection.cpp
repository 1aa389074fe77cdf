/*
 * Holds automation objects in order and lets clients walk them through IEnumVARIANT. The
 * collection owns one reference to each object in its list. An enumerator takes its own references
 * to the collection and to a copy of the list, so adding or removing items does not disturb a walk
 * in progress; Reset is what picks up the current content.
 */
#include "processor/KvOleAutoCollection.h"

#include <new>

// Clients count from 1, the vector from 0: with three items, index 3 gives m_items[2], while 0 and
// 4 give null.
KvOleAutoObject* KvOleAutoCollection::getItem(int index) const {
  return index >= 1 && index <= getCount() ? m_items[static_cast<size_t>(index - 1)] : nullptr;
}

// Takes over the caller's reference without adding one, so the caller must not release the item
// afterwards.
void KvOleAutoCollection::append(KvOleAutoObject* item) { m_items.push_back(item); }

// An index out of range is ignored. The item leaves the list before its release, which may destroy
// it.
void KvOleAutoCollection::removeItem(int index) {
  KvOleAutoObject* item = getItem(index);
  if (!item) return;
  m_items.erase(m_items.begin() + (index - 1));
  item->InternalRelease();
}

void KvOleAutoCollection::releaseAll() {
  std::vector<KvOleAutoObject*> items;
  // Emptying m_items first means that code run by a release sees an empty collection, not items
  // already let go.
  items.swap(m_items);
  for (KvOleAutoObject* item : items) item->InternalRelease();
}

IUnknown* KvOleAutoCollection::newEnum() {
  auto* e = new (std::nothrow) KvOleAutoEnum(this);
  if (!e) throwError(10304);
  IUnknown* unknown = nullptr;
  e->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(&unknown));
  // The creation reference is dropped once the query has added the client's, leaving the client as
  // sole owner.
  e->InternalRelease();
  return unknown;
}

// ---- the enumerator

BEGIN_INTERFACE_MAP(KvOleAutoEnum, CCmdTarget)
  INTERFACE_PART(KvOleAutoEnum, IID_IEnumVARIANT, EnumVARIANT)
END_INTERFACE_MAP()

KvOleAutoEnum::KvOleAutoEnum(KvOleAutoCollection* collection) : m_collection(collection) {
  // Keeps the application running while an enumerator exists; the destructor undoes it.
  AfxOleLockApp();
  m_collection->InternalAddRef();
  take(m_collection->getItems(), 0);
}

KvOleAutoEnum::~KvOleAutoEnum() {
  releaseItems();
  if (m_collection) m_collection->InternalRelease();
  AfxOleUnlockApp();
}

IEnumVARIANT* KvOleAutoEnum::enumInterface() {
  IEnumVARIANT* e = nullptr;
  ExternalQueryInterface(&IID_IEnumVARIANT, reinterpret_cast<void**>(&e));
  return e;
}

void KvOleAutoEnum::take(const std::vector<KvOleAutoObject*>& items, size_t position) {
  // New references come before the old ones are dropped, so an item in both lists never falls to
  // zero. Pass another object's list, as releaseItems empties m_items before the copy.
  for (KvOleAutoObject* item : items) item->InternalAddRef();
  releaseItems();
  m_items = items;
  m_position = position;
}

void KvOleAutoEnum::releaseItems() {
  std::vector<KvOleAutoObject*> items;
  items.swap(m_items);
  for (KvOleAutoObject* item : items) item->InternalRelease();
}

ULONG KvOleAutoEnum::XEnumVARIANT::AddRef() {
  METHOD_PROLOGUE(KvOleAutoEnum, EnumVARIANT)
  return pThis->ExternalAddRef();
}
ULONG KvOleAutoEnum::XEnumVARIANT::Release() {
  METHOD_PROLOGUE(KvOleAutoEnum, EnumVARIANT)
  return pThis->ExternalRelease();
}
HRESULT KvOleAutoEnum::XEnumVARIANT::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(KvOleAutoEnum, EnumVARIANT)
  return pThis->ExternalQueryInterface(&iid, ppvObj);
}

HRESULT KvOleAutoEnum::XEnumVARIANT::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  METHOD_PROLOGUE(KvOleAutoEnum, EnumVARIANT)
  if (!pThis->m_collection) return E_UNEXPECTED;
  // Without a counter the client could not learn how many of several elements were filled, so that
  // is allowed for single fetches only.
  if (!pCeltFetched && celt > 1) return E_INVALIDARG;
  if (celt && !rgVar) return E_POINTER;
  if (pCeltFetched) *pCeltFetched = 0;
  for (ULONG i = 0; i < celt; ++i) VariantInit(&rgVar[i]);
  ULONG fetched = 0;
  for (; fetched < celt && pThis->m_position < pThis->m_items.size(); ++fetched, ++pThis->m_position) {
    KvOleAutoObject* item = pThis->m_items[pThis->m_position];
    if (!item) return E_UNEXPECTED;
    rgVar[fetched].vt = VT_DISPATCH;
    rgVar[fetched].pdispVal = item->dispatchWithReference();
    if (pCeltFetched) ++*pCeltFetched;
  }
  // Running short is not an error: with 5 items at position 3, asking for 4 fills two, sets the
  // counter to 2 and returns S_FALSE.
  return fetched == celt ? S_OK : S_FALSE;
}

HRESULT KvOleAutoEnum::XEnumVARIANT::Skip(ULONG celt) {
  METHOD_PROLOGUE(KvOleAutoEnum, EnumVARIANT)
  if (!pThis->m_collection) return E_UNEXPECTED;
  size_t left = pThis->m_items.size() - pThis->m_position;
  // The step is limited to what is left, so m_position never passes the end. Skipping 5 with 3
  // left moves by 3 and returns S_FALSE.
  pThis->m_position += celt < left ? celt : left;
  return celt <= left ? S_OK : S_FALSE;
}

HRESULT KvOleAutoEnum::XEnumVARIANT::Reset() {
  METHOD_PROLOGUE(KvOleAutoEnum, EnumVARIANT)
  if (!pThis->m_collection) return E_UNEXPECTED;
  pThis->take(pThis->m_collection->getItems(), 0);
  return S_OK;
}

HRESULT KvOleAutoEnum::XEnumVARIANT::Clone(IEnumVARIANT** ppEnum) {
  METHOD_PROLOGUE(KvOleAutoEnum, EnumVARIANT)
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  if (!pThis->m_collection) return E_UNEXPECTED;
  auto* copy = new (std::nothrow) KvOleAutoEnum(pThis->m_collection);
  if (!copy) return E_OUTOFMEMORY;
  // The constructor loaded the collection's current items; this swaps in the list and position of
  // the enumerator being cloned.
  copy->take(pThis->m_items, pThis->m_position);
  *ppEnum = copy->enumInterface();
  copy->InternalRelease();
  return S_OK;
}
