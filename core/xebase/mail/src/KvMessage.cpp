/*
 * Gathers one outgoing message through its setters and sends it by one of three routes. send()
 * picks the route from the transport and the message type: the mail interface, a toolbox task, or
 * a toolbox message object. Recipients and attachments are kept as parallel arrays, filled
 * pairwise by to() and attachFile(). Sending leaves the contents in place, so reset() must come
 * before composing an unrelated message.
 */
#include "xebase/mail/KvMessage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mailbind/xemapi.h"
#include "ole/objbase.h"
#include "quillpost/qp16toolbox.h"
#include "support/xecommon.h"
#include "xebase/mail/KvMailSystem.h"
#include "xebase/mail/KvQP16ToolBox.h"

namespace {

// The toolbox's lists: the entries of one text, separated (an empty
// separator between two entries would run them together).
std::string joined(const CStringArray& items, char separator) {
  std::string text;
  for (int i = 0; i < items.GetSize(); ++i) {
    // The separator goes before every entry but the first: "a" and "b" with ',' give "a,b", one
    // entry stands alone, and no entries give an empty text.
    if (i) text += separator;
    text += static_cast<const char*>(items[i]);
  }
  return text;
}

}  // namespace

KvMessage::KvMessage() = default;
KvMessage::~KvMessage() = default;

void KvMessage::reset() {
  m_messageId.Empty();
  m_sender.Empty();
  m_subject.Empty();
  m_body.Empty();
  m_messageType.Empty();
  // The count and the arrays are cleared together, because to() advances them together.
  m_recipientCount = 0;
  m_sendDialog = FALSE;
  m_recipientNames.RemoveAll();
  m_recipientAddresses.RemoveAll();
  m_attachmentTitles.RemoveAll();
  m_attachmentPaths.RemoveAll();
}

void KvMessage::messageID(const char* id) {
  // Null leaves the earlier value standing, here and in the setters below; an empty string does
  // replace it.
  if (id) m_messageId = id;
}

void KvMessage::sender(const char* name) {
  if (name) m_sender = name;
}

void KvMessage::subject(const char* text) {
  if (text) m_subject = text;
}

void KvMessage::messageBody(const char* text) {
  if (text) m_body = text;
}

void KvMessage::messageType(const char* type) {
  if (type) m_messageType = type;
  // send() looks for an upper-case word in the type, and its search is case-sensitive, so the type
  // must be raised here for any spelling to match.
  m_messageType.MakeUpper();
}

void KvMessage::to(const char* name, const char* address) {
  // Null becomes an empty text rather than being skipped, so both arrays stay equally long and one
  // index fits both.
  m_recipientNames.Add(name ? name : "");
  m_recipientAddresses.Add(address ? address : "");
  ++m_recipientCount;
}

int KvMessage::attachFile(const char* path, const char* title) {
  // A refused attachment enters neither array, which keeps paths and titles in step.
  if (!path || !*path) return 1;
  m_attachmentPaths.Add(path);
  m_attachmentTitles.Add(title ? title : "");
  return 0;
}

ULONG KvMessage::send() {
  if (!XEMAPIIsQuillpostMail()) return mapiSend();
  // The word may stand anywhere in the type: "ipm.korvane.x" is held as "IPM.KORVANE.X", found at
  // 4, and goes out as a task.
  return m_messageType.Find("KORVANE") >= 0 ? qp16SendTask() : qp16MapiSend();
}

ULONG KvMessage::mapiSend() {
  MapiMessage message{};
  // Declared outside the block below because the message keeps a pointer to it until the send. The
  // other descriptors likewise point into members and locals, so none of those strings may change
  // before XEMAPISendMail returns.
  MapiRecipDesc originator{};
  if (!m_sender.IsEmpty()) {
    originator.ulRecipClass = MAPI_ORIG;
    originator.lpszName = const_cast<char*>(static_cast<const char*>(m_sender));
    message.lpOriginator = &originator;
    writeDebugLog(DBG_FAILURE, "kvmsg::mapiSend, sender=[%s]\r\n", static_cast<const char*>(m_sender));
  }
  // Sized in advance, so the entries do not move while they are being filled.
  std::vector<MapiRecipDesc> recipients(size_t(m_recipientNames.GetSize()));
  for (int i = 0; i < m_recipientNames.GetSize(); ++i) {
    MapiRecipDesc& r = recipients[size_t(i)];
    r.ulRecipClass = MAPI_TO;
    r.lpszName = const_cast<char*>(static_cast<const char*>(m_recipientNames.ElementAt(i)));
    r.lpszAddress = i < m_recipientAddresses.GetSize()
                        ? const_cast<char*>(static_cast<const char*>(m_recipientAddresses.ElementAt(i)))
                        : nullptr;
    writeDebugLog(DBG_FAILURE, "kvmsg::mapiSend, To[%d]: n=[%s], a=[%s]\r\n", i, r.lpszName,
                  r.lpszAddress ? r.lpszAddress : "");
  }
  message.nRecipCount = ULONG(recipients.size());
  message.lpRecips = recipients.empty() ? nullptr : recipients.data();
  message.lpszSubject = const_cast<char*>(static_cast<const char*>(m_subject));
  writeDebugLog(DBG_FAILURE, "kvmsg::mapiSend, subject=[%s]\r\n", message.lpszSubject);

  // Each attachment lies at a position inside the note text: behind the
  // body, one blank per attachment.
  std::vector<MapiFileDesc> files(size_t(m_attachmentPaths.GetSize()));
  std::string blanks;
  for (int i = 0; i < m_attachmentPaths.GetSize(); ++i) {
    MapiFileDesc& f = files[size_t(i)];
    // With a body of 10 characters and two attachments the positions are 10 and 11, and the note
    // text becomes 12 long, so each position falls on its own blank. The blanks added below must
    // match this count.
    f.nPosition = ULONG(m_body.GetLength() + i);
    f.lpszPathName = const_cast<char*>(static_cast<const char*>(m_attachmentPaths.ElementAt(i)));
    f.lpszFileName = f.lpszPathName;
    writeDebugLog(DBG_FAILURE, "kvmsg::mapiSend, attachment[%d]: p=[%s], f=[%s]\r\n", i, f.lpszPathName,
                  f.lpszFileName);
    blanks += ' ';
  }
  message.nFileCount = ULONG(files.size());
  message.lpFiles = files.empty() ? nullptr : files.data();
  std::string note = std::string(static_cast<const char*>(m_body)) + blanks;
  // `note` must outlive the send, as only its address is passed. It is empty only when there is
  // neither body nor attachment.
  message.lpszNoteText = note.empty() ? nullptr : note.data();
  writeDebugLog(DBG_FAILURE, "kvmsg::mapiSend, msgBody=[%s]\r\n", note.empty() ? "NONE?" : note.c_str());
  // Without a type the pointer stays null from the zero initialisation above.
  if (!m_messageType.IsEmpty()) message.lpszMessageType = const_cast<char*>(static_cast<const char*>(m_messageType));
  writeDebugLog(DBG_FAILURE, "kvmsg::mapiSend, msgType=[%s]\r\n",
                m_messageType.IsEmpty() ? "NONE?" : static_cast<const char*>(m_messageType));
  return XEMAPISendMail(0, &message, m_sendDialog ? MAPI_DIALOG : 0, 0, 0);
}

ULONG KvMessage::qp16SendTask() {
  writeDebugLog(DBG_FAILURE, "kvmsg:qp16SendTask(E)\r\n");
  // Checked before the token is taken, so a task without recipients never waits for the toolbox.
  if (m_recipientAddresses.GetSize() == 0) return ULONG(E_FAIL);
  std::string to = joined(m_recipientAddresses, QP16_ADDRESS_SEPARATOR);
  std::string files = joined(m_attachmentPaths, QP16_FILE_SEPARATOR);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  int marker = m_body.Find(DUE_DATE_MARKER);
  if (marker >= 0) {
    const char* dateText = static_cast<const char*>(m_body) + marker + std::strlen(DUE_DATE_MARKER);
    // Steps over the blank after the marker, but stays on the terminator when the marker ends the
    // body. For "[::D::] 2030 5 17 9 30" the marker is 7 long, so reading starts at offset 8 and
    // gives year 2030, month 5, day 17, hour 9, minute 30.
    if (*dateText) ++dateText;
    writeDebugLog(DBG_FAILURE, "kvmsg:send getting back date Str=%s\r\n", dateText);
    // Numbers that cannot be read keep their 0. A year still 0, from a missing marker or an
    // unreadable date, selects the plain task call below.
    std::sscanf(dateText, "%d %d %d %d %d", &year, &month, &day, &hour, &minute);
    writeDebugLog(DBG_FAILURE, "kvqpmsg:send check back data %d %d %d %d %d\r\n", year, month, day, hour, minute);
  }
  writeDebugLog(DBG_ERROR, "kvmsg:qp16SendTask Subj=%s, type=%s To=%s, Files=%s\r\n",
                static_cast<const char*>(m_subject), static_cast<const char*>(m_messageType), to.c_str(),
                files.c_str());
  // Takes the token for the rest of the function; its destructor gives it back on every return.
  // Building it only now keeps the text work above outside the time other processes may have to
  // wait.
  KvQP16ToolBox::Call call;
  if (!call.token() || !call.object()) return ULONG(E_FAIL);
  VARIANT answer;
  HRESULT hr;
  if (year != 0) {
    hr = KvQP16ToolBox::call(call.object(), QP16_SENDTASKDUE,
                             {KvQP16ToolBox::text(to.c_str()), KvQP16ToolBox::text(m_subject),
                              KvQP16ToolBox::text(m_body), KvQP16ToolBox::text(m_messageType),
                              KvQP16ToolBox::text(files.c_str()), KvQP16ToolBox::number(SHORT(year)),
                              KvQP16ToolBox::number(SHORT(month)), KvQP16ToolBox::number(SHORT(day))},
                             &answer);
  } else {
    hr = KvQP16ToolBox::call(call.object(), QP16_SENDTASK,
                             {KvQP16ToolBox::text(to.c_str()), KvQP16ToolBox::text(m_subject),
                              KvQP16ToolBox::text(m_body), KvQP16ToolBox::text(m_messageType),
                              KvQP16ToolBox::text(files.c_str())},
                             &answer);
  }
  // A call that succeeds is not enough: the toolbox must also answer with a true boolean. Any
  // other outcome is reported as E_FAIL.
  bool sent = SUCCEEDED(hr) && answer.vt == VT_BOOL && answer.boolVal != VARIANT_FALSE;
  VariantClear(&answer);
  return sent ? 0 : ULONG(E_FAIL);
}

ULONG KvMessage::qp16MapiSend() {
  writeDebugLog(DBG_FAILURE, "kvmsg:qp16MapiSend(E)\r\n");
  if (m_recipientAddresses.GetSize() == 0) return ULONG(E_FAIL);
  IDispatch* toolBox = KvQP16ToolBox::getQP16ToolBox();
  if (!toolBox) return ULONG(E_FAIL);
  VARIANT created;
  if (FAILED(KvQP16ToolBox::call(toolBox, QP16_CREATEMESSAGE,
                                 {KvQP16ToolBox::text(m_subject), KvQP16ToolBox::text(m_body),
                                  KvQP16ToolBox::text(m_messageType)},
                                 &created)) ||
      created.vt != VT_DISPATCH || !created.pdispVal) {
    VariantClear(&created);
    return ULONG(E_FAIL);
  }
  // Borrowed from `created`, which holds the reference until it is cleared at the end; `message`
  // must not be used after that.
  IDispatch* message = created.pdispVal;
  for (int i = 0; i < m_recipientNames.GetSize(); ++i)
    KvQP16ToolBox::call(message, QP16_MSG_ADDRECIPIENT,
                        {KvQP16ToolBox::text(m_recipientNames[i]), KvQP16ToolBox::text(m_recipientAddresses[i])},
                        nullptr);
  for (int i = 0; i < m_attachmentPaths.GetSize(); ++i)
    KvQP16ToolBox::call(message, QP16_MSG_ADDATTACHMENT, {KvQP16ToolBox::text(m_attachmentPaths[i])}, nullptr);
  // Stands as the result when the token cannot be had in time; otherwise the send replaces it.
  ULONG result = KV_MAIL_E_TOOLBOXTOKEN;
  if (KvQP16ToolBox::grabQP16ToolBox()) {
    VARIANT code;
    VARIANT object;
    VariantInit(&object);
    object.vt = VT_DISPATCH;
    object.pdispVal = message;
    // The call clears its arguments and so releases the object once. Without this extra reference
    // it would use up the one `created` holds, and clearing `created` below would release the
    // object a second time.
    message->AddRef();  // the call's own reference
    HRESULT hr = KvQP16ToolBox::call(toolBox, QP16_SEND, {object, KvQP16ToolBox::number(m_sendDialog ? 8 : 0)}, &code);
    // The toolbox's own code is passed on, 0 included, but only when it really is a long; a failed
    // call or another type gives E_FAIL.
    result = SUCCEEDED(hr) && code.vt == VT_I4 ? ULONG(code.lVal) : ULONG(E_FAIL);
    VariantClear(&code);
    // Must be reached whenever the grab succeeded, as no Call object guards the token here; a
    // return added inside this block would keep it from other processes.
    KvQP16ToolBox::releaseQP16ToolBox();
  }
  // Releases the message object on both paths, sent or not.
  VariantClear(&created);
  return result;
}
