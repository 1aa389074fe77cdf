// Shared pieces of the automation objects' tests: TASKRUN's language library
// as the program's texts, members called by name as a client calls them,
// and a small instance whose current step is Ann's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/afxdisp.h"
#include "kernel/desktop.h"
#include "testsupport/tempdesktop.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

// What a call answered: its result, or the error the object raised.
struct Answer {
  HRESULT hr = S_OK;
  VARIANT value{};
  std::string error;  // the description of a raised error
  ~Answer() { VariantClear(&value); }
  std::string text() const;
  LONG number() const;
  // The object answered, with a reference of its own.
  IDispatch* object() const;
};

// Calls a member by its name (resolved as a client does) with the
// arguments first to last; a property put when `flags` says so.
void call(Answer& out, IDispatch* d, const char* name, WORD flags, std::vector<VARIANT> args = {});
inline VARIANT shortArg(short v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I2;
  x.iVal = v;
  return x;
}
VARIANT textArg(const char* s);
// An object argument with a reference of its own.
inline VARIANT objectArg(IDispatch* d) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_DISPATCH;
  x.pdispVal = d;
  d->AddRef();
  return x;
}
DISPID idOf(IDispatch* d, const char* name);

class AutoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // org -> A (Ann) -> B (Bob), an instance at A for Ann.
  std::unique_ptr<KvRuntimeRoot> instanceAtAnn();

 private:
  vlm::test::TempDesktop m_desktop;
  HINSTANCE m_library = nullptr;
  HINSTANCE m_previous = nullptr;
};
