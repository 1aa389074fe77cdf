/*
 * Wraps one message object of the mail client so that the transport can write a draft and send it,
 * or read, flag and delete a message of the mailbox. The draft flag given at construction decides
 * the path. On a draft the text setters keep a copy and pass it to the client at once, while
 * recipients and attachment paths only collect until send() adds them. On a mailbox message those
 * setters do nothing, and the text getters ask the client afresh. Attachments saved from a message
 * go to temporary files whose names are reserved first.
 */
#include "KvQPMessage.h"

#include <cstring>
#include <ctime>

#include "LinkLog.h"
#include "PurgeMarker.h"
#include "QPClassMap.h"
#include "QPText.h"
#include "postoffice/mailsession.h"
#include "user/winuser.h"

namespace {

// Goes through Unix time: 25569 is the day number of 1 January 1970, so 45000.75 gives 19431 days
// and 64800 seconds, printed as 2023/03/15 18:00. No time zone is applied; the clock time comes
// out as stored.
std::string dateText(DATE date) {
  // Days since 30 December 1899; the fraction is the time of day.
  double whole = static_cast<double>(static_cast<long long>(date));
  long long days = static_cast<long long>(whole);
  // The added half rounds to the nearest second. A fraction that lies just under a whole minute in
  // binary would otherwise be cut down and print one minute early.
  long seconds = static_cast<long>((date - whole) * 86400.0 + 0.5);
  time_t t = static_cast<time_t>((days - 25569) * 86400LL + seconds);
  struct tm parts;
  gmtime_r(&t, &parts);
  char text[32];
  strftime(text, sizeof text, "%Y/%m/%d %H:%M", &parts);
  return text;
}

}  // namespace

// Both pointers name the same object but only one reference is taken, so only one of them may be
// released. The caller keeps its own reference and has to give it up itself.
KvQPMessage::KvQPMessage(IQPMessage* message, int draft)
    : m_message(message), m_messageIf(message), m_draft(draft) {
  m_message->AddRef();
}

KvQPMessage::~KvQPMessage() {
  // deleteWithPurge() fetches the account on demand and leaves it to be released here; for a
  // message that never got that far it is null.
  if (m_account) m_account->Release();
  m_message->Release();
}

// The copy is kept even when the client refuses the text, and the failure is only logged: the
// caller gets no result, and subject() on the draft still answers the new text. Null counts as
// empty.
void KvQPMessage::subject(const char* text) {
  if (!isDraft()) return;
  m_subject = text ? text : "";
  QPBstr b(m_subject);
  if (SUCCEEDED(m_message->put_Subject(b))) QPLOG(64, "kvqpmsg::subject (%s) ok\r\n", m_subject.c_str());
  else QPLOG(1, "kvqpmsg::subject (%s) FAILED\r\n", m_subject.c_str());
}

void KvQPMessage::body(const char* text) {
  if (!isDraft()) return;
  // The marker goes into the cached copy as well, so body() on a draft answers "Hello.32QP." after
  // "Hello" was set. A null text leaves just the marker.
  m_body = std::string(text ? text : "") + ".32QP.";
  QPBstr b(m_body);
  if (SUCCEEDED(m_message->put_Body(b))) QPLOG(64, "kvqpmsg::body (%s) ok\r\n", m_body.c_str());
  else QPLOG(1, "kvqpmsg::body(%s) FAILED\r\n", m_body.c_str());
}

void KvQPMessage::msgClass(const char* text) {
  if (!isDraft()) return;
  m_msgClass = text ? text : "";
  QPBstr b(m_msgClass);
  if (SUCCEEDED(m_message->put_ClassName(b))) QPLOG(64, "kvqpmsg:msgClass(%s) OK\r\n", m_msgClass.c_str());
  else QPLOG(1, "kvqpmsg:msgClass(%s) FAILED\r\n", m_msgClass.c_str());
}

// Name and address are pushed together, null as an empty string, so that both lists keep the same
// length; send() pairs them by index.
void KvQPMessage::addRecipient(const char* name, const char* address) {
  if (!isDraft()) return;
  m_recipNames.push_back(name ? name : "");
  m_recipAddresses.push_back(address ? address : "");
}

void KvQPMessage::addAttachment(const char* path) {
  if (!isDraft() || !path) return;
  m_attachPaths.push_back(path);
}

HRESULT KvQPMessage::addAttachments(const char* timingName) {
  IQPAttachments* attachments = nullptr;
  HRESULT hr = m_message->get_Attachments(&attachments);
  if (FAILED(hr)) return hr;
  for (const std::string& path : m_attachPaths) {
    IQPAttachment* added = nullptr;
    {
      HjtTimer timer(timingName);
      QPBstr p(path);
      hr = attachments->Add(p, p, &added);
    }
    // A call that reports success but hands back no object becomes E_FAIL, so send() stops before
    // the message goes out with an attachment missing.
    if (FAILED(hr) || !added) {
      QPLOG(1, "kvqpmsg:send, FAILED to add %s\r\n", path.c_str());
      if (SUCCEEDED(hr)) hr = E_FAIL;
      break;
    }
    added->Release();
  }
  attachments->Release();
  return hr;
}

namespace {

// Cuts at the first colon only: "ZQP:jdoe" gives "jdoe", "ZQP:a:b" gives "a:b", and a text without
// a colon comes back whole. send() needs the bare address because it passes the type as a separate
// argument.
std::string afterColon(const std::string& text) {
  size_t colon = text.find(':');
  return colon == std::string::npos ? text : text.substr(colon + 1);
}

}  // namespace

// Each step runs only while hr holds success, so an attachment that cannot be added or a recipient
// that fails validation keeps Send() from being called. Call it once per draft: the collected
// lists are not cleared, and a second call would add them all again.
HRESULT KvQPMessage::send() {
  if (!isDraft()) return E_FAIL;
  QPLOG(32, "kvqpmsg:send(E)\r\n");
  HRESULT hr = addAttachments("KvQPMessage:send, IQPAttachments:Add");
  IQPRecipients* recipients = nullptr;
  if (SUCCEEDED(hr)) hr = m_message->get_Recipients(&recipients);
  for (size_t i = 0; SUCCEEDED(hr) && i < m_recipAddresses.size(); ++i) {
    IQPRecipient* r = nullptr;
    {
      HjtTimer timer("KvQPMessage:send, IQPRecipients:Add");
      QPBstr address(afterColon(m_recipAddresses[i])), type("ZQP");
      hr = recipients->Add(address, type, 0, &r);
    }
    if (FAILED(hr) || !r) break;
    QPBstr name(afterColon(m_recipNames[i]));
    r->put_DisplayName(name);
    VARIANT none;
    VariantInit(&none);
    hr = r->Validate(none);
    r->Release();
  }
  if (recipients) recipients->Release();
  if (SUCCEEDED(hr)) {
    HjtTimer timer("KvQPMessage:send, IQPMessage:Send");
    hr = m_message->Send();
    if (SUCCEEDED(hr)) QPLOG(64, "kvqpmsg:send, OK\r\n");
    else QPLOG(1, "kvqpmsg:send, FAILED!\r\n");
  }
  QPLOG(32, "kvqpmsg:send(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Unlike the text setters these have no draft check, so they work on a mailbox message too.
// VARIANT_TRUE is -1, not 1, which is why the argument is mapped and not passed through.
#define KVQP_FLAG_SETTER(method, property)                                                     \
  HRESULT KvQPMessage::method(int on) {                                                        \
    HRESULT hr = m_message->property(on ? VARIANT_TRUE : VARIANT_FALSE);                       \
    if (SUCCEEDED(hr)) QPLOG(64, "kvqpmsg:" #method "(%d) OK\r\n", on);                        \
    else QPLOG(1, "kvqpmsg:" #method "(%d) FAILED\r\n", on);                                   \
    return hr;                                                                                 \
  }
KVQP_FLAG_SETTER(setReadFlag, put_Read)
KVQP_FLAG_SETTER(setHiddenFlag, put_Hidden)
KVQP_FLAG_SETTER(setOpenedFlag, put_Opened)
#undef KVQP_FLAG_SETTER

std::string KvQPMessage::subject() {
  if (isDraft()) return m_subject;
  QPBstr b;
  m_message->get_Subject(b.out());
  m_subject = b.text();
  QPLOG(64, "kvqpmsg:subject=%s\r\n", m_subject.c_str());
  return m_subject;
}

std::string KvQPMessage::body() {
  if (isDraft()) return m_body;
  QPBstr b;
  m_message->get_Body(b.out());
  m_body = b.text();
  QPLOG(64, "kvqpmsg:body=%s\r\n", m_body.c_str());
  return m_body;
}

std::string KvQPMessage::msgClass() {
  if (isDraft()) return m_msgClass;
  QPBstr b;
  m_message->get_ClassName(b.out());
  return m_msgClass = b.text();
}

// Reading the class name serves as a probe: the text is thrown away and only the result counts.
HRESULT KvQPMessage::readable() {
  if (isDraft()) return S_OK;
  QPBstr b;
  return m_message->get_ClassName(b.out());
}

std::string KvQPMessage::msgId() {
  if (isDraft()) return m_msgId;
  QPBstr b;
  m_message->get_MessageId(b.out());
  return m_msgId = b.text();
}

std::string KvQPMessage::getMessageCreationTimeStr() {
  DATE date = 0;
  std::string text;
  // The text stays empty when the client gives no date; formatting the initial zero would show
  // 1899/12/30.
  if (SUCCEEDED(m_message->get_CreationDate(&date))) text = dateText(date);
  QPLOG(64, "kvqpmsg:getMessageCreationTimeStr = %s\r\n", text.c_str());
  return text;
}

// Both outputs are cleared first, so a sender that cannot be read yields empty strings and not the
// caller's old values. An address without a type is normalised bare, with no leading colon.
void KvQPMessage::sender(std::string& name, std::string& address) {
  name.clear();
  address.clear();
  IQPAddress* from = nullptr;
  if (SUCCEEDED(m_message->get_Sender(&from)) && from) {
    QPBstr n, t, a;
    from->get_DisplayName(n.out());
    from->get_EMailType(t.out());
    from->get_EMailAddress(a.out());
    name = n.text();
    // In the form the account's own address takes (KvQPMgr::HrWhoami), the
    // one the workflows keep.
    address = normalizeQPAddress(t.text().empty() ? a.text() : t.text() + ":" + a.text());
    from->Release();
  }
  QPLOG(64, "kvqpmsg:sender= [%s], [%s]\r\n", name.c_str(), address.c_str());
}

// Tries the plain name first, then numbered variants of the part before the last dot: report.doc,
// report.0, report.1. There are 10000 attempts, so the last name tried is report.9998. On success
// an empty file exists at the returned path, and the caller must fill or delete it.
std::string temporaryAttachmentPath(const std::string& fileName) {
  char dir[MAX_PATH] = "";
  if (!GetTempPathA(sizeof dir, dir) || !dir[0]) strcpy(dir, ".");
  std::string base = dir;
  if (base.back() != '\\') base += '\\';
  // A name from received mail is only ever a plain file name here.
  std::string plain = vlm::po::plainFileName(fileName);
  size_t dot = plain.rfind('.');
  std::string stem = dot == std::string::npos ? plain : plain.substr(0, dot);
  // The name is reserved by creating the file, which fails when the name
  // is taken, so a reader of another process never gets this one.
  std::string path = base + plain;
  for (long n = 0; n < kMostTemporaryVariants; ++n) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return path;
    }
    // Only a taken name is worth another try. An error such as a missing directory would meet
    // every variant alike, so it ends the search at once.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    path = base + stem + "." + std::to_string(n);
  }
  return "";
}

void KvQPMessage::getAttachments(std::vector<std::string>& list, bool save) {
  list.clear();
  IQPAttachments* attachments = nullptr;
  if (FAILED(m_message->get_Attachments(&attachments)) || !attachments) return;
  LONG count = 0;
  attachments->get_Count(&count);
  for (LONG i = 1; i <= count; ++i) {
    // The slot is added before anything can fail, so slot i - 1 belongs to attachment i. An item
    // that cannot be fetched or saved leaves its slot empty and does not shift the later ones.
    list.emplace_back();
    IQPAttachment* a = nullptr;
    if (FAILED(attachments->Item(i, &a)) || !a) continue;
    LONG type = 0;
    a->get_Type(&type);
    if (type != QP_ATTACHMENT_MESSAGE) {
      QPBstr name;
      a->get_FileName(name.out());
      if (!save) {
        list.back() = name.text();
      } else {
        std::string path = temporaryAttachmentPath(name.text());
        // Starts as a failure so that an empty path, when no name could be reserved, takes the
        // error branch without a call to Save.
        HRESULT hr = E_FAIL;
        if (!path.empty()) {
          HjtTimer timer("KvQPMessage:getAttachments, IQPAttachment:Save");
          QPBstr p(path);
          hr = a->Save(p);
        }
        if (FAILED(hr)) {
          QPLOG(1, "kvqpmsg:getAttachments FAILED getting %s, 0x%lx\r\n", path.c_str(), static_cast<unsigned long>(hr));
          // Removes the placeholder made by temporaryAttachmentPath(), which would otherwise stay
          // behind.
          if (!path.empty()) DeleteFileA(path.c_str());
        } else {
          QPLOG(32, "kvqpmsg:getAttachments getting %s OK\r\n", path.c_str());
          list.back() = path;
        }
      }
    }
    a->Release();
  }
  attachments->Release();
}

// Returns the result of Delete() alone; a purge that finds nothing or fails does not change it.
// The trash is searched only when the marker can be taken.
HRESULT KvQPMessage::deleteWithPurge() {
  HRESULT hr;
  {
    HjtTimer timer("kvQPMessage:Delete, IQPMessage:Delete");
    hr = m_message->Delete();
  }
#ifndef XE_LINKPOST_BUILD
  if (SUCCEEDED(hr)) {
    m_message->Discard();
    // Only the message deleted leaves the trash for good: another workflow
    // message there is the user's to keep or purge.
    std::string id = msgId();
    PurgeMarker marker;
    if (marker.take()) {
      if (!m_account) m_message->get_Account(&m_account);
      IQPFolder* trash = nullptr;
      IQPMessages* messages = nullptr;
      IQPMessages* found = nullptr;
      if (m_account) {
        // Account and trash are refreshed before their contents are read, since the message has
        // only just been moved.
        m_account->Refresh();
        m_account->get_Trash(&trash);
      }
      if (trash) {
        trash->Refresh();
        trash->get_Messages(&messages);
      }
      if (messages) {
        // The query narrows the trash to two families of message class, so a deleted message of
        // another class is not purged.
        QPBstr query("(CLASS_NAME MATCHES \"IPM.KORVANE VLM.*\" OR CLASS_NAME MATCHES \"IPC.KORVANE VLM*\")");
        messages->Find(query, &found);
      }
      if (found) {
        LONG count = 0;
        found->get_Count(&count);
        QPLOG(32, "kvqpmsg:purge %ld messages\r\n", static_cast<long>(count));
        // Counting down keeps the indexes still to be visited valid if a purge renumbers the items
        // behind it: after item 3 of 5 goes, 2 and 1 are still the same messages.
        for (LONG i = count; i >= 1; --i) {
          IQPMessage* m = nullptr;
          if (FAILED(found->Item(i, &m)) || !m) continue;
          QPBstr mid;
          m->get_MessageId(mid.out());
          m->Release();
          if (mid.text() == id) found->Purge(i);
        }
        found->Release();
      }
      if (messages) messages->Release();
      if (trash) trash->Release();
    }
  }
#endif
  m_subject.clear();
  m_body.clear();
  m_msgClass.clear();
  return hr;
}

// GetErrorInfo hands over the thread's error object and clears it, so call this right after the
// failure, and only once: a second call finds nothing to show. Each box waits for the user.
void KvQPMessage::showErrors(const char* caption) {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return;
  QPBstr description, source;
  if (SUCCEEDED(info->GetDescription(description.out())) && (BSTR)description) {
    QPLOG(1, "IERRORINFO:  %s:%s\r\n", caption, description.text().c_str());
    MessageBoxA(nullptr, (description.text() + " (DESCRIPTION)").c_str(), caption, MB_OK);
  }
  if (SUCCEEDED(info->GetSource(source.out())) && (BSTR)source) {
    QPLOG(1, "IERRORINFO:  %s:%s\r\n", caption, source.text().c_str());
    MessageBoxA(nullptr, (source.text() + " (SOURCE)").c_str(), caption, MB_OK);
  }
  info->Release();
}
