// Simple MAPI over the post office: the exports of mapi32.so.
#include <cstring>

#include "MapiBlock.h"
#include "Mapi32Sessions.h"
#include "mapi/mapi.h"
#include "mapi/mapicore.h"

using namespace vlm;
using namespace vlm::mapi;

SessionTable& vlm::mapi::mapi32Sessions() {
  // Made on first use and never deleted, so the table outlives static destructors and a call late
  // in the process's exit still finds it.
  static SessionTable* table = new SessionTable;
  return *table;
}

namespace {

SessionTable& sessions() { return mapi32Sessions(); }

// C callers may leave string fields null, and a std::string must not be built from a null pointer.
std::string text(LPCSTR s) { return s ? s : ""; }

std::vector<po::Recipient> recipientsOf(const MapiRecipDesc* recips, ULONG count) {
  std::vector<po::Recipient> list;
  // A null array counts as empty, whatever count says.
  for (ULONG i = 0; recips && i < count; ++i)
    list.push_back(po::Recipient{text(recips[i].lpszName), text(recips[i].lpszAddress), int(recips[i].ulRecipClass)});
  return list;
}

// Builds the mail that both sending and saving use. Attachments are passed on as path and name
// only; their files are not opened here.
po::OutgoingMail outgoing(const MapiMessage& m) {
  po::OutgoingMail mail;
  mail.subject = text(m.lpszSubject);
  mail.body = text(m.lpszNoteText);
  mail.messageClass = text(m.lpszMessageType);
  mail.recipients = recipientsOf(m.lpRecips, m.nRecipCount);
  for (ULONG i = 0; m.lpFiles && i < m.nFileCount; ++i)
    mail.attachments.push_back(po::AttachmentFile{text(m.lpFiles[i].lpszPathName), text(m.lpFiles[i].lpszFileName)});
  return mail;
}

void fillRecipient(Packer& p, MapiRecipDesc& r, ULONG cls, const std::string& name, const std::string& address) {
  r.ulRecipClass = cls;
  r.lpszName = p.text(name);
  r.lpszAddress = p.text(address);
  // The entry id of an address-book entry is its address.
  r.ulEIDSize = ULONG(address.size());
  r.lpEntryID = address.empty() ? nullptr : p.text(address);
}

MapiMessage* fillMessage(Packer& p, const po::ReceivedMail& mail, bool wasUnread) {
  auto* m = p.records<MapiMessage>(1);
  m->lpszSubject = p.text(mail.message.subject);
  m->lpszNoteText = p.textOrNull(mail.message.body);
  m->lpszMessageType = p.textOrNull(mail.message.messageClass);
  m->lpszDateReceived = p.text(receivedDateText(mail.received));
  m->flFlags = wasUnread ? MAPI_UNREAD : 0;
  m->lpOriginator = p.records<MapiRecipDesc>(1);
  fillRecipient(p, *m->lpOriginator, MAPI_ORIG, mail.message.from.name, mail.message.from.address);
  // To and Cc recipients share one array, and the two loops below share the index i. Two To and
  // one Cc give a count of 3, with the Cc at index 2. The count must match what the loops write.
  m->nRecipCount = ULONG(mail.message.to.size() + mail.message.cc.size());
  m->lpRecips = p.records<MapiRecipDesc>(m->nRecipCount);
  ULONG i = 0;
  for (const auto& u : mail.message.to) fillRecipient(p, m->lpRecips[i++], MAPI_TO, u.name, u.address);
  for (const auto& u : mail.message.cc) fillRecipient(p, m->lpRecips[i++], MAPI_CC, u.name, u.address);
  m->nFileCount = ULONG(mail.attachments.size());
  m->lpFiles = p.records<MapiFileDesc>(m->nFileCount);
  for (ULONG f = 0; f < m->nFileCount; ++f) {
    // In Simple MAPI this value says that the attachment has no position within the note text.
    m->lpFiles[f].nPosition = ULONG(-1);
    m->lpFiles[f].lpszPathName = p.text(mail.attachments[f].path);
    m->lpFiles[f].lpszFileName = p.text(mail.attachments[f].name);
  }
  return m;
}

MapiRecipDesc* recipientBlock(const std::vector<po::Recipient>& list) {
  // No block is made for an empty list, so a caller that takes null as lack of memory has to rule
  // out the empty list first.
  if (list.empty()) return nullptr;
  return static_cast<MapiRecipDesc*>(packBlock([&](Packer& p) {
    auto* r = p.records<MapiRecipDesc>(list.size());
    for (size_t i = 0; i < list.size(); ++i)
      fillRecipient(p, r[i], ULONG(list[i].kind), list[i].name, list[i].address);
    return r;
  }));
}

// Writes an id into the caller's buffer of 64 (or, asked for, 512) bytes.
ULONG giveId(const std::string& id, FLAGS flags, LPSTR buffer) {
  // The length test must see the form the caller gets. Entry id text takes two characters a byte
  // plus eight for the flag bytes, so a plain id of 27 characters becomes 62 and fits 64 bytes,
  // while one of 28 becomes 64 and does not.
  std::string shown = messageIdForCaller(id);
  if (!idFits(shown, flags)) return MAPI_E_FAILURE;
  // The extra byte copies the terminating zero, for which idFits kept room.
  std::memcpy(buffer, shown.c_str(), shown.size() + 1);
  return SUCCESS_SUCCESS;
}

}  // namespace

// Only the profile name and the output pointer are used. The handle is zeroed before the logon, so
// a failed call never leaves an old value in it, and each failed logon gives the same code
// whatever the status was.
extern "C" ULONG MAPILogon(ULONG_PTR, LPSTR lpszProfileName, LPSTR, FLAGS, ULONG, LPLHANDLE lplhSession) {
  if (!lplhSession) return MAPI_E_FAILURE;
  *lplhSession = 0;
  std::unique_ptr<po::MailSession> session;
  po::Status status = po::MailSession::logon(text(lpszProfileName), session);
  if (status != po::Status::Ok) return MAPI_E_LOGIN_FAILURE;
  *lplhSession = sessions().add(std::move(session));
  return SUCCESS_SUCCESS;
}

extern "C" ULONG MAPILogoff(LHANDLE lhSession, ULONG_PTR, FLAGS, ULONG) {
  // Only the table's reference is dropped here; a call still running on the session holds its own.
  return sessions().remove(lhSession) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}

extern "C" ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags,
                              ULONG) {
  if (!lpMessage) return MAPI_E_FAILURE;
  // A zero handle is allowed: the call then runs on a session of its own.
  CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  return sendMail(*session, ulUIParam, outgoing(*lpMessage), flFlags);
}

extern "C" ULONG MAPIFindNext(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageType, LPSTR lpszSeedMessageID,
                              FLAGS flFlags, ULONG, LPSTR lpszMessageID) {
  if (!lpszMessageID) return MAPI_E_FAILURE;
  CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  std::string seed = text(lpszSeedMessageID), plainSeed = plainMessageId(seed);
  // plainMessageId returns an empty string both for no seed and for a malformed one, so the
  // original text tells them apart. Only the malformed seed is an error.
  if (!seed.empty() && plainSeed.empty()) return MAPI_E_INVALID_MESSAGE;
  std::string type = text(lpszMessageType), next;
  // A missing type and an empty one both reach findNext as a null pointer, not as an empty string.
  po::Status status = session->findNext(type.empty() ? nullptr : &type, plainSeed,
                                        (flFlags & MAPI_UNREAD_ONLY) != 0, next);
  if (status != po::Status::Ok) return mapiCode(status);
  return giveId(next, flFlags, lpszMessageID);
}

extern "C" ULONG MAPIReadMail(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageID, FLAGS flFlags, ULONG,
                              lpMapiMessage* lppMessage) {
  if (!lppMessage) return MAPI_E_FAILURE;
  *lppMessage = nullptr;
  CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  std::string id = plainMessageId(text(lpszMessageID));
  // Unlike in MAPIFindNext, an empty id is an error here too, since a read needs a message.
  if (id.empty()) return MAPI_E_INVALID_MESSAGE;
  po::ReceivedMail mail;
  po::Status status = session->read(id, readOptions(flFlags), mail);
  // The output was set to null above, so a failed read leaves the caller nothing to free.
  if (status != po::Status::Ok) return mapiCode(status);
  *lppMessage = static_cast<lpMapiMessage>(packBlock([&](Packer& p) { return fillMessage(p, mail, mail.unread); }));
  return *lppMessage ? SUCCESS_SUCCESS : MAPI_E_INSUFFICIENT_MEMORY;
}

extern "C" ULONG MAPISaveMail(LHANDLE lhSession, ULONG_PTR, lpMapiMessage lpMessage, FLAGS flFlags, ULONG,
                              LPSTR lpszMessageID) {
  if (!lpMessage || !lpszMessageID) return MAPI_E_FAILURE;
  CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  // The caller's buffer is both input and output: its text is copied here, and giveId later
  // overwrites it with the id as it stands after the save. It must therefore have the full size
  // for the flags, even when it holds an empty string.
  std::string given = text(lpszMessageID), id = plainMessageId(given);
  if (!given.empty() && id.empty()) return MAPI_E_INVALID_MESSAGE;
  po::Status status = session->save(outgoing(*lpMessage), id);
  if (status != po::Status::Ok) return mapiCode(status);
  return giveId(id, flFlags, lpszMessageID);
}

extern "C" ULONG MAPIDeleteMail(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageID, FLAGS, ULONG) {
  CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  // A null id needs no test of its own: text makes it empty, and the next line refuses it.
  std::string id = plainMessageId(text(lpszMessageID));
  if (id.empty()) return MAPI_E_INVALID_MESSAGE;
  return mapiCode(session->remove(id));
}

extern "C" ULONG MAPIFreeBuffer(LPVOID pv) {
  // Freeing null succeeds, so callers can free an output pointer that a failed call left null.
  if (!pv) return SUCCESS_SUCCESS;
  return freeBlock(pv) ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

extern "C" ULONG MAPIAddress(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszCaption, ULONG nEditFields,
                             LPSTR, ULONG nRecips, lpMapiRecipDesc lpRecips, FLAGS, ULONG,
                             LPULONG lpnNewRecips, lpMapiRecipDesc* lppNewRecips) {
  if (!lpnNewRecips || !lppNewRecips) return MAPI_E_FAILURE;
  *lpnNewRecips = 0;
  *lppNewRecips = nullptr;
  CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  std::vector<po::Recipient> chosen;
  ULONG code = addressBook(*session, ulUIParam, text(lpszCaption), nEditFields, recipientsOf(lpRecips, nRecips), chosen);
  // Success with nothing chosen happens when no edit fields were asked for or no recipients were
  // passed in. The outputs then stay 0 and null.
  if (code != SUCCESS_SUCCESS || chosen.empty()) return code;
  *lppNewRecips = recipientBlock(chosen);
  // The count is set only after this test, so the caller never sees a count without its array.
  if (!chosen.empty() && !*lppNewRecips) return MAPI_E_INSUFFICIENT_MEMORY;
  *lpnNewRecips = ULONG(chosen.size());
  return SUCCESS_SUCCESS;
}

extern "C" ULONG MAPIDetails(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiRecipDesc lpRecip, FLAGS, ULONG) {
  if (!lpRecip) return MAPI_E_FAILURE;
  CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  std::string address = text(lpRecip->lpszAddress);
  // Falls back on the entry id, which fillRecipient sets to the address. It is read by length, so
  // it needs no terminating zero.
  if (address.empty() && lpRecip->lpEntryID && lpRecip->ulEIDSize)
    address.assign(static_cast<const char*>(lpRecip->lpEntryID), lpRecip->ulEIDSize);
  po::MailUser user;
  po::Status status = session->resolveRecipient(po::Recipient{text(lpRecip->lpszName), address, MAPI_TO}, user);
  if (status != po::Status::Ok) return mapiCode(status);
  showDetails(ulUIParam, user);
  return SUCCESS_SUCCESS;
}

extern "C" ULONG MAPIResolveName(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags, ULONG,
                                 lpMapiRecipDesc* lppRecip) {
  if (!lppRecip) return MAPI_E_FAILURE;
  *lppRecip = nullptr;
  CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  po::MailUser user;
  ULONG code = resolveName(*session, ulUIParam, text(lpszName), flFlags, user);
  if (code != SUCCESS_SUCCESS) return code;
  *lppRecip = recipientBlock({po::Recipient{user.name, user.address, MAPI_TO}});
  // The list holds exactly one recipient, so null here can only mean that the block could not be
  // made.
  return *lppRecip ? SUCCESS_SUCCESS : MAPI_E_INSUFFICIENT_MEMORY;
}
