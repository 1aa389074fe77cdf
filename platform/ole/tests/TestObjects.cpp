/*
 * Implements a small scriptable counter, the factory that creates it, and helpers to call any
 * automation object by name. A call by name first turns the name into a number through
 * GetIDsOfNames and then passes that number to Invoke, so the name table and the switch have to
 * agree. Objects keep their own reference count and add to a count for the whole process; when
 * that falls to zero, a process that asked for it ends its message loop. A counter can also hold
 * another object and call it, which lets tests send calls back across processes.
 */
#include "TestObjects.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/winbase.h"
#include "user/winuser.h"

namespace vlm::oletest {

const CLSID CLSID_Counter = {0x6B1C7E21, 0x4A0D, 0x4F6B, {0x9E, 0x55, 0x2C, 0x1D, 0x3A, 0x4B, 0x5C, 0x6D}};
const CLSID CLSID_InprocCounter = {0x6B1C7E22, 0x4A0D, 0x4F6B, {0x9E, 0x55, 0x2C, 0x1D, 0x3A, 0x4B, 0x5C, 0x6D}};
std::atomic<int> liveObjects{0};
// Off by default, so a test or relay process does not get a quit message when its last counter
// goes; the local server turns it on before it registers its class.
bool quitWithLastObject = false;

namespace {

// The position is the dispatch id: Add is 1, CallHeld is 12. A new name belongs at the end, with a
// matching case in Invoke; moving one would send calls to the wrong case. Slot 0 is empty, and
// lookups start at 1.
const char* const kNames[] = {nullptr, "Add", "Total", "Name", "Echo", "Append", "Fail",
                              "Hold", "Held", "Join", "Quit", "Pid", "CallHeld"};

// Converts one argument, counted in calling order, into a copy the caller must clear. With two
// arguments, index 0 reads rgvarg[1]. A missing argument returns before out is touched, so out
// must already be initialised; argErr receives the position in rgvarg, not the calling order.
HRESULT argAs(DISPPARAMS* p, UINT index, VARTYPE vt, VARIANT* out, UINT* argErr) {
  // Arguments come last first.
  if (!p || index >= p->cArgs) return DISP_E_BADPARAMCOUNT;
  VariantInit(out);
  HRESULT hr = VariantChangeType(out, &p->rgvarg[p->cArgs - 1 - index], 0, vt);
  if (FAILED(hr) && argErr) *argErr = p->cArgs - 1 - index;
  return hr;
}

}  // namespace

Counter::Counter() { ++liveObjects; }
Counter::~Counter() {
  if (held_) held_->Release();
  --liveObjects;
}

HRESULT Counter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch)) return E_NOINTERFACE;
  AddRef();
  *ppv = static_cast<IDispatch*>(this);
  return S_OK;
}

ULONG Counter::AddRef() { return ++refs_; }

ULONG Counter::Release() {
  ULONG left = --refs_;
  if (!left) {
    delete this;
    // The destructor has already lowered the count, and only globals and the local left are used
    // after the delete. The quit message goes to the calling thread's queue, so the last release
    // must happen on the thread that runs the loop.
    if (liveObjects == 0 && quitWithLastObject) PostQuitMessage(0);  // a local server ends with its last object
  }
  return left;
}

HRESULT Counter::GetTypeInfoCount(UINT* n) {
  if (n) *n = 0;
  return S_OK;
}

HRESULT Counter::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

// Names are compared without regard to case. One unknown name fails the whole call, yet the other
// entries still receive their ids.
HRESULT Counter::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    std::string n = vlm::ole::utf8FromOle(names[i]);
    for (DISPID d = 1; d < static_cast<DISPID>(std::size(kNames)); ++d)
      if (strcasecmp(n.c_str(), kNames[d]) == 0) ids[i] = d;
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

// The variant a holds a converted argument and r the answer; both are settled after the switch.
// The direct returns inside it are taken while both are still empty, so nothing is lost by
// skipping that step.
HRESULT Counter::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result,
                        EXCEPINFO* excep, UINT* argErr) {
  VARIANT a;
  VariantInit(&a);
  VARIANT r;
  VariantInit(&r);
  HRESULT hr = S_OK;
  switch (id) {
    case 1:
      hr = argAs(p, 0, VT_I4, &a, argErr);
      if (SUCCEEDED(hr)) {
        total_ += a.lVal;
        r.vt = VT_I4;
        r.lVal = total_;
      }
      break;
    case 2:
      r.vt = VT_I4;
      r.lVal = total_;
      break;
    case 3:
      if (flags & DISPATCH_PROPERTYPUT) {
        hr = argAs(p, 0, VT_BSTR, &a, argErr);
        if (SUCCEEDED(hr)) name_ = vlm::ole::utf8FromBstr(a.bstrVal);
      } else {
        r.vt = VT_BSTR;
        r.bstrVal = vlm::ole::bstrFromUtf8(name_);
      }
      break;
    case 4:
      if (!p || p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      // Follows a by-reference argument, so the caller gets back a value and not a pointer into
      // its own arguments.
      hr = VariantCopyInd(&r, &p->rgvarg[0]);
      break;
    case 5: {
      if (!p || p->cArgs != 2) return DISP_E_BADPARAMCOUNT;
      VARIANT& s = p->rgvarg[1];
      VARIANT& n = p->rgvarg[0];
      // The types must match exactly, because the results are written through these pointers; a
      // converted copy would lose them.
      if (s.vt != (VT_BYREF | VT_BSTR) || n.vt != (VT_BYREF | VT_I4)) return DISP_E_TYPEMISMATCH;
      std::string text = vlm::ole::utf8FromBstr(*s.pbstrVal) + " done";
      // The old string is freed and replaced in place, and the caller owns the new one: "step"
      // becomes "step done".
      SysFreeString(*s.pbstrVal);
      *s.pbstrVal = vlm::ole::bstrFromUtf8(text);
      *n.plVal += 1;
      break;
    }
    case 6:
      if (excep) {
        *excep = EXCEPINFO{};
        excep->wCode = 1001;
        excep->bstrSource = vlm::ole::bstrFromUtf8("Counter");
        excep->bstrDescription = vlm::ole::bstrFromUtf8("The counter refuses.");
        excep->scode = E_FAIL;
      }
      return DISP_E_EXCEPTION;
    case 7:
      hr = argAs(p, 0, VT_DISPATCH, &a, argErr);
      if (SUCCEEDED(hr)) {
        // The copy in a has its own reference until the end of the call, so holding the same
        // object again is harmless even though the old reference goes first. A null argument just
        // empties the slot.
        if (held_) held_->Release();
        held_ = a.pdispVal;
        if (held_) held_->AddRef();
      }
      break;
    case 8:
      r.vt = VT_DISPATCH;
      r.pdispVal = held_;
      if (held_) held_->AddRef();
      break;
    case 9: {
      if (!p || p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      VARIANT& in = p->rgvarg[0];
      SAFEARRAY* sa = in.vt == (VT_ARRAY | VT_BSTR) ? in.parray
                      : in.vt == (VT_BYREF | VT_ARRAY | VT_BSTR) ? *in.pparray : nullptr;
      if (!sa) return DISP_E_TYPEMISMATCH;
      LONG lo, hi;
      SafeArrayGetLBound(sa, 1, &lo);
      SafeArrayGetUBound(sa, 1, &hi);
      std::string joined;
      for (LONG i = lo; i <= hi; ++i) {
        BSTR b = nullptr;
        SafeArrayGetElement(sa, &i, &b);
        if (i > lo) joined += ",";
        joined += vlm::ole::utf8FromBstr(b);
        SysFreeString(b);
      }
      SAFEARRAY* out = SafeArrayCreateVector(VT_VARIANT, 0, 2);
      // Bounds are inclusive: 0 to 2 gives 3. For an empty array the upper bound is one below the
      // lower, so the loop does not run and the count is 0.
      VARIANT count = longArg(hi - lo + 1);
      VARIANT text = textArg(joined.c_str());
      LONG i0 = 0, i1 = 1;
      SafeArrayPutElement(out, &i0, &count);
      SafeArrayPutElement(out, &i1, &text);
      VariantClear(&text);
      r.vt = VT_ARRAY | VT_VARIANT;
      r.parray = out;
      break;
    }
    case 10:
      PostQuitMessage(0);
      break;
    case 11:
      r.vt = VT_I4;
      r.lVal = static_cast<LONG>(GetCurrentProcessId());
      break;
    case 12: {
      if (!held_) return E_UNEXPECTED;
      hr = argAs(p, 0, VT_I4, &a, argErr);
      if (SUCCEEDED(hr)) hr = callByName(held_, "Add", DISPATCH_METHOD, {a}, &r);
      break;
    }
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
  VariantClear(&a);
  // Ownership of the answer passes to the caller without clearing what result held before. If the
  // caller wants no result or the call failed, the answer is freed here.
  if (result && SUCCEEDED(hr))
    *result = r;
  else
    VariantClear(&r);
  return hr;
}

HRESULT CounterFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IClassFactory)) return E_NOINTERFACE;
  *ppv = static_cast<IClassFactory*>(this);
  // No reference is added: the factories in the server and the library are function-local statics
  // that live as long as their program or library.
  return S_OK;
}

HRESULT CounterFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* c = new Counter;
  HRESULT hr = c->QueryInterface(riid, ppv);
  // Drops the creation reference. After success the caller's is the only one left; after an
  // unsupported interface this deletes the object.
  c->Release();
  return hr;
}

HRESULT callByName(IDispatch* d, const char* name, WORD flags, std::initializer_list<VARIANT> args,
                   VARIANT* result, EXCEPINFO* excep) {
  std::u16string w = vlm::ole::oleFromUtf8(name);
  LPOLESTR names[] = {w.data()};
  DISPID id;
  HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // Dispatch arguments travel last first, so Append(text, count) is sent as count, text. Only the
  // structures are copied; strings and references still belong to the caller.
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS p{reversed.empty() ? nullptr : reversed.data(), nullptr,
               static_cast<UINT>(reversed.size()), 0};
  // By the automation rules, the new value of a property put is a named argument with this special
  // id.
  if (flags & DISPATCH_PROPERTYPUT) {
    p.rgdispidNamedArgs = &put;
    p.cNamedArgs = 1;
  }
  UINT argErr = 0;
  return d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &p, result, excep, &argErr);
}

VARIANT longArg(long v) {
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_I4;
  a.lVal = v;
  return a;
}

// The variant owns its string, so whoever receives it must clear it; one from longArg owns
// nothing.
VARIANT textArg(const char* s) {
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_BSTR;
  a.bstrVal = vlm::ole::bstrFromUtf8(s);
  return a;
}

}  // namespace vlm::oletest
