// The arguments of an automation call, as an object of this process reads
// and answers them: first argument first, texts and numbers converted, out
// arguments by reference.
#pragma once

#include <string>
#include <vector>

#include "ole/oleauto.h"
#include "ole/variants.h"

namespace vlm::ole {

class DispatchArgs {
 public:
  explicit DispatchArgs(DISPPARAMS* params) : p_(params) {}

  // DISP_E_BADPARAMCOUNT unless there are exactly n; S_OK otherwise.
  HRESULT expect(UINT n) const;
  std::string text(UINT i);
  LONG number(UINT i);
  bool truth(UINT i);
  std::vector<std::string> texts(UINT i);
  // An object argument (by value or by reference); null when none.
  IDispatch* dispatch(UINT i);
  // Out arguments: a string, a number (short or long) or a VARIANT by
  // reference.
  void setText(UINT i, const std::string& text);
  void setNumber(UINT i, LONG value);
  // Takes the value over.
  void setVariant(UINT i, VARIANT value);
  // The first argument that could not be read or written, or S_OK.
  HRESULT result() const { return error_; }

 private:
  VARIANT* at(UINT i);
  void fail() {
    if (error_ == S_OK) error_ = DISP_E_TYPEMISMATCH;
  }
  DISPPARAMS* p_;
  HRESULT error_ = S_OK;
};

// The answers of an object's members.
inline VARIANT longResult(LONG value) { return longVariant(value); }
inline VARIANT boolResult(bool value) { return boolVariant(value); }
inline VARIANT textResult(const std::string& text) { return textVariant(text); }

}  // namespace vlm::ole
