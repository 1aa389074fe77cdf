/*
 * Maps each workflow key to the object registered under it and answers automation calls on that
 * map. A call arrives by id in call, which unpacks the arguments, runs the matching method and
 * wraps its answer in a VARIANT. RegisterWorkflow and Query look the key up through live, which
 * removes an entry whose holder is disconnected before they answer. Publication is separate state:
 * CloseActive withdraws the broker but leaves the entries, while deleteAll empties the map and
 * leaves the publication alone.
 */
#include "KvFlowBroker.h"

#include "support/xecommon.h"
#include "user/winuser.h"

const CLSID CLSID_KvFlowBroker = {0x371BE340, 0x66FC, 0x11CF, {0xB8, 0x30, 0x00, 0xA0, 0x24, 0x32, 0x9D, 0xF9}};
const IID IID_IKvFlowBroker = {0x0185548F, 0x5D6C, 0x11CF, {0xB8, 0x30, 0x00, 0xA0, 0x24, 0x32, 0x9D, 0xF9}};

namespace {

enum : DISPID { kDeRegisterWorkflow = 1, kRegisterWorkflow = 2, kQuery = 3, kClose = 4 };

const vlm::ole::DispatchObject::Names kNames = {
    {kDeRegisterWorkflow, "DeRegisterWorkflow"},
    {kRegisterWorkflow, "RegisterWorkflow"},
    {kQuery, "Query"},
    {kClose, "Close"},
};

// Takes over the reference it is given, without an AddRef. A null object still yields VT_DISPATCH,
// so a caller must test the pointer, not the variant's type.
VARIANT objectResult(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;  // the caller's reference
  return v;
}

}  // namespace

KvFlowBroker::KvFlowBroker() : DispatchObject(kNames, &IID_IKvFlowBroker) {
  writeDebugLog(DBG_ERROR, "kvflowbroker:KvFlowBroker(E).\r\n");
  writeDebugLog(DBG_ERROR, "kvflowbroker:KvFlowBroker(X).\r\n");
}

KvFlowBroker::~KvFlowBroker() {
  deleteAll();
  if (m_quitWithLastRelease) PostQuitMessage(0);
}

void KvFlowBroker::deleteAll() {
  // ExitInstance calls this before its Release, and the destructor calls it again; the flag makes
  // the second call do nothing.
  if (m_deleted) return;
  m_deleted = true;
  writeDebugLog(DBG_ERROR, "kvflowbroker:~KvFlowBroker(E)\r\n");
  while (!m_registeredWorkflows.empty()) {
    auto it = m_registeredWorkflows.begin();
    // Logged before the erase, because the key's text belongs to the entry.
    writeDebugLog(DBG_ERROR, "kvflowbroker:~KvFlowBroker, deleting %s\r\n", it->first.c_str());
    m_registeredWorkflows.erase(it);  // releases the entry's object
  }
  writeDebugLog(DBG_ERROR, "kvflowbroker:~KvFlowBroker(X)\r\n");
}

bool KvFlowBroker::RegisterActive() {
  writeDebugLog(DBG_ERROR, "kvflowbroker::RegisterActive.\r\n");
  // A strong registration makes the running object table hold a reference, so the broker is not
  // destroyed until CloseActive revokes it.
  return SUCCEEDED(RegisterActiveObject(this, CLSID_KvFlowBroker, ACTIVEOBJECT_STRONG, &m_activeCookie));
}

void KvFlowBroker::CloseActive() {
  writeDebugLog(DBG_ERROR, "kvflowbroker:CloseActive(E)\r\n");
  if (m_activeCookie) {
    RevokeActiveObject(m_activeCookie, nullptr);
    // Zero means not published, so Close followed by ExitInstance revokes only once.
    m_activeCookie = 0;
  }
  writeDebugLog(DBG_ERROR, "kvflowbroker:CloseActive(X)\r\n");
}

// The pointer returned still belongs to the map and is valid only until that entry is erased.
KvWflInfo* KvFlowBroker::live(const std::string& key) {
  auto it = m_registeredWorkflows.find(key);
  if (it == m_registeredWorkflows.end()) return nullptr;
  if (CoIsHandlerConnected(it->second->m_object)) return it->second.get();
  // Its program ended without deregistering: the workflow is open nowhere.
  writeDebugLog(DBG_ERROR, "kvflowbroker::holder of %s gone, dropped.\r\n", key.c_str());
  m_registeredWorkflows.erase(it);
  return nullptr;
}

// Uses find, not live: the entry goes whether or not its holder answers, and an unknown key also
// returns 0.
LONG KvFlowBroker::DeRegisterWorkflow(const std::string& key) {
  auto it = m_registeredWorkflows.find(key);
  if (it != m_registeredWorkflows.end()) {
    writeDebugLog(DBG_ERROR, "kvflowbroker::Deregister %s.\r\n", key.c_str());
    m_registeredWorkflows.erase(it);
  }
  return 0;
}

// The first registration wins: with W1 held as type 1, registering W1 as type 5 returns the first
// object, and Query still reports 1.
IDispatch* KvFlowBroker::RegisterWorkflow(const std::string& key, SHORT type, IDispatch* object) {
  // One step: calls from other programs come one at a time, and nothing
  // here waits for another program, so of two that register a key one
  // holds it and the other gets the holder's object.
  if (KvWflInfo* found = live(key)) {
    writeDebugLog(DBG_ERROR, "kvflowbroker::registerWfl %s found.\r\n", key.c_str());
    // This reference goes to the caller through the result; the entry keeps its own.
    found->m_object->AddRef();
    return found->m_object;
  }
  writeDebugLog(DBG_ERROR, "kvflowbroker::registerWfl %s.\r\n", key.c_str());
  // The entry's constructor calls AddRef on the object unchecked, so it must not be null here.
  m_registeredWorkflows[key] = std::make_unique<KvWflInfo>(type, key, object);
  return nullptr;
}

IDispatch* KvFlowBroker::Query(const std::string& key, SHORT* type) {
  KvWflInfo* found = live(key);
  if (!found) {
    writeDebugLog(DBG_ERROR, "kvflowbroker::Query NOT found %s.\r\n", key.c_str());
    return nullptr;
  }
  writeDebugLog(DBG_ERROR, "kvflowbroker::Query found %s.\r\n", key.c_str());
  *type = found->m_type;
  found->m_object->AddRef();
  return found->m_object;
}

LONG KvFlowBroker::Close() {
  CloseActive();
  return 0;
}

HRESULT KvFlowBroker::call(DISPID id, WORD, vlm::ole::DispatchArgs& args, VARIANT& result) {
  switch (id) {
    case kDeRegisterWorkflow:
      if (HRESULT hr = args.expect(1); FAILED(hr)) return hr;
      result = vlm::ole::longResult(DeRegisterWorkflow(args.text(0)));
      return S_OK;
    case kRegisterWorkflow: {
      if (HRESULT hr = args.expect(3); FAILED(hr)) return hr;
      std::string key = args.text(0);
      SHORT type = static_cast<SHORT>(args.number(1));
      IDispatch* object = args.dispatch(2);
      // Checked once after the arguments are read, so a failed conversion never reaches the table.
      if (FAILED(args.result())) return args.result();
      // Without an object there is nothing to hand to the next program: a
      // key nobody holds stays free.
      if (!object && !live(key)) return E_INVALIDARG;
      // A null object gets this far only when live has just found a holder, whose object is then
      // the answer.
      result = objectResult(RegisterWorkflow(key, type, object));
      return S_OK;
    }
    case kQuery: {
      if (HRESULT hr = args.expect(2); FAILED(hr)) return hr;
      std::string key = args.text(0);
      if (FAILED(args.result())) return args.result();
      SHORT type = 0;
      IDispatch* object = Query(key, &type);
      // The caller's variable is written only when the key is found.
      if (object) args.setNumber(1, type);
      // A key not found is still S_OK, with a null object as the result.
      result = objectResult(object);
      return S_OK;
    }
    case kClose:
      result = vlm::ole::longResult(Close());
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
