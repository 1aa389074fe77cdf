/*
 * Keeps one toolbox object for the process and guards its use with a registry token shared between
 * processes. A Call takes the token, then fetches the object, and gives the token back at its end;
 * call and the property readers do the dispatch work.
 */
#include "xebase/mail/KvQP16ToolBox.h"

#include <algorithm>
#include <vector>

#include "kernel/winbase.h"
#include "ole/variants.h"
#include "quillpost/qp16toolbox.h"
#include "support/xecommon.h"
#include "support/xetoken.h"

namespace {

// 300 * 1000 ms is five minutes.
constexpr DWORD kTokenWaitMs = 300 * 1000;

// Returns a reference so that getQP16ToolBox and release change the same pointer.
IDispatch*& toolBox() {
  static IDispatch* object = nullptr;
  return object;
}

}  // namespace

// The cached reference is lent, not added to, so callers must not release it. A failure isn't
// remembered: the next call tries again.
IDispatch* KvQP16ToolBox::getQP16ToolBox() {
  IDispatch*& object = toolBox();
  if (object) return object;
  CLSID clsid;
  std::u16string progId = vlm::ole::oleFromUtf8(QP16TOOLBOX_PROGID);
  if (FAILED(CLSIDFromProgID(progId.c_str(), &clsid))) return nullptr;
  void* created = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, &created))) return nullptr;
  object = static_cast<IDispatch*>(created);
  return object;
}

void KvQP16ToolBox::release() {
  IDispatch*& object = toolBox();
  if (object) object->Release();
  object = nullptr;
}

bool KvQP16ToolBox::grabQP16ToolBox() {
  DWORD start = GetTickCount();
  while (GetTickCount() - start <= kTokenWaitMs) {
    XeTokenTake take = XeRegistryToken::tryTake();
    if (take == XeTokenTake::Taken || take == XeTokenTake::TakenFromDead) {
      writeDebugLog(DBG_FAILURE, "MAILSYST:GRABQP16TOOLBOX OK!\r\n");
      return true;
    }
    // Held by another process, or by this one in a call that a window
    // message interrupted: that call finishes first.
    waitStep();
  }
  writeDebugLog(DBG_FAILURE, "MAILSYST:GRABQP16TOOLBOX FAILED!\r\n");
  return false;
}

void KvQP16ToolBox::releaseQP16ToolBox() {
  XeRegistryToken::release();
  writeDebugLog(DBG_FAILURE, "MAILSYST:RELEASEQP16TOOLBOX\r\n");
}

HRESULT KvQP16ToolBox::call(IDispatch* object, DISPID id, std::initializer_list<VARIANT> args, VARIANT* result,
                            WORD flags) {
  if (!object) return E_POINTER;
  std::vector<VARIANT> reversed(args.begin(), args.end());
  // Invoke expects the last argument first: {id, flag} goes as {flag, id}.
  std::reverse(reversed.begin(), reversed.end());
  DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
  // Lets callers clear the result even after a failed Invoke.
  if (result) VariantInit(result);
  HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
  for (VARIANT& v : reversed)
    if (!(v.vt & VT_BYREF)) VariantClear(&v);
  return hr;
}

// The change to VT_BSTR lets a number or a date be read as text too.
std::string KvQP16ToolBox::textProperty(IDispatch* object, DISPID id) {
  VARIANT value, text;
  VariantInit(&text);
  if (FAILED(call(object, id, {}, &value, DISPATCH_PROPERTYGET))) return "";
  std::string s;
  if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR))) s = vlm::ole::utf8FromBstr(text.bstrVal);
  VariantClear(&value);
  VariantClear(&text);
  return s;
}

std::vector<std::string> KvQP16ToolBox::textsProperty(IDispatch* object, DISPID id) {
  VARIANT value;
  std::vector<std::string> texts;
  if (FAILED(call(object, id, {}, &value, DISPATCH_PROPERTYGET))) return texts;
  vlm::ole::stringsFromVariant(value, texts);
  VariantClear(&value);
  return texts;
}

KvQP16ToolBox::Call::Call() {
  m_token = grabQP16ToolBox();
  if (m_token) m_object = getQP16ToolBox();
}

// Without this test, a Call that timed out would give back a token it never took.
KvQP16ToolBox::Call::~Call() {
  if (m_token) releaseQP16ToolBox();
}
