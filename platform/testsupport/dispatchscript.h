// For the test programs that drive an automation server as another program
// would: a member's dispatch id by its name, and one scripted step that
// prints the error the object raised (ERROR <code> <text>, or FAILED <result>
// for a call that never reached it) in place of the step's own line.
#pragma once

#include <cstdio>
#include <string>

#include "afx/afxdisp.h"

namespace vlm::test {

inline DISPID idOf(COleDispatchDriver& d, const char* name) {
  std::u16string wide = vlm::ole::oleFromUtf8(name);
  LPOLESTR names[] = {const_cast<LPOLESTR>(wide.c_str())};
  DISPID id = DISPID_UNKNOWN;
  d.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  return id;
}

template <class Call>
void step(const Call& call) {
  try {
    call();
  } catch (COleDispatchException* e) {
    std::printf("ERROR %d %s\n", static_cast<int>(e->m_wCode), static_cast<const char*>(e->m_strDescription));
    e->Delete();
  } catch (COleException* e) {
    std::printf("FAILED 0x%08x\n", static_cast<unsigned>(e->m_sc));
    e->Delete();
  }
}

}  // namespace vlm::test
