// Sending, reading, deleting and freeing mail; the address book and names.
#include <cstring>
#include <set>

#include "Build.h"
#include "Calls.h"
#include "LinkBinding.h"
#include "MailTokens.h"
#include "SimpleMapiLibrary.h"
#include "kernel/winbase.h"
#include "mailbind/xemapi.h"
#include "support/xecommon.h"
#include "user/winuser.h"

using namespace xe;

namespace {

// A transport's negative result becomes this library's code for the call.
ULONG negativeAs(LONG result, ULONG code) { return result < 0 ? code : ULONG(result); }
// Unlike negativeAs, positive results count as failures too: a result of 5 becomes the code here,
// while negativeAs would hand 5 to the caller.
ULONG nonzeroAs(LONG result, ULONG code) { return result != 0 ? code : 0; }

// For the log line, so it always gives a printable string. The count is tested first because the
// index is the count less one: 3 recipients give index 2, and 0 would wrap around.
const char* lastRecipient(const MapiMessage* m) {
  if (!m || !m->nRecipCount || !m->lpRecips) return "NONE";
  const char* address = m->lpRecips[m->nRecipCount - 1].lpszAddress;
  return address ? address : "NONE";
}

// Blocks that Simple MAPI handed out while the mail type sends frees to
// another transport (reading under type 3): each goes back to Simple MAPI.
std::set<LPVOID>& simpleMapiBlocks() {
  // The set is never destroyed, so a free that comes late in the process's exit still finds it.
  static auto* blocks = new std::set<LPVOID>;
  return *blocks;
}

// Sends with session 0, without a log-on of its own. The timer is created once the token is held,
// and it goes before the token is given back.
ULONG simpleSend(ULONG_PTR ui, lpMapiMessage message, FLAGS flags, ULONG reserved) {
  MailToken token(OpSendMail);
  if (token.code()) return token.code();
  CallTimer timer("XEMAPI:SendMail");
  return SimpleMapiLibrary::get().sendMail(0, ui, message, flags, reserved);
}

}  // namespace

// The route depends on the mail type and on MAPI_DIALOG. Type 4 goes to XCHLINK with a dialog and
// to POSTLINK without one; type 3 goes to XCHLINK; the other types go to Simple MAPI under the
// mail token. The launcher's build differs for dialogs: type 4 shows a message and fails, and type
// 3 uses Simple MAPI.
extern "C" ULONG XEMAPISendMail(ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags, ULONG ulReserved,
                                ULONG ulReserved2) {
  if (!mailRunning()) return XEMAPI_E_NOMAILAPP;
  MailState& state = MailState::get();
  bool dialog = (flFlags & MAPI_DIALOG) != 0;
  ULONG rc;
  if (state.objectInterface() && dialog && kLauncherBuild) {
    MessageBoxA(nullptr, "Not implemented yet.", nullptr, MB_OK);
    rc = XEMAPI_E_QPXTDSENDMAIL;
  } else if (state.objectInterface() && dialog) {
    rc = negativeAs(forward<XE_SENDMAIL>(xchlink(), "XCHLINKSendMail", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                             lpMessage, flFlags, ulReserved, ulReserved2),
                    XEMAPI_E_XCHLINKSENDMAIL);
    // Set whatever the send returned. MailState::block() clears it again when the process moves to
    // another desktop.
    state.xchlinkUsed = true;
  } else if (state.objectInterface()) {
    rc = negativeAs(forward<XE_SENDMAIL>(postlink(), "QPXTDSendMail", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                           lpMessage, flFlags, ulReserved, ulReserved2),
                    XEMAPI_E_QPXTDSENDMAIL);
  } else if (state.exchange() && !(kLauncherBuild && dialog)) {
    // Negative results become the code, while zero and positive ones reach the caller as they are.
    rc = negativeAs(forward<XE_SENDMAIL>(xchlink(), "XCHLINKSendMail", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                             lpMessage, flFlags, ulReserved, ulReserved2),
                    XEMAPI_E_XCHLINKSENDMAIL);
  } else {
    rc = simpleSend(ulUIParam, lpMessage, flFlags, ulReserved);
  }
  // Every route past the running check ends here. Null strings are replaced first, since "%s" must
  // not get a null pointer.
  writeDebugLog(DBG_TRACE, "xemapi:XEMAPISendMail, %s s=<%s> To=[%s] %s\r\n",
                lpMessage && lpMessage->lpszMessageType ? lpMessage->lpszMessageType : "",
                lpMessage && lpMessage->lpszSubject ? lpMessage->lpszSubject : "", lastRecipient(lpMessage),
                XEMAPIErrorString(rc));
  return rc;
}

extern "C" ULONG XEMAPIReadMail(ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags, ULONG ulReserved,
                                lpMapiMessage* lppMessage) {
  // Checked before anything else because the end of the function reads through this pointer on
  // every route.
  if (!lppMessage) return XEMAPI_E_MAPIREAD;
  ULONG rc;
  if (!mailRunning()) {
    rc = XEMAPI_E_NOMAILAPP;
  } else if (MailState::get().objectInterface()) {
    rc = negativeAs(forward<QPXTDREADMAIL>(postlink(), "QPXTDReadMail", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                           lpszMessageID, flFlags, ulReserved, lppMessage),
                    XEMAPI_E_QPXTDREADMAIL);
  } else {
    // Type 3 comes here as well: reading uses XCHLINK for no type, though deleting under type 3
    // does.
    MailToken token(OpReadMail);
    rc = token.code();
    if (!rc) {
      CallTimer timer("XEMAPI:MAPIReadMail");
      SimpleMapiLibrary& mapi = SimpleMapiLibrary::get();
      LHANDLE session = 0;
      // Logs on directly instead of through Session, because here the result matters: a failed
      // log-on skips the read, and there is no session to log off.
      rc = mapi.logon(0, nullptr, nullptr, 0, 0, &session);
      if (!rc) {
        rc = mapi.readMail(session, ulUIParam, lpszMessageID, flFlags, ulReserved, lppMessage);
        mapi.logoff(session, 0, 0, 0);
        // The test is on the pointer and not on rc, so a block handed out along with an error is
        // remembered too. Other types need no entry: their frees reach Simple MAPI anyway.
        if (*lppMessage && MailState::get().exchange()) simpleMapiBlocks().insert(*lppMessage);
      }
    }
  }
  // No message, whatever the transport said, is a failed read.
  if (!*lppMessage) rc = XEMAPI_E_MAPIREAD;
  writeDebugLog(DBG_TRACE, "xemapi:XEMAPIReadMail(1), msgID=[%s] %s\r\n", lpszMessageID ? lpszMessageID : "",
                XEMAPIErrorString(rc));
  return rc;
}

extern "C" ULONG XEMAPIDeleteMail(ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags, ULONG ulReserved) {
  if (!mailRunning()) return XEMAPI_E_NOMAILAPP;
  MailState& state = MailState::get();
  if (state.objectInterface())
    return negativeAs(forward<QPXTDDELETEMAIL>(postlink(), "QPXTDDeleteMail", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                               lpszMessageID, flFlags, ulReserved),
                      XEMAPI_E_QPXTDDELETEMAIL);
  // XCHLINK gets the message id alone; the window, the flags and the reserved value are dropped on
  // this route.
  if (state.exchange())
    return negativeAs(forward<XE_MESSAGEID>(xchlink(), "XCHLINKDeleteMail", XE_E_TRANSPORT_UNBOUND,
                                                 lpszMessageID),
                      XEMAPI_E_XCHLINKDELETEMAIL);
  MailToken token(OpDeleteMail);
  if (token.code()) return token.code();
  CallTimer timer("XEMAPI:MAPIDeleteMail");
  // Declared after the token, so it is destroyed first: the log-off still happens while the mail
  // token is held.
  SimpleMapiLibrary::Session session;
  return SimpleMapiLibrary::get().deleteMail(session.handle(), ulUIParam, lpszMessageID, flFlags, ulReserved);
}

extern "C" ULONG XEMAPIFreeBuffer(LPVOID pv) {
  if (!pv) return 0;
  // Must come before the choice by mail type. Under type 3, a block from XEMAPIReadMail is in the
  // set, so erase() gives 1 and Simple MAPI frees it; a block from XCHLINK gives 0 and goes on to
  // XCHLINKFreeBuffer below. Erasing also keeps a later block at the same address from being taken
  // for this one.
  if (simpleMapiBlocks().erase(pv)) return SimpleMapiLibrary::get().freeBuffer(pv);
  // Freeing does not ask whether mail is running and takes no token, so a caller can give back its
  // blocks after mail has stopped.
  MailState& state = MailState::get();
  if (state.objectInterface())
    return ULONG(forward<XE_FREEBUFFER>(postlink(), "QPXTDFreeBuffer", XE_E_TRANSPORT_UNBOUND, pv));
  if (state.exchange())
    return ULONG(forward<XE_FREEBUFFER>(xchlink(), "XCHLINKFreeBuffer", XE_E_TRANSPORT_UNBOUND, pv));
  return SimpleMapiLibrary::get().freeBuffer(pv);
}

extern "C" ULONG XEMAPIAddress(ULONG_PTR ulUIParam, LPSTR lpszCaption, ULONG nEditFields, LPSTR lpszLabels,
                               ULONG nRecips, lpMapiRecipDesc lpRecips, FLAGS flFlags, ULONG ulReserved,
                               LPULONG lpnNewRecips, lpMapiRecipDesc* lppNewRecips) {
  if (!mailRunning()) return XEMAPI_E_NOMAILAPP;
  MailState& state = MailState::get();
  // Any nonzero answer from either transport becomes one code per transport, so the caller does
  // not see the transport's own number.
  if (state.objectInterface())
    return nonzeroAs(forward<XE_ADDRESS>(postlink(), "QPXTDAddress", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                           lpszCaption, nEditFields, lpszLabels, nRecips, lpRecips, flFlags,
                                           ulReserved, lpnNewRecips, lppNewRecips),
                     XEMAPI_E_QPXTDADDRESS);
  if (state.exchange())
    return nonzeroAs(forward<XE_ADDRESS>(xchlink(), "XCHLINKAddress", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                             lpszCaption, nEditFields, lpszLabels, nRecips, lpRecips, flFlags,
                                             ulReserved, lpnNewRecips, lppNewRecips),
                     XEMAPI_E_XCHLINKADDRESS);
  MailToken token(OpAddress);
  if (token.code()) {
    writeDebugLog(DBG_FAILURE, "xemapi:XEMAPIAddress, %s\r\n", XEMAPIErrorString(token.code()));
    return token.code();
  }
  SimpleMapiLibrary::Session session;
  ULONG rc = SimpleMapiLibrary::get().address(session.handle(), ulUIParam, lpszCaption, nEditFields, lpszLabels,
                                              nRecips, lpRecips, flFlags, ulReserved, lpnNewRecips, lppNewRecips);
  // The session and the mail token are both still held during this pause, so another process
  // waiting for the token waits these 200 ms too.
  Sleep(200);
  return rc;
}

extern "C" ULONG XEMAPIResolveName(ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags, ULONG ulReserved,
                                   lpMapiRecipDesc* lppRecip) {
  // The result is cleared before any route runs: the clean-up below frees whatever is there on
  // failure, and a pointer left over from the caller must not be freed by it.
  if (!lppRecip) return XEMAPI_E_INVALID_ARGS;
  *lppRecip = nullptr;
  ULONG rc;
  MailState& state = MailState::get();
  if (!mailRunning()) {
    rc = XEMAPI_E_NOMAILAPP;
  } else if (state.objectInterface()) {
    rc = nonzeroAs(forward<XE_RESOLVENAME>(postlink(), "QPXTDResolveName", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                             lpszName, flFlags, ulReserved, lppRecip),
                   XEMAPI_E_QPXTDRESOLVENAME);
  } else if (state.exchange()) {
    rc = nonzeroAs(forward<XE_RESOLVENAME>(xchlink(), "XCHLINKResolveName", XE_E_TRANSPORT_UNBOUND, ulUIParam,
                                               lpszName, flFlags, ulReserved, lppRecip),
                   XEMAPI_E_XCHLINKRESOLVENAME);
  } else {
    MailToken token(OpResolveName);
    rc = token.code();
    if (!rc) {
      CallTimer timer("XEMAPI:ResolveName");
      SimpleMapiLibrary::Session session;
      rc = SimpleMapiLibrary::get().resolveName(session.handle(), ulUIParam, lpszName, flFlags, ulReserved, lppRecip);
      // As in XEMAPIAddress, the pause falls inside the scope of the session and the token.
      Sleep(200);
    }
  }
  // XEMAPIFreeBuffer chooses by the same mail type as the calls above, so the descriptor goes back
  // to the transport that made it. A nonzero result therefore always comes with a null *lppRecip.
  if (rc) {
    // A failed transport may still have handed something out.
    if (*lppRecip) XEMAPIFreeBuffer(*lppRecip);
    *lppRecip = nullptr;
  }
  // Read after the clean-up, so a failed call logs "INVALID?" and does not touch a freed
  // descriptor.
  const MapiRecipDesc* r = *lppRecip;
  writeDebugLog(DBG_TRACE, "xemapi:XEMAPIResolveName, %s, n=%s, a=%s, f=%d\r\n", XEMAPIErrorString(rc),
                r && r->lpszName ? r->lpszName : "INVALID?", r && r->lpszAddress ? r->lpszAddress : "INVALID?",
                int(flFlags));
  return rc;
}

// These three questions work without mail running. Asking one sets up the block on first use,
// which also settles the mail type if it is still 0. At most one of them is true, and for types
// other than 1, 3 and 4 none is.
extern "C" ULONG XEMAPIIsQuillpostMail(void) { return MailState::get().type() == 1; }
extern "C" ULONG XEMAPIIsExchange(void) { return MailState::get().exchange(); }
extern "C" ULONG XEMAPIIsQuillPostXTD(void) { return MailState::get().objectInterface(); }
