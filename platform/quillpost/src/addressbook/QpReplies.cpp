// Replies of the name-completion control over the post office.
#include "QpReplies.h"

#include <memory>
#include <mutex>
#include <set>

#include "kernel/asciicase.h"
#include "postoffice/mailsession.h"
#include "quillpost/qpaddressbook.h"

namespace vlm::qp {
namespace {

std::mutex g_lock;
// Handles of the lists that makeReply returned and freeReply has not yet taken back; g_lock guards
// every access.
std::set<DWORD> g_replies;

// An empty prefix matches every text, which is why completeName turns empty input away before it
// gets here.
bool beginsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && equalsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Splits at ';' and ',' and drops empty pieces: "Ann; Bob," gives "Ann" and "Bob". The last pass
// starts at the text's end, finds an empty piece and moves start past the end, which stops the
// loop.
std::vector<std::string> namesOf(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(";,", start);
    if (end == std::string::npos) end = text.size();
    std::string name = trimmed(text.substr(start, end - start));
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

}  // namespace

// Logs on for this call alone; the session closes on return, and a failed logon looks the same as
// an empty address book.
std::vector<po::MailUser> addressBookUsers() {
  std::unique_ptr<po::MailSession> session;
  if (po::MailSession::logon("", session) != po::Status::Ok) return {};
  return session->postOffice().users();
}

std::string completeName(const std::string& typed) {
  if (typed.empty()) return "";
  std::vector<po::MailUser> users = addressBookUsers();
  // Two passes, so that a name match late in the book still wins over an address match early in
  // it.
  for (const po::MailUser& user : users)
    if (beginsWith(user.name, typed)) return user.name;
  for (const po::MailUser& user : users)
    if (beginsWith(user.address, typed)) return user.address;
  return "";
}

bool fillRecord(QPAddressRecord& record, const po::MailUser& user) {
  record = QPAddressRecord{};
  record.name = memFromText(user.name.empty() ? user.address : user.name);
  record.address = memFromText(user.address);
  // An empty text still gets a block and a nonzero handle, which keeps the empty type distinct
  // from type 0, no type at all. If one of the three fails, the others stay in the record for its
  // owner to free.
  record.type = memFromText("");
  return record.name && record.address && record.type;
}

DWORD makeReply(const std::string& text) {
  std::vector<std::string> names = namesOf(text);
  if (names.empty()) return 0;
  // listRecords stops at the same limit, so records beyond it would never have their texts freed.
  if (names.size() > kQPMaxRecords) names.resize(kQPMaxRecords);
  std::unique_ptr<po::MailSession> session;
  // Without mail the reply is still built, with each name kept as typed; the test of mail below
  // also keeps the null session from being used.
  bool mail = po::MailSession::logon("", session) == po::Status::Ok;
  DWORD list = QPMemAlloc(sizeof(QPAddressList));
  DWORD records = QPMemAlloc(DWORD(names.size() * sizeof(QPAddressRecord)));
  if (!list || !records) {
    QPMemFree(list);
    QPMemFree(records);
    return 0;
  }
  auto* head = static_cast<QPAddressList*>(QPMemLock(list, nullptr));
  head->count = DWORD(names.size());
  head->records = records;
  auto* record = static_cast<QPAddressRecord*>(QPMemLock(records, nullptr));
  for (const std::string& name : names) {
    std::vector<po::MailUser> matches;
    // No match and several matches are treated alike: only a single entry replaces the typed text.
    if (mail && session->resolve(name, matches) == po::Status::Ok && matches.size() == 1) {
      fillRecord(*record, matches.front());
    } else {
      *record = QPAddressRecord{};
      record->name = memFromText(name);
      record->address = memFromText(name);
    }
    ++record;
  }
  // The list is registered only once it is filled, so isReply never confirms a half-built one.
  std::lock_guard<std::mutex> hold(g_lock);
  g_replies.insert(list);
  return list;
}

bool isReply(DWORD reply) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_replies.count(reply) != 0;
}

void freeReply(DWORD reply) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // The erase decides who frees: of two calls with one handle, only the first finds it, and
    // handles that never came from makeReply are left alone. The blocks are freed after g_lock is
    // released.
    if (!g_replies.erase(reply)) return;
  }
  freeAddressList(reply);
}

}  // namespace vlm::qp
