// The outgoing mail message of a mail manager: recipients, subject, body,
// message class and attachment files, sent through the mail interface or,
// with the partner client's 16-bit transport, through its toolbox (workflow
// messages as tasks). Sending answers a code; nothing is thrown.
#pragma once

#include "afx/afx.h"

class KvMessage {
 public:
  // The due-date marker of a task's body: the marker, a blank, and year,
  // month, day, hour and minute separated by blanks.
  static constexpr const char* DUE_DATE_MARKER = "[::D::]";

  KvMessage();
  ~KvMessage();

  void reset();
  void abort() { reset(); }

  void messageID(const char* id);
  void sender(const char* name);
  void subject(const char* text);
  void messageBody(const char* text);
  // Held in upper case.
  void messageType(const char* type);
  const CString& messageID() const { return m_messageId; }
  const CString& sender() const { return m_sender; }
  const CString& subject() const { return m_subject; }
  const CString& body() const { return m_body; }
  const CString& messageType() const { return m_messageType; }
  const CStringArray& attachments() const { return m_attachmentPaths; }
  const CStringArray& addrList() const { return m_recipientAddresses; }

  void to(const char* name, const char* address);
  // 0 added, 1 refused (no path).
  int attachFile(const char* path, const char* title);
  ULONG send();

  // Nonzero: the mail system's send dialog is shown.
  BOOL m_sendDialog = FALSE;

 private:
  ULONG mapiSend();
  ULONG qp16SendTask();
  ULONG qp16MapiSend();

  CString m_messageId;
  CString m_sender;
  CStringArray m_recipientNames;
  CStringArray m_recipientAddresses;
  CString m_subject;
  CString m_body;
  CString m_messageType;
  CStringArray m_attachmentTitles;
  CStringArray m_attachmentPaths;
  LONG m_recipientCount = 0;
};
