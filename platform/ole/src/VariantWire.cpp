// VARIANTs in their wire form (BusProtocol.h).
#include <cstring>

#include "ObjectBus.h"

namespace vlm::ole {

namespace {

// Zero means the type is not a plain fixed-size value; encodeValue and decodeValue turn that into
// DISP_E_BADVARTYPE.
size_t scalarSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: case VT_HRESULT: return 4;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    default: return 0;
  }
}

// The bytes a value of this type takes where a by-reference argument points.
size_t storageSize(VARTYPE vt) {
  // Tested first because the element type does not matter here: the storage of an array argument
  // holds one pointer.
  if (vt & VT_ARRAY) return sizeof(SAFEARRAY*);
  switch (vt) {
    case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return scalarSize(vt);
  }
}

// Declared ahead because the two call each other: encodeArray encodes each element through
// encodeValue, which goes back to encodeArray for array types.
HRESULT encodeValue(VARTYPE vt, const void* p, bus::WireVariant* w);

HRESULT encodeArray(VARTYPE vt, SAFEARRAY* sa, bus::WireVariant* w) {
  if (!sa) {
    // The null-string mark doubles as the null-array mark, which keeps a null array apart from one
    // with no elements.
    w->nullString = 1;
    return S_OK;
  }
  VARTYPE elem = vt & VT_TYPEMASK;
  VARTYPE actual = 0;
  SafeArrayGetVartype(sa, &actual);
  // The elements are read according to elem, so an array that really holds another type would be
  // misread.
  if (actual != elem) return DISP_E_TYPEMISMATCH;
  size_t count = 1;
  for (USHORT d = 0; d < sa->cDims; ++d) {
    // The descriptor lists its dimensions in reverse. Reading it backwards sends them in the order
    // decodeArray passes to SafeArrayCreate: an array created with {2, 0}, {3, 10} goes out as 2,
    // 0, 3, 10 with 6 items.
    const SAFEARRAYBOUND& b = sa->rgsabound[sa->cDims - 1 - d];
    w->bounds.push_back(b.cElements);
    w->bounds.push_back(b.lLbound);
    count *= b.cElements;
  }
  w->items.resize(count);
  // Elements go in memory order, and decodeArray fills memory in the same order, so no index
  // arithmetic is needed on either side.
  for (size_t i = 0; i < count; ++i) {
    HRESULT hr = encodeValue(elem, static_cast<char*>(sa->pvData) + i * sa->cbElements, &w->items[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// p is the address where the value is stored, not the value itself. The same code thus serves a
// VARIANT's own union, the target of a by-reference argument and an array element.
HRESULT encodeValue(VARTYPE vt, const void* p, bus::WireVariant* w) {
  w->vt = vt;
  if (vt & VT_ARRAY) return encodeArray(vt, *static_cast<SAFEARRAY* const*>(p), w);
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return S_OK;
    case VT_BSTR: {
      BSTR b = *static_cast<const BSTR*>(p);
      // A null BSTR is marked apart from an empty one. The text is the raw bytes by byte length,
      // so embedded zeros and odd lengths survive.
      if (!b) w->nullString = 1;
      else w->text.assign(reinterpret_cast<const char*>(b), SysStringByteLen(b));
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return ObjectBus::instance().marshal(*static_cast<IUnknown* const*>(p), &w->obj);
    case VT_VARIANT:
      w->items.resize(1);
      return variantToWire(*static_cast<const VARIANT*>(p), &w->items[0]);
    default: {
      size_t n = scalarSize(vt);
      if (!n) return DISP_E_BADVARTYPE;
      // The raw bytes travel without conversion, so a VT_R8 keeps its exact bit pattern;
      // decodeValue copies the same number of bytes back.
      std::memcpy(&w->bits, p, n);
      return S_OK;
    }
  }
}

// Decodes into zeroed storage of the value's type.
HRESULT decodeValue(VARTYPE vt, const bus::WireVariant& w, void* p);

HRESULT decodeArray(VARTYPE vt, const bus::WireVariant& w, SAFEARRAY** out) {
  *out = nullptr;
  if (w.nullString) return S_OK;
  // Each dimension takes two numbers, its element count and lower bound, so the list must be even
  // and hold at most 64 pairs.
  if (w.bounds.empty() || w.bounds.size() % 2 || w.bounds.size() > 128) return DISP_E_BADVARTYPE;
  std::vector<SAFEARRAYBOUND> bounds(w.bounds.size() / 2);
  size_t count = 1;
  for (size_t d = 0; d < bounds.size(); ++d) {
    if (w.bounds[2 * d] < 0 || w.bounds[2 * d] > 0x7fffffff) return DISP_E_BADVARTYPE;
    bounds[d].cElements = static_cast<ULONG>(w.bounds[2 * d]);
    bounds[d].lLbound = static_cast<LONG>(w.bounds[2 * d + 1]);
    count *= bounds[d].cElements;
    // Stopping as soon as the product exceeds the number of items keeps count small before the
    // next multiplication.
    if (count > w.items.size()) return DISP_E_BADVARTYPE;
  }
  if (count != w.items.size()) return DISP_E_BADVARTYPE;
  VARTYPE elem = vt & VT_TYPEMASK;
  SAFEARRAY* sa = SafeArrayCreate(elem, static_cast<UINT>(bounds.size()), bounds.data());
  if (!sa) return DISP_E_BADVARTYPE;
  for (size_t i = 0; i < count; ++i) {
    HRESULT hr = decodeValue(elem, w.items[i], static_cast<char*>(sa->pvData) + i * sa->cbElements);
    if (FAILED(hr)) {
      // Destroying the array also frees the elements decoded so far; those not reached are still
      // zero.
      SafeArrayDestroy(sa);
      return hr;
    }
  }
  *out = sa;
  return S_OK;
}

HRESULT decodeValue(VARTYPE vt, const bus::WireVariant& w, void* p) {
  // The by-reference flag is ignored because variantToWire leaves it on the wire. Any other
  // difference is refused, since an item of another type could write more bytes than p has room
  // for.
  if ((w.vt & ~VT_BYREF) != vt) return DISP_E_BADVARTYPE;
  if (vt & VT_ARRAY) return decodeArray(vt, w, static_cast<SAFEARRAY**>(p));
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return S_OK;
    case VT_BSTR:
      *static_cast<BSTR*>(p) = w.nullString ? nullptr : bstrFromBytes(w.text);
      return S_OK;
    case VT_UNKNOWN:
      return ObjectBus::instance().unmarshal(w.obj, true, static_cast<IUnknown**>(p));
    case VT_DISPATCH: {
      IUnknown* u = nullptr;
      HRESULT hr = ObjectBus::instance().unmarshal(w.obj, true, &u);
      if (FAILED(hr) || !u) return hr;
      // QueryInterface yields a reference of its own, so the temporary IUnknown is released
      // whether or not it succeeds. A null object returned earlier, leaving the zeroed storage
      // null.
      hr = u->QueryInterface(IID_IDispatch, static_cast<void**>(p));
      u->Release();
      return hr;
    }
    case VT_VARIANT:
      if (w.items.size() != 1) return DISP_E_BADVARTYPE;
      return variantFromWire(w.items[0], static_cast<VARIANT*>(p));
    default: {
      size_t n = scalarSize(vt);
      if (!n) return DISP_E_BADVARTYPE;
      std::memcpy(p, &w.bits, n);
      return S_OK;
    }
  }
}

}  // namespace

HRESULT variantToWire(const VARIANT& v, bus::WireVariant* w) {
  *w = bus::WireVariant{};
  VARTYPE base = v.vt & ~VT_BYREF;
  if (v.vt & VT_BYREF) {
    if (!v.byref) return E_POINTER;
    HRESULT hr = encodeValue(base, v.byref, w);
    // encodeValue stored the base type, so the flag is put back. A VT_BYREF | VT_I4 pointing at 7
    // travels as the value 7 with its by-reference type.
    w->vt = v.vt;
    return hr;
  }
  // A VARIANT cannot hold another one inline, so this type is accepted only by reference.
  if (base == VT_VARIANT) return DISP_E_BADVARTYPE;
  // The union's members share one address, so llVal stands for whichever of them is in use.
  return encodeValue(base, &v.llVal, w);
}

// Yields a value without the by-reference flag, unwrapping a referenced VARIANT to the one inside.
// The type is set only after decoding succeeds, so on failure v stays VT_EMPTY.
HRESULT variantFromWire(const bus::WireVariant& w, VARIANT* v) {
  VariantInit(v);
  VARTYPE base = w.vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    if (w.items.size() != 1) return DISP_E_BADVARTYPE;
    return variantFromWire(w.items[0], v);
  }
  HRESULT hr = decodeValue(base, w, &v->llVal);
  if (SUCCEEDED(hr)) v->vt = base;
  return hr;
}

HRESULT writeBackByRef(const bus::WireVariant& w, VARIANT* arg) {
  // Arguments passed by value have nowhere to write to and count as done.
  if (!(arg->vt & VT_BYREF) || !arg->byref) return S_OK;
  VARTYPE base = arg->vt & ~VT_BYREF;
  // A referenced VARIANT can take a value of any type, so no type check is needed. The new value
  // is decoded before the old one is cleared, so a decoding error leaves the caller's value in
  // place.
  if (base == VT_VARIANT) {
    VARIANT fresh;
    HRESULT hr = variantFromWire(w, &fresh);
    if (FAILED(hr)) return hr;
    VariantClear(arg->pvarVal);
    *arg->pvarVal = fresh;
    return S_OK;
  }
  VARIANT fresh;
  HRESULT hr = variantFromWire(w, &fresh);
  if (FAILED(hr)) return hr;
  // The caller's storage is sized for base, so a value of another type must not be copied into it.
  if (fresh.vt != base) {
    VariantClear(&fresh);
    return DISP_E_TYPEMISMATCH;
  }
  // Free the old value where the argument points, then put the new one there.
  VARIANT old;
  VariantInit(&old);
  old.vt = base;
  // Wrapping the old bytes in a VARIANT lets VariantClear free them by type: a BSTR is freed, an
  // interface released, a number needs nothing.
  std::memcpy(&old.llVal, arg->byref, storageSize(base));
  VariantClear(&old);
  // Ownership passes to the caller's storage here, so fresh is not cleared.
  std::memcpy(arg->byref, &fresh.llVal, storageSize(base));
  return S_OK;
}

bus::WireGuid wireGuid(REFGUID g) {
  bus::WireGuid w;
  w.bytes.assign(reinterpret_cast<const char*>(&g), sizeof(GUID));
  return w;
}

// Bytes of any other length than a GUID's give the all-zero GUID.
GUID guidFromWire(const bus::WireGuid& w) {
  GUID g{};
  if (w.bytes.size() == sizeof(GUID)) std::memcpy(&g, w.bytes.data(), sizeof g);
  return g;
}

// n counts characters, not bytes; no terminator is added.
std::string oleBytes(const OLECHAR* s, size_t n) {
  return std::string(reinterpret_cast<const char*>(s), n * sizeof(OLECHAR));
}

BSTR bstrFromBytes(const std::string& bytes) {
  // An odd byte count cannot come from a BSTR of characters; keep it as bytes.
  return SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
}

}  // namespace vlm::ole
