// CCmdTarget's automation: its references, its IDispatch over the
// dispatch maps (names to positional ids, ids to entries, the call with its
// arguments converted and its exceptions answered as the caller expects).
#include "afx/afxdisp.h"

namespace {

// An entry found for a dispatch id.
const AFX_DISPMAP_ENTRY* entryNamed(const AFX_DISPMAP* map, const std::string& name, DISPID* id) {
  // The maps are searched from the most derived class to its bases, so a derived member hides a
  // base member of the same name. The level counts the steps taken.
  for (WORD level = 0; map != nullptr; level++, map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    WORD index = 0;
    // The index also advances over the default-value entries skipped below, because entryOf counts
    // them too.
    for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName != nullptr; ++e, ++index) {
      // A default value's entry names the member it stands for.
      if (e->nKind == afxDispDefValue) continue;
      if (CString(e->lpszName).CompareNoCase(name.c_str()) != 0) continue;
      // An entry without a fixed id gets one made from its place: its position from 1 in the low
      // word, the level in the high word. The third entry of the first base map becomes 0x10003.
      // Moving entries in a map therefore changes their ids.
      if (id != nullptr) *id = e->lDispID != DISPID_UNKNOWN ? e->lDispID : MAKELONG(index + 1, level);
      return e;
    }
  }
  return nullptr;
}

// Undoes what entryNamed encodes: 0x10003 climbs one map and takes its third entry. Zero and
// negative ids, such as DISPID_VALUE, skip that step and are looked up among the fixed ids.
const AFX_DISPMAP_ENTRY* entryOf(const AFX_DISPMAP* top, DISPID id) {
  const AFX_DISPMAP_ENTRY* found = nullptr;
  if (id > 0 && LOWORD(id) != 0) {
    const AFX_DISPMAP* map = top;
    for (WORD level = HIWORD(id); map != nullptr && level > 0; level--)
      map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr;
    // The id asks for more levels than the class has.
    if (map == nullptr) return nullptr;
    WORD index = 0;
    for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName != nullptr && found == nullptr; ++e)
      if (++index == LOWORD(id)) found = e;
  }
  for (const AFX_DISPMAP* map = top; map != nullptr && found == nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName != nullptr; ++e) {
      // Entries without a fixed id carry DISPID_UNKNOWN, so a request for that id must not match
      // them.
      if (e->lDispID == id && id != DISPID_UNKNOWN) {
        found = e;
        break;
      }
    }
  }
  // The entry only names the real member. The search restarts at the top map, so a derived class's
  // member of that name is the one used, and the result is null if no map has it.
  if (found != nullptr && found->nKind == afxDispDefValue) found = entryNamed(top, found->lpszName, nullptr);
  return found;
}

void fillException(EXCEPINFO* info, WORD code, SCODE sc, const CString& source, const CString& description,
                   const CString& helpFile, DWORD helpContext) {
  if (info == nullptr) return;
  *info = EXCEPINFO{};
  info->wCode = code;
  // EXCEPINFO wants one of wCode and scode, so scode is filled only when there is no code.
  info->scode = code != 0 ? 0 : sc;
  // A source left empty is replaced by the application's name, if there is one.
  CString from = source.IsEmpty() && AfxGetAppName() != nullptr ? CString(AfxGetAppName()) : source;
  info->bstrSource = vlm::ole::bstrFromUtf8(static_cast<LPCTSTR>(from));
  info->bstrDescription = vlm::ole::bstrFromUtf8(static_cast<LPCTSTR>(description));
  if (!helpFile.IsEmpty()) info->bstrHelpFile = vlm::ole::bstrFromUtf8(static_cast<LPCTSTR>(helpFile));
  info->dwHelpContext = helpContext;
}

}  // namespace

// The IDispatch of an automated CCmdTarget: its references are the
// object's.
class CCmdTargetDispatch final : public IDispatch {
 public:
  // Keeps no count of its own: AddRef and Release go to the owner, which creates this object in
  // EnableAutomation and deletes it in DestroyDispatch.
  explicit CCmdTargetDispatch(CCmdTarget* owner) : m_owner(owner) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return m_owner->InternalQueryInterface(&riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return m_owner->InternalAddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return m_owner->InternalRelease(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    // No type information is offered, so callers have to find members through GetIDsOfNames.
    if (n == nullptr) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    // Each id is preset, so the names that are not resolved read as DISPID_UNKNOWN. With more than
    // one name the call fails, though ids[0] still holds the member's id if it was found.
    for (UINT i = 0; i < count; i++) ids[i] = DISPID_UNKNOWN;
    // Members only: their arguments have no names.
    if (entryNamed(m_owner->GetDispatchMap(), vlm::ole::utf8FromOle(names[0]), &ids[0]) == nullptr || count > 1)
      return DISP_E_UNKNOWNNAME;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excep, UINT* argErr) override {
    if (params == nullptr) return E_INVALIDARG;
    // Initialized before any other test, so that the caller finds an empty result on the failures
    // below.
    if (result != nullptr) VariantInit(result);
    const AFX_DISPMAP_ENTRY* e = entryOf(m_owner->GetDispatchMap(), id);
    if (e == nullptr) return DISP_E_MEMBERNOTFOUND;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    AFX_DISPCALL call = nullptr;
    if (put) {
      if (e->nKind != afxDispProperty) return DISP_E_MEMBERNOTFOUND;
      call = e->pfnSet;
      // The one name allowed in a put is DISPID_PROPERTYPUT, which marks the new value.
      if (params->cNamedArgs > 1 ||
          (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
        return DISP_E_NONAMEDARGS;
      // A put has no result, and the pointer is dropped so that the call cannot write one.
      result = nullptr;
    } else {
      if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
      // A property called as a method is read if there are no arguments; with arguments it needs
      // DISPATCH_PROPERTYGET as well.
      if (e->nKind == afxDispProperty && !(flags & DISPATCH_PROPERTYGET) && params->cArgs != 0)
        return DISP_E_MEMBERNOTFOUND;
      if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
      call = e->pfnGet;
    }
    // A null function in the entry means that the member does not support this direction.
    if (call == nullptr) return DISP_E_MEMBERNOTFOUND;

    // The member may let go of the object (a Quit): it lives to the end of
    // the call.
    m_owner->InternalAddRef();
    AFX_DISPCALLARGS c{params, result, argErr};
    HRESULT hr;
    // MFC exceptions are thrown as pointers, so each handler deletes its own. CException is the
    // base of the others and has to be caught last.
    try {
      hr = call(m_owner, c);
    } catch (COleDispatchException* ex) {
      fillException(excep, ex->m_wCode, ex->m_scError, ex->m_strSource, ex->m_strDescription, ex->m_strHelpFile,
                    ex->m_dwHelpContext);
      ex->Delete();
      hr = DISP_E_EXCEPTION;
    } catch (COleException* ex) {
      // The code goes back as the plain result with no EXCEPINFO; this is how GetNotSupported ends
      // up as DISP_E_MEMBERNOTFOUND.
      hr = ex->m_sc;
      ex->Delete();
    } catch (CMemoryException* ex) {
      ex->Delete();
      hr = E_OUTOFMEMORY;
    } catch (CException* ex) {
      char text[512] = "";
      UINT help = 0;
      ex->GetErrorMessage(text, sizeof text, &help);
      fillException(excep, 0, E_UNEXPECTED, CString(), CString(text), CString(), help);
      ex->Delete();
      hr = DISP_E_EXCEPTION;
    }
    // The call may have stored a result before it failed, and the caller should not receive it.
    if (FAILED(hr) && result != nullptr) VariantClear(result);
    // This can be the last reference, and OnFinalRelease may then destroy the object together with
    // this one. Only the local hr is used afterwards.
    m_owner->InternalRelease();
    return hr;
  }

  CCmdTarget* m_owner;
};

// ---- CCmdTarget -----------------------------------------------------------------

const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap() {
  static const AFX_DISPMAP_ENTRY entries[] = {{nullptr, DISPID_UNKNOWN, 0, nullptr, nullptr}};
  static const AFX_DISPMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

// Can be called again without effect. Until the first call GetIDispatch returns null and a query
// for IDispatch fails.
void CCmdTarget::EnableAutomation() {
  if (m_pDispatch == nullptr) m_pDispatch = new CCmdTargetDispatch(this);
}

// With bAddRef FALSE the pointer is only borrowed, and the caller must not release it.
IDispatch* CCmdTarget::GetIDispatch(BOOL bAddRef) {
  if (m_pDispatch != nullptr && bAddRef) InternalAddRef();
  return m_pDispatch;
}

// Adds no reference, so the result is good only while someone else keeps the object alive.
CCmdTarget* CCmdTarget::FromIDispatch(IDispatch* lpDispatch) {
  auto* d = dynamic_cast<CCmdTargetDispatch*>(lpDispatch);
  return d != nullptr ? d->m_owner : nullptr;
}

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() {
  static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr, nullptr}};
  static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

// Adds no reference; InternalQueryInterface does that. A request for IDispatch is answered here
// even when it is null, without a look at the interface maps.
IUnknown* CCmdTarget::GetInterface(const void* iid) {
  const IID& wanted = *static_cast<const IID*>(iid);
  if (IsEqualGUID(wanted, IID_IDispatch)) return m_pDispatch;
  // IUnknown: the IDispatch of an automated object, else its first part.
  if (IsEqualGUID(wanted, IID_IUnknown) && m_pDispatch != nullptr) return m_pDispatch;
  // For an object that is not automated, IUnknown takes the first entry met, so the same pointer
  // comes back each time, as COM's identity rule demands.
  for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_INTERFACEMAP_ENTRY* e = map->lpEntries; e->piid != nullptr; ++e)
      if (IsEqualGUID(wanted, IID_IUnknown) || IsEqualGUID(wanted, *e->piid)) return e->pfnGet(this);
  }
  return nullptr;
}

HRESULT CCmdTarget::InternalQueryInterface(const void* iid, void** ppvObj) {
  if (iid == nullptr || ppvObj == nullptr) return E_POINTER;
  IUnknown* found = GetInterface(iid);
  *ppvObj = found;
  // The out pointer has been set to null by now, as COM requires of a failed query.
  if (found == nullptr) return E_NOINTERFACE;
  InternalAddRef();
  return S_OK;
}

ULONG CCmdTarget::InternalAddRef() { return static_cast<ULONG>(++m_dwRef); }

ULONG CCmdTarget::InternalRelease() {
  // A release too many is ignored, so OnFinalRelease does not run a second time.
  if (m_dwRef <= 0) return 0;
  // Kept in a local because OnFinalRelease may delete the object, after which m_dwRef must not be
  // read.
  LONG left = --m_dwRef;
  if (left == 0) OnFinalRelease();
  return static_cast<ULONG>(left);
}

void CCmdTarget::GetNotSupported() { AfxThrowOleException(DISP_E_MEMBERNOTFOUND); }
void CCmdTarget::SetNotSupported() { AfxThrowOleException(DISP_E_MEMBERNOTFOUND); }

void CCmdTarget::DestroyDispatch() {
  delete m_pDispatch;
  m_pDispatch = nullptr;
}

// ---- arguments and results ------------------------------------------------------------

namespace vlm::afx {

// Walks byte by byte and stops at the terminator, so an index past the end gives the fallback:
// with two type bytes, i = 5 stops at k = 2.
BYTE vtsAt(const char* vts, UINT i, BYTE fallback) {
  if (vts == nullptr) return fallback;
  for (UINT k = 0; k < i; k++)
    if (vts[k] == 0) return fallback;
  return vts[i] != 0 ? static_cast<BYTE>(vts[i]) : fallback;
}

HRESULT DispArg::load(AFX_DISPCALLARGS& c, UINT i, BYTE vt) {
  // The caller's arguments lie in reverse order: of three, argument 0 is rgvarg[2]. The index i
  // must be below cArgs, or the subtraction wraps. An error reports this reversed position.
  const UINT pos = c.params->cArgs - 1 - i;
  VARIANT* src = &c.params->rgvarg[pos];
  auto mismatch = [&] {
    if (c.argErr != nullptr) *c.argErr = pos;
    return DISP_E_TYPEMISMATCH;
  };
  // Script callers often pass a variable as a reference to a VARIANT; one such level is opened
  // here.
  VARIANT* target = (src->vt == (VT_BYREF | VT_VARIANT) && src->pvarVal != nullptr) ? src->pvarVal : src;
  // The 0x40 bit asks for a reference and the low six bits give the type, so 0x43 wants a
  // reference to type 3, VT_I4. Nothing is converted, since the member writes straight into the
  // caller's storage.
  if (vt & 0x40) {
    // Written through: the caller's value of the same type.
    VARTYPE base = vt & 0x3F;
    if (target->vt == (VT_BYREF | base)) ptr_ = target->byref;
    else if (target != src && target->vt == base) ptr_ = &target->llVal;
    else return mismatch();
    if (ptr_ == nullptr) return mismatch();
    return S_OK;
  }
  if (vt == VT_VARIANT) {
    // Points at the caller's VARIANT, not at a copy.
    ref_ = target;
    return S_OK;
  }
  VARIANT direct;
  VariantInit(&direct);
  // Follows any reference, so the conversions below work on a copy owned here and cleared at the
  // end.
  if (FAILED(VariantCopyInd(&direct, target))) return mismatch();
  HRESULT hr = S_OK;
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    // An object, or none.
    if (direct.vt == VT_DISPATCH || direct.vt == VT_UNKNOWN) std::swap(value_, direct);
    else if (direct.vt != VT_EMPTY && direct.vt != VT_NULL) hr = mismatch();
  } else if (vt == VT_BSTR) {
    if (FAILED(VariantChangeType(&value_, &direct, 0, VT_BSTR))) hr = mismatch();
    else text_ = vlm::ole::utf8FromBstr(value_.bstrVal).c_str();
  } else if (vt == VT_R4 || vt == VT_R8) {
    // Both real types are held as a double.
    if (FAILED(VariantChangeType(&value_, &direct, 0, VT_R8))) hr = mismatch();
  } else if (vt == VT_I2 || vt == VT_I4 || vt == VT_BOOL) {
    // A true VARIANT_BOOL is -1, and it is turned into TRUE, which is 1.
    if (FAILED(VariantChangeType(&value_, &direct, 0, vt))) hr = mismatch();
    else if (vt == VT_I2) number_ = value_.iVal;
    else if (vt == VT_I4) number_ = value_.lVal;
    else number_ = value_.boolVal != 0 ? TRUE : FALSE;
  } else {
    hr = mismatch();
  }
  // Reached on a mismatch too. After the swap of an object it clears what value_ held before,
  // while the reference stays in value_.
  VariantClear(&direct);
  return hr;
}

// Takes over v: on each path its contents are cleared or handed on, so the caller must not clear
// it again.
HRESULT answer(AFX_DISPCALLARGS& c, VARTYPE vtRet, VARIANT v) {
  if (vtRet == VT_EMPTY) {
    VariantClear(&v);
    return S_OK;
  }
  VARIANT out;
  VariantInit(&out);
  if (vtRet == VT_VARIANT || v.vt == vtRet) {
    // A plain copy of the structure moves the contents, so v is not cleared here.
    out = v;
  } else {
    HRESULT hr = VariantChangeType(&out, &v, 0, vtRet);
    VariantClear(&v);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  }
  // A put, or a caller that wants no answer, has no result; the value is then freed in place of
  // being returned.
  if (c.result != nullptr) *c.result = out;
  else VariantClear(&out);
  return S_OK;
}

}  // namespace vlm::afx
