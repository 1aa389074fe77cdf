// This process's end of the object bus: the bus window that serves calls
// from other processes on the objects it exports, the table of exported
// objects with the references other processes hold, and the proxies that
// stand for objects of other processes here (one per object, so identity
// holds).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "BusProtocol.h"
#include "ole/oleauto.h"

namespace vlm::ole {

class ObjectProxy;

class ObjectBus {
 public:
  static ObjectBus& instance();

  // The bus window's handle on the current desktop, made on first use (0
  // when the desktop server cannot be reached).
  uint32_t busHandle();

  // A reference for another process, which then owns one reference: the
  // process of the innermost MarshalTarget (this one when there is none).
  HRESULT marshal(IUnknown* punk, bus::ObjRef* out);
  // The object a reference names: this process's own object, or a proxy.
  // `carried`: the reference brought one reference with it (from a call);
  // otherwise (from a table) one is taken now. *out is AddRef'd.
  HRESULT unmarshal(const bus::ObjRef& ref, bool carried, IUnknown** out);

  // A call on another process's bus; answers RPC_E_DISCONNECTED when the
  // owner has gone, RPC_E_SERVERFAULT when its answer cannot be read.
  template <class Req> HRESULT call(uint32_t busHandle, Req& req, typename Req::Answer* answer) {
    std::string reply;
    HRESULT hr = send(busHandle, Req::op, wire::encode(req), &reply);
    if (FAILED(hr)) return hr;
    auto a = wire::decode<typename Req::Answer>(reply);
    if (!a) return RPC_E_SERVERFAULT;
    *answer = std::move(*a);
    return S_OK;
  }
  void postRelease(const bus::ObjRef& ref, uint32_t count);
  // Gives back one reference a registration held, wherever its object lives.
  void releaseRef(const bus::ObjRef& ref);
  void forgetProxy(const bus::ObjRef& ref);

  // Exported objects, for the bus window's procedure.
  IUnknown* exported(uint64_t id);
  void addExportRefs(uint64_t id, uint32_t count, uint32_t holder);
  void releaseExport(uint64_t id, uint32_t count, uint32_t holder);
  // Drops the references of processes that have ended.
  void dropDeadHolders();
  // Marks an exported class object as serving one creation only.
  void setSingleUse(uint64_t id, const std::string& tableKey);
  std::string takeSingleUse(uint64_t id);

 private:
  // The object bus's fuzzer exports its object without a bus window.
  friend class BusFuzzHarness;

  struct Export {
    IUnknown* identity;
    bool dispatch;
    std::map<uint32_t, long> holders;  // references by holding process
  };
  void dropIfUnheld(uint64_t id);
  HRESULT send(uint32_t busHandle, uint32_t op, std::string request, std::string* reply);
  uint64_t exportObject(IUnknown* identity, bool dispatch);

  uint32_t bus_ = 0;
  std::string busDesktop_;  // the desktop whose server knows bus_
  uint64_t nextId_ = 1;
  std::map<uint64_t, Export> exports_;
  std::map<IUnknown*, uint64_t> exportIds_;
  std::map<std::pair<uint32_t, uint64_t>, ObjectProxy*> proxies_;
  std::map<uint64_t, std::string> singleUse_;
};

// The process that references marshaled now are for (the callee of a call,
// the caller of a served call), for as long as the object lives.
class MarshalTarget {
 public:
  explicit MarshalTarget(uint32_t pid);  // 0: this process
  ~MarshalTarget();
  static uint32_t current();

 private:
  uint32_t outer_;
};

// The bus window's procedure: serves WM_VLM_DATA (a request of
// bus::Requests, wParam its op), WM_VLM_RELEASE and the timer that drops the
// references of processes that have ended.
LRESULT CALLBACK busWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Variants to and from their wire form. Objects in them are marshaled (each
// carries a reference) and unmarshaled into proxies.
HRESULT variantToWire(const VARIANT& v, bus::WireVariant* w);
HRESULT variantFromWire(const bus::WireVariant& w, VARIANT* v);
// Writes a by-reference argument's new value from the wire into the
// caller's storage, freeing what was there.
HRESULT writeBackByRef(const bus::WireVariant& w, VARIANT* arg);

bus::WireGuid wireGuid(REFGUID g);
GUID guidFromWire(const bus::WireGuid& w);
std::string oleBytes(const OLECHAR* s, size_t n);
BSTR bstrFromBytes(const std::string& bytes);

}  // namespace vlm::ole
