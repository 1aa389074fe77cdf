// Workflow messages: delivery of custom messages, attachments, marks,
// validation of names and the inbox poll.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "Calls.h"
#include "LinkBinding.h"
#include "MailTokens.h"
#include "mailbind/xemapi.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"

using namespace xe;

namespace {

// Entry points for one workflow message at a time: delivering it, fetching its attachment or time,
// setting its marks, and checking names against addresses. Most first refuse with
// XEMAPI_E_NOMAILAPP when no mail runs. MailState then picks the route: postlink for the object
// interface, xchlink for Exchange, and otherwise the general XEMAPI read and resolve calls. A
// message read on the way is held by a ReadMessage until the function returns, so its strings may
// be used up to that point.
constexpr WORD kCommandKind = 1;
constexpr WORD kCommandDeliver = 7;
constexpr UINT kCannotRead = 9302;
constexpr const char* kQuillPostMarker = ".32QP.";

// Folds any negative transport result into the one code of the call and passes the rest through:
// -5 gives code, 0 gives 0 and 3 gives 3. A positive result therefore still reaches the caller as
// non-zero.
ULONG negativeAs(LONG result, ULONG code) { return result < 0 ? code : ULONG(result); }

// A call of the object interface only; nothing to do for the others.
template <typename F, typename... A>
ULONG objectInterfaceOnly(const char* name, ULONG code, A... args) {
  // Asked before the transport, so a mark reports missing mail even under a mail type where it
  // would do nothing.
  if (!mailRunning()) return XEMAPI_E_NOMAILAPP;
  if (!MailState::get().objectInterface()) return 0;
  return negativeAs(forward<F>(postlink(), name, XE_E_TRANSPORT_UNBOUND, args...), code);
}

// Owns the message of one read and frees it on every way out, early returns included. It starts
// null, so a read that gave nothing frees nothing. Keep it a plain local: a copy would free the
// same message again.
struct ReadMessage {
  lpMapiMessage message = nullptr;
  ~ReadMessage() {
    if (message) XEMAPIFreeBuffer(message);
  }
};

}  // namespace

extern "C" ULONG XEMAPIProcessCustomMessages(LPSTR lpszMessageID, WORD command, WORD* kind, LPSTR path,
                                             ULONG pathSize, time_t* received, LPSTR classBuffer) {
  // Both outputs are cleared first, so an unknown command leaves an empty path and kind 0 and not
  // the caller's old values.
  if (path && pathSize) path[0] = '\0';
  if (kind) *kind = 0;
  // This command is answered without opening the message, so the message id plays no part.
  if (command == kCommandKind) {
    if (kind) *kind = XEMAPI_KIND_COMMAND1;
    return 0;
  }
  if (command != kCommandDeliver) return XEMAPI_E_INVALIDCMD;
  // Set before the read, so the caller sees the deliver kind even when the read fails.
  if (kind) *kind = XEMAPI_KIND_DELIVER;
  ReadMessage read;
  // The peek keeps the message unread; looking at it for delivery must not count as the user
  // reading it.
  ULONG rc = XEMAPIReadMail(0, lpszMessageID, MAPI_PEEK, 0, &read.message);
  if (rc) {
    char text[256] = "";
    loadLanguageString(kCannotRead, text, sizeof text);
    writeDebugLog(DBG_ERROR, "xemapi:XEMAPIProcessCustom %s (%u) %s\r\n", text, kCannotRead, XEMAPIErrorString(rc));
    return rc;
  }
  const MapiMessage& m = *read.message;
  // The result is kept and not returned at once: class, kind and log are still filled in when
  // there is no usable attachment, and the code goes back at the end.
  rc = firstAttachment(m, path, pathSize, received);
  const char* type = m.lpszMessageType ? m.lpszMessageType : "";
  if (classBuffer) {
    // The marker may stand anywhere in the note text. With it, type "IPM.X" is reported as
    // "32QP.IPM.X"; without it, as "IPM.X".
    bool quillPost = m.lpszNoteText && std::strstr(m.lpszNoteText, kQuillPostMarker);
    std::string cls = std::string(quillPost ? "32QP." : "") + type;
    // The class buffer holds XEMAPI_CLASS_SIZE bytes; a longer class is cut.
    std::strncpy(classBuffer, cls.c_str(), XEMAPI_CLASS_SIZE - 1);
    // strncpy writes no terminator when the class fills the whole count, so the last byte is set
    // by hand.
    classBuffer[XEMAPI_CLASS_SIZE - 1] = '\0';
  }
  // Added to the deliver kind, not put in its place, and judged by the bare type without the
  // prefix.
  if (isGraphClass(type) && kind) *kind = WORD(*kind + XEMAPI_KIND_GRAPH);
  writeDebugLog(DBG_TRACE, "xemapi:XEMAPIProcessCustom DELIVERING %s, subject=%s, msgID=%s, file=%s\r\n", type,
                m.lpszSubject ? m.lpszSubject : "", lpszMessageID ? lpszMessageID : "",
                m.nFileCount && m.lpFiles && m.lpFiles[0].lpszPathName ? m.lpFiles[0].lpszPathName : "NULL");
  return rc;
}

extern "C" ULONG XEMAPIGetEmailAttachment(LPSTR lpszMessageID, LPSTR path, ULONG pathSize, time_t* received) {
  CallTimer timer("**XEMAPIGetEmailAttachment**");
  if (path && pathSize) path[0] = '\0';
  if (!mailRunning()) return XEMAPI_E_NOMAILAPP;
  ReadMessage read;
  // Read without the peek, unlike delivery, so fetching the attachment marks the message read.
  ULONG rc = XEMAPIReadMail(0, lpszMessageID, 0, 0, &read.message);
  if (rc) return rc;
  return firstAttachment(*read.message, path, pathSize, received);
}

extern "C" ULONG XEMAPITimeReceived(LPSTR lpszMessageID, time_t* received) {
  if (!mailRunning()) return XEMAPI_E_NOMAILAPP;
  ReadMessage read;
  // Envelope and peek together: the time is learnt without fetching the body and without marking
  // the message read.
  ULONG rc = XEMAPIReadMail(0, lpszMessageID, MAPI_ENVELOPE_ONLY | MAPI_PEEK, 0, &read.message);
  if (rc) return rc;
  if (received) *received = receivedTime(*read.message);
  return 0;
}

extern "C" ULONG XEMAPIMarkAsRead(LPSTR lpszMessageID) {
  if (!mailRunning()) return XEMAPI_E_NOMAILAPP;
  MailState& state = MailState::get();
  if (state.objectInterface())
    return negativeAs(forward<XE_MESSAGEID>(postlink(), "QPXTDMarkAsRead", XE_E_TRANSPORT_UNBOUND, lpszMessageID),
                      XEMAPI_E_QPXTDMARKASREAD);
  if (state.exchange())
    return negativeAs(
        forward<XE_MESSAGEID>(xchlink(), "XCHLINKMarkAsRead", XE_E_TRANSPORT_UNBOUND, lpszMessageID),
        XEMAPI_E_XCHLINKMARKASREAD);
  // A read without the peek marks it read; only the envelope is wanted.
  ReadMessage read;
  // Mail type 1 is asked separately to leave the attachments out, in addition to the envelope
  // flag.
  FLAGS flags = MAPI_ENVELOPE_ONLY | (state.type() == 1 ? MAPI_SUPPRESS_ATTACH : 0);
  return XEMAPIReadMail(0, lpszMessageID, flags, 0, &read.message);
}

extern "C" ULONG XEMAPIMarkAsUnread(LPSTR lpszMessageID) {
  return objectInterfaceOnly<XE_MESSAGEID>("QPXTDMarkAsUnread", XEMAPI_E_QPXTDMARKASUNREAD, lpszMessageID);
}

extern "C" ULONG XEMAPIMarkHidden(LPSTR lpszMessageID, ULONG flag) {
  return objectInterfaceOnly<QPXTDMESSAGEFLAG>("QPXTDMarkHidden", XEMAPI_E_QPXTDMARKHIDDEN, lpszMessageID, flag);
}

extern "C" ULONG XEMAPIMarkCompleted(LPSTR lpszMessageID, ULONG flag) {
  return objectInterfaceOnly<QPXTDMESSAGEFLAG>("QPXTDMarkCompleted", XEMAPI_E_QPXTDMARKCOMPLETED, lpszMessageID,
                                               flag);
}

extern "C" ULONG XEMAPIMarkDeadline(LPSTR lpszMessageID, ULONG year, ULONG month, ULONG day, ULONG hour,
                                    ULONG minute, ULONG second) {
  return objectInterfaceOnly<QPXTDMARKDEADLINE>("QPXTDMarkDeadline", XEMAPI_E_QPXTDMARKDEADLINE, lpszMessageID,
                                                year, month, day, hour, minute, second);
}

extern "C" ULONG XEMAPIDeliverByPollingInbox(ULONG_PTR window, WORD value) {
  // Widened because the argument types are deduced from the call, and the transport's function
  // takes a ULONG here.
  return objectInterfaceOnly<QPXTDDELIVER>("QPXTDDeliverByPollingInbox", XEMAPI_E_QPXTDDELIVERINBOX, window,
                                           ULONG(value));
}

// Each result is 0 when name and address agree, 2 when the name resolves to another name or
// address, and 4 when it does not resolve. With count 0 no result is written, though the three
// arrays must still be given.
extern "C" ULONG XEMAPIValidateNamesAndAddresses(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results) {
  if (!names || !addresses || !results) return XEMAPI_E_INVALID_ARGS;
  if (!mailRunning()) return XEMAPI_E_NOMAILAPP;
  for (ULONG i = 0; i < count; ++i) results[i] = 0;
  MailState& state = MailState::get();
  ULONG rc = 0;
  if (state.objectInterface()) {
    rc = negativeAs(forward<XE_VALIDATE>(postlink(), "QPXTDValidateNamesAndAddresses", XE_E_TRANSPORT_UNBOUND,
                                           names, addresses, count, results),
                    XEMAPI_E_QPXTDVALIDATE);
  } else if (state.exchange()) {
    rc = negativeAs(forward<XE_VALIDATE>(xchlink(), "XCHLINKValidateNamesAndAddresses", XE_E_TRANSPORT_UNBOUND,
                                             names, addresses, count, results),
                    XEMAPI_E_XCHLINKVALIDATE);
  } else {
    for (ULONG i = 0; i < count; ++i) {
      lpMapiRecipDesc resolved = nullptr;
      // With MAPI_DIALOG the user may be asked about an unclear name. A failure is noted for this
      // entry alone; the loop goes on and the call as a whole still returns 0.
      if (XEMAPIResolveName(0, names[i], MAPI_DIALOG, 0, &resolved) != 0) {
        results[i] = 4;
        continue;
      }
      // Null counts as empty on both sides and case is ignored, so "BOB" matches "bob".
      bool sameName = strcasecmp(resolved->lpszName ? resolved->lpszName : "", names[i] ? names[i] : "") == 0;
      bool sameAddress =
          strcasecmp(resolved->lpszAddress ? resolved->lpszAddress : "", addresses[i] ? addresses[i] : "") == 0;
      results[i] = sameName && sameAddress ? 0 : 2;
      // Freed only after both comparisons, which read its strings, and once for each resolved
      // name.
      XEMAPIFreeBuffer(resolved);
    }
  }
  writeDebugLog(DBG_FAILURE, "xemapi:XEMAPIValidateNames... %s\r\n", XEMAPIErrorString(rc));
  return rc;
}
