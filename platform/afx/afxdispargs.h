// How a dispatch map's entry calls its member: the call's arguments are
// converted to the types the entry's VTS_ list names and handed to the
// member as its parameters, and its result is answered as the entry's type.
// The entry macros of afx/afxdisp.h use these; programs do not.
#pragma once

#include <array>
#include <type_traits>
#include <utility>

#include "afx/afxstr.h"
#include "ole/oleauto.h"

class CCmdTarget;

// The argument types of DISP_FUNCTION, one byte each; a P marks an argument
// the member writes through (by reference).
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PBSTR "\x48"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"

// One call as the entry's dispatcher sees it.
struct AFX_DISPCALLARGS {
  DISPPARAMS* params;  // the arguments, last one first
  VARIANT* result;     // null when the caller wants none
  UINT* argErr;        // set to the argument that could not be read
};
typedef HRESULT (*AFX_DISPCALL)(CCmdTarget* pTarget, AFX_DISPCALLARGS& c);

namespace vlm::afx {

// One argument read for a member: its value converted to the type asked
// (a number, a text, an object), or, for a by-reference argument or a
// VARIANT, the caller's own.
class DispArg {
 public:
  DispArg() { VariantInit(&value_); }
  ~DispArg() { VariantClear(&value_); }
  DispArg(const DispArg&) = delete;
  DispArg& operator=(const DispArg&) = delete;

  // Argument i (the first is 0) as the type vt (a VTS_ byte); S_OK or
  // DISP_E_TYPEMISMATCH with c.argErr set.
  HRESULT load(AFX_DISPCALLARGS& c, UINT i, BYTE vt);

  // Numbers and pointers by value; texts and VARIANTs as the member takes
  // them (a reference to the one kept here).
  template <class T>
  using Passed = std::conditional_t<std::is_arithmetic_v<std::remove_cvref_t<T>> ||
                                        std::is_pointer_v<std::remove_cvref_t<T>>,
                                    std::remove_cvref_t<T>, T>;

  template <class T>
  Passed<T> as() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, CString>) {
      return text_;
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
      return const_cast<U>(static_cast<LPCTSTR>(text_));
    } else if constexpr (std::is_same_v<U, VARIANT>) {
      return *ref_;
    } else if constexpr (std::is_same_v<U, VARIANT*> || std::is_same_v<U, const VARIANT*>) {
      return ref_;
    } else if constexpr (std::is_same_v<U, IDispatch*>) {
      return value_.pdispVal;
    } else if constexpr (std::is_same_v<U, IUnknown*>) {
      return value_.punkVal;
    } else if constexpr (std::is_same_v<U, bool>) {
      return number_ != 0;
    } else if constexpr (std::is_floating_point_v<U>) {
      return static_cast<U>(value_.dblVal);
    } else if constexpr (std::is_integral_v<U>) {
      return static_cast<U>(number_);
    } else if constexpr (std::is_pointer_v<U>) {
      // SHORT*, LONG*, BSTR*, VARIANT_BOOL*: the caller's value.
      return static_cast<U>(ptr_);
    } else {
      static_assert(sizeof(U) == 0, "an argument type dispatch maps do not pass");
    }
  }

 private:
  VARIANT value_;
  VARIANT* ref_ = nullptr;
  void* ptr_ = nullptr;
  LONGLONG number_ = 0;
  CString text_;
};

// The VTS_ byte of a parameter type, for members whose VTS_ list is short.
template <class T>
constexpr BYTE defaultVt() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, short>) return VT_I2;
  else if constexpr (std::is_same_v<U, bool>) return VT_BOOL;
  else if constexpr (std::is_integral_v<U>) return VT_I4;
  else if constexpr (std::is_floating_point_v<U>) return VT_R8;
  else if constexpr (std::is_same_v<U, IDispatch*>) return VT_DISPATCH;
  else if constexpr (std::is_same_v<U, IUnknown*>) return VT_UNKNOWN;
  else if constexpr (std::is_same_v<U, CString> || std::is_same_v<U, const char*>) return VT_BSTR;
  else return VT_VARIANT;
}

// A member's result as a VARIANT of its own type (texts as BSTR); objects
// and BSTRs are taken over.
template <class R>
VARIANT naturalVariant(R&& r) {
  using U = std::remove_cvref_t<R>;
  VARIANT v;
  VariantInit(&v);
  if constexpr (std::is_same_v<U, VARIANT>) {
    v = r;
  } else if constexpr (std::is_same_v<U, short>) {
    v.vt = VT_I2, v.iVal = r;
  } else if constexpr (std::is_same_v<U, bool>) {
    v.vt = VT_BOOL, v.boolVal = r ? VARIANT_TRUE : VARIANT_FALSE;
  } else if constexpr (std::is_integral_v<U>) {
    v.vt = VT_I4, v.lVal = static_cast<LONG>(r);
  } else if constexpr (std::is_floating_point_v<U>) {
    v.vt = VT_R8, v.dblVal = r;
  } else if constexpr (std::is_same_v<U, BSTR>) {
    v.vt = VT_BSTR, v.bstrVal = r;
  } else if constexpr (std::is_same_v<U, CString> || std::is_same_v<U, const char*>) {
    v.vt = VT_BSTR, v.bstrVal = vlm::ole::bstrFromUtf8(static_cast<const char*>(r));
  } else if constexpr (std::is_same_v<U, IDispatch*>) {
    v.vt = VT_DISPATCH, v.pdispVal = r;
  } else if constexpr (std::is_same_v<U, IUnknown*>) {
    v.vt = VT_UNKNOWN, v.punkVal = r;
  } else {
    static_assert(sizeof(U) == 0, "a result type dispatch maps do not answer");
  }
  return v;
}

// Hands `v` (taken over) to the caller as the type vtRet.
HRESULT answer(AFX_DISPCALLARGS& c, VARTYPE vtRet, VARIANT v);
// The VTS_ byte of argument i, or `fallback` past the list's end.
BYTE vtsAt(const char* vts, UINT i, BYTE fallback);

template <class R, class... A, class Call>
HRESULT callWith(AFX_DISPCALLARGS& c, VARTYPE vtRet, const char* vts, Call&& call) {
  constexpr UINT n = sizeof...(A);
  if (c.params->cArgs != n) return DISP_E_BADPARAMCOUNT;
  constexpr BYTE fallbacks[] = {defaultVt<A>()..., 0};
  std::array<DispArg, n> args;
  for (UINT i = 0; i < n; i++) {
    HRESULT hr = args[i].load(c, i, vtsAt(vts, i, fallbacks[i]));
    if (FAILED(hr)) return hr;
  }
  return [&]<size_t... I>(std::index_sequence<I...>) -> HRESULT {
    if constexpr (std::is_void_v<R>) {
      call(args[I].template as<A>()...);
      return answer(c, VT_EMPTY, VARIANT{});
    } else {
      return answer(c, vtRet, naturalVariant(call(args[I].template as<A>()...)));
    }
  }(std::make_index_sequence<n>{});
}

template <class C, class C2, class R, class... A>
HRESULT callMember(C* obj, R (C2::*fn)(A...), AFX_DISPCALLARGS& c, VARTYPE vtRet, const char* vts) {
  return callWith<R, A...>(c, vtRet, vts, [&](auto&&... a) -> R { return (obj->*fn)(std::forward<decltype(a)>(a)...); });
}
template <class C, class C2, class R, class... A>
HRESULT callMember(C* obj, R (C2::*fn)(A...) const, AFX_DISPCALLARGS& c, VARTYPE vtRet, const char* vts) {
  return callWith<R, A...>(c, vtRet, vts, [&](auto&&... a) -> R { return (obj->*fn)(std::forward<decltype(a)>(a)...); });
}

// A property's write: the member takes the one value.
template <class C, class C2, class T>
HRESULT putMember(C* obj, void (C2::*fn)(T), AFX_DISPCALLARGS& c, VARTYPE vtProp) {
  const char vts[2] = {static_cast<char>(vtProp), 0};
  return callWith<void, T>(c, VT_EMPTY, vts, [&](auto&& a) { (obj->*fn)(std::forward<decltype(a)>(a)); });
}
// SetNotSupported: the property is read only.
template <class C, class C2>
HRESULT putMember(C*, void (C2::*)(), AFX_DISPCALLARGS&, VARTYPE) {
  return DISP_E_MEMBERNOTFOUND;
}

// A data member as a property.
template <class T>
HRESULT getData(T& member, AFX_DISPCALLARGS& c, VARTYPE vtProp) {
  if (c.params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
  if constexpr (std::is_same_v<T, VARIANT>) {
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantCopy(&copy, &member))) return E_OUTOFMEMORY;
    return answer(c, vtProp, copy);
  } else {
    return answer(c, vtProp, naturalVariant(T(member)));
  }
}
template <class T, class After>
HRESULT putData(T& member, AFX_DISPCALLARGS& c, VARTYPE vtProp, After&& after) {
  const char vts[2] = {static_cast<char>(vtProp), 0};
  return callWith<void, const T&>(c, VT_EMPTY, vts, [&](const T& value) {
    if constexpr (std::is_same_v<T, VARIANT>) {
      VariantCopy(&member, &value);
    } else {
      member = value;
    }
    after();
  });
}

}  // namespace vlm::afx
