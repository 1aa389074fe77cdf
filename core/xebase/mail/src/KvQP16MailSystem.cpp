/*
 * Carries out the mail operations through the QuillPost toolbox, an automation object that
 * processes share in turn by a token. An operation that needs it makes a TB::Call, which holds the
 * token until it goes out of scope, checks token and object, calls by dispatch id and turns the
 * VARIANT answer into a code or a truth value. The user's name and address and the running state
 * are also kept in the registry, which whoami and isMailRunning read before they turn to the
 * toolbox. A few operations have nothing to do here and just report success.
 */
#include "xebase/mail/KvQP16MailSystem.h"

#include <cstring>
#include <string>
#include <vector>

#include "cmdqueue/cmdqueue.h"
#include "kernel/winbase.h"
#include "mailbind/xemapi.h"
#include "ole/variants.h"
#include "quillpost/qp16toolbox.h"
#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/mail/KvQP16ToolBox.h"

using TB = KvQP16ToolBox;

namespace {

// The two commands processCustomMessages knows; another one gets XEMAPI_E_INVALIDCMD.
constexpr WORD kCommandKind = 1;
constexpr WORD kCommandDeliver = 7;
// 60 * 1000 ms is one minute, the longest isMailRunning waits for the startup window.
constexpr DWORD kStartupWaitMs = 60 * 1000;
// A window class, not a title: it is the first argument of FindWindowA.
constexpr const char* kStartupWindow = "KVVLM_STARTUP_APP";

// A user the toolbox named: a QuillPost address; a group when the name or
// the address is missing; the address stands in for a missing name.
KvEMailUserInfo* toolBoxUser(const std::string& name, const std::string& address) {
  // The flags look at the texts as given, before the address replaces a missing name. Name "Ann"
  // without an address keeps its name but counts as a group.
  WORD flags = KV_MAIL_QUILLPOST | ((name.empty() || address.empty()) ? KV_MAIL_GROUP : 0);
  auto* user = new KvEMailUserInfo(name.empty() ? address.c_str() : name.c_str(), address.c_str(), flags);
  return user;
}

// Copies the text and leaves the BSTR to the caller, who must still free it. A null BSTR is a
// valid empty string.
std::string bstrText(BSTR b) { return b ? vlm::ole::utf8FromBstr(b) : ""; }

// Success needs both a good HRESULT and a VT_I4 answer; anything else becomes KV_MAIL_E_NOTOOLBOX.
// The answer is cleared here, so it must have been initialised. TB::call does that only for a
// non-null object, which is why callers test call.object() first.
LONG codeOf(HRESULT hr, VARIANT& answer) {
  LONG code = SUCCEEDED(hr) && answer.vt == VT_I4 ? answer.lVal : LONG(KV_MAIL_E_NOTOOLBOX);
  VariantClear(&answer);
  return code;
}

// A failed call, an answer of another type and a plain "no" all come out as false. The answer is
// cleared as in codeOf.
bool truthOf(HRESULT hr, VARIANT& answer) {
  bool truth = SUCCEEDED(hr) && answer.vt == VT_BOOL && answer.boolVal != VARIANT_FALSE;
  VariantClear(&answer);
  return truth;
}

// A code operation of one message id (and a flag): token, call, release.
ULONG messageCall(DISPID id, const char* messageId, const int* flag) {
  TB::Call call;
  if (!call.token()) return KV_MAIL_E_TOOLBOXTOKEN;
  if (!call.object()) return KV_MAIL_E_NOTOOLBOX;
  VARIANT answer;
  // A null flag means the toolbox method takes the id alone; it is not the same as a flag of 0,
  // which is sent as false.
  HRESULT hr = flag ? TB::call(call.object(), id, {TB::text(messageId), TB::truth(*flag != 0)}, &answer)
                    : TB::call(call.object(), id, {TB::text(messageId)}, &answer);
  return ULONG(codeOf(hr, answer));
}

// A message of the toolbox, read under the token: its code, and the object
// (released with it).
struct ToolBoxMessage {
  // Stands until the toolbox has answered, so it is also the result when there is no object.
  ULONG code = KV_MAIL_E_NOTOOLBOX;
  VARIANT object;
  explicit ToolBoxMessage(const char* messageId) {
    // Must come before the early returns, because the destructor clears the object on those paths
    // too.
    VariantInit(&object);
    // Lives as long as the constructor runs, so the token is given back before the caller reads
    // the message's properties.
    TB::Call call;
    if (!call.token()) {
      code = KV_MAIL_E_TOOLBOXTOKEN;
      return;
    }
    if (!call.object()) return;
    VARIANT answer;
    HRESULT hr = TB::call(call.object(), QP16_GETMESSAGE, {TB::text(messageId), TB::number(0), TB::ref(&object)}, &answer);
    code = ULONG(codeOf(hr, answer));
  }
  // Drops the reference to the message. A copy of this struct would drop the same reference twice,
  // so it must not be copied.
  ~ToolBoxMessage() { VariantClear(&object); }
  // Null when the toolbox gave no object, even with code 0; callers test both.
  IDispatch* get() const { return object.vt == VT_DISPATCH ? object.pdispVal : nullptr; }
};

// The first attachment's path and the received time of a toolbox message.
ULONG firstAttachment(IDispatch* message, char* path, WORD size, time_t* received) {
  // Without attachments neither path nor *received is written. A path that is too long still
  // leaves the received time set, since that is done first.
  std::vector<std::string> paths = TB::textsProperty(message, QP16_MSG_ATTACHMENTS);
  if (paths.empty()) return KV_MAIL_E_NOATTACHMENT;
  if (received) {
    std::string time = TB::textProperty(message, QP16_MSG_RECEIVED);
    *received = xemapiStrToTimet(time.data());
  }
  // The size counts the closing zero: with size 10 a path of 9 characters fits and one of 10 is
  // refused.
  if (paths[0].size() >= size) return KV_MAIL_E_PATHTOOLONG;
  std::memcpy(path, paths[0].c_str(), paths[0].size() + 1);
  return 0;
}

}  // namespace

// The users preset the dialog and are replaced only when the toolbox answers 0. After a cancel,
// shown by *cancelled and a return of 0, or after an error, the array is as it was.
ULONG KvQP16MailSystem::addresses(CObArray& users, const char* caption, HWND window, BOOL* cancelled) {
  if (cancelled) *cancelled = FALSE;
  std::vector<std::string> names, addresses;
  for (int i = 0; i < users.GetSize(); ++i) {
    auto* user = static_cast<KvEMailUserInfo*>(users[i]);
    names.push_back(static_cast<const char*>(user->getName()));
    addresses.push_back(static_cast<const char*>(user->getEmailAddress()));
  }
  TB::Call call;
  if (!call.token()) return KV_MAIL_E_TOOLBOXTOKEN;
  if (!call.object()) return KV_MAIL_E_NOTOOLBOX;
  VARIANT empty, outNames, outAddresses, answer;
  VariantInit(&empty);
  VariantInit(&outNames);
  VariantInit(&outAddresses);
  // The list arguments are handed over to TB::call, which clears them. The two out variants go by
  // reference, so they stay ours and are cleared below. Without presets an empty variant is sent
  // in place of an empty array.
  HRESULT hr = TB::call(call.object(), QP16_ADDRESSES,
                        {TB::number(LONG(reinterpret_cast<ULONG_PTR>(window))), TB::text(caption),
                         names.empty() ? empty : vlm::ole::stringArrayVariant(names),
                         names.empty() ? empty : vlm::ole::stringArrayVariant(addresses), TB::ref(&outNames),
                         TB::ref(&outAddresses)},
                        &answer);
  LONG code = codeOf(hr, answer);
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:addresses 0x%lx\r\n", static_cast<unsigned long>(code));
  // The texts are copied out before the variants that hold them are cleared; this happens on every
  // code so that nothing leaks on the early returns below.
  std::vector<std::string> chosenNames, chosenAddresses;
  vlm::ole::stringsFromVariant(outNames, chosenNames);
  vlm::ole::stringsFromVariant(outAddresses, chosenAddresses);
  VariantClear(&outNames);
  VariantClear(&outAddresses);
  // Code 1 is the toolbox's answer for a cancelled dialog, not an error.
  if (code == 1) {
    if (cancelled) *cancelled = TRUE;
    return 0;
  }
  if (code != 0) return ULONG(code);
  for (int i = 0; i < users.GetSize(); ++i) delete users[i];
  users.RemoveAll();
  if (chosenNames.empty()) writeDebugLog(DBG_TRACE, "KvQP16MailSystem:addresses NOTHING SELECTED\r\n");
  // The names set the count. A name without a matching address gets "", which toolBoxUser marks as
  // a group.
  for (size_t i = 0; i < chosenNames.size(); ++i)
    users.Add(toolBoxUser(chosenNames[i], i < chosenAddresses.size() ? chosenAddresses[i] : ""));
  return 0;
}

// Null stands for no token, no object or a code other than 0. Otherwise the caller owns the new
// user.
KvEMailUserInfo* KvQP16MailSystem::resolveName(const char* name, int flag) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:resolveName(E) %s\r\n", name ? name : "");
  TB::Call call;
  if (!call.token() || !call.object()) return nullptr;
  // Start as null so that freeing them is harmless if the toolbox fills neither.
  BSTR outName = nullptr, outAddress = nullptr;
  VARIANT second, answer;
  VariantInit(&second);  // the second text is not given
  HRESULT hr = TB::call(call.object(), QP16_RESOLVENAME,
                        {TB::text(name), second, TB::ref(&outName), TB::ref(&outAddress), TB::truth(flag != 0)},
                        &answer);
  LONG code = codeOf(hr, answer);
  // Copied and freed before the code is tested, so a failed resolution gives back its strings too.
  std::string n = bstrText(outName), a = bstrText(outAddress);
  SysFreeString(outName);
  SysFreeString(outAddress);
  if (code != 0) return nullptr;
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:resolveName(X), OutName=%s, OutAddr=%s\r\n", n.c_str(), a.c_str());
  return toolBoxUser(n, a);
}

// Takes the user from the registry if a name is stored there, and otherwise asks the toolbox and
// stores the answer. The user is blanked first and stays blank on failure.
ULONG KvQP16MailSystem::whoami(KvEMailUserInfo& user) {
  user.setName("");
  user.setEmailAddress("");
  user.setMailFlags(0);
  char name[XEMAPI_NAME_SIZE] = "", address[XEMAPI_NAME_SIZE] = "";
  getRegistryString(XE_KEY_USERNAME, name, sizeof name, "");
  getRegistryString(XE_KEY_USERADDRESS, address, sizeof address, "");
  std::string n = name, a = address;
  // Only the name decides: a stored address without a name still leads to the toolbox.
  if (n.empty()) {
    writeDebugLog(DBG_TRACE, "KvQP16MailSystem:whoami goto TOOLKIT\r\n");
    TB::Call call;
    if (!call.token()) return KV_MAIL_E_TOOLBOXTOKEN;
    if (!call.object()) return KV_MAIL_E_NOTOOLBOX;
    BSTR outName = nullptr, outAddress = nullptr;
    VARIANT answer;
    LONG code = codeOf(TB::call(call.object(), QP16_WHOAMI, {TB::ref(&outName), TB::ref(&outAddress)}, &answer), answer);
    n = bstrText(outName);
    a = bstrText(outAddress);
    SysFreeString(outName);
    SysFreeString(outAddress);
    // A failed answer leaves before the registry is written, so it can't be taken for the user
    // later.
    if (code != 0) return ULONG(code);
    // The name is stored as the toolbox gave it, before the address stands in for it. If it is
    // empty, the next call asks the toolbox again.
    setRegistryString(XE_KEY_USERNAME, n.c_str());
    setRegistryString(XE_KEY_USERADDRESS, a.c_str());
  }
  user.setName(n.empty() ? a.c_str() : n.c_str());
  user.setEmailAddress(a.c_str());
  user.setMailFlags(KV_MAIL_QUILLPOST);
  return 0;
}

// Returns 0 only when the toolbox gave exactly one verdict for each name; on other returns results
// is left unwritten.
ULONG KvQP16MailSystem::validateNames(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results) {
  if (count == 0) return 0;
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:validateNames(E)\r\n");
  std::vector<std::string> nameList, addressList;
  for (ULONG i = 0; i < count; ++i) {
    // A null entry becomes "" instead of being skipped, so that position i means the same name in
    // both lists and in the verdicts.
    nameList.push_back(names && names[i] ? names[i] : "");
    addressList.push_back(addresses && addresses[i] ? addresses[i] : "");
  }
  TB::Call call;
  if (!call.token()) return KV_MAIL_E_TOOLBOXTOKEN;
  if (!call.object()) return KV_MAIL_E_NOTOOLBOX;
  VARIANT verdicts, answer;
  VariantInit(&verdicts);
  LONG code = codeOf(TB::call(call.object(), QP16_VALIDATENAMES,
                              {vlm::ole::stringArrayVariant(nameList), vlm::ole::stringArrayVariant(addressList),
                               TB::ref(&verdicts)},
                              &answer),
                     answer);
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:validateNames 0x%lx\r\n", static_cast<unsigned long>(code));
  ULONG result = ULONG(code);
  if (code == 0) {
    // Assumed until the array proves to have the right length.
    result = KV_MAIL_E_VALIDATECOUNT;
    // These bounds give a length of 0, which can't equal count here, so an answer that isn't a
    // one-dimensional array ends as KV_MAIL_E_VALIDATECOUNT.
    LONG low = 0, high = -1;
    if ((verdicts.vt & VT_ARRAY) && verdicts.parray && SafeArrayGetDim(verdicts.parray) == 1) {
      SafeArrayGetLBound(verdicts.parray, 1, &low);
      SafeArrayGetUBound(verdicts.parray, 1, &high);
    }
    // Both bounds are inclusive: low 1 and high 3 make 3 verdicts.
    if (high - low + 1 == LONG(count)) {
      for (LONG i = 0; i < LONG(count); ++i) {
        // The array may start at any lower bound, while results starts at 0: with low 1,
        // results[0] comes from index 1.
        LONG index = low + i, verdict = 0;
        SafeArrayGetElement(verdicts.parray, &index, &verdict);
        results[i] = ULONG(verdict);
      }
      result = 0;
      writeDebugLog(DBG_TRACE, "KvQP16MailSystem:validateNames(X)\r\n");
    }
  }
  VariantClear(&verdicts);
  return result;
}

ULONG KvQP16MailSystem::deleteMessage(const char* messageId) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:deleteMessage %s\r\n", messageId ? messageId : "");
  return messageCall(QP16_DELETEMESSAGE, messageId, nullptr);
}

ULONG KvQP16MailSystem::markRead(const char* messageId, int flag) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:markRead %s\r\n", messageId ? messageId : "");
  return messageCall(QP16_MARKREAD, messageId, &flag);
}

ULONG KvQP16MailSystem::markHidden(const char* messageId, int flag) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:markHidden %s\r\n", messageId ? messageId : "");
  return messageCall(QP16_MARKHIDDEN, messageId, &flag);
}

// The flag isn't used: the toolbox call takes the id alone. Returns 0 if it marked the message and
// 1 if it did not or the call failed.
ULONG KvQP16MailSystem::markCompleted(const char* messageId, int) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:markCompleted %s\r\n", messageId ? messageId : "");
  TB::Call call;
  if (!call.token()) return KV_MAIL_E_TOOLBOXTOKEN;
  if (!call.object()) return KV_MAIL_E_NOTOOLBOX;
  VARIANT answer;
  // The toolbox answers whether it marked it.
  return truthOf(TB::call(call.object(), QP16_MARKCOMPLETED, {TB::text(messageId)}, &answer), answer) ? 0 : 1;
}

ULONG KvQP16MailSystem::getEmailAttachment(const char* messageId, char* path, WORD size, time_t* received) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:getEmailAttachment(E) %s\r\n", messageId ? messageId : "");
  // Emptied before anything can fail, so the caller finds a valid string on each return.
  if (path && size) path[0] = '\0';
  ToolBoxMessage message(messageId);
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:getEmailAttachment 0x%lx\r\n", static_cast<unsigned long>(message.code));
  // Code 0 without an object returns 0 with the empty path.
  if (message.code != 0 || !message.get()) return message.code;
  ULONG code = firstAttachment(message.get(), path, size, received);
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:getEmailAttachment(X)\r\n");
  // A message without attachments leaves the path empty.
  return code == KV_MAIL_E_NOATTACHMENT ? 0 : code;
}

// Sets no deadline, yet returns 0, so a caller sees no error.
ULONG KvQP16MailSystem::markDeadline(const char* messageId, int, int, int, int, int, int) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:markDeadline NOOP %s\r\n", messageId ? messageId : "");
  return 0;
}

ULONG KvQP16MailSystem::deliverByPollingInbox(HWND, WORD) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:deliverByPollingInbox NOOP\r\n");
  return 0;
}

// Tells the kind of a message and, for the deliver command, fetches its first attachment, received
// time and class. A missing attachment comes back as KV_MAIL_E_NOATTACHMENT, where
// getEmailAttachment returns 0.
ULONG KvQP16MailSystem::processCustomMessages(const char* messageId, WORD command, WORD* kind, char* path, WORD size,
                                              time_t* received, char* classBuffer) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:processCustomMessages(E) %s\r\n", messageId ? messageId : "");
  if (path && size) path[0] = '\0';
  if (kind) *kind = 0;
  ULONG code;
  if (command == kCommandKind) {
    if (kind) *kind = XEMAPI_KIND_COMMAND1;
    code = 0;
  } else if (command == kCommandDeliver) {
    if (kind) *kind = XEMAPI_KIND_DELIVER;
    ToolBoxMessage message(messageId);
    code = message.code;
    if (code == 0 && message.get()) {
      code = firstAttachment(message.get(), path, size, received);
      // Read whatever firstAttachment returned, so the class and kind are filled in even when the
      // path is not.
      std::string cls = TB::textProperty(message.get(), QP16_MSG_CLASS);
      if (classBuffer) {
        std::string body = TB::textProperty(message.get(), QP16_MSG_BODY);
        // A body holding ".32QP." puts "32QP." before the class: "Form" is given out as
        // "32QP.Form".
        std::string shown = (body.find(".32QP.") != std::string::npos ? "32QP." : "") + cls;
        std::strncpy(classBuffer, shown.c_str(), XEMAPI_CLASS_SIZE - 1);
        // strncpy writes no closing zero when the text fills the space.
        classBuffer[XEMAPI_CLASS_SIZE - 1] = '\0';
      }
      // Tests the class without the added prefix, and adds to the deliver kind set above.
      if (workflowClassIsGraph(cls) && kind) *kind = WORD(*kind + XEMAPI_KIND_GRAPH);
    }
  } else {
    code = XEMAPI_E_INVALIDCMD;
  }
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:processCustomMessages(X) %s (0x%lx)\r\n", messageId ? messageId : "",
                static_cast<unsigned long>(code));
  return code;
}

BOOL KvQP16MailSystem::isSameUser() { return TRUE; }

// A stored 2 answers at once, without the toolbox and whatever start says. Otherwise the toolbox
// is asked, and its "no" is stored as 0. With start, a "yes" counts only once the startup window
// exists.
BOOL KvQP16MailSystem::isMailRunning(BOOL start) {
  LONG active = 0;
  getRegistryNumber(XE_KEY_MAILACTIVE, &active, 0);
  if (active == 2) return TRUE;
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:isMailRunning goto TOOLKIT\r\n");
  TB::Call call;
  if (!call.token() || !call.object()) return FALSE;
  VARIANT answer;
  if (!truthOf(TB::call(call.object(), QP16_ISMAILRUNNING, {TB::truth(start != 0)}, &answer), answer)) {
    setRegistryString(XE_KEY_MAILACTIVE, "0");
    return FALSE;
  }
  if (start) {
    DWORD first = GetTickCount();
    while (!FindWindowA(kStartupWindow, nullptr)) {
      // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
      // 32 ms. On a timeout the registry value is left alone, so 2 is stored only after the window
      // was seen.
      if (GetTickCount() - first > kStartupWaitMs) {
        writeDebugLog(DBG_TRACE, "KvQP16MailSystem:isMailRunning TOOLONG!\r\n");
        return FALSE;
      }
      waitStep();
    }
  }
  setRegistryString(XE_KEY_MAILACTIVE, "2");
  return TRUE;
}

// FALSE means either that the toolbox refused or that it could not be reached.
BOOL KvQP16MailSystem::acceptTask(const char* messageId) {
  writeDebugLog(DBG_TRACE, "KvQP16MailSystem:acceptTask %s\r\n", messageId ? messageId : "");
  TB::Call call;
  if (!call.token() || !call.object()) return FALSE;
  VARIANT answer;
  return truthOf(TB::call(call.object(), QP16_ACCEPTTASK, {TB::text(messageId)}, &answer), answer) ? TRUE : FALSE;
}
