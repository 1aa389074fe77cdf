/*
 * Answers interface requests with a reference added for the caller, and deletes the object when
 * the last reference is released.
 */
#include "StoreDocMan.h"

namespace vlm::odma {

HRESULT StoreDocMan::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IODMDocMan)) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IODMDocMan*>(this);
  return S_OK;
}

ULONG StoreDocMan::Release() {
  // Kept in a local because m_references is gone after the delete.
  ULONG left = --m_references;
  if (left == 0) delete this;
  return left;
}

}  // namespace vlm::odma
