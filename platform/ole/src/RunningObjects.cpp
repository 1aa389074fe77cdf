// Monikers, the desktop's running object table and the active objects of
// classes. The table lives in the desktop server's name table, so every
// process of the desktop sees the same entries; an entry holds a reference
// on its object until it is revoked or its process ends.
#include <atomic>
#include <map>

#include "ClassRegistry.h"
#include "ObjectBus.h"
#include "ole/oleauto.h"
#include "user/vlmtable.h"

using namespace vlm::ole;

namespace {

// A moniker that is nothing but its display name: equality, registration and binding all go by
// that text. The kind it was created as is not kept, so an item moniker from "!" and "A" equals a
// file moniker for "!A".
class Moniker : public IMoniker {
 public:
  explicit Moniker(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IMoniker)) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IMoniker*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* out) override {
    if (!out) return E_POINTER;
    std::u16string w = oleFromUtf8(name_);
    *out = static_cast<LPOLESTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(OLECHAR)));
    if (!*out) return E_OUTOFMEMORY;
    std::copy(w.begin(), w.end(), *out);
    (*out)[w.size()] = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsEqual(IMoniker* other) override {
    return other && displayName(other) == name_ ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** ppv) override;

  // Own monikers give their name directly, and foreign ones are asked through GetDisplayName,
  // whose text is freed after conversion. A null moniker or a failed call yields an empty string,
  // so callers need no null check of their own.
  static std::string displayName(IMoniker* m) {
    if (auto* own = dynamic_cast<Moniker*>(m)) return own->name_;
    LPOLESTR text = nullptr;
    if (!m || FAILED(m->GetDisplayName(nullptr, nullptr, &text))) return {};
    std::string s = utf8FromOle(text);
    CoTaskMemFree(text);
    return s;
  }

 private:
  std::string name_;
  std::atomic<ULONG> refs_{1};
};

// Two records work together: the shared table maps a name to a registration that every process can
// look up, and entries_ maps this process's cookies to the name and reference behind them. A
// cookie therefore means something only in the process that registered it.
class RunningObjectTable : public IRunningObjectTable {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IRunningObjectTable))
      return E_NOINTERFACE;
    *ppv = static_cast<IRunningObjectTable*>(this);
    return S_OK;
  }
  // One table per process that lives as long as the process.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE Register(DWORD flags, IUnknown* punk, IMoniker* pmk,
                                     DWORD* cookie) override {
    if (!punk || !pmk || !cookie) return E_INVALIDARG;
    *cookie = 0;
    std::string key = runningObjectKey(Moniker::displayName(pmk));
    // Has to be read before tableSet, which would make the name look taken in every case.
    bool taken = vlm::user::tableGet(key).has_value();
    bus::Registration reg;
    reg.flags = flags;
    MarshalTarget entry(0);  // the entry's reference is this process's
    HRESULT hr = ObjectBus::instance().marshal(punk, &reg.obj);
    if (FAILED(hr)) return hr;
    if (!vlm::user::tableSet(key, vlm::wire::encode(reg))) {
      // Nothing was published and no cookie exists, so no later Revoke could give back the
      // reference marshal took.
      ObjectBus::instance().releaseRef(reg.obj);
      return E_OUTOFMEMORY;
    }
    // Cookies count up from 1, which sets them apart from the 0 left in *cookie on failure.
    DWORD c = next_++;
    entries_[c] = Entry{key, reg.obj};
    *cookie = c;
    // The name was registered already: the new entry replaces it, as the
    // original reports.
    return taken ? MK_S_MONIKERALREADYREGISTERED : S_OK;
  }

  HRESULT STDMETHODCALLTYPE Revoke(DWORD cookie) override {
    auto it = entries_.find(cookie);
    if (it == entries_.end()) return E_INVALIDARG;
    // The name is removed only if it still refers to this entry's object. If cookie 1 published X
    // and another registration then put Y under the same name, Revoke(1) finds a different bus or
    // id and leaves Y published. The entry's own reference is released in both cases, after the
    // name is gone.
    if (auto reg = findRegistration(it->second.key);
        reg && reg->obj.bus == it->second.obj.bus && reg->obj.id == it->second.obj.id)
      vlm::user::tableDelete(it->second.key);
    ObjectBus::instance().releaseRef(it->second.obj);
    entries_.erase(it);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE IsRunning(IMoniker* pmk) override {
    return findRegistration(runningObjectKey(Moniker::displayName(pmk))) ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE GetObject(IMoniker* pmk, IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto reg = findRegistration(runningObjectKey(Moniker::displayName(pmk)));
    if (!reg) return MK_E_UNAVAILABLE;
    HRESULT hr = ObjectBus::instance().unmarshal(reg->obj, false, out);
    if (FAILED(hr)) return MK_E_UNAVAILABLE;  // its process left as we asked
    // A successful unmarshal can still leave no object, so callers such as BindToObject may use
    // the pointer unchecked after S_OK.
    return *out ? S_OK : MK_E_UNAVAILABLE;
  }

 private:
  // The reference is kept beside the key because Revoke both compares it with the published one
  // and releases it.
  struct Entry {
    std::string key;
    bus::ObjRef obj;
  };
  std::map<DWORD, Entry> entries_;
  DWORD next_ = 1;
};

// Allocated once and not deleted, so no destructor runs at process exit; this is what lets AddRef
// and Release return fixed numbers.
RunningObjectTable& table() {
  static auto* t = new RunningObjectTable;
  return *t;
}

// Binds only to an object that is already running: an unregistered name fails with
// MK_E_UNAVAILABLE, and nothing is started or loaded. The bind context and the moniker to the left
// are ignored.
HRESULT Moniker::BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  IUnknown* obj = nullptr;
  HRESULT hr = table().GetObject(this, &obj);
  if (FAILED(hr)) return hr;
  hr = obj->QueryInterface(riid, ppv);
  obj->Release();
  return hr;
}

HRESULT newMoniker(std::string name, LPMONIKER* ppmk) {
  if (!ppmk) return E_POINTER;
  *ppmk = new Moniker(std::move(name));
  return S_OK;
}

// The running object of a class is named "!{clsid}".
std::string activeObjectName(REFCLSID clsid) { return "!" + guidText(clsid); }

}  // namespace

HRESULT GetRunningObjectTable(DWORD, LPRUNNINGOBJECTTABLE* pprot) {
  if (!pprot) return E_POINTER;
  *pprot = &table();
  return S_OK;
}

HRESULT CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, LPMONIKER* ppmk) {
  // The delimiter becomes part of the name: "!" and "Doc1" give "!Doc1".
  return newMoniker(utf8FromOle(lpszDelim) + utf8FromOle(lpszItem), ppmk);
}

HRESULT CreateFileMoniker(LPCOLESTR lpszPathName, LPMONIKER* ppmk) {
  return newMoniker(utf8FromOle(lpszPathName), ppmk);
}

HRESULT CreateClassMoniker(REFCLSID rclsid, LPMONIKER* ppmk) {
  std::string g = guidText(rclsid);
  // Cuts the first and last characters, the braces, from the GUID text, so {X} becomes clsid:X:
  // with a colon at the end.
  return newMoniker("clsid:" + g.substr(1, g.size() - 2) + ":", ppmk);
}

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD, DWORD* pdwRegister) {
  // A moniker on the stack works because Register only reads its name and takes no reference; a
  // Release down to zero would delete it.
  Moniker name(activeObjectName(rclsid));
  HRESULT hr = table().Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, punk, &name, pdwRegister);
  // Replacing an earlier active object is reported as plain success here, though the table itself
  // tells the two cases apart.
  return hr == MK_S_MONIKERALREADYREGISTERED ? S_OK : hr;
}

HRESULT RevokeActiveObject(DWORD dwRegister, void*) { return table().Revoke(dwRegister); }

HRESULT GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
  // Must build the name through the same helper as RegisterActiveObject, or the lookup would miss
  // the entry.
  Moniker name(activeObjectName(rclsid));
  return table().GetObject(&name, ppunk);
}
