/*
 * Answers automation calls on the partner's toolbox by turning them into post office and MAPI
 * operations. A call arrives with a dispatch id; call() picks the handler, which checks the
 * argument count, reads the arguments, borrows the session and fills the result. Handlers share
 * one lazily opened session, so the first call that needs mail logs on. Failures of the mail side
 * are answered as a code or a false value together with S_OK, while a failing HRESULT reports a
 * malformed call.
 */
#include "ToolBox.h"

#include <cstdio>
#include <sstream>

#include "ToolBoxMessage.h"
#include "mapi/mapi.h"
#include "mapi/mapicore.h"
#include "ole/variants.h"
#include "quillpost/qp16toolbox.h"

namespace vlm::qp {
namespace {

// A new method needs both an entry here and a case in call(); with the name alone the call ends in
// DISP_E_MEMBERNOTFOUND.
const DispatchObject::Names kNames = {
    {QP16_SENDTASK, "sendTask"},         {QP16_ACCEPTTASK, "acceptTask"},
    {QP16_MARKCOMPLETED, "markCompleted"}, {QP16_SENDTASKDUE, "sendTaskDue"},
    {QP16_DELETEMESSAGE, "deleteMessage"}, {QP16_MARKREAD, "markRead"},
    {QP16_MARKHIDDEN, "markHidden"},       {QP16_ISMAILRUNNING, "isMailRunning"},
    {QP16_WHOAMI, "whoami"},               {QP16_CREATEMESSAGE, "createMessage"},
    {QP16_RESOLVENAME, "resolveName"},     {QP16_VALIDATENAMES, "validateNames"},
    {QP16_ADDRESSES, "addresses"},         {QP16_GETMESSAGE, "getMessage"},
    {QP16_SEND, "send"},
};

// Validation results.
constexpr LONG kNameAndAddress = 0, kNoSuchName = 1, kOtherAddress = 2;

// Blank parts are dropped and outer spaces trimmed, inner ones kept: with ';' as separator, " a b
// ; ;c" gives "a b" and "c". Tabs are not trimmed.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) {
    // For " ab " first is 1 and last is 2, so the length is 2 - 1 + 1 = 2. A part of spaces alone
    // gives npos and is skipped.
    size_t first = part.find_first_not_of(' '), last = part.find_last_not_of(' ');
    if (first != std::string::npos) parts.push_back(part.substr(first, last - first + 1));
  }
  return parts;
}

// Compares byte by byte without regard to case. The size test keeps b[i] in range, and the
// unsigned char casts are needed because tolower is undefined for negative char values.
bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Stores the pointer without AddRef, so the VARIANT takes over a reference the caller must already
// have; VariantClear releases it.
VARIANT dispatchResult(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

}  // namespace

ToolBox::ToolBox() : DispatchObject(kNames) {}

// session_ keeps ownership and callers borrow the pointer. The status of the log-on is dropped
// here, so null is the sign of failure that handlers must test for.
po::MailSession* ToolBox::session() {
  if (!session_) po::MailSession::logon("", session_);
  return session_.get();
}

LONG ToolBox::code(po::Status status) const { return LONG(mapi::mapiCode(status)); }

// The invocation flags are not looked at here, so a property get and a method call with the same
// id run the same handler.
HRESULT ToolBox::call(DISPID id, WORD, DispatchArgs& args, VARIANT& result) {
  switch (id) {
    case QP16_SENDTASK: return sendTask(args, false, result);
    case QP16_SENDTASKDUE: return sendTask(args, true, result);
    // The two booleans are withTruth and answerTruth. Accepting and completing take just the id
    // and answer true or false; markRead and markHidden also take the value to set and answer a
    // code.
    case QP16_ACCEPTTASK: return flagCall(args, po::kFlagAccepted, false, true, result);
    case QP16_MARKCOMPLETED: return flagCall(args, po::kFlagCompleted, false, true, result);
    case QP16_MARKREAD: return flagCall(args, po::kFlagSeen, true, false, result);
    case QP16_MARKHIDDEN: return flagCall(args, po::kFlagHidden, true, false, result);
    case QP16_DELETEMESSAGE: {
      if (HRESULT hr = args.expect(1); FAILED(hr)) return hr;
      // This id names the message and hides the dispatch id that the switch ran on.
      std::string id = args.text(0);
      result = longResult(session() ? code(session()->remove(id)) : MAPI_E_LOGIN_FAILURE);
      return S_OK;
    }
    case QP16_ISMAILRUNNING:
      if (HRESULT hr = args.expect(1); FAILED(hr)) return hr;
      args.truth(0);  // nothing to start: the post office is always there
      // Asking can itself log on, because session() does so when there is none yet.
      result = boolResult(session() != nullptr);
      return S_OK;
    case QP16_WHOAMI: return whoami(args, result);
    case QP16_CREATEMESSAGE:
      if (HRESULT hr = args.expect(3); FAILED(hr)) return hr;
      result = dispatchResult(new ToolBoxMessage(args.text(0), args.text(1), args.text(2)));
      return S_OK;
    case QP16_RESOLVENAME: return resolveName(args, result);
    case QP16_VALIDATENAMES: return validateNames(args, result);
    case QP16_ADDRESSES: return addresses(args, result);
    case QP16_GETMESSAGE: return getMessage(args, result);
    case QP16_SEND: return send(args, result);
  }
  return DISP_E_MEMBERNOTFOUND;
}

// Takes addresses, subject, body, message class and files, and for a due task also year, month and
// day, hence 5 or 8 arguments. A missing session and a failed send both answer false.
HRESULT ToolBox::sendTask(DispatchArgs& args, bool due, VARIANT& result) {
  if (HRESULT hr = args.expect(due ? 8 : 5); FAILED(hr)) return hr;
  po::OutgoingMail mail;
  for (const std::string& address : split(args.text(0), QP16_ADDRESS_SEPARATOR))
    mail.recipients.push_back(po::Recipient{"", address, int(po::RecipientKind::To)});
  mail.subject = args.text(1);
  mail.body = args.text(2);
  mail.messageClass = args.text(3);
  for (const std::string& path : split(args.text(4), QP16_FILE_SEPARATOR))
    mail.attachments.push_back(po::AttachmentFile{path, ""});
  if (due) {
    char date[64];
    // The padding gives a sortable date: 2024, 3, 5 becomes "2024-03-05".
    snprintf(date, sizeof date, "%04ld-%02ld-%02ld", long(args.number(5)), long(args.number(6)),
             long(args.number(7)));
    mail.taskDue = date;
  }
  // The readers above return plain values, so a bad argument shows up in args.result(). It is
  // tested before the send, so that no half-read task goes out.
  if (FAILED(args.result())) return args.result();
  result = boolResult(session() && session()->send(mail) == po::Status::Ok);
  return S_OK;
}

// Serves four methods. Without withTruth the flag can be set but not cleared. A missing session
// becomes NotConfigured, so it passes through the same answer as other failures.
HRESULT ToolBox::flagCall(DispatchArgs& args, char flag, bool withTruth, bool answerTruth, VARIANT& result) {
  if (HRESULT hr = args.expect(withTruth ? 2 : 1); FAILED(hr)) return hr;
  std::string id = args.text(0);
  bool on = withTruth ? args.truth(1) : true;
  if (FAILED(args.result())) return args.result();
  po::Status status = session() ? session()->setFlag(id, flag, on) : po::Status::NotConfigured;
  result = answerTruth ? boolResult(status == po::Status::Ok) : longResult(code(status));
  return S_OK;
}

HRESULT ToolBox::whoami(DispatchArgs& args, VARIANT& result) {
  if (HRESULT hr = args.expect(2); FAILED(hr)) return hr;
  po::MailSession* s = session();
  // Both outputs are written even without a session, as empty texts, so the caller does not keep
  // stale values.
  args.setText(0, s ? s->user().name : "");
  args.setText(1, s ? s->user().address : "");
  result = longResult(s ? 0 : MAPI_E_LOGIN_FAILURE);
  return S_OK;
}

// Argument 0 is the name, 2 and 3 receive the resolved name and address, and 4 asks for quiet.
// Argument 1 is counted but not read.
HRESULT ToolBox::resolveName(DispatchArgs& args, VARIANT& result) {
  if (HRESULT hr = args.expect(5); FAILED(hr)) return hr;
  std::string name = args.text(0);
  bool quiet = args.truth(4);
  po::MailUser user;
  // Without MAPI_DIALOG the resolver may not ask the user to choose, so a quiet call answers an
  // ambiguous name with an error code.
  LONG rc = session() ? LONG(mapi::resolveName(*session(), 0, name, quiet ? 0 : MAPI_DIALOG, user))
                      : MAPI_E_LOGIN_FAILURE;
  args.setText(2, rc == 0 ? user.name : "");
  args.setText(3, rc == 0 ? user.address : "");
  result = longResult(rc);
  return S_OK;
}

// Answers through argument 2 an array of verdicts, one for each name and in the same order. The
// result itself is 0 even when names are unknown.
HRESULT ToolBox::validateNames(DispatchArgs& args, VARIANT& result) {
  if (HRESULT hr = args.expect(3); FAILED(hr)) return hr;
  std::vector<std::string> names = args.texts(0), addresses = args.texts(1);
  if (FAILED(args.result())) return args.result();
  if (!session()) {
    result = longResult(MAPI_E_LOGIN_FAILURE);
    return S_OK;
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, ULONG(names.size()));
  for (LONG i = 0; i < LONG(names.size()); ++i) {
    std::vector<po::MailUser> matches;
    LONG verdict = kNoSuchName;
    if (session()->resolve(names[size_t(i)], matches) != po::Status::UnknownRecipient) {
      // Names decide the length. With 3 names and 2 addresses the third is compared with an empty
      // text, so a found name gets 2 unless a match has no address.
      std::string given = size_t(i) < addresses.size() ? addresses[size_t(i)] : "";
      // Starts from the weaker verdict and raises it to 0 when one match bears the given address,
      // so among several matches one is enough.
      verdict = kOtherAddress;
      for (const po::MailUser& u : matches)
        if (sameText(u.address, given)) verdict = kNameAndAddress;
    }
    SafeArrayPutElement(array, &i, &verdict);
  }
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_ARRAY | VT_I4;
  out.parray = array;
  args.setVariant(2, out);
  result = longResult(0);
  return S_OK;
}

HRESULT ToolBox::addresses(DispatchArgs& args, VARIANT& result) {
  if (HRESULT hr = args.expect(6); FAILED(hr)) return hr;
  // Going through ULONG keeps a 32-bit handle from being sign-extended: 0x80000000, negative as a
  // LONG, stays 0x80000000 in a 64-bit ULONG_PTR.
  ULONG_PTR window = ULONG_PTR(ULONG(args.number(0)));
  std::string caption = args.text(1);
  std::vector<std::string> names = args.texts(2), addresses = args.texts(3);
  if (FAILED(args.result())) return args.result();
  if (!session()) {
    result = longResult(MAPI_E_LOGIN_FAILURE);
    return S_OK;
  }
  std::vector<po::Recipient> presets, chosen;
  for (size_t i = 0; i < names.size(); ++i)
    presets.push_back(po::Recipient{names[i], i < addresses.size() ? addresses[i] : "", int(po::RecipientKind::To)});
  LONG rc = LONG(mapi::addressBook(*session(), window, caption, 1, presets, chosen));
  std::vector<std::string> outNames, outAddresses;
  for (const po::Recipient& r : chosen) {
    outNames.push_back(r.name);
    outAddresses.push_back(r.address);
  }
  VARIANT empty;
  VariantInit(&empty);
  // Both outputs become VT_EMPTY when the dialog fails or nothing is chosen, so they are either
  // two arrays of equal length or both empty.
  args.setVariant(4, rc == 0 && !chosen.empty() ? ole::stringArrayVariant(outNames) : empty);
  args.setVariant(5, rc == 0 && !chosen.empty() ? ole::stringArrayVariant(outAddresses) : empty);
  result = longResult(rc);
  return S_OK;
}

HRESULT ToolBox::getMessage(DispatchArgs& args, VARIANT& result) {
  if (HRESULT hr = args.expect(3); FAILED(hr)) return hr;
  std::string id = args.text(0);
  if (FAILED(args.result())) return args.result();
  po::ReceivedMail mail;
  po::ReadOptions peek;
  peek.peek = true;
  po::Status status = session() ? session()->read(id, peek, mail) : po::Status::NotConfigured;
  // Argument 2 is set on success alone; on failure it keeps what the caller passed, and the code
  // in the result tells the two apart.
  if (status == po::Status::Ok) args.setVariant(2, dispatchResult(new ToolBoxMessage(mail)));
  result = longResult(code(status));
  return S_OK;
}

HRESULT ToolBox::send(DispatchArgs& args, VARIANT& result) {
  if (HRESULT hr = args.expect(2); FAILED(hr)) return hr;
  ToolBoxMessage* message = ToolBoxMessage::of(args.dispatch(0));
  ULONG flags = ULONG(args.number(1));
  if (FAILED(args.result())) return args.result();
  // An object that is not one of the toolbox's own messages fails the call itself, unlike mail
  // errors, which are answered as codes with S_OK. The pointer is borrowed from the argument and
  // must not be released here.
  if (!message) return DISP_E_TYPEMISMATCH;
  LONG rc = session() ? LONG(mapi::sendMail(*session(), 0, message->outgoing(), flags)) : MAPI_E_LOGIN_FAILURE;
  result = longResult(rc);
  return S_OK;
}

}  // namespace vlm::qp
