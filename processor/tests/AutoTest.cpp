/*
 * Helpers for tests that drive objects through IDispatch, and a fixture that supplies the resource
 * library and a workflow instance. call looks up a name, invokes it and leaves the result, status
 * and error text in an Answer, whose readers then convert the value. Arguments built with textArg
 * are handed over to call, which frees them.
 */
#include "AutoTest.h"

#include "kernel/winbase.h"

std::string Answer::text() const {
  if (value.vt != VT_BSTR) return "";
  return vlm::ole::utf8FromBstr(value.bstrVal);
}

// Converts into a separate variant, so the answer itself is unchanged: a text "42" gives 42. A
// value that cannot be converted gives -12345.
LONG Answer::number() const {
  VARIANT n;
  VariantInit(&n);
  if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(&value), 0, VT_I4))) return -12345;
  return n.lVal;
}

// The caller gets its own reference and must release it.
IDispatch* Answer::object() const {
  if (value.vt != VT_DISPATCH || !value.pdispVal) return nullptr;
  value.pdispVal->AddRef();
  return value.pdispVal;
}

VARIANT textArg(const char* s) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = vlm::ole::bstrFromUtf8(s);
  return x;
}

DISPID idOf(IDispatch* d, const char* name) {
  std::u16string wide = vlm::ole::oleFromUtf8(name);
  LPOLESTR names[] = {const_cast<LPOLESTR>(wide.c_str())};
  DISPID id = DISPID_UNKNOWN;
  d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  return id;
}

// Clears the previous result first, so one Answer can serve several calls. The argument variants
// are freed at the end, and the caller must not use or clear them afterwards.
void call(Answer& out, IDispatch* d, const char* name, WORD flags, std::vector<VARIANT> args) {
  VariantClear(&out.value);
  out.error.clear();
  // IDispatch takes arguments last to first: (a, b) is passed as {b, a}.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // A property put must name its new value with DISPID_PROPERTYPUT.
  if (flags & DISPATCH_PROPERTYPUT) params.rgdispidNamedArgs = &put, params.cNamedArgs = 1;
  EXCEPINFO excep{};
  DISPID id = std::string(name) == "" ? DISPID_VALUE : idOf(d, name);
  out.hr = d->Invoke(id, IID_NULL, 0, flags, &params, &out.value, &excep, nullptr);
  if (excep.bstrDescription) out.error = vlm::ole::utf8FromBstr(excep.bstrDescription);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrHelpFile);
  for (VARIANT& v : reversed) VariantClear(&v);
}

void AutoTest::SetUp() {
  m_library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/USTR32.DLL").c_str());
  ASSERT_NE(m_library, nullptr);
  m_previous = AfxGetResourceHandle();
  AfxSetResourceHandle(m_library);
}

void AutoTest::TearDown() {
  // Restored before the library is freed, so the resource handle never refers to an unloaded
  // module.
  AfxSetResourceHandle(m_previous);
  if (m_library) FreeLibrary(m_library);
}

// Builds a route from the originator to A (Ann) and on to B (Bob), then makes an instance whose
// current snapshot key is Ann's. The key is set before createCurRuntimeData, and the fixed time
// keeps runs alike.
std::unique_ptr<KvRuntimeRoot> AutoTest::instanceAtAnn() {
  CString name = "Review", org = "Olga", address = "olga@x";
  std::unique_ptr<KvRuntimeRoot> definition(
      KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
  KvUserStepData* a = definition->newUserStepData("A", KvStepData::ORDINARY_STEP);
  a->getProperties().getUsers().Add(new KvUserProperties("Ann", "ann@x", 0L));
  KvUserStepData* b = definition->newUserStepData("B", KvStepData::ORDINARY_STEP);
  b->getProperties().getUsers().Add(new KvUserProperties("Bob", "bob@x", 0L));
  definition->newKvTwayRouteData("", definition->getOrgStepData(), a);
  definition->newKvTwayRouteData("", a, b);
  std::unique_ptr<KvRuntimeRoot> instance(definition->asRuntimeObject("Olga", "olga@x"));
  instance->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey("ann@x")));
  instance->createCurRuntimeData(nullptr, "", CTime(1700000000));
  return instance;
}
