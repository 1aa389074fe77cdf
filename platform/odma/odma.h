// The document-management interface: the entry points of the connection
// library odma32.dll (loaded at run time by name), the document-manager
// interface IODMDocMan of a document-management system (DMS), and the
// status, mode, action and item codes callers rely on.
//
// A document id is a text of at most ODM_DOCID_MAX characters of the form
// "::ODMA\<DMS id>\<the DMS's own part>". Buffers the caller hands in for ids
// and locations hold ODM_DOCID_MAX and ODM_FILENAME_MAX characters.
#pragma once

#include "kernel/windef.h"
#include "ole/objbase.h"

typedef int ODMSTATUS;
typedef void* ODMHANDLE;

// The interface version callers register with.
#define ODM_API_VERSION 100

#define ODM_DOCID_MAX 255
#define ODM_FILENAME_MAX 255
#define ODM_DMSID_MAX 9
#define ODM_APPID_MAX 16

// Statuses.
#define ODM_SUCCESS 0
#define ODM_E_FAIL 1
#define ODM_E_CANCEL 2
#define ODM_E_NODMS 3
#define ODM_E_CANTINIT 4
#define ODM_E_VERSION 5
#define ODM_E_APPSELECT 6
#define ODM_E_USERINT 7
#define ODM_E_HANDLE 8
#define ODM_E_ACCESS 9
#define ODM_E_INUSE 10
#define ODM_E_DOCID 11
#define ODM_E_OPENMODE 12
#define ODM_E_NOOPEN 13
#define ODM_E_ITEM 14
#define ODM_E_OTHERAPP 15
// Not a DMS's answer: the entry point is missing from the library.
#define ODM_E_NOT_LOADED 16

// Open modes (OpenDoc) and the flag of a call that must not ask the user.
#define ODM_MODIFYMODE 1
#define ODM_VIEWMODE 2
#define ODM_SILENT 16

// Activate actions.
#define ODM_NONE 0
#define ODM_DELETE 1
#define ODM_SHOWATTRIBUTES 2
#define ODM_EDITATTRIBUTES 3
#define ODM_VIEWDOC 4
#define ODM_OPENDOC 5

// GetDocInfo and SetDocInfo items.
#define ODM_AUTHOR 1
#define ODM_NAME 2
#define ODM_TYPE 3
#define ODM_TITLETEXT 4
#define ODM_DMS_DEFINED 5
#define ODM_CONTENTFORMAT 6

// Called by a DMS during SaveAs for a new format; unused by this system.
typedef LPSTR(ODMSAVEASCALLBACK)(DWORD dwEnvData, LPSTR lpszFormat, LPVOID pInstanceData);

// {00022FF0-0000-0000-C000-000000000046}
inline constexpr IID IID_IODMDocMan = {0x00022FF0, 0x0000, 0x0000,
                                       {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// One DMS's documents. The methods take the arguments of the entry points of
// the same name, less the handle: the interface already belongs to one
// registered application and one DMS.
struct IODMDocMan : IUnknown {
  virtual ODMSTATUS SelectDoc(LPSTR lpszDocId, LPDWORD pdwFlags) = 0;
  virtual ODMSTATUS OpenDoc(DWORD flags, LPSTR lpszDocId, LPSTR lpszDocLocation) = 0;
  virtual ODMSTATUS SaveDoc(LPSTR lpszDocId, LPSTR lpszNewDocId) = 0;
  virtual ODMSTATUS CloseDoc(LPSTR lpszDocId, DWORD activeTime, DWORD pagesPrinted,
                             LPVOID sessionData, WORD dataLen) = 0;
  virtual ODMSTATUS NewDoc(LPSTR lpszDocId, DWORD dwFlags, LPSTR lpszFormat,
                           LPSTR lpszDocLocation) = 0;
  virtual ODMSTATUS SaveAs(LPSTR lpszDocId, LPSTR lpszNewDocId, LPSTR lpszFormat,
                           ODMSAVEASCALLBACK* pcbCallBack, LPVOID pInstanceData) = 0;
  virtual ODMSTATUS Activate(WORD action, LPSTR lpszDocId) = 0;
  virtual ODMSTATUS GetDocInfo(LPSTR lpszDocId, WORD item, LPSTR lpszData, WORD dataLen) = 0;
  virtual ODMSTATUS SetDocInfo(LPSTR lpszDocId, WORD item, LPSTR lpszData) = 0;
  virtual ODMSTATUS GetDMSInfo(LPSTR lpszDmsId, LPWORD pwVerNo, LPDWORD pdwExtensions) = 0;
};

// The entry points, as the library exports them by these names.
extern "C" {
typedef ODMSTATUS (*ODMRegisterAppProc)(ODMHANDLE* pOdmHandle, WORD version, LPSTR lpszAppId,
                                        DWORD dwEnvData, LPVOID pReserved);
typedef void (*ODMUnRegisterAppProc)(ODMHANDLE odmHandle);
typedef ODMSTATUS (*ODMSelectDocProc)(ODMHANDLE odmHandle, LPSTR lpszDocId, LPDWORD pdwFlags);
typedef ODMSTATUS (*ODMOpenDocProc)(ODMHANDLE odmHandle, DWORD flags, LPSTR lpszDocId,
                                    LPSTR lpszDocLocation);
typedef ODMSTATUS (*ODMSaveDocProc)(ODMHANDLE odmHandle, LPSTR lpszDocId, LPSTR lpszNewDocId);
typedef ODMSTATUS (*ODMCloseDocProc)(ODMHANDLE odmHandle, LPSTR lpszDocId, DWORD activeTime,
                                     DWORD pagesPrinted, LPVOID sessionData, WORD dataLen);
typedef ODMSTATUS (*ODMNewDocProc)(ODMHANDLE odmHandle, LPSTR lpszDocId, DWORD dwFlags,
                                   LPSTR lpszFormat, LPSTR lpszDocLocation);
typedef ODMSTATUS (*ODMSaveAsProc)(ODMHANDLE odmHandle, LPSTR lpszDocId, LPSTR lpszNewDocId,
                                   LPSTR lpszFormat, ODMSAVEASCALLBACK* pcbCallBack,
                                   LPVOID pInstanceData);
typedef ODMSTATUS (*ODMActivateProc)(ODMHANDLE odmHandle, WORD action, LPSTR lpszDocId);
typedef ODMSTATUS (*ODMGetDocInfoProc)(ODMHANDLE odmHandle, LPSTR lpszDocId, WORD item,
                                       LPSTR lpszData, WORD dataLen);
typedef ODMSTATUS (*ODMSetDocInfoProc)(ODMHANDLE odmHandle, LPSTR lpszDocId, WORD item,
                                       LPSTR lpszData);
typedef ODMSTATUS (*ODMGetDMSInfoProc)(ODMHANDLE odmHandle, LPSTR lpszDmsId, LPWORD pwVerNo,
                                       LPDWORD pdwExtensions);
typedef HRESULT (*ODMQueryInterfaceProc)(ODMHANDLE odmHandle, LPSTR lpszDocId, REFIID riid,
                                         LPVOID* ppvObj);
typedef ODMSTATUS (*ODMGetLeadMonikerProc)(ODMHANDLE odmHandle, LPSTR lpszDocId,
                                           LPMONIKER* ppMoniker);
typedef HRESULT (*ODMGetODMInterfaceProc)(REFIID riid, LPVOID* ppvObj, LPUNKNOWN pUnkOuter,
                                          LPVOID pReserved, LPSTR lpszAppId, DWORD dwEnvData);
}
