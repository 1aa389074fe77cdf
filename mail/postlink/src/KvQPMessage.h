// A message of the client as the transport handles it: a draft made here
// to be sent, or a message read from the mailbox. Reference counted; lives
// for one call.
#pragma once

#include <string>
#include <vector>

#include "quillpost/qpobjects.h"

class KvQPMessage {
 public:
  // Takes a reference of its own on `message`.
  KvQPMessage(IQPMessage* message, int draft);
  virtual ~KvQPMessage();
  KvQPMessage(const KvQPMessage&) = delete;
  KvQPMessage& operator=(const KvQPMessage&) = delete;

  void addRef() { ++m_refs; }
  void release() {
    if (--m_refs == 0) delete this;
  }

  // Draft setters (a message read from the mailbox ignores them).
  virtual void subject(const char* text);
  virtual void body(const char* text);
  virtual void msgClass(const char* text);
  virtual void addRecipient(const char* name, const char* address);
  virtual void addAttachment(const char* path);
  virtual HRESULT send();
  virtual HRESULT setReadFlag(int on);
  virtual HRESULT setHiddenFlag(int on);
  virtual HRESULT setOpenedFlag(int on);

  // Getters (a draft answers its cached texts).
  std::string subject();
  std::string body();
  std::string msgClass();
  // S_OK when the message's fields can be read (a draft, or a file that is
  // mail); the client's failure otherwise.
  HRESULT readable();
  std::string msgId();
  std::string getMessageCreationTimeStr();
  void sender(std::string& name, std::string& address);
  // One slot per attachment, a message link skipped (empty slot): with
  // `save` the path of a temporary copy, else the file name.
  void getAttachments(std::vector<std::string>& list, bool save);
  // Moves the message to the trash and purges it from there.
  HRESULT deleteWithPurge();

  IQPMessage* message() const { return m_message; }
  bool isDraft() const { return m_draft != 0; }

 protected:
  // Adds the attachment paths to the message; the first failure ends it.
  HRESULT addAttachments(const char* timingName);
  // Shows the client's error information after a failed call.
  static void showErrors(const char* caption);

  LONG m_refs = 1;
  IQPAccount* m_account = nullptr;
  IQPMessage* m_message;
  IQPMessage* m_messageIf;
  std::string m_subject;
  std::string m_body;
  std::string m_msgId;
  std::string m_msgClass;
  std::vector<std::string> m_recipNames;
  std::vector<std::string> m_recipAddresses;
  std::vector<std::string> m_attachPaths;
  int m_draft;
};

// The temporary path a received attachment is saved under: the plain file
// name in the temporary directory, the extension replaced by ".0", ".1", ...
// while a file of that name exists. The file is made (empty) to reserve the
// name; "" when none could be made.
constexpr long kMostTemporaryVariants = 10000;
std::string temporaryAttachmentPath(const std::string& fileName);
