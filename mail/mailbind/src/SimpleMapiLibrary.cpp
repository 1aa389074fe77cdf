/*
 * Loads the Simple MAPI library that fits the mail type and passes calls on to its entry points. A
 * call goes through ready(), which binds when the entry's field is null, and then either calls the
 * entry or answers XEMAPI_E_NOMAPIDLL. unbind() clears the fields, so the next call starts over.
 * Session puts a log-on and a log-off around a call that needs a handle. No mail token is taken
 * here; that is left to the callers.
 */
#include "SimpleMapiLibrary.h"

#include <cstdio>

#include "MailState.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "user/winuser.h"

namespace xe {
namespace {

constexpr UINT kCannotLoadText = 9303;

template <typename F>
bool take(HMODULE library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(GetProcAddress(library, name));
  return entry != nullptr;
}

}  // namespace

SimpleMapiLibrary& SimpleMapiLibrary::get() {
  static SimpleMapiLibrary* library = new SimpleMapiLibrary;
  return *library;
}

int SimpleMapiLibrary::bind() {
  if (library_) return 0;
  // The mail type counts at binding time: a library already loaded stays in use until unbind(),
  // whatever the type is by then.
  bool thunk = MailState::get().type() == 1;
  const char* name = thunk ? "POSTTHUNK" : "MAPI32";
  std::string file = std::string(name) + ".DLL";
  library_ = myLoadLibrary(file.c_str());
  // library_ stays null on a failure, so the next call tries the load again and can show the
  // message again.
  if (!library_) {
    char text[256] = "";
    if (loadLanguageString(kCannotLoadText, text, sizeof text) != 0) {
      char shown[512];
      // The language text is itself the format: it must hold no conversion beyond one %s, which
      // gets the name without ".DLL".
      std::snprintf(shown, sizeof shown, text, name);
      MessageBoxA(nullptr, shown, "InitMAPI", MB_OK | MB_ICONERROR);
    }
    writeDebugLog(DBG_ERROR, "mapiinit:InitMAPI, NOTOK\r\n");
    return 2;
  }
  // The chain stops at the first name not found, and the fields after it stay null: without
  // MAPISaveMail, the entries up to MAPIReadMail work, while MAPIDeleteMail and the rest of the
  // chain answer XEMAPI_E_NOMAPIDLL. ready() therefore tests the field itself and not the result
  // of bind().
  bool all = take(library_, "MAPILogon", logon_) && take(library_, "MAPILogoff", logoff_) &&
             take(library_, "MAPISendMail", sendMail_) && take(library_, "MAPIReadMail", readMail_) &&
             take(library_, "MAPISaveMail", saveMail_) && take(library_, "MAPIDeleteMail", deleteMail_) &&
             take(library_, "MAPIFreeBuffer", freeBuffer_) && take(library_, "MAPIAddress", address_) &&
             take(library_, "MAPIResolveName", resolveName_);
  // POSTTHUNK is not asked for MAPIFindNext: findNext_ stays null, hasFindNext() is false, and the
  // binding still counts as complete.
  if (!thunk && !take(library_, "MAPIFindNext", findNext_)) all = false;
  writeDebugLog(DBG_ERROR, "mapiinit:InitMAPI, %sOK\r\n", all ? "" : "NOT");
  return all ? 0 : 4;
}

// The pointers lead into the library, so they are cleared before it is freed; a null field is also
// what makes ready() bind again.
void SimpleMapiLibrary::unbind(bool quietly) {
  if (!quietly) writeDebugLog(DBG_ERROR, "mapiinit::DeInitMAPI, unloading.\r\n");
  logon_ = nullptr;
  logoff_ = nullptr;
  sendMail_ = nullptr;
  readMail_ = nullptr;
  saveMail_ = nullptr;
  deleteMail_ = nullptr;
  freeBuffer_ = nullptr;
  address_ = nullptr;
  resolveName_ = nullptr;
  findNext_ = nullptr;
  if (library_) FreeLibrary(library_);
  library_ = nullptr;
}

// ready() takes the field by reference, so a binding made inside the condition fills the very
// pointer that is then called. Without an entry point, the caller's session is left untouched.
ULONG SimpleMapiLibrary::logon(ULONG_PTR ui, LPSTR profile, LPSTR password, FLAGS flags, ULONG reserved,
                               LPLHANDLE session) {
  return ready(logon_) ? logon_(ui, profile, password, flags, reserved, session) : XEMAPI_E_NOMAPIDLL;
}

ULONG SimpleMapiLibrary::logoff(LHANDLE session, ULONG_PTR ui, FLAGS flags, ULONG reserved) {
  return ready(logoff_) ? logoff_(session, ui, flags, reserved) : XEMAPI_E_NOMAPIDLL;
}

ULONG SimpleMapiLibrary::sendMail(LHANDLE session, ULONG_PTR ui, lpMapiMessage message, FLAGS flags,
                                  ULONG reserved) {
  return ready(sendMail_) ? sendMail_(session, ui, message, flags, reserved) : XEMAPI_E_NOMAPIDLL;
}

ULONG SimpleMapiLibrary::readMail(LHANDLE session, ULONG_PTR ui, LPSTR id, FLAGS flags, ULONG reserved,
                                  lpMapiMessage* message) {
  return ready(readMail_) ? readMail_(session, ui, id, flags, reserved, message) : XEMAPI_E_NOMAPIDLL;
}

ULONG SimpleMapiLibrary::saveMail(LHANDLE session, ULONG_PTR ui, lpMapiMessage message, FLAGS flags,
                                  ULONG reserved, LPSTR id) {
  return ready(saveMail_) ? saveMail_(session, ui, message, flags, reserved, id) : XEMAPI_E_NOMAPIDLL;
}

ULONG SimpleMapiLibrary::deleteMail(LHANDLE session, ULONG_PTR ui, LPSTR id, FLAGS flags, ULONG reserved) {
  return ready(deleteMail_) ? deleteMail_(session, ui, id, flags, reserved) : XEMAPI_E_NOMAPIDLL;
}

ULONG SimpleMapiLibrary::freeBuffer(LPVOID block) {
  return ready(freeBuffer_) ? freeBuffer_(block) : XEMAPI_E_NOMAPIDLL;
}

ULONG SimpleMapiLibrary::address(LHANDLE session, ULONG_PTR ui, LPSTR caption, ULONG nEditFields, LPSTR labels,
                                 ULONG nRecips, lpMapiRecipDesc recips, FLAGS flags, ULONG reserved,
                                 LPULONG newCount, lpMapiRecipDesc* newRecips) {
  return ready(address_) ? address_(session, ui, caption, nEditFields, labels, nRecips, recips, flags, reserved,
                                    newCount, newRecips)
                         : XEMAPI_E_NOMAPIDLL;
}

ULONG SimpleMapiLibrary::resolveName(LHANDLE session, ULONG_PTR ui, LPSTR name, FLAGS flags, ULONG reserved,
                                     lpMapiRecipDesc* recip) {
  return ready(resolveName_) ? resolveName_(session, ui, name, flags, reserved, recip) : XEMAPI_E_NOMAPIDLL;
}

// When the log-on leaves no handle, handle_ stays 0 and the caller's operation goes ahead with
// session 0, as it does for type 1.
SimpleMapiLibrary::Session::Session() {
  if (MailState::get().type() != 1) SimpleMapiLibrary::get().logon(0, nullptr, nullptr, 0, 0, &handle_);
}

SimpleMapiLibrary::Session::~Session() {
  if (handle_) SimpleMapiLibrary::get().logoff(handle_, 0, 0, 0);
}

}  // namespace xe
