/*
 * Passes COM objects between processes as small references and counts who holds them. marshal
 * enters a local object in exports_ and books one reference to the receiving process; unmarshal
 * turns a reference back into the local object or into the one proxy kept for it. Requests to
 * another process go through send, while releases are posted. An export lives until its last
 * holder is gone, either by releaseExport or because dropDeadHolders found the process ended.
 */
#include "ObjectBus.h"

#include <climits>
#include <vector>

#include "ObjectProxy.h"
#include "kernel/desktop.h"
#include "kernel/hostprocess.h"
#include "kernel/winbase.h"
#include "user/vlmtable.h"
#include "user/winuser.h"

namespace vlm::ole {

namespace {

constexpr char kBusClass[] = "VlmObjectBus";

HWND hwndOf(uint32_t h) { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(h)); }

// 0 means that no MarshalTarget is in force, and current() then answers this process. Being per
// thread, a target set for one call doesn't affect marshaling on other threads.
thread_local uint32_t marshalTarget = 0;
uint32_t selfPid() { return GetCurrentProcessId(); }

constexpr UINT_PTR kSweepTimer = 1;
constexpr UINT kSweepMs = 2000;

}  // namespace

// Scopes nest: each one saves the value it replaces and its destructor restores it, so they must
// end in reverse order, as locals do.
MarshalTarget::MarshalTarget(uint32_t pid) : outer_(marshalTarget) { marshalTarget = pid; }
MarshalTarget::~MarshalTarget() { marshalTarget = outer_; }
uint32_t MarshalTarget::current() { return marshalTarget ? marshalTarget : selfPid(); }

ObjectBus& ObjectBus::instance() {
  static auto* bus = new ObjectBus;
  return *bus;
}

uint32_t ObjectBus::busHandle() {
  std::string desktop = vlm::desktopDirectory();
  // If creation failed earlier, bus_ is 0 and the next call tries again.
  if (bus_ && busDesktop_ == desktop && IsWindow(hwndOf(bus_))) return bus_;
  // A bus made on another desktop (the process moved, as tests do) belongs
  // to that desktop's server: nobody here can reach it, and its handle may
  // name another window here, so it is only forgotten.
  busDesktop_ = desktop;
  WNDCLASSA wc{};
  wc.lpfnWndProc = busWindowProc;
  wc.lpszClassName = kBusClass;
  RegisterClassA(&wc);  // fails harmlessly when registered already
  HWND h = CreateWindowExA(0, kBusClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                           nullptr);
  bus_ = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(h));
  if (h) SetTimer(h, kSweepTimer, kSweepMs, nullptr);
  return bus_;
}

// An object keeps one id while it is exported. Ids count up and are not handed out again, so a
// stale id finds nothing rather than a different object. A new entry has no holders yet; marshal
// adds the first.
uint64_t ObjectBus::exportObject(IUnknown* identity, bool dispatch) {
  auto it = exportIds_.find(identity);
  if (it != exportIds_.end()) return it->second;
  uint64_t id = nextId_++;
  identity->AddRef();  // the table holds the object while others hold references
  exports_[id] = Export{identity, dispatch, {}};
  exportIds_[identity] = id;
  return id;
}

HRESULT ObjectBus::marshal(IUnknown* punk, bus::ObjRef* out) {
  *out = bus::ObjRef{};
  if (!punk) return S_OK;
  if (auto* proxy = dynamic_cast<ObjectProxy*>(punk)) {
    // Handing on another process's object: its owner adds the reference
    // the receiver will own, before this process could let go of its own.
    bus::RefRequest req{proxy->ref().id, 1, MarshalTarget::current()};
    bus::HrReply reply;
    HRESULT hr = call(proxy->ref().bus, req, &reply);
    if (FAILED(hr)) return hr;
    *out = proxy->ref();
    return S_OK;
  }
  uint32_t busHwnd = busHandle();
  if (!busHwnd) return CO_E_OBJNOTCONNECTED;
  // COM gives the same IUnknown pointer whichever interface is asked, so references made from
  // different interfaces of an object share one export.
  IUnknown* identity = nullptr;
  if (FAILED(punk->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
    return E_NOINTERFACE;
  IDispatch* disp = nullptr;
  bool dispatch = SUCCEEDED(punk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
  // Only whether IDispatch is supported matters here; the pointer itself isn't kept.
  if (disp) disp->Release();
  uint64_t id = exportObject(identity, dispatch);
  identity->Release();
  // Booked before the reference leaves this process, so the export can't be dropped while it is on
  // its way.
  ++exports_[id].holders[MarshalTarget::current()];
  out->bus = busHwnd;
  out->id = id;
  out->pid = GetCurrentProcessId();
  out->dispatch = dispatch ? 1 : 0;
  return S_OK;
}

HRESULT ObjectBus::unmarshal(const bus::ObjRef& ref, bool carried, IUnknown** out) {
  *out = nullptr;
  if (!ref.bus) return S_OK;
  if (ref.bus == bus_) {
    // One of ours came back.
    auto it = exports_.find(ref.id);
    if (it == exports_.end()) return CO_E_OBJNOTCONNECTED;
    IUnknown* obj = it->second.identity;
    // Referenced before releaseExport, which may drop the table's own reference and with it the
    // last one.
    obj->AddRef();
    if (carried) releaseExport(ref.id, 1, selfPid());
    *out = obj;
    return S_OK;
  }
  // Ids are unique only within one process, since each bus starts counting at 1, so the key needs
  // the bus handle too.
  auto key = std::make_pair(ref.bus, ref.id);
  auto it = proxies_.find(key);
  if (it != proxies_.end()) {
    it->second->AddRef();
    if (carried) postRelease(ref, 1);  // the proxy holds one already
    *out = it->second;
    return S_OK;
  }
  // A reference read from a table brought no count with it, so the owner must grant one before a
  // proxy may stand for the object.
  if (!carried) {
    bus::RefRequest req{ref.id, 1, selfPid()};
    bus::HrReply reply;
    HRESULT hr = call(ref.bus, req, &reply);
    if (FAILED(hr)) return hr;
    if (FAILED(reply.hr)) return reply.hr;
  }
  auto* proxy = new ObjectProxy(ref);
  // The map takes no reference of its own, so forgetProxy has to remove the entry when the proxy
  // goes away.
  proxies_[key] = proxy;
  *out = proxy;
  return S_OK;
}

HRESULT ObjectBus::send(uint32_t busHwnd, uint32_t op, std::string request, std::string* reply) {
  VlmDataParam p;
  p.in = std::move(request);
  DWORD_PTR result = 0;
  // The request and reply travel in p, which stays on this stack because the call waits for the
  // answer. The timeout is the largest value, about 49 days, so in practice the wait ends with an
  // answer or a failure.
  if (!SendMessageTimeoutA(hwndOf(busHwnd), WM_VLM_DATA, op, reinterpret_cast<LPARAM>(&p),
                           SMTO_NORMAL, 0xFFFFFFFFu, &result))
    return RPC_E_DISCONNECTED;
  if (result != 1) return RPC_E_DISCONNECTED;  // the window is not a bus (any more)
  *reply = std::move(p.out);
  return S_OK;
}

void ObjectBus::postRelease(const bus::ObjRef& ref, uint32_t count) {
  // Posted, so letting go of an object never waits for its owner.
  PostMessageA(hwndOf(ref.bus), WM_VLM_RELEASE, static_cast<WPARAM>(ref.id), static_cast<LPARAM>(count));
}

void ObjectBus::releaseRef(const bus::ObjRef& ref) {
  if (!ref.bus) return;
  if (ref.bus == bus_)
    releaseExport(ref.id, 1, selfPid());
  else
    postRelease(ref, 1);
}

void ObjectBus::forgetProxy(const bus::ObjRef& ref) { proxies_.erase({ref.bus, ref.id}); }

// The pointer is borrowed from the table; null means the id is not exported.
IUnknown* ObjectBus::exported(uint64_t id) {
  auto it = exports_.find(id);
  return it == exports_.end() ? nullptr : it->second.identity;
}

void ObjectBus::addExportRefs(uint64_t id, uint32_t count, uint32_t holder) {
  auto it = exports_.find(id);
  if (it != exports_.end()) it->second.holders[holder] += count;
}

void ObjectBus::releaseExport(uint64_t id, uint32_t count, uint32_t holder) {
  auto it = exports_.find(id);
  if (it == exports_.end()) return;
  auto h = it->second.holders.find(holder);
  if (h == it->second.holders.end()) return;  // not a reference that process holds
  h->second -= count;
  // A holder with 2 references that gives back 2 reaches 0 and leaves the map; other holders'
  // counts are untouched.
  if (h->second <= 0) it->second.holders.erase(h);
  dropIfUnheld(id);
}

void ObjectBus::dropIfUnheld(uint64_t id) {
  auto it = exports_.find(id);
  if (it == exports_.end() || !it->second.holders.empty()) return;
  IUnknown* obj = it->second.identity;
  // The entries in all three tables go before Release, because the object's destructor may call
  // back into the bus and must not find itself there.
  exportIds_.erase(obj);
  exports_.erase(it);
  singleUse_.erase(id);
  obj->Release();
}

void ObjectBus::dropDeadHolders() {
  // dropIfUnheld erases from exports_, so the ids are gathered first. Only exports that lost a
  // holder are looked at again.
  std::vector<uint64_t> touched;
  for (auto& [id, e] : exports_) {
    size_t before = e.holders.size();
    std::erase_if(e.holders, [](const auto& kv) { return kv.first != selfPid() && !vlm::processAlive(kv.first); });
    if (e.holders.size() != before) touched.push_back(id);
  }
  for (uint64_t id : touched) dropIfUnheld(id);
}

void ObjectBus::setSingleUse(uint64_t id, const std::string& tableKey) { singleUse_[id] = tableKey; }

// Reading the key also clears the mark, so a second call for the same id gets an empty string.
std::string ObjectBus::takeSingleUse(uint64_t id) {
  auto it = singleUse_.find(id);
  if (it == singleUse_.end()) return {};
  std::string key = it->second;
  singleUse_.erase(it);
  return key;
}

}  // namespace vlm::ole
