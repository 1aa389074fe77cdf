// The partner client's 16-bit Simple MAPI over the post office: the same
// work as mapi32.so, with every record and pointer in 16-bit memory.
#include <cstring>

#include "Wow16.h"
#include "mapi/mapi.h"
#include "mapi/mapicore.h"

using namespace vlm;
using namespace vlm::qp;
using mapi::mapiCode;

namespace {

// One table holds the sessions for all entry points here. It is made on first use and never
// deleted, so it stays usable even while other static objects are destroyed at process exit.
mapi::SessionTable& sessions() {
  static auto* table = new mapi::SessionTable;
  return *table;
}

// Reads a text argument; false when it is not readable 16-bit memory.
bool arg(SEGPTR sp, std::string& text) { return readText16(sp, text); }

// Appends the caller's recipient records to the list. With a count of 0 the pointer is not looked
// at, so it may hold anything. A single unreadable name or address fails the whole call, and the
// list may by then hold earlier entries, so callers drop it on false.
bool recipients16(SEGPTR sp, ULONG count, std::vector<po::Recipient>& list) {
  if (!count) return true;
  auto* r = record16<MapiRecipDesc16>(sp, count);
  if (!r) return false;
  for (ULONG i = 0; i < count; ++i) {
    po::Recipient one{"", "", int(r[i].ulRecipClass)};
    if (!arg(r[i].lpszName, one.name) || !arg(r[i].lpszAddress, one.address)) return false;
    list.push_back(one);
  }
  return true;
}

// Copies a 16-bit message into the post office's own form, so that nothing after this call depends
// on the caller's memory. It succeeds only when every text, recipient and file record can be read.
bool outgoing16(SEGPTR sp, po::OutgoingMail& mail) {
  auto* m = record16<MapiMessage16>(sp);
  if (!m || !arg(m->lpszSubject, mail.subject) || !arg(m->lpszNoteText, mail.body) ||
      !arg(m->lpszMessageType, mail.messageClass) || !recipients16(m->lpRecips, m->nRecipCount, mail.recipients))
    return false;
  // A null here means either no files or an unreadable array; the count in the next line tells the
  // two apart.
  auto* files = m->nFileCount ? record16<MapiFileDesc16>(m->lpFiles, m->nFileCount) : nullptr;
  if (m->nFileCount && !files) return false;
  for (ULONG i = 0; i < m->nFileCount; ++i) {
    po::AttachmentFile f;
    if (!arg(files[i].lpszPathName, f.path) || !arg(files[i].lpszFileName, f.name)) return false;
    mail.attachments.push_back(f);
  }
  return true;
}

// The address serves twice, as text and as the entry id. ulEIDSize counts its bytes without a
// terminating zero, so "ann@x" gives 5. An empty address leaves both entry id fields as they were
// in the record taken.
void fillRecipient16(Heap16Block& heap, MapiRecipDesc16& r, ULONG cls, const std::string& name,
                     const std::string& address) {
  r.ulRecipClass = cls;
  r.lpszName = heap.text(name);
  r.lpszAddress = heap.text(address);
  if (!address.empty()) {
    r.ulEIDSize = ULONG(address.size());
    r.lpEntryID = heap.text(address);
  }
}

// Builds the message record with its texts, recipients and files through one heap object, so that
// the caller can release everything by a single MAPIFreeBuffer16 call on the answer. 0 tells
// MAPIReadMail16 that memory ran out.
SEGPTR message16(const po::ReceivedMail& mail) {
  Heap16Block heap;
  SEGPTR root = 0, sp = 0;
  auto* m = heap.take<MapiMessage16>(1, root);
  if (!m) return 0;
  m->lpszSubject = heap.text(mail.message.subject);
  if (!mail.message.body.empty()) m->lpszNoteText = heap.text(mail.message.body);
  if (!mail.message.messageClass.empty()) m->lpszMessageType = heap.text(mail.message.messageClass);
  m->lpszDateReceived = heap.text(mapi::receivedDateText(mail.received));
  m->flFlags = mail.unread ? MAPI_UNREAD : 0;
  if (auto* orig = heap.take<MapiRecipDesc16>(1, m->lpOriginator))
    fillRecipient16(heap, *orig, MAPI_ORIG, mail.message.from.name, mail.message.from.address);
  m->nRecipCount = ULONG(mail.message.to.size() + mail.message.cc.size());
  if (m->nRecipCount) {
    if (auto* r = heap.take<MapiRecipDesc16>(m->nRecipCount, sp)) {
      m->lpRecips = sp;
      // The index runs on through both loops, so the Cc entries follow the To entries in one
      // array: with two To and one Cc, nRecipCount is 3 and r[2] is the Cc.
      ULONG i = 0;
      for (const auto& u : mail.message.to) fillRecipient16(heap, r[i++], MAPI_TO, u.name, u.address);
      for (const auto& u : mail.message.cc) fillRecipient16(heap, r[i++], MAPI_CC, u.name, u.address);
    }
  }
  m->nFileCount = ULONG(mail.attachments.size());
  if (m->nFileCount) {
    if (auto* f = heap.take<MapiFileDesc16>(m->nFileCount, sp)) {
      m->lpFiles = sp;
      for (ULONG i = 0; i < m->nFileCount; ++i) {
        // In Simple MAPI, -1 means that the attachment has no stated position in the message text.
        f[i].nPosition = ULONG(-1);
        f[i].lpszPathName = heap.text(mail.attachments[i].path);
        f[i].lpszFileName = heap.text(mail.attachments[i].name);
      }
    }
  }
  return heap.handOut();
}

// The counterpart of recipients16: each kind goes back into ulRecipClass. Both callers pass at
// least one entry.
SEGPTR recipients16Block(const std::vector<po::Recipient>& list) {
  Heap16Block heap;
  SEGPTR root = 0;
  auto* r = heap.take<MapiRecipDesc16>(list.size(), root);
  if (!r) return 0;
  for (size_t i = 0; i < list.size(); ++i) fillRecipient16(heap, r[i], ULONG(list[i].kind), list[i].name, list[i].address);
  return heap.handOut();
}

// Writes one value to the caller's memory, false when that memory cannot be had. Entry points call
// it first with 0, which clears the output and proves the pointer before any work is done; their
// later stores to the same place therefore ignore the answer.
template <typename T>
bool store16(SEGPTR sp, T value) {
  auto* p = record16<T>(sp);
  if (!p) return false;
  *p = value;
  return true;
}

// Copies the id with its terminating zero into the caller's buffer, so a 20-character id needs 21
// accessible bytes. Nothing is written when the id does not fit the flags or the buffer is too
// short.
ULONG giveId16(const std::string& id, ULONG flags, SEGPTR buffer) {
  if (!mapi::idFits(id, flags)) return MAPI_E_FAILURE;
  char* p = record16<char>(buffer, id.size() + 1);
  if (!p) return MAPI_E_FAILURE;
  std::memcpy(p, id.c_str(), id.size() + 1);
  return SUCCESS_SUCCESS;
}

}  // namespace

extern "C" ULONG MAPILogon16(ULONG, SEGPTR lpszProfileName, SEGPTR, ULONG, ULONG, SEGPTR lplhSession) {
  std::string profile;
  // The handle is zeroed before the logon, so a failed one leaves 0 behind.
  if (!arg(lpszProfileName, profile) || !store16<ULONG>(lplhSession, 0)) return MAPI_E_FAILURE;
  std::unique_ptr<po::MailSession> session;
  if (po::MailSession::logon(profile, session) != po::Status::Ok) return MAPI_E_LOGIN_FAILURE;
  // The table takes ownership of the session; the caller gets only its number, to be given back
  // through MAPILogoff16.
  store16<ULONG>(lplhSession, ULONG(sessions().add(std::move(session))));
  return SUCCESS_SUCCESS;
}

extern "C" ULONG MAPILogoff16(ULONG lhSession, ULONG, ULONG, ULONG) {
  return sessions().remove(lhSession) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}

extern "C" ULONG MAPISendMail16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpMessage, ULONG flFlags, ULONG) {
  po::OutgoingMail mail;
  // The message is read before the session is looked up, so unreadable memory answers
  // MAPI_E_FAILURE even when the session handle is bad too.
  if (!outgoing16(lpMessage, mail)) return MAPI_E_FAILURE;
  mapi::CallSession session(sessions(), lhSession);
  // The session may be used only after its code has proved to be 0.
  if (session.code()) return session.code();
  return mapi::sendMail(*session, ulUIParam, mail, flFlags);
}

extern "C" ULONG MAPISaveMail16(ULONG lhSession, ULONG, SEGPTR lpMessage, ULONG flFlags, ULONG,
                                SEGPTR lpszMessageID) {
  po::OutgoingMail mail;
  std::string id;
  // lpszMessageID is both input and output: the id is read from it here, and the id that the save
  // leaves is written back over it.
  if (!outgoing16(lpMessage, mail) || !arg(lpszMessageID, id)) return MAPI_E_FAILURE;
  mapi::CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  po::Status status = session->save(mail, id);
  return status == po::Status::Ok ? giveId16(id, flFlags, lpszMessageID) : mapiCode(status);
}

extern "C" ULONG MAPIReadMail16(ULONG lhSession, ULONG, SEGPTR lpszMessageID, ULONG flFlags, ULONG,
                                SEGPTR lppMessage) {
  std::string id;
  if (!arg(lpszMessageID, id) || !store16<SEGPTR>(lppMessage, 0)) return MAPI_E_FAILURE;
  mapi::CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  po::ReceivedMail mail;
  po::Status status = session->read(id, mapi::readOptions(flFlags), mail);
  if (status != po::Status::Ok) return mapiCode(status);
  SEGPTR block = message16(mail);
  if (!block) return MAPI_E_INSUFFICIENT_MEMORY;
  store16<SEGPTR>(lppMessage, block);
  return SUCCESS_SUCCESS;
}

extern "C" ULONG MAPIDeleteMail16(ULONG lhSession, ULONG, SEGPTR lpszMessageID, ULONG, ULONG) {
  std::string id;
  if (!arg(lpszMessageID, id)) return MAPI_E_FAILURE;
  mapi::CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  return mapiCode(session->remove(id));
}

extern "C" ULONG MAPIFindNext16(ULONG lhSession, ULONG, SEGPTR lpszMessageType, SEGPTR lpszSeedMessageID,
                                ULONG flFlags, ULONG, SEGPTR lpszMessageID) {
  std::string type, seed, next;
  if (!arg(lpszMessageType, type) || !arg(lpszSeedMessageID, seed)) return MAPI_E_FAILURE;
  mapi::CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  // An empty type is passed on as null, meaning no type was given.
  po::Status status = session->findNext(type.empty() ? nullptr : &type, seed, (flFlags & MAPI_UNREAD_ONLY) != 0, next);
  return status == po::Status::Ok ? giveId16(next, flFlags, lpszMessageID) : mapiCode(status);
}

// A null pointer counts as freed. Otherwise the block must be one that Heap16Block handed out, as
// the read, address and resolve calls do.
extern "C" ULONG MAPIFreeBuffer16(SEGPTR pv) {
  if (!pv) return SUCCESS_SUCCESS;
  return Heap16Block::freeHandedOut(pv) ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

extern "C" ULONG MAPIAddress16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpszCaption, ULONG nEditFields, SEGPTR,
                               ULONG nRecips, SEGPTR lpRecips, ULONG, ULONG, SEGPTR lpnNewRecips,
                               SEGPTR lppNewRecips) {
  std::string caption;
  std::vector<po::Recipient> presets;
  if (!arg(lpszCaption, caption) || !recipients16(lpRecips, nRecips, presets) || !store16<ULONG>(lpnNewRecips, 0) ||
      !store16<SEGPTR>(lppNewRecips, 0))
    return MAPI_E_FAILURE;
  mapi::CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  std::vector<po::Recipient> chosen;
  ULONG code = mapi::addressBook(*session, ulUIParam, caption, nEditFields, presets, chosen);
  // Success with nobody chosen also ends here, leaving the count and the pointer at the 0 stored
  // above.
  if (code != SUCCESS_SUCCESS || chosen.empty()) return code;
  SEGPTR block = recipients16Block(chosen);
  if (!block) return MAPI_E_INSUFFICIENT_MEMORY;
  // The count is stored only once the block exists, so running out of memory never leaves a count
  // without records.
  store16<ULONG>(lpnNewRecips, ULONG(chosen.size()));
  store16<SEGPTR>(lppNewRecips, block);
  return SUCCESS_SUCCESS;
}

extern "C" ULONG MAPIResolveName16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpszName, ULONG flFlags, ULONG,
                                   SEGPTR lppRecip) {
  std::string name;
  if (!arg(lpszName, name) || !store16<SEGPTR>(lppRecip, 0)) return MAPI_E_FAILURE;
  mapi::CallSession session(sessions(), lhSession);
  if (session.code()) return session.code();
  po::MailUser user;
  ULONG code = mapi::resolveName(*session, ulUIParam, name, flFlags, user);
  if (code != SUCCESS_SUCCESS) return code;
  // The one user found is returned as a list of one To recipient, so it is freed like any other
  // block.
  SEGPTR block = recipients16Block({po::Recipient{user.name, user.address, MAPI_TO}});
  if (!block) return MAPI_E_INSUFFICIENT_MEMORY;
  store16<SEGPTR>(lppRecip, block);
  return SUCCESS_SUCCESS;
}
