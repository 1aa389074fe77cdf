// The Simple MAPI library of the mail type, bound on first use: POSTTHUNK
// for type 1, MAPI32 otherwise, found by the standard search. Each call
// binds it when its entry point is missing, and answers
// XEMAPI_E_NOMAPIDLL when it still is.
#pragma once

#include "mapi/mapi.h"

namespace xe {

class SimpleMapiLibrary {
 public:
  static SimpleMapiLibrary& get();

  // 0 bound, 2 the library not loaded, 4 an entry point missing.
  int bind();
  // Unbinds (quietly: without a trace line, as when the library leaves the
  // process).
  void unbind(bool quietly = false);

  ULONG logon(ULONG_PTR ui, LPSTR profile, LPSTR password, FLAGS flags, ULONG reserved, LPLHANDLE session);
  ULONG logoff(LHANDLE session, ULONG_PTR ui, FLAGS flags, ULONG reserved);
  ULONG sendMail(LHANDLE session, ULONG_PTR ui, lpMapiMessage message, FLAGS flags, ULONG reserved);
  ULONG readMail(LHANDLE session, ULONG_PTR ui, LPSTR id, FLAGS flags, ULONG reserved, lpMapiMessage* message);
  ULONG saveMail(LHANDLE session, ULONG_PTR ui, lpMapiMessage message, FLAGS flags, ULONG reserved, LPSTR id);
  ULONG deleteMail(LHANDLE session, ULONG_PTR ui, LPSTR id, FLAGS flags, ULONG reserved);
  ULONG freeBuffer(LPVOID block);
  ULONG address(LHANDLE session, ULONG_PTR ui, LPSTR caption, ULONG nEditFields, LPSTR labels, ULONG nRecips,
                lpMapiRecipDesc recips, FLAGS flags, ULONG reserved, LPULONG newCount, lpMapiRecipDesc* newRecips);
  ULONG resolveName(LHANDLE session, ULONG_PTR ui, LPSTR name, FLAGS flags, ULONG reserved, lpMapiRecipDesc* recip);
  bool hasFindNext() const { return findNext_ != nullptr; }

  // The session of a call "with session": a log-on without profile for
  // every type but 1 (its result not looked at); 0 otherwise.
  class Session {
   public:
    Session();
    ~Session();
    LHANDLE handle() const { return handle_; }

   private:
    LHANDLE handle_ = 0;
  };

 private:
  template <typename F>
  bool ready(F& entry) {
    if (!entry) bind();
    return entry != nullptr;
  }

  HMODULE library_ = nullptr;
  LPMAPILOGON logon_ = nullptr;
  LPMAPILOGOFF logoff_ = nullptr;
  LPMAPISENDMAIL sendMail_ = nullptr;
  LPMAPIREADMAIL readMail_ = nullptr;
  LPMAPISAVEMAIL saveMail_ = nullptr;
  LPMAPIDELETEMAIL deleteMail_ = nullptr;
  LPMAPIFREEBUFFER freeBuffer_ = nullptr;
  LPMAPIADDRESS address_ = nullptr;
  LPMAPIRESOLVENAME resolveName_ = nullptr;
  LPMAPIFINDNEXT findNext_ = nullptr;
};

}  // namespace xe
