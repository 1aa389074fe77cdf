// A URL, opened with the default browser.
#pragma once

#include "afx/afx.h"
#include "xebase/attachments/KvAttachmentRecord.h"

class KvURLRecord : public KvAttachmentRecord {
  DECLARE_SERIAL(KvURLRecord)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvURLRecord(const char* url, const char* appId);
  explicit KvURLRecord(const KvAttachParam& param);
  ~KvURLRecord() override;

  static KvURLRecord* newRecord(const KvAttachParam& param) { return fromParam<KvURLRecord>(param); }
  static KvURLRecord* newRecord(const KvAttachmentRecord& record, const char* url) {
    return fromRecord<KvURLRecord>(record, url);
  }

  // Starts the browser; TRUE when it started.
  BOOL openObject(CWnd* window, HANDLE* process) override;
  CString getDisplayString() override { return m_url; }
  CString getDocId() override { return getDisplayString(); }
  BOOL isURLRecord() override { return TRUE; }
  BOOL isEqual(KvAttachmentRecord* other) override;
  BOOL isSameFile(KvAttachmentRecord* other) override;
  BOOL isValid() override { return TRUE; }
  BOOL validate() override { return TRUE; }
  CString getFileFullName() override { return m_url; }

  const CString& getURL() const { return m_url; }

  // The program that opens web pages here; "" when there is none.
  static CString getDefaultBrowser();
  // Starts the default browser on the URL, given to it as one argument.
  // Only a web, FTP or mail address (http://, https://, ftp://, mailto:)
  // is opened: a URL arrives with the workflow from another desktop, and
  // anything else (an option for the browser, a local file, a script) is
  // refused with FALSE.
  static BOOL open(CWnd* window, const char* url);
  static bool isOpenable(const char* url);

  // Record: the base's, version, URL, a reserved text, extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  KvURLRecord();

 private:
  CString m_url;
  CString m_reserved;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
