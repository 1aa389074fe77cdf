// What every Simple MAPI library of the platform does the same way, whatever
// its records look like: result codes of the post office's answers, the
// sessions of a process, message-id forms, the received-date text and the
// dialogs, which are message boxes answered by the desktop's policy.
// Linked into mapi32.so and the partner client's 16-bit library.
#pragma once

#include <ctime>
#include <memory>
#include <mutex>
#include <map>
#include <string>
#include <vector>

#include "kernel/windef.h"
#include "postoffice/mailsession.h"

namespace vlm::mapi {

// The Simple MAPI result code of a post-office answer.
ULONG mapiCode(po::Status status);

// The sessions of a process, by handle (never 0).
class SessionTable {
 public:
  ULONG_PTR add(std::unique_ptr<po::MailSession> session);
  std::shared_ptr<po::MailSession> find(ULONG_PTR handle);
  bool remove(ULONG_PTR handle);

 private:
  std::mutex mutex_;
  std::map<ULONG_PTR, std::shared_ptr<po::MailSession>> sessions_;
  ULONG_PTR next_ = 1;
};

// The session a call works in: the caller's, or one logged on for the call
// when the caller passes 0. code() is 0, MAPI_E_INVALID_SESSION or
// MAPI_E_LOGIN_FAILURE.
class CallSession {
 public:
  CallSession(SessionTable& table, ULONG_PTR handle);
  ULONG code() const { return code_; }
  po::MailSession* operator->() const { return session_.get(); }
  po::MailSession& operator*() const { return *session_; }

 private:
  std::shared_ptr<po::MailSession> session_;
  ULONG code_ = 0;
};

// "YYYY/MM/DD HH:MM" in local time.
std::string receivedDateText(time_t t);

// Message ids: the plain form is the mailbox name; the entry-id form writes
// each byte of the message's Extended MAPI entry id (four zero flag bytes,
// then the name) as two characters, its high and low four bits plus 0x30.
// The name alone in that form is taken too.
std::string entryIdText(const std::string& id);
// Either form to the plain one ("" for text that is neither).
std::string plainMessageId(const std::string& text);
// The form handed out: the entry-id form under mail type 3.
bool entryIdFormInUse();
std::string messageIdForCaller(const std::string& id);

// The dialogs. Each answers true for OK.
bool confirmSend(ULONG_PTR ui, const po::OutgoingMail& mail);
bool confirmAddressBook(ULONG_PTR ui, const char* caption, const std::vector<po::Recipient>& presets);
// Several entries fit a name: the first one on OK, -1 on Cancel.
int chooseRecipient(ULONG_PTR ui, const std::string& name, const std::vector<po::MailUser>& candidates);
void showDetails(ULONG_PTR ui, const po::MailUser& user);

// What the address book answers on OK: each preset as the address book knows
// it (by address, or by a name that fits one entry), else as given.
std::vector<po::Recipient> addressBookChoice(const po::MailSession& session,
                                             const std::vector<po::Recipient>& presets);

// ---- the calls' common steps, with Simple MAPI's codes and flags ----------
po::ReadOptions readOptions(ULONG flags);
// Sends, after the send dialog when MAPI_DIALOG asks for it.
ULONG sendMail(const po::MailSession& session, ULONG_PTR ui, const po::OutgoingMail& mail, ULONG flags);
// One address-book entry for a name, through the check-names dialog when
// MAPI_DIALOG allows it and several fit.
ULONG resolveName(const po::MailSession& session, ULONG_PTR ui, const std::string& name, ULONG flags,
                  po::MailUser& user);
// The address book with up to four edit fields (none: browsing only, no
// recipients come back).
ULONG addressBook(const po::MailSession& session, ULONG_PTR ui, const std::string& caption, ULONG nEditFields,
                  const std::vector<po::Recipient>& presets, std::vector<po::Recipient>& chosen);
// True when the id fits the caller's buffer (64 bytes, 512 with
// MAPI_LONG_MSGID) with its terminator.
bool idFits(const std::string& id, ULONG flags);

}  // namespace vlm::mapi
