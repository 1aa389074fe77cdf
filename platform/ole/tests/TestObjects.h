// Automation objects for the tests.
//
// Counter (IDispatch), members by dispatch id:
//   1 Add(n)            adds n, answers the total
//   2 Total             property: the total
//   3 Name              property get and put (BSTR)
//   4 Echo(v)           answers v
//   5 Append(BSTR* s, long* n)  appends " done" to s, adds 1 to n
//   6 Fail()            fails with an exception record
//   7 Hold(obj)         keeps an object
//   8 Held              property: the kept object
//   9 Join(array)       joins a SAFEARRAY of BSTR with ",", answers a
//                       SAFEARRAY of VARIANT holding the count and the text
//   10 Quit()           posts the quit message to this thread
//   11 Pid              property: the process id
//   12 CallHeld(n)      calls Add(n) on the kept object and answers its result
#pragma once

#include <atomic>
#include <string>

#include "ole/oleauto.h"

namespace vlm::oletest {

// {6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6D}
extern const CLSID CLSID_Counter;
// {6B1C7E22-4A0D-4F6B-9E55-2C1D3A4B5C6D}
extern const CLSID CLSID_InprocCounter;

// Objects alive in this process; with quitWithLastObject set (a local
// server), the last one to go posts the quit message.
extern std::atomic<int> liveObjects;
extern bool quitWithLastObject;

class Counter : public IDispatch {
 public:
  Counter();
  ~Counter() override;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

 private:
  std::atomic<ULONG> refs_{1};
  long total_ = 0;
  std::string name_;
  IDispatch* held_ = nullptr;
};

class CounterFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// Calls a member by name with the given arguments (the first argument first).
HRESULT callByName(IDispatch* d, const char* name, WORD flags, std::initializer_list<VARIANT> args,
                   VARIANT* result, EXCEPINFO* excep = nullptr);
VARIANT longArg(long v);
VARIANT textArg(const char* s);  // the caller clears it

}  // namespace vlm::oletest
