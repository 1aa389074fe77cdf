// The document id of a document kept in a document-management system: the
// DMS's id text ("::ODMA\<DMS id>\<the DMS's own part>"), and whether and how
// this desktop has it open and where the DMS put the local file. Every
// document operation goes through the ODMA manager.
#pragma once

#include "afx/afx.h"
#include "odma/odma.h"
#include "xebase/attachments/KvDocId.h"

class KvOdmaDocId : public KvDocId {
  DECLARE_SERIAL(KvOdmaDocId)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  // An empty id, not open.
  KvOdmaDocId();
  KvOdmaDocId(const char* odmaId, DWORD mode, const char* location);
  // From a stored text: the whole text is the id; its last character, when
  // a digit, is the open mode.
  explicit KvOdmaDocId(const CString& storedText);
  KvOdmaDocId(const KvOdmaDocId& other);
  ~KvOdmaDocId() override;
  KvOdmaDocId& operator=(const KvOdmaDocId& other);
  // The same object, or the same id (byte for byte), mode, location and open flag.
  BOOL operator==(const KvOdmaDocId& other) const;

  static KvOdmaDocId* newFromData(const CString& storedText);

  CString toString() override { return m_odmaId; }
  CString getDocumentPath() override { return m_location; }
  virtual CString getOdmDocIdStr() const { return m_odmaId; }
  virtual void setOdmDocId(const char* odmaId) { m_odmaId = odmaId ? odmaId : ""; }
  virtual DWORD getMode() const { return m_mode; }
  virtual void setMode(DWORD mode) { m_mode = mode; }
  virtual CString getLocation() const { return m_location; }
  virtual void setLocation(const char* location) { m_location = location ? location : ""; }

  // "::ODMA\", longer than 9 characters, then a DMS id that is not empty
  // and a backslash.
  static BOOL isOdmaId(const char* text);
  // The DMS id of an id text; "" when there is none.
  static CString getDMS(const char* text);
  CString getDMS() const { return getDMS(m_odmaId); }
  // The own DMS id into the text; TRUE when it is the registered one.
  BOOL isDMSRegistered(CString& dmsId) const;
  BOOL isQuillPostDMS() const;
  BOOL supports(const char* feature) const;

  // Items the DMS gives; FALSE (or "") without a manager.
  BOOL getDocInfo(WORD item, CString& text) const;
  CString getDocName() const;
  CString getFormat() const;
  // The DMS says the document is checked out.
  BOOL isCheckedoutOnDMS() const;
  // FALSE without a manager or while open for viewing; else the DMS knows it.
  BOOL isValid() const;

  BOOL openDoc(DWORD mode);
  BOOL checkOut() { return openDoc(ODM_MODIFYMODE); }
  BOOL openDocForView() { return openDoc(ODM_VIEWMODE); }
  BOOL isCheckedOut() const { return (m_mode & ODM_MODIFYMODE) && m_open; }
  BOOL isOpenForView() const { return (m_mode & ODM_VIEWMODE) && m_open; }
  BOOL isOpen() const { return m_open; }
  // Closes the document in the DMS when it is open here.
  void closeDoc();
  // Forgets the open state here; nothing is said to the DMS.
  void reset();
  // An id that arrived from another desktop: the sender's local file and
  // open state mean nothing here.
  void arrive() { reset(); }
  // A program holds the local file (it cannot be opened denying reading).
  BOOL isFileOpen() const;
  BOOL isObjectOpen() const { return m_open || isFileOpen(); }

  BOOL checkIn(BOOL save);
  BOOL checkInOut();
  BOOL saveDoc();
  ODMSTATUS saveAs(const char* format);
  BOOL prepViewFile(CString& path);
  BOOL launchDoc(CWnd* window, BOOL force);
  BOOL launchDocRouter(CWnd* window);

  ODMSTATUS selectDoc();
  ODMSTATUS createDoc(const char* format);
  BOOL activate(WORD action);

  // 0 when the file became a new document of the default DMS, else not 0.
  static int copyFromFileSystem(const char* path, KvOdmaDocId& target, const char* format);
  int makeCopy(KvOdmaDocId& target);
  BOOL copyToFileSystem(const char* targetPath);

  // Record: the KvDocId fields, version, id, location, mode, open flag,
  // extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  void storeInternal() const override;

 private:
  CString m_odmaId;
  DWORD m_mode = 0;
  CString m_location;
  BOOL m_open = FALSE;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
