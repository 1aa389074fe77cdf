// The dialogs of the mail libraries as message boxes: the desktop's policy
// answers them (OK by default), so programs without a user never hang.
#include "mapi/mapicore.h"
#include "user/winuser.h"

namespace vlm::mapi {
namespace {

HWND owner(ULONG_PTR ui) { return reinterpret_cast<HWND>(ui); }

// Avoids empty brackets and doubled names: "Ann" with address "ANN1" gives "Ann <ANN1>", while
// "Ann" with address "Ann" gives just "Ann".
std::string userText(const std::string& name, const std::string& address) {
  if (name.empty()) return address;
  if (address.empty() || address == name) return name;
  return name + " <" + address + ">";
}

}  // namespace

bool confirmSend(ULONG_PTR ui, const po::OutgoingMail& mail) {
  std::string to;
  for (const po::Recipient& r : mail.recipients) to += (to.empty() ? "" : "; ") + userText(r.name, r.address);
  std::string text = "Send \"" + mail.subject + "\" to " + (to.empty() ? "(nobody)" : to) + "?";
  // Any answer other than OK counts as a refusal.
  return MessageBoxA(owner(ui), text.c_str(), "Send Note", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool confirmAddressBook(ULONG_PTR ui, const char* caption, const std::vector<po::Recipient>& presets) {
  std::string names;
  for (const po::Recipient& r : presets) names += (names.empty() ? "" : "; ") + userText(r.name, r.address);
  std::string text = "Address book: " + (names.empty() ? std::string("(no names)") : names);
  // Callers may pass null or an empty caption: MAPIAddress turns a missing one into an empty
  // string, while the address book object hands its pointer on as it is.
  return MessageBoxA(owner(ui), text.c_str(), caption && *caption ? caption : "Address Book",
                     MB_OKCANCEL) == IDOK;
}

// Returns an index into candidates, or -1. A message box cannot offer a list to pick from, so OK
// takes the first candidate. Cancel and an empty list both give -1, which callers must test before
// indexing.
int chooseRecipient(ULONG_PTR ui, const std::string& name, const std::vector<po::MailUser>& candidates) {
  std::string text = "Check names: \"" + name + "\" fits";
  for (const po::MailUser& u : candidates) text += "\n" + userText(u.name, u.address);
  return MessageBoxA(owner(ui), text.c_str(), "Check Names", MB_OKCANCEL) == IDOK && !candidates.empty() ? 0 : -1;
}

void showDetails(ULONG_PTR ui, const po::MailUser& user) {
  std::string text = "Name: " + user.name + "\nAddress: " + user.address;
  MessageBoxA(owner(ui), text.c_str(), "Details", MB_OK);
}

// Gives one recipient for each preset, in the same order. A resolved one takes the post office's
// name and address but keeps the preset's kind; one that fails to resolve stays as given rather
// than being dropped.
std::vector<po::Recipient> addressBookChoice(const po::MailSession& session,
                                             const std::vector<po::Recipient>& presets) {
  std::vector<po::Recipient> chosen;
  for (const po::Recipient& r : presets) {
    po::MailUser user;
    if (session.resolveRecipient(r, user) == po::Status::Ok)
      chosen.push_back(po::Recipient{user.name, user.address, r.kind});
    else
      chosen.push_back(r);
  }
  return chosen;
}

}  // namespace vlm::mapi
