// FLOWCORE's access to the partner client's toolbox object "KvQP16.ToolBox":
// the one object of the process (created on first use, tried again while
// it fails, kept until the mail manager logs off), the token that
// serialises every toolbox call across processes (the registry token
// QPWF\MailToken, given up after 300 seconds), and calls by dispatch id.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "ole/oleauto.h"
#include "ole/variants.h"

class KvQP16ToolBox {
 public:
  // The process's toolbox object, or null when it cannot be created.
  static IDispatch* getQP16ToolBox();
  static void release();

  // Takes the token, waiting up to 300 seconds; false when it was not had.
  static bool grabQP16ToolBox();
  static void releaseQP16ToolBox();

  // Calls a member of a toolbox object with its arguments, first to last;
  // the arguments are the call's and cleared after it (by-reference ones
  // stay the caller's). S_OK or the call's failure.
  static HRESULT call(IDispatch* object, DISPID id, std::initializer_list<VARIANT> args, VARIANT* result,
                      WORD flags = DISPATCH_METHOD);
  // A property of a toolbox object as text ("" when it has none).
  static std::string textProperty(IDispatch* object, DISPID id);
  static std::vector<std::string> textsProperty(IDispatch* object, DISPID id);

  // Arguments.
  static VARIANT text(const char* s) { return vlm::ole::textVariant(s ? s : ""); }
  static VARIANT number(LONG n) { return vlm::ole::longVariant(n); }
  static VARIANT truth(bool b) { return vlm::ole::boolVariant(b); }
  static VARIANT ref(VARIANT* target) { return vlm::ole::refVariant(target); }
  static VARIANT ref(BSTR* target) { return vlm::ole::refVariant(target); }

  // A toolbox call made holding the token: token() false means 0xD504,
  // object() null means 0xD500. The token goes back with it.
  class Call {
   public:
    Call();
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    bool token() const { return m_token; }
    IDispatch* object() const { return m_object; }

   private:
    bool m_token = false;
    IDispatch* m_object = nullptr;
  };
};
