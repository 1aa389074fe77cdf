// The process's one connection to the document-management systems: it
// registers the program with the connection library, learns the user's
// default DMS, keeps one document-manager interface per DMS and performs the
// document operations of the ODMA document ids. A DMS status the operation
// does not accept is thrown as an ODMA exception (code 18500 + status).
#pragma once

#include "afx/afx.h"
#include "odma/KvOdmaDll.h"

class KvOdmaDocId;

class KvOdmaMgr : public CObject {
  DECLARE_DYNAMIC(KvOdmaMgr)
  friend class KvOdmaDocId;
  friend class KvOdmaConnector;

 public:
  // DMS ids the system treats in their own ways.
  static constexpr const char* SAMPLE_DMS = "ODMADEMO";
  static constexpr const char* TIDEWELL_DMS = "TIDEWEL";
  static constexpr const char* TOLLAN_DMS = "TollanDM";
  static constexpr const char* QUILLPOST_DMS = "QULPOST";
  // The open flag that asks the DMS not to involve the user.
  static constexpr DWORD SILENT_FLAG = 0x10;

  ~KvOdmaMgr() override;

  static KvOdmaMgr* getMgr() { return theMgr; }
  static void deleteMgr();
  // Connects on first use; TRUE when ODMA can be used. The error text says
  // why not, when it is known.
  static BOOL connect(CString& errorText, CWnd* window);
  // A manager exists and a default DMS is registered.
  static BOOL isOdmaInstalled();
  static BOOL preConnect();
  // The id the program registers under: string 18605 for a program whose
  // name begins with "TQ", string 18604 for any other.
  static CString getAppRegistryID();
  // "CheckedOutState" (TollanDM) and "ActivateOpenDoc" (QULPOST); FALSE
  // without a manager.
  static BOOL isDMSSupported(const char* feature, const char* dmsId);
  // The workflow format (string 18603); TollanDM names it ".WF" in any case.
  static CString getWorkflowFormat();
  static BOOL isWorkflowFormat(const char* format, const char* dmsId);

  static BOOL isSampleDMS(const char* dmsId);
  static BOOL isTidewellDMS(const char* dmsId);
  static BOOL isTollanDMS(const char* dmsId);
  static BOOL isQuillPostDMS(const char* dmsId);
  BOOL isSampleDefaultDMS() const { return isSampleDMS(m_registeredDms); }
  BOOL isTidewellDefaultDMS() const { return isTidewellDMS(m_registeredDms); }
  BOOL isTollanDefaultDMS() const { return isTollanDMS(m_registeredDms); }
  BOOL isQuillPostDefaultDMS() const { return isQuillPostDMS(m_registeredDms); }

  CString getRegisteredDMS() const { return m_registeredDms; }
  // The registered DMS id; TRUE when ODMA is installed.
  BOOL getODMAProvider(CString& dmsId) const;

 protected:
  KvOdmaMgr();

  BOOL init();
  BOOL registerApp(CString& errorText, CWnd* window);
  BOOL setRegisteredDMS(CString& errorText);
  BOOL isDefaultDMSId(const KvOdmaDocId& docId) const;

  IODMDocMan* queryDocManInterface(const KvOdmaDocId* docId);
  IODMDocMan* getInterface(const KvOdmaDocId& docId);
  void releaseInterfaces();

  [[noreturn]] void abort(ODMSTATUS status, int line);

  ODMSTATUS selectDoc(CString& docId, DWORD& flags);
  ODMSTATUS newDoc(CString& format, CString& docId);
  ODMSTATUS openDoc(DWORD mode, const KvOdmaDocId& docId, CString& location);
  BOOL saveDoc(const KvOdmaDocId& docId, CString& newDocId, const CString& location);
  ODMSTATUS saveAs(const KvOdmaDocId& docId, CString& newDocId, CString format);
  void closeDoc(const KvOdmaDocId& docId);
  ODMSTATUS activate(const KvOdmaDocId& docId, WORD action);
  BOOL getDocInfoItem(const KvOdmaDocId& docId, WORD item, CString& text);
  ODMSTATUS setDocInfoItem(const KvOdmaDocId& docId, WORD item, const CString& value);
  BOOL docValid(const KvOdmaDocId& docId);
  void displaySI(const KvOdmaDocId& docId);

 private:
  static KvOdmaMgr* theMgr;

  ODMHANDLE m_handle = nullptr;
  KvOdmaDll* m_dll = nullptr;
  CString m_registeredDms;
  IODMDocMan* m_default = nullptr;
  CMapStringToPtr m_interfaces;
};

// The same services for a program's own classes that derive from it.
class KvOdmaConnector : public CObject {
 public:
  static BOOL isOdmaInstalled() { return KvOdmaMgr::isOdmaInstalled(); }

 protected:
  static BOOL preConnect() { return KvOdmaDll::odmaDllExists(); }
  static BOOL connect(CString& errorText, CWnd* window) { return KvOdmaMgr::connect(errorText, window); }
  static void disconnect() { KvOdmaMgr::deleteMgr(); }
};
