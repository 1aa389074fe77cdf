// The steps the Simple MAPI libraries' calls share.
#include "mapi/mapi.h"
#include "mapi/mapicore.h"

namespace vlm::mapi {

po::ReadOptions readOptions(ULONG flags) {
  po::ReadOptions options;
  options.envelopeOnly = (flags & MAPI_ENVELOPE_ONLY) != 0;
  options.peek = (flags & MAPI_PEEK) != 0;
  // This flag alone is inverted: a call without flags gets the attachments, and setting it leaves
  // them out.
  options.attachments = !(flags & MAPI_SUPPRESS_ATTACH);
  options.bodyAsFile = (flags & MAPI_BODY_AS_FILE) != 0;
  return options;
}

ULONG sendMail(const po::MailSession& session, ULONG_PTR ui, const po::OutgoingMail& mail, ULONG flags) {
  // The question comes before the send, so a cancel leaves nothing sent. Without MAPI_DIALOG the
  // mail goes out unasked.
  if ((flags & MAPI_DIALOG) && !confirmSend(ui, mail)) return MAPI_USER_ABORT;
  return mapiCode(session.send(mail));
}

ULONG resolveName(const po::MailSession& session, ULONG_PTR ui, const std::string& name, ULONG flags,
                  po::MailUser& user) {
  std::vector<po::MailUser> matches;
  po::Status status = session.resolve(name, matches);
  // Without MAPI_DIALOG an ambiguous name falls through to mapiCode, and user stays untouched.
  if (status == po::Status::AmbiguousRecipient && (flags & MAPI_DIALOG)) {
    int chosen = chooseRecipient(ui, name, matches);
    if (chosen < 0) return MAPI_USER_ABORT;
    user = matches[size_t(chosen)];
    return SUCCESS_SUCCESS;
  }
  // Relies on resolve giving at least one match whenever it returns Ok.
  if (status == po::Status::Ok) user = matches[0];
  return mapiCode(status);
}

ULONG addressBook(const po::MailSession& session, ULONG_PTR ui, const std::string& caption, ULONG nEditFields,
                  const std::vector<po::Recipient>& presets, std::vector<po::Recipient>& chosen) {
  // Cleared first, so the error, cancel and browse-only returns all leave an empty list.
  chosen.clear();
  if (nEditFields > 4) return MAPI_E_INVALID_EDITFIELDS;
  if (!confirmAddressBook(ui, caption.c_str(), presets)) return MAPI_USER_ABORT;
  if (nEditFields == 0) return SUCCESS_SUCCESS;
  chosen = addressBookChoice(session, presets);
  for (auto& r : chosen)
    if (r.kind < MAPI_TO || r.kind > MAPI_BCC) r.kind = MAPI_TO;
  return SUCCESS_SUCCESS;
}

bool idFits(const std::string& id, ULONG flags) {
  // The strict comparison keeps room for the terminating zero: a 64-byte buffer takes an id of 63
  // characters, not 64.
  return id.size() < ((flags & MAPI_LONG_MSGID) ? size_t(MAPI_LONG_MSGID_SIZE) : size_t(MAPI_MSGID_SIZE));
}

}  // namespace vlm::mapi
