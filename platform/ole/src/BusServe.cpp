// The bus window's procedure: serves other processes' calls on the objects
// this process exports, in whatever message loop is running.
#include <vector>

#include "DataObjects.h"
#include "DropTargets.h"
#include "Enumerators.h"
#include "ObjectBus.h"
#include "user/vlmtable.h"
#include "user/winuser.h"

namespace vlm::ole {

namespace {

// Rebuilds the arguments from the wire, calls Invoke on the exported object and encodes the result
// and the final by-reference values. The IDispatch from QueryInterface is a reference of its own,
// so the object outlives the call even if its export is released meanwhile.
bus::InvokeReply serve(bus::InvokeRequest* req) {
  bus::InvokeReply reply;
  IUnknown* obj = ObjectBus::instance().exported(req->id);
  IDispatch* disp = nullptr;
  if (!obj || FAILED(obj->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)))) {
    reply.hr = obj ? E_NOINTERFACE : CO_E_OBJNOTCONNECTED;
    return reply;
  }

  size_t n = req->args.size();
  // By-reference arguments point into `store`; the others are the values.
  std::vector<VARIANT> args(n), store(n);
  HRESULT hr = S_OK;
  // Stops at the first argument that can't be decoded. The vectors start zeroed, which is
  // VT_EMPTY, so the cleanup below can run over the entries not reached.
  for (size_t i = 0; i < n && SUCCEEDED(hr); ++i) {
    VariantInit(&args[i]);
    VariantInit(&store[i]);
    const auto& w = req->args[i];
    if (!(w.vt & VT_BYREF)) {
      hr = variantFromWire(w, &args[i]);
      continue;
    }
    hr = variantFromWire(w, &store[i]);
    VARTYPE base = w.vt & ~VT_BYREF;
    args[i].vt = w.vt;
    // A by-reference VARIANT points at the whole store entry, tag included. Any other type points
    // at the value: for 0x4003 (VT_BYREF with VT_I4) that is &llVal, the address lVal shares since
    // both are in the union.
    args[i].byref = base == VT_VARIANT ? static_cast<void*>(&store[i])
                                       : static_cast<void*>(&store[i].llVal);
  }
  std::vector<DISPID> named(req->named.begin(), req->named.end());
  DISPPARAMS params{n ? args.data() : nullptr, named.empty() ? nullptr : named.data(),
                    static_cast<UINT>(n), static_cast<UINT>(named.size())};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep{};
  UINT argErr = 0;
  // Skipped if an argument failed to decode; hr then goes back as the call's result and the
  // cleanup still runs.
  if (SUCCEEDED(hr))
    hr = disp->Invoke(req->dispid, IID_NULL, req->lcid, req->flags, &params,
                      req->wantResult ? &result : nullptr, &excep, &argErr);
  reply.hr = hr;
  reply.argErr = argErr;
  if (hr == DISP_E_EXCEPTION) {
    // Has to come before the strings are read, as the object may have put off filling them in.
    if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
    reply.excep.code = excep.wCode;
    reply.excep.scode = excep.scode;
    reply.excep.helpContext = excep.dwHelpContext;
    // Copies by byte length rather than up to a zero, so embedded zeros survive.
    auto bytes = [](BSTR b) { return b ? std::string(reinterpret_cast<char*>(b), SysStringByteLen(b)) : std::string(); };
    reply.excep.source = bytes(excep.bstrSource);
    reply.excep.description = bytes(excep.bstrDescription);
    reply.excep.helpFile = bytes(excep.bstrHelpFile);
  }
  // Freed whatever hr is: excep starts zeroed and SysFreeString ignores null.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  if (SUCCEEDED(hr)) {
    HRESULT mh = variantToWire(result, &reply.result);
    // One slot per argument, at the same index as in the request; slots of by-value arguments stay
    // empty. This must happen before the clearing below, which destroys the values being encoded.
    reply.byref.resize(n);
    for (size_t i = 0; i < n && SUCCEEDED(mh); ++i)
      if (args[i].vt & VT_BYREF) mh = variantToWire(args[i], &reply.byref[i]);
    // The call itself succeeded, but its values can't be sent, so the caller gets the encoding
    // error instead.
    if (FAILED(mh)) reply.hr = mh;
  }
  VariantClear(&result);
  for (size_t i = 0; i < n; ++i) {
    // A by-reference argument only borrows from store, so its value is released once, through
    // store.
    if (!(args[i].vt & VT_BYREF)) VariantClear(&args[i]);
    VariantClear(&store[i]);
  }
  disp->Release();
  return reply;
}

bus::NamesReply serve(bus::NamesRequest* req) {
  bus::NamesReply reply;
  IUnknown* obj = ObjectBus::instance().exported(req->id);
  IDispatch* disp = nullptr;
  if (!obj || FAILED(obj->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)))) {
    reply.hr = CO_E_OBJNOTCONNECTED;
    return reply;
  }
  std::vector<BSTR> names;
  for (const auto& n : req->names) names.push_back(bstrFromBytes(n));
  reply.ids.assign(names.size(), DISPID_UNKNOWN);
  // Starting from DISPID_UNKNOWN, a name the object leaves untouched comes back as -1. The ids are
  // returned even when the call fails, so the caller can see which names were found.
  std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
  reply.hr = disp->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()),
                                 req->lcid, ids.data());
  reply.ids.assign(ids.begin(), ids.end());
  for (BSTR b : names) SysFreeString(b);
  disp->Release();
  return reply;
}

bus::ObjReply serve(bus::CreateRequest* req) {
  bus::ObjReply reply;
  IUnknown* obj = ObjectBus::instance().exported(req->factory);
  IClassFactory* factory = nullptr;
  if (!obj ||
      FAILED(obj->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
    reply.hr = CO_E_OBJNOTCONNECTED;
    return reply;
  }
  // A single-use class object leaves the desktop's table at its first use.
  std::string key = ObjectBus::instance().takeSingleUse(req->factory);
  // Done before CreateInstance, so the entry is gone even if creating the object fails.
  if (!key.empty()) vlm::user::tableDelete(key);
  IUnknown* made = nullptr;
  reply.hr = factory->CreateInstance(nullptr, guidFromWire(req->iid), reinterpret_cast<void**>(&made));
  factory->Release();
  if (SUCCEEDED(reply.hr) && made) {
    // The object is marshalled while made still holds it; releasing first could destroy a new
    // object that has no other reference.
    reply.hr = ObjectBus::instance().marshal(made, &reply.obj);
    made->Release();
  }
  return reply;
}

bus::HrReply serve(bus::RefRequest* req) {
  bus::HrReply reply;
  if (!ObjectBus::instance().exported(req->id))
    reply.hr = CO_E_OBJNOTCONNECTED;
  else
    ObjectBus::instance().addExportRefs(req->id, req->count, req->holder);
  return reply;
}

// Answers only whether the object has the interface: the pointer is released at once and none
// travels back.
bus::HrReply serve(bus::QueryRequest* req) {
  bus::HrReply reply;
  IUnknown* obj = ObjectBus::instance().exported(req->id);
  IUnknown* asked = nullptr;
  reply.hr = obj ? obj->QueryInterface(guidFromWire(req->iid), reinterpret_cast<void**>(&asked))
                 : CO_E_OBJNOTCONNECTED;
  if (asked) asked->Release();
  return reply;
}

// answer() picks among the serve overloads by the request's type, so a type added to bus::Requests
// needs an overload here to compile.
bus::DataReply serve(bus::DataGetRequest* req) { return serveDataGet(*req); }
bus::HrReply serve(bus::DataQueryRequest* req) { return serveDataQuery(*req); }
bus::FormatsReply serve(bus::DataFormatsRequest* req) { return serveDataFormats(*req); }
bus::DragReply serve(bus::DragRequest* req) { return serveDrag(*req); }
bus::EnumNextReply serve(bus::EnumNextRequest* req) { return serveEnumNext(*req); }
bus::HrReply serve(bus::EnumSkipRequest* req) { return serveEnumSkip(*req); }
bus::HrReply serve(bus::EnumResetRequest* req) { return serveEnumReset(*req); }
bus::ObjReply serve(bus::EnumCloneRequest* req) { return serveEnumClone(*req); }

// A request's answer, encoded; one the bus cannot read is a server fault.
template <class Req> std::string answer(const std::string& in) {
  // Relies on every Answer type having an hr member, which carries the fault when decoding fails.
  typename Req::Answer reply;
  if (auto req = wire::decode<Req>(in))
    reply = serve(&*req);
  else
    reply.hr = RPC_E_SERVERFAULT;
  return wire::encode(reply);
}

}  // namespace

// Handles three messages: posted releases, a timer that clears up after processes that ended
// without giving things back, and WM_VLM_DATA requests, which are answered before it returns.
LRESULT CALLBACK busWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_VLM_RELEASE) {
    // The references given back are the posting process's own.
    ObjectBus::instance().releaseExport(static_cast<uint64_t>(wParam),
                                        static_cast<uint32_t>(lParam & 0xFFFFFFFF),
                                        vlm::user::sendingProcess());
    return 0;
  }
  if (msg == WM_TIMER) {
    ObjectBus::instance().dropDeadHolders();
    DropTargets::instance().leaveDeadSources();
    return 0;
  }
  if (msg != WM_VLM_DATA) return DefWindowProcA(hwnd, msg, wParam, lParam);
  auto* p = reinterpret_cast<VlmDataParam*>(lParam);
  // References in the answer are the caller's.
  MarshalTarget answerTo(vlm::user::sendingProcess());
  // wParam selects the request type by its op: 4 runs answer<CreateRequest>. The answer is built
  // while answerTo is in scope, which the marshalling inside serve depends on.
  bool served = wire::forOp(bus::Requests{}, static_cast<uint32_t>(wParam),
                            [&]<class Req>() { p->out = answer<Req>(p->in); });
  // A request of a known op that can't be decoded still returns 1, with RPC_E_SERVERFAULT in its
  // answer; 0 means no request type has that op.
  return served ? 1 : 0;  // 1 tells the caller a bus answered
}

}  // namespace vlm::ole
