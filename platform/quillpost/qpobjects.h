// The partner client's object interface, as this platform plays it over the
// post office: a session logs on to the desktop's mail user and answers its
// account; the account has folders, messages by id, the all-messages
// collection with stored queries, address books and the trash. Messages are
// mail or tasks; their state lives in the Maildirs as flags and headers:
//
//   read 'S', accepted 'a', completed 'c', hidden 'h', opened 'o',
//   sent by the user 'g' (the user's own copy of a sent message),
//   in the trash 'T'; a task's due date is X-Velmora-Task-Due.
//
// A message whose class begins with "QP.MESSAGE.TASK" is a task. Failures
// answer an HRESULT and set the thread's error information (ole/errorinfo.h)
// with the description and the source "QuillPost".
//
// The session is an in-process server (QPOBJECTS.DLL, "QuillPost.Session"),
// registered by DllRegisterServer. Texts are BSTRs; truths VARIANT_BOOL.
#pragma once

#include "ole/errorinfo.h"
#include "ole/oleauto.h"

#define QPOBJECTS_PROGID "QuillPost.Session"
#define QPOBJECTS_LIBRARY "QPOBJECTS.DLL"

// The class of the session and the client's interfaces.
inline const CLSID CLSID_QPSession = {0x7A3C1E40, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPSession = {0x7A3C1E41, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPAccount = {0x7A3C1E42, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPFolder = {0x7A3C1E43, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPMessages = {0x7A3C1E44, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPMessage = {0x7A3C1E45, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPTask = {0x7A3C1E46, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPRecipients = {0x7A3C1E47, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPRecipient = {0x7A3C1E48, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPAttachments = {0x7A3C1E49, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPAttachment = {0x7A3C1E4A, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPAddress = {0x7A3C1E4B, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPAddressBooks = {0x7A3C1E4C, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};
inline const IID IID_IQPAddressBook = {0x7A3C1E4D, 0x9B2D, 0x4F61, {0xA8, 0x15, 0x3E, 0x4D, 0x6F, 0x70, 0x81, 0x01}};

// The client's extension object registered in the running object table
// while the client runs (RegisterActiveObject under this class id).
inline const CLSID CLSID_QPClientExtension = {
    0x458C6600, 0xC45F, 0x11CF, {0xBC, 0x84, 0x00, 0x80, 0x5F, 0xF4, 0x60, 0x6B}};

// The command interface (IQPCommand) is reached through IDispatch, so that it
// works across processes: Execute is this dispatch id, no arguments.
#define QPCOMMAND_DISPID_EXECUTE 1

// Box types of a message.
enum QPBoxType { QP_BOX_INCOMING = 1, QP_BOX_OUTGOING = 2, QP_BOX_DRAFT = 3 };
// Folders of an account (IQPAccount::GetFolder).
enum QPFolderKind { QP_FOLDER_INBOX = 1, QP_FOLDER_DRAFTS = 2, QP_FOLDER_TRASH = 3 };
// An attachment of this type is a link to a message, not a file.
#define QP_ATTACHMENT_MESSAGE 2

struct IQPAccount;
struct IQPFolder;
struct IQPMessages;
struct IQPMessage;
struct IQPRecipients;
struct IQPRecipient;
struct IQPAttachments;
struct IQPAttachment;
struct IQPAddress;
struct IQPAddressBooks;
struct IQPAddressBook;

struct IQPSession : IUnknown {
  // Logs on to the desktop's mail user. A profile that names another user
  // of the post office opens that user's mailbox by proxy; without a
  // profile, so does the desktop's mail setting "Proxy" (beside "User").
  STDMETHOD(Login)(BSTR profile, BSTR password, BSTR options, SHORT flags, IUnknown** account) = 0;
};

struct IQPAddress : IUnknown {
  STDMETHOD(get_DisplayName)(BSTR* name) = 0;
  STDMETHOD(get_EMailType)(BSTR* type) = 0;
  STDMETHOD(get_EMailAddress)(BSTR* address) = 0;
};

struct IQPAccount : IUnknown {
  STDMETHOD(get_Owner)(IQPAddress** owner) = 0;
  STDMETHOD(GetMessage)(BSTR id, IQPMessage** message) = 0;
  STDMETHOD(get_AddressBooks)(IQPAddressBooks** books) = 0;
  STDMETHOD(GetFolder)(LONG kind, IQPFolder** folder) = 0;
  // A folder of the user's own by name; created when `create` and missing.
  STDMETHOD(GetFolderByName)(BSTR name, VARIANT_BOOL create, IQPFolder** folder) = 0;
  STDMETHOD(get_AllMessages)(IQPMessages** messages) = 0;
  STDMETHOD(get_Proxied)(VARIANT_BOOL* proxied) = 0;
  STDMETHOD(get_Trash)(IQPFolder** trash) = 0;
  // Brings the account's view of the mailbox up to date.
  STDMETHOD(Refresh)() = 0;
};

struct IQPFolder : IUnknown {
  STDMETHOD(get_Name)(BSTR* name) = 0;
  STDMETHOD(get_Messages)(IQPMessages** messages) = 0;
  STDMETHOD(Refresh)() = 0;
};

// Messages in a fixed order (oldest delivery first). Items count from 1.
struct IQPMessages : IUnknown {
  STDMETHOD(get_Count)(LONG* count) = 0;
  STDMETHOD(Item)(LONG index, IQPMessage** message) = 0;
  // A new draft of the class; `flags` is the client's (4: a message to send).
  STDMETHOD(Add)(BSTR messageClass, LONG flags, IQPMessage** message) = 0;
  // The messages of this collection that the query finds (the query
  // language: qpquery.h), as a new collection. E_INVALIDARG for a query
  // that does not parse.
  STDMETHOD(Find)(BSTR query, IQPMessages** found) = 0;
  // Takes item `index` out of this collection (the message stays).
  STDMETHOD(Remove)(LONG index) = 0;
  // Removes item `index`'s message from the mailbox for good, and from here.
  STDMETHOD(Purge)(LONG index) = 0;
};

struct IQPMessage : IUnknown {
  STDMETHOD(get_Subject)(BSTR* text) = 0;
  STDMETHOD(put_Subject)(BSTR text) = 0;
  STDMETHOD(get_Body)(BSTR* text) = 0;
  STDMETHOD(put_Body)(BSTR text) = 0;
  STDMETHOD(get_ClassName)(BSTR* name) = 0;
  STDMETHOD(put_ClassName)(BSTR name) = 0;
  STDMETHOD(get_MessageId)(BSTR* id) = 0;
  STDMETHOD(get_CreationDate)(DATE* date) = 0;
  STDMETHOD(get_Sender)(IQPAddress** sender) = 0;
  STDMETHOD(get_BoxType)(LONG* type) = 0;
  STDMETHOD(get_Attachments)(IQPAttachments** attachments) = 0;
  STDMETHOD(get_Recipients)(IQPRecipients** recipients) = 0;
  STDMETHOD(get_Read)(VARIANT_BOOL* on) = 0;
  STDMETHOD(put_Read)(VARIANT_BOOL on) = 0;
  STDMETHOD(get_Hidden)(VARIANT_BOOL* on) = 0;
  STDMETHOD(put_Hidden)(VARIANT_BOOL on) = 0;
  STDMETHOD(get_Opened)(VARIANT_BOOL* on) = 0;
  STDMETHOD(put_Opened)(VARIANT_BOOL on) = 0;
  STDMETHOD(get_Account)(IQPAccount** account) = 0;
  // Moves the message into the trash.
  STDMETHOD(Delete)() = 0;
  // Lets go of the message's cached content after a delete.
  STDMETHOD(Discard)() = 0;
  // Sends a draft to its recipients; the user keeps a copy (box type 2).
  STDMETHOD(Send)() = 0;
  STDMETHOD(MoveTo)(IQPFolder* folder) = 0;
};

struct IQPTask : IQPMessage {
  STDMETHOD(get_Accepted)(VARIANT_BOOL* on) = 0;
  STDMETHOD(Accept)(BSTR comment, SHORT flags) = 0;
  STDMETHOD(get_DueDate)(DATE* due) = 0;
  STDMETHOD(put_DueDate)(DATE due) = 0;
  STDMETHOD(get_Completed)(VARIANT_BOOL* on) = 0;
  STDMETHOD(put_Completed)(VARIANT_BOOL on) = 0;
  // Notification settings 1 to 5 (reminders of the task's owner).
  STDMETHOD(put_Notify)(LONG which, VARIANT_BOOL on) = 0;
};

struct IQPRecipient : IUnknown {
  STDMETHOD(get_DisplayName)(BSTR* name) = 0;
  STDMETHOD(put_DisplayName)(BSTR name) = 0;
  STDMETHOD(get_Address)(BSTR* address) = 0;
  // Checks the recipient against the address book (the argument optional).
  STDMETHOD(Validate)(VARIANT options) = 0;
};

struct IQPRecipients : IUnknown {
  STDMETHOD(get_Count)(LONG* count) = 0;
  STDMETHOD(Item)(LONG index, IQPRecipient** recipient) = 0;
  STDMETHOD(Add)(BSTR address, BSTR addressType, LONG kind, IQPRecipient** recipient) = 0;
  // Resolves every recipient through the address book.
  STDMETHOD(Resolve)() = 0;
};

struct IQPAttachment : IUnknown {
  STDMETHOD(get_Type)(LONG* type) = 0;
  STDMETHOD(get_FileName)(BSTR* name) = 0;
  STDMETHOD(Save)(BSTR path) = 0;
};

struct IQPAttachments : IUnknown {
  STDMETHOD(get_Count)(LONG* count) = 0;
  STDMETHOD(Item)(LONG index, IQPAttachment** attachment) = 0;
  STDMETHOD(Add)(BSTR path, BSTR displayName, IQPAttachment** attachment) = 0;
};

struct IQPAddressBook : IUnknown {
  STDMETHOD(get_Count)(LONG* count) = 0;
  STDMETHOD(Item)(LONG index, IQPAddress** entry) = 0;
};

struct IQPAddressBooks : IUnknown {
  STDMETHOD(get_Count)(LONG* count) = 0;
  STDMETHOD(Item)(LONG index, IQPAddressBook** book) = 0;
};
