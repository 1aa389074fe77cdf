// The partner's address-book object over the post office: connections, the
// address book shown as the mail libraries show theirs (a message box the
// desktop's policy answers, the presets checked against the post office on
// OK), and the replies of the name-completion control.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "../InprocServer.h"
#include "QpReplies.h"
#include "ole/unknownimpl.h"
#include "postoffice/mailsession.h"
#include "quillpost/qpaddressbook.h"
#include "user/winuser.h"

namespace vlm::qp {
namespace {

// Guards the connection table and the counter, which all objects in the process share.
std::mutex g_lock;
std::map<DWORD, bool> g_connections;
// Starts at 1 because OpenConnection answers 0 for failure.
DWORD g_nextConnection = 1;

// True while any connection is open, whichever object opened it.
bool connected() {
  std::lock_guard<std::mutex> hold(g_lock);
  return !g_connections.empty();
}

// What the user is shown of a preset.
std::string shownName(const QPAddressRecord& record) {
  // "Ann Lee" with address "alee" is shown as "Ann Lee <alee>"; if one is missing or both are
  // equal, a single text is shown.
  std::string name = memText(record.name), address = memText(record.address);
  if (name.empty()) return address;
  if (address.empty() || address == name) return name;
  return name + " <" + address + ">";
}

// A copy of a preset: the post office's entry when its address (or name)
// resolves to one, else the preset's own texts and type.
bool chosenRecord(const po::MailSession* session, const QPAddressRecord& preset, QPAddressRecord& record) {
  std::string address = memText(preset.address);
  // The name is looked up only when the address is empty. A foreign preset, a missing session or
  // anything but exactly one match leads to the copy below.
  std::vector<po::MailUser> matches;
  if (session && preset.kind != QPAB_KIND_FOREIGN &&
      session->resolve(address.empty() ? memText(preset.name) : address, matches) == po::Status::Ok &&
      matches.size() == 1)
    return fillRecord(record, matches.front());
  // The struct copy brings over the preset's own handles. They are replaced by new texts because
  // freeResult frees the name, address and type of the reply's records, which must not be the
  // caller's.
  record = preset;
  record.name = memFromText(memText(preset.name));
  record.address = memFromText(address);
  record.type = preset.type ? memFromText(memText(preset.type)) : 0;
  return record.name && record.address;
}

// Works from the inside out: the texts, then the record list, then the head, since each level
// holds the handles of the next. For short records no texts are freed, so shortRecords must match
// the layout the reply was built with.
void freeResult(DWORD result, bool shortRecords) {
  DWORD size = 0;
  auto* head = static_cast<QPAddressResult*>(QPMemLock(result, &size));
  if (head && size >= sizeof(QPAddressResult) && !shortRecords) {
    DWORD count = 0;
    auto* records = reinterpret_cast<QPAddressRecord*>(listRecords(head->records, head->count, sizeof(QPAddressRecord), &count));
    for (DWORD i = 0; i < count; ++i) {
      QPMemFree(records[i].name);
      QPMemFree(records[i].address);
      QPMemFree(records[i].type);
    }
  }
  if (head && size >= sizeof(QPAddressResult)) QPMemFree(head->records);
  QPMemFree(result);
}

// Adds no data members: connections live in the globals, and a reply is tracked by the request's
// reply and flags. Callers open a connection, call Show, then give the request to FreeRequest.
class QpAddressBookObject : public ole::UnknownImpl<IQPAddressBookObject, IID_IQPAddressBookObject> {
 public:
  // Makes the name-completion window class available with the object. Registration runs once per
  // process, so further objects do not repeat it.
  QpAddressBookObject() { QPRegisterNameCompletion(); }

  DWORD STDMETHODCALLTYPE OpenConnection(DWORD, DWORD connect, DWORD) override {
    if (connect != QPAB_CONNECT) return 0;
    // The log-on is a test that mail can be reached; the session ends with this call and the
    // connection is just a number. It runs before the lock is taken, so a slow log-on does not
    // hold up other callers.
    std::unique_ptr<po::MailSession> session;
    if (po::MailSession::logon("", session) != po::Status::Ok) return 0;
    std::lock_guard<std::mutex> hold(g_lock);
    DWORD connection = g_nextConnection++;
    g_connections[connection] = true;
    return connection;
  }

  // An unknown or already closed number is ignored.
  DWORD STDMETHODCALLTYPE CloseConnection(DWORD connection) override {
    std::lock_guard<std::mutex> hold(g_lock);
    g_connections.erase(connection);
    return 0;
  }

  // Returns 0 when nothing could be shown or allocated, 2 when the user did not confirm, and
  // QPAB_CONFIRMED with a reply otherwise.
  DWORD STDMETHODCALLTYPE Show(QPAddressRequest* request) override {
    if (!request || request->connect != QPAB_CONNECT || !connected()) return 0;
    request->result = 0;
    // Cleared without being freed, so a reply from an earlier Show must go through FreeRequest
    // before the request is used again.
    request->reply = 0;
    // The presets: the layout flag, the count and the records.
    DWORD size = 0, count = 0, layout = 0, records = 0;
    if (auto* presets = static_cast<QPAddressList*>(QPMemLock(request->presets, &size));
        presets && size >= sizeof(QPAddressList)) {
      layout = presets->layout;
      records = presets->records;
      count = presets->count;
    }
    bool shortRecords = layout == 1;
    // The record size follows the layout and serves both for reading the presets and for sizing
    // the reply, so the two must stay in step.
    DWORD recordSize = shortRecords ? sizeof(QPNccReplyRecord) : sizeof(QPAddressRecord);
    BYTE* given = listRecords(records, count, recordSize, &count);
    std::string names;
    for (DWORD i = 0; i < count && !shortRecords; ++i)
      names += (names.empty() ? "" : "; ") + shownName(reinterpret_cast<QPAddressRecord*>(given)[i]);
    // Short records are not turned into names above, so for them the box says "(no names)"; two
    // full records read like "Address book: Ann; Bob".
    std::string text = "Address book: " + (names.empty() ? std::string("(no names)") : names);
    HWND owner = HWND(ULONG_PTR(request->owner));
    // MessageBoxA fails with an invalid owner, which would count as not confirmed; a stale handle
    // is replaced by no owner.
    if (!::IsWindow(owner)) owner = nullptr;
    if (MessageBoxA(owner, text.c_str(), "Address Book", MB_OKCANCEL) != IDOK) {
      request->result = 2;
      return request->result;
    }
    DWORD result = QPMemAlloc(sizeof(QPAddressResult));
    DWORD chosen = QPMemAlloc(count * recordSize);
    // Either allocation may have failed alone, so both are given back. The request still has
    // result and reply at 0.
    if (!result || !chosen) {
      QPMemFree(result);
      QPMemFree(chosen);
      return 0;
    }
    BYTE* out = static_cast<BYTE*>(QPMemLock(chosen, nullptr));
    if (shortRecords) {
      if (given) memcpy(out, given, size_t(count) * recordSize);
    } else {
      std::unique_ptr<po::MailSession> session;
      // A failed log-on is not an error here: chosenRecord then copies the presets as they are.
      po::MailSession::logon("", session);
      auto* from = reinterpret_cast<QPAddressRecord*>(given);
      auto* to = reinterpret_cast<QPAddressRecord*>(out);
      for (DWORD i = 0; i < count; ++i) chosenRecord(session.get(), QPAddressRecord(from[i]), to[i]);
    }
    auto* head = static_cast<QPAddressResult*>(QPMemLock(result, nullptr));
    head->count = count;
    head->records = chosen;
    request->reply = result;
    // FreeRequest learns the layout from this flag. It is also cleared for full records, because a
    // reused request could still carry it and the texts would then not be freed.
    request->flags = shortRecords ? request->flags | QPAB_SHORT_RECORDS : request->flags & ~DWORD(QPAB_SHORT_RECORDS);
    request->result = QPAB_CONFIRMED;
    return request->result;
  }

  DWORD STDMETHODCALLTYPE FreeRequest(QPAddressRequest* request) override {
    if (!request) return 0;
    if (request->reply) freeResult(request->reply, (request->flags & QPAB_SHORT_RECORDS) != 0);
    // Makes a second FreeRequest on the same request do nothing.
    request->reply = 0;
    return 0;
  }

  // The reply's handle serves as its list, so a recognized reply is returned unchanged and
  // anything else gives 0.
  DWORD STDMETHODCALLTYPE ReplyList(DWORD reply) override { return isReply(reply) ? reply : 0; }
};

}  // namespace
}  // namespace vlm::qp

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return vlm::qp::classObjectOf<vlm::qp::QpAddressBookObject>(CLSID_QPAddressBook, rclsid, riid, ppv);
}

extern "C" HRESULT DllRegisterServer() {
  return vlm::qp::registerInprocServer(QPADDRESSBOOK_LIBRARY, CLSID_QPAddressBook, QPADDRESSBOOK_PROGID,
                                       "QuillPost address book");
}
