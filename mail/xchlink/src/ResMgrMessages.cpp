// The session manager's message operations: attachments, the message's
// values, the send form, deleting and marking.
#include <cstring>

#include "KvMAPIResMgr.h"
#include "MapiTrace.h"
#include "XchState.h"

namespace xch {
namespace {

constexpr ULONG kNewMessage = 2;  // ShowForm: a message being composed

// The value keeps the pointer, not a copy, so the text must outlive the SetProps call it is built
// for.
SPropValue textValue(ULONG tag, const char* text) {
  SPropValue v{};
  v.ulPropTag = tag;
  v.Value.lpszA = const_cast<LPSTR>(text);
  return v;
}

SPropValue numberValue(ULONG tag, LONG n) {
  SPropValue v{};
  v.ulPropTag = tag;
  v.Value.l = n;
  return v;
}

SPropValue booleanValue(ULONG tag, bool on) {
  SPropValue v{};
  v.ulPropTag = tag;
  v.Value.b = on ? TRUE : FALSE;
  return v;
}

// A placeholder entry: SetProps skips PR_NULL, so an array keeps its fixed length when an optional
// value is not wanted.
SPropValue nothing() { return numberValue(PR_NULL, 0); }

// Opens an entry of the default store for changes: the object and its type.
HRESULT openForChange(LPMDB store, ULONG cb, LPENTRYID id, ULONG* type, LPUNKNOWN* object) {
  *object = nullptr;
  // MAPI_DEFERRED_ERRORS lets the store report success before the object is fully opened, so a
  // failure may surface only at a later call on it.
  HRESULT hr = store->OpenEntry(cb, id, nullptr, MAPI_MODIFY | MAPI_DEFERRED_ERRORS, type, object);
  // Callers use the object after success without a null check, so a success that brings no object
  // becomes an error here.
  if (SUCCEEDED(hr) && !*object) hr = MAPI_E_NOT_FOUND;
  return hr;
}

}  // namespace

// Copies the file into the attachment's data stream. The file is opened first, so a path that
// cannot be read fails before the data property is created. The caller still has to call
// SaveChanges on the attachment.
HRESULT KvMAPIResMgr::StreamInAttach(LPATTACH attachment, LPSTR path) {
  XLOG(32, "mapires::StreamInAttach %s\r\n", path ? path : "");
  LPSTREAM file = nullptr, data = nullptr;
  HRESULT hr = OpenStreamOnFile(MAPIAllocateBuffer, MAPIFreeBuffer, STGM_READ, path, nullptr, &file);
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "mapires:StreamInAttach: Failed to open stream on the source file 0x%lx\r\n",
         static_cast<unsigned long>(hr));
    return hr;
  }
  hr = attachment->OpenProperty(PR_ATTACH_DATA_BIN, &IID_IStream, 0, MAPI_CREATE | MAPI_MODIFY,
                                reinterpret_cast<LPUNKNOWN*>(&data));
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "mapires:StreamInAttach: Failed to open a stream in the attachment object 0x%lx\r\n",
         static_cast<unsigned long>(hr));
  } else {
    STATSTG stat{};
    // CopyTo needs a byte count, and the file's own size serves as it. STATFLAG_NONAME leaves out
    // the name, which would otherwise have to be freed.
    hr = file->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr)) hr = file->CopyTo(data, stat.cbSize, nullptr, nullptr);
    if (SUCCEEDED(hr)) hr = data->Commit(STGC_DEFAULT);
    if (FAILED(hr))
      XLOG(DBG_ERROR, "mapires:StreamInAttach: Failed to copy streams 0x%lx\r\n", static_cast<unsigned long>(hr));
    data->Release();
  }
  file->Release();
  return hr;
}

// Creates the attachment, sets its values, fills it through StreamInAttach and saves it last.
// Until SaveChanges the attachment is not part of the message, so a failure on the way needs no
// more undoing than the Release.
HRESULT KvMAPIResMgr::HrSetMessageAttachment(LPMESSAGE message, LPSTR path, LPSTR displayName) {
  XLOG(DBG_ERROR, "mapires:HrSetMessageAttachment(E)\r\n");
  LPATTACH attachment = nullptr;
  ULONG number = 0;
  HRESULT hr = message->CreateAttach(nullptr, MAPI_DEFERRED_ERRORS, &number, &attachment);
  if (FAILED(hr)) {
    logMapiFailure("mapires::HrSetMessageAtt.. 0", hr, message);
    return hr;
  }
  // A rendering position of 0xFFFFFFFF, -1 as a LONG, says that the attachment has no place within
  // the body text.
  SPropValue values[4] = {numberValue(PR_RENDERING_POSITION, LONG(0xFFFFFFFF)),
                          numberValue(PR_ATTACH_METHOD, ATTACH_BY_VALUE), textValue(PR_DISPLAY_NAME, displayName),
                          textValue(PR_ATTACH_FILENAME, path)};
  hr = attachment->SetProps(4, values, nullptr);
  if (FAILED(hr)) {
    logMapiFailure("mapires::HrSetMessageAtt.. 1", hr, attachment);
  } else {
    // A file that cannot be copied into the attachment fails the call: the
    // message must not go out without it.
    hr = StreamInAttach(attachment, path);
    if (SUCCEEDED(hr)) {
      hr = attachment->SaveChanges(MAPI_DEFERRED_ERRORS);
      if (FAILED(hr)) logMapiFailure("mapires::HrSetMessageAtt.. 2", hr, attachment);
    }
  }
  attachment->Release();
  XLOG(DBG_ERROR, "mapires:HrSetMessageAttachment(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Sets the recipients first, then the values. XCHLINKSendMail passes a null list when the user is
// to address the message in the form; outside the kLinkxch build the recipients are then left
// alone.
HRESULT KvMAPIResMgr::HrSetMessageProperties(LPMESSAGE message, LPSTR subject, LPSTR note, LPSTR messageClass,
                                              LPADRLIST list) {
  XLOG(DBG_ERROR, "mapires:HrSetMessageProperties(E)\r\n");
  HRESULT hr = S_OK;
  if (list || kLinkxch) {
    traceAdrList(list);
    // With flags 0 the list replaces the message's whole recipient table instead of adding to it.
    hr = message->ModifyRecipients(0, list);
    if (FAILED(hr)) {
      logMapiFailure("mapires::HrSetMessageProp.. 0", hr, message);
      return hr;
    }
  }
  const char* cls = messageClass ? messageClass : "IPM.NOTE";
  const char* body = note ? note : " ";
  const char* topic = subject ? subject : "";
  XLOG(DBG_ERROR, "mapires::HrSetMessageProp class=%s s=<%s> body={%s}\r\n", cls, topic, body);
  SPropValue sent = nothing();
  // This copies the structure only: data it points to still belongs to outboxProps_, which has to
  // stay allocated until SetProps returns.
  if ((options_ & kSaveSentCopy) && outboxProps_) sent = outboxProps_[1];
  // The number of slots must match the 10 given to SetProps. With kSaveSentCopy,
  // PR_DELETE_AFTER_SUBMIT is FALSE and the second slot can come from outboxProps_; without it the
  // flag is TRUE and that slot is PR_NULL. The priority is 1 for a class containing "GRAPH" in
  // capitals, so "IPM.NOTE" gets 0.
  SPropValue values[10] = {
      textValue(PR_SUBJECT, topic),
      sent,
      textValue(PR_CONVERSATION_TOPIC, topic),
      nothing(),
      textValue(PR_MESSAGE_CLASS, cls),
      textValue(PR_BODY, body),
      (options_ & kReadReceipt) ? booleanValue(PR_READ_RECEIPT_REQUESTED, true) : nothing(),
      (options_ & kDeliveryReport) ? booleanValue(PR_ORIGINATOR_DELIVERY_REPORT_REQUESTED, true) : nothing(),
      numberValue(PR_PRIORITY, std::strstr(cls, "GRAPH") ? 1 : 0),
      booleanValue(PR_DELETE_AFTER_SUBMIT, !(options_ & kSaveSentCopy)),
  };
  hr = message->SetProps(10, values, nullptr);
  if (FAILED(hr)) logMapiFailure("mapires::HrSetMessageProp.. 1", hr, message);
  XLOG(DBG_ERROR, "mapires:HrSetMessageProperties(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Takes over the caller's reference: the message is released on success and failure alike, so the
// caller must not touch it afterwards.
HRESULT KvMAPIResMgr::HrShowStandardForm(LPMESSAGE message) {
  XLOG(DBG_ERROR, "mapires:HrShowStandardForm(E)\r\n");
  // The order here fixes the indexes of got: 0 is the access level, 1 the status, 2 the message
  // flags. ShowForm below takes them in the order 1, 2, 0.
  SizedSPropTagArray(3, tags) = {3, {PR_ACCESS_LEVEL, PR_MSG_STATUS, PR_MESSAGE_FLAGS}};
  ULONG count = 0, got[3] = {0, 0, 0};
  LPSPropValue values = nullptr;
  // A property the message lacks comes back with an error tag in its slot, so the tag is compared
  // before the value is taken; otherwise got keeps its 0.
  if (SUCCEEDED(message->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &values)))
    for (ULONG i = 0; i < count && i < 3; ++i)
      if (values[i].ulPropTag == tags.aulPropTag[i]) got[i] = ULONG(values[i].Value.l);
  MAPIFreeBuffer(values);
  LPMAPISESSION session = nullptr;
  HRESULT hr = GetSession(&session);
  ULONG token = 0;
  if (SUCCEEDED(hr)) {
    hr = session->PrepareForm(nullptr, message, &token);
    if (FAILED(hr))
      XLOG(DBG_ERROR, "mapires:HrShowStandardForm, PrepareForm failed 0x%lx\r\n", static_cast<unsigned long>(hr));
  }
  // After PrepareForm the token stands for the message, and MAPI wants the caller's reference gone
  // before ShowForm.
  message->Release();
  if (SUCCEEDED(hr)) {
    hr = session->ShowForm(0, store_, outbox_, nullptr, token, nullptr, kNewMessage, got[1], got[2], got[0],
                           const_cast<LPSTR>("IPM.NOTE"));
    if (FAILED(hr))
      XLOG(DBG_ERROR, "mapires:HrShowStandardForm, ShowForm failed 0x%lx\r\n", static_cast<unsigned long>(hr));
  }
  if (session) session->Release();
  XLOG(DBG_ERROR, "mapires:HrShowStandardForm(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// MAPI deletes messages through their folder. The message is therefore opened just to read its
// parent's entry id; then the folder is opened and given a list with the one id.
HRESULT KvMAPIResMgr::HrDeleteMessage(ULONG cb, LPENTRYID id) {
  XLOG(DBG_ERROR, "mapires:HrDeleteMessage(E)\r\n");
  LPMDB store = nullptr;
  HRESULT hr = GetDefaultStore(&store);
  if (FAILED(hr)) return hr;
  ULONG type = 0;
  LPUNKNOWN object = nullptr;
  hr = openForChange(store, cb, id, &type, &object);
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "mapires:HrDeleteMessage, failed to open message 0x%lx\r\n", static_cast<unsigned long>(hr));
  } else if (type != MAPI_MESSAGE) {
    hr = MAPI_E_INVALID_ENTRYID;  // not a message: nothing deleted
    object->Release();
  } else {
    // OpenEntry was given no interface id and returns the object's standard interface, so it is
    // the check of type above that makes the cast to IMessage valid.
    auto* message = static_cast<LPMESSAGE>(static_cast<IMessage*>(static_cast<IUnknown*>(object)));
    SizedSPropTagArray(1, tags) = {1, {PR_PARENT_ENTRYID}};
    ULONG count = 0;
    LPSPropValue parent = nullptr;
    hr = message->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &parent);
    message->Release();
    // GetProps reports a missing property with a warning, which SUCCEEDED would accept, so S_OK
    // itself is required. The branch further down turns the warning into MAPI_E_NOT_FOUND.
    if (hr == S_OK && parent[0].ulPropTag == PR_PARENT_ENTRYID) {
      LPUNKNOWN folderObject = nullptr;
      // The folder's entry id lies inside the parent block, which is why that block is freed only
      // after the folder has been used. From here type describes the folder, no longer the
      // message.
      hr = openForChange(store, parent[0].Value.bin.cb, reinterpret_cast<LPENTRYID>(parent[0].Value.bin.lpb), &type,
                         &folderObject);
      if (SUCCEEDED(hr) && type == MAPI_FOLDER) {
        auto* folder = static_cast<LPMAPIFOLDER>(static_cast<IMAPIFolder*>(static_cast<IUnknown*>(folderObject)));
        SBinary one{cb, reinterpret_cast<LPBYTE>(id)};
        ENTRYLIST list{1, &one};
        hr = folder->DeleteMessages(&list, 0, nullptr, 0);
        // One message that could not be deleted is a failure, not a part.
        if (hr == MAPI_W_PARTIAL_COMPLETION) hr = MAPI_E_NOT_FOUND;
        XLOG(DBG_ERROR, "mapires:HrDeleteMessage, DELETE msg, result=0x%lx\r\n", static_cast<unsigned long>(hr));
      } else {
        // Something was opened but it is no folder, so the success code must not reach the caller.
        if (SUCCEEDED(hr)) hr = MAPI_E_NOT_FOUND;
        XLOG(DBG_ERROR, "mapires:HrDeleteMessage, failed to open Folder 0x%lx\r\n", static_cast<unsigned long>(hr));
      }
      if (folderObject) folderObject->Release();
    } else if (SUCCEEDED(hr)) {
      hr = MAPI_E_NOT_FOUND;
    }
    MAPIFreeBuffer(parent);
  }
  store->Release();
  XLOG(DBG_ERROR, "mapires:HrDeleteMessage(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// SetReadFlag marks the message as read unless CLEAR_READ_FLAG is given, which marks it unread. An
// id that opens to something other than a message gives MAPI_E_INVALID_ENTRYID and changes
// nothing.
HRESULT KvMAPIResMgr::HrMarkMessage(ULONG cb, LPENTRYID id, BOOL read) {
  LPMDB store = nullptr;
  HRESULT hr = GetDefaultStore(&store);
  if (FAILED(hr)) return hr;
  ULONG type = 0;
  LPUNKNOWN object = nullptr;
  hr = openForChange(store, cb, id, &type, &object);
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "mapires:HrMarkMessage, failed to open message 0x%lx\r\n", static_cast<unsigned long>(hr));
  } else {
    if (type == MAPI_MESSAGE) {
      auto* message = static_cast<LPMESSAGE>(static_cast<IMessage*>(static_cast<IUnknown*>(object)));
      // The mark's own result is the call's.
      hr = message->SetReadFlag(read ? MAPI_DEFERRED_ERRORS : CLEAR_READ_FLAG | MAPI_DEFERRED_ERRORS);
    } else {
      hr = MAPI_E_INVALID_ENTRYID;
    }
    object->Release();
  }
  store->Release();
  XLOG(DBG_ERROR, "mapires:HrMarkMessage(%sREAD), result=0x%lx\r\n", read ? "" : "NOT", static_cast<unsigned long>(hr));
  return hr;
}

}  // namespace xch
