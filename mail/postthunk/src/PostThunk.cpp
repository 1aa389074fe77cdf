// POSTTHUNK: Simple MAPI for 32-bit callers, carried across to the partner
// client's 16-bit library. Outgoing records are lent to the 16-bit side for
// the call; the records it returns are copied into 32-bit memory and freed,
// with their 16-bit originals, by MAPIFreeBuffer.
//
// The library is linked to the 16-bit library: without it, it does not
// load (as a thunk whose connection fails).
#include "Lender.h"
#include "ThunkBlocks.h"

using namespace thunk;

// The thunk's 32-bit data: the 16-bit library it is connected to.
extern "C" const char thk_ThunkData32[] = POSTMAPI16_LIBRARY;

namespace {

// Hands a copy of a 16-bit result to the caller; when none could be made,
// the 16-bit original goes back at once.
template <typename T>
ULONG handOut(T* copy, SEGPTR original, T** out) {
  *out = copy;
  if (copy) return SUCCESS_SUCCESS;
  MAPIFreeBuffer16(original);
  return MAPI_E_INSUFFICIENT_MEMORY;
}

}  // namespace

extern "C" ULONG MAPILogon(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword, FLAGS flFlags,
                           ULONG ulReserved, LPLHANDLE lplhSession) {
  if (!lplhSession) return MAPI_E_FAILURE;
  Lender lender;
  ULONG session = 0;
  ULONG rc = MAPILogon16(ULONG(ulUIParam), lender.lend(lpszProfileName), lender.lend(lpszPassword), flFlags,
                         ulReserved, lender.lend(&session));
  *lplhSession = session;
  return rc;
}

extern "C" ULONG MAPILogoff(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags, ULONG ulReserved) {
  return MAPILogoff16(ULONG(lhSession), ULONG(ulUIParam), flFlags, ulReserved);
}

extern "C" ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags,
                              ULONG ulReserved) {
  Lender lender;
  return MAPISendMail16(ULONG(lhSession), ULONG(ulUIParam), lender.message(lpMessage), flFlags, ulReserved);
}

extern "C" ULONG MAPISaveMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags,
                              ULONG ulReserved, LPSTR lpszMessageID) {
  Lender lender;
  return MAPISaveMail16(ULONG(lhSession), ULONG(ulUIParam), lender.message(lpMessage), flFlags, ulReserved,
                        lender.lend(lpszMessageID));
}

extern "C" ULONG MAPIReadMail(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags,
                              ULONG ulReserved, lpMapiMessage* lppMessage) {
  if (!lppMessage) return MAPI_E_FAILURE;
  Lender lender;
  SEGPTR message16 = 0;
  ULONG rc = MAPIReadMail16(ULONG(lhSession), ULONG(ulUIParam), lender.lend(lpszMessageID), flFlags, ulReserved,
                            lender.lend(&message16));
  if (rc != SUCCESS_SUCCESS) return rc;
  return handOut(copyMessage(message16), message16, lppMessage);
}

extern "C" ULONG MAPIDeleteMail(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags,
                                ULONG ulReserved) {
  Lender lender;
  return MAPIDeleteMail16(ULONG(lhSession), ULONG(ulUIParam), lender.lend(lpszMessageID), flFlags, ulReserved);
}

extern "C" ULONG MAPIFindNext(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageType,
                              LPSTR lpszSeedMessageID, FLAGS flFlags, ULONG ulReserved, LPSTR lpszMessageID) {
  Lender lender;
  return MAPIFindNext16(ULONG(lhSession), ULONG(ulUIParam), lender.lend(lpszMessageType),
                        lender.lend(lpszSeedMessageID), flFlags, ulReserved, lender.lend(lpszMessageID));
}

extern "C" ULONG MAPIFreeBuffer(LPVOID pv) { return pv ? freeBlock(pv) : SUCCESS_SUCCESS; }

extern "C" ULONG MAPIAddress(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszCaption, ULONG nEditFields,
                             LPSTR lpszLabels, ULONG nRecips, lpMapiRecipDesc lpRecips, FLAGS flFlags,
                             ULONG ulReserved, LPULONG lpnNewRecips, lpMapiRecipDesc* lppNewRecips) {
  if (!lpnNewRecips || !lppNewRecips) return MAPI_E_FAILURE;
  *lpnNewRecips = 0;
  *lppNewRecips = nullptr;
  Lender lender;
  ULONG count = 0;
  SEGPTR chosen16 = 0;
  ULONG rc = MAPIAddress16(ULONG(lhSession), ULONG(ulUIParam), lender.lend(lpszCaption), nEditFields,
                           lender.lend(lpszLabels), nRecips, lender.recipients(lpRecips, nRecips), flFlags,
                           ulReserved, lender.lend(&count), lender.lend(&chosen16));
  if (rc != SUCCESS_SUCCESS || !chosen16) return rc;
  rc = handOut(copyRecipients(chosen16, count, RecipientArrayBlock), chosen16, lppNewRecips);
  if (rc == SUCCESS_SUCCESS) *lpnNewRecips = count;
  return rc;
}

extern "C" ULONG MAPIResolveName(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags,
                                 ULONG ulReserved, lpMapiRecipDesc* lppRecip) {
  if (!lppRecip) return MAPI_E_FAILURE;
  Lender lender;
  SEGPTR recip16 = 0;
  ULONG rc = MAPIResolveName16(ULONG(lhSession), ULONG(ulUIParam), lender.lend(lpszName), flFlags, ulReserved,
                               lender.lend(&recip16));
  if (rc != SUCCESS_SUCCESS) return rc;
  return handOut(copyRecipients(recip16, 1, RecipientBlock), recip16, lppRecip);
}
