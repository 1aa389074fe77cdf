// For the client drivers' tests: a program that serves an object with the
// dispatch ids of the workflow database object, as its running object under
// the class id given, until it is ended.
//
//   taskrun_test_wfdb {CLSID}
//
// openWorkflow (id 1) answers an item object whose members are one class
// level below the workflow item when itemKind is 1 and at the workflow
// item's level when it is 0, as the real objects stand. Every call the
// objects take is logged and read back through member 0x7FFF ("Log"), which
// empties the log. Prints "READY" once registered.
#include <cstdio>
#include <map>
#include <string>

#include "ole/dispatchobject.h"
#include "user/winuser.h"

namespace {

std::string theLog;
constexpr DISPID kLog = 0x7FFF;

enum class Kind { Text, List, Truth, Object, Short, Call, TruthCall };
struct Member {
  const char* name;
  Kind kind;
};
// The workflow item's own members by position, then the automation base's.
const std::map<DISPID, Member> kItemMembers = {
    {1, {"OriginatorName", Kind::Text}},     {2, {"OriginatorEmailAddress", Kind::Text}},
    {3, {"StatusTrackerNames", Kind::List}}, {4, {"StatusTrackerEmailAddresses", Kind::List}},
    {5, {"CanDelegate", Kind::Truth}},       {6, {"IsCompleted", Kind::Truth}},
    {7, {"CheckOverdue", Kind::Call}},       {8, {"CheckReminder", Kind::Call}},
    {9, {"Delete", Kind::TruthCall}},        {10, {"Delegate", Kind::TruthCall}},
    {11, {"Complete", Kind::TruthCall}},     {12, {"Reply", Kind::Call}},
};
const std::map<DISPID, Member> kBaseMembers = {
    {1, {"Application", Kind::Object}}, {2, {"ErrorCode", Kind::Short}},
    {3, {"ErrorText", Kind::Text}},     {4, {"Parent", Kind::Object}},
};

std::string argText(VARIANT* v) {
  VARIANT t;
  VariantInit(&t);
  if (v->vt == VT_DISPATCH) return v->pdispVal ? "object" : "null";
  if (v->vt == (VT_ARRAY | VT_BSTR) || v->vt == (VT_ARRAY | VT_VARIANT)) {
    std::vector<std::string> texts;
    vlm::ole::stringsFromVariant(*v, texts);
    std::string all;
    for (const std::string& s : texts) all += (all.empty() ? "" : ",") + s;
    return "[" + all + "]";
  }
  if (FAILED(VariantChangeType(&t, v, 0, VT_BSTR))) return "?";
  std::string s = vlm::ole::utf8FromBstr(t.bstrVal);
  VariantClear(&t);
  return s;
}

class Item : public vlm::ole::DispatchObject {
 public:
  explicit Item(int level) : DispatchObject(kNames), level_(level) {}

 protected:
  HRESULT call(DISPID id, WORD flags, vlm::ole::DispatchArgs&, VARIANT& result) override {
    const std::map<DISPID, Member>* members = nullptr;
    if (id >> 16 == level_) members = &kItemMembers;
    if (id >> 16 == level_ + 1) members = &kBaseMembers;
    auto m = members ? members->find(id & 0xFFFF) : kItemMembers.end();
    if (!members || m == members->end()) return DISP_E_MEMBERNOTFOUND;
    const Member& member = m->second;
    bool method = member.kind == Kind::Call || member.kind == Kind::TruthCall;
    bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    if (method ? !(flags & DISPATCH_METHOD) : !(put || (flags & DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    if (put) {
      theLog += std::string(member.name) + "=" + lastArg_ + ";";
      return S_OK;
    }
    theLog += std::string(member.name) + ";";
    switch (member.kind) {
      case Kind::Text: result = vlm::ole::textResult(member.name); break;
      case Kind::List: result = vlm::ole::stringArrayVariant({member.name, "2"}); break;
      case Kind::Truth:
      case Kind::TruthCall: result = vlm::ole::boolResult((id & 0xFFFF) % 2 == 1); break;
      case Kind::Short:
        result.vt = VT_I2;
        result.iVal = static_cast<SHORT>(id & 0xFFFF) * 100;
        break;
      case Kind::Object:
        AddRef();
        result.vt = VT_DISPATCH;
        result.pdispVal = this;
        break;
      case Kind::Call: break;
    }
    return S_OK;
  }

 public:
  // The value of a property put, as text, taken before the call is handed on.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excep, UINT* argErr) override {
    lastArg_ = params && params->cArgs ? argText(&params->rgvarg[0]) : "";
    return DispatchObject::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
  }

 private:
  static inline const Names kNames = {};
  int level_;
  std::string lastArg_;
};

class Database : public vlm::ole::DispatchObject {
 public:
  Database() : DispatchObject(kNames) {}

 protected:
  HRESULT call(DISPID id, WORD, vlm::ole::DispatchArgs& args, VARIANT& result) override {
    if (id == kLog) {
      result = vlm::ole::textResult(theLog);
      theLog.clear();
      return S_OK;
    }
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    if (HRESULT hr = args.expect(3); FAILED(hr)) return hr;
    std::string key = args.text(0);
    LONG idKind = args.number(1), itemKind = args.number(2);
    theLog += "openWorkflow " + key + " " + std::to_string(idKind) + " " + std::to_string(itemKind) + ";";
    result.vt = VT_DISPATCH;
    result.pdispVal = new Item(itemKind == 1 ? 1 : 0);
    return args.result();
  }

 private:
  static inline const Names kNames = {{1, "openWorkflow"}, {kLog, "Log"}};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  CoInitialize(nullptr);
  CLSID clsid;
  if (FAILED(CLSIDFromString(vlm::ole::oleFromUtf8(argv[1]).c_str(), &clsid))) return 2;
  auto* database = new Database;
  DWORD cookie = 0;
  if (FAILED(RegisterActiveObject(database, clsid, 0, &cookie))) {
    std::printf("FAILED\n");
    return 1;
  }
  std::printf("READY\n");
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  return 0;
}
