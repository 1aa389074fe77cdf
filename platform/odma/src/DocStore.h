// One document-management system over a directory: its documents, the
// working copies it hands out, and the journal of the calls made to it.
// Document ids are "::ODMA\<DMS id>\<number>"; an id of another DMS, or one
// whose own part is not a plain number, names no document of this store.
#pragma once

#include <string>

#include "odma/odma.h"
#include "odma/odmastore.h"

namespace vlm::odma {

class DocStore {
 public:
  DocStore(StoreSettings settings, std::string appId);

  const std::string& dmsId() const { return m_settings.dmsId; }
  // The store's directory exists.
  bool usable() const;

  ODMSTATUS selectDoc(LPSTR docId, LPDWORD flags);
  ODMSTATUS openDoc(DWORD flags, LPCSTR docId, LPSTR location);
  ODMSTATUS saveDoc(LPCSTR docId, LPSTR newDocId);
  ODMSTATUS closeDoc(LPCSTR docId);
  ODMSTATUS newDoc(LPSTR docId, LPCSTR format);
  ODMSTATUS saveAs(LPCSTR docId, LPSTR newDocId, LPCSTR format);
  ODMSTATUS activate(WORD action, LPCSTR docId);
  ODMSTATUS getDocInfo(LPCSTR docId, WORD item, LPSTR data, WORD dataLength);
  ODMSTATUS setDocInfo(LPCSTR docId, WORD item, LPCSTR data);
  ODMSTATUS getDmsInfo(LPSTR dmsId, LPWORD version, LPDWORD extensions);
  // The Windows path of a document's content; "" for no document.
  std::string contentPath(LPCSTR docId) const;
  // Writes the call and its status to the journal; answers the status.
  ODMSTATUS record(const std::string& call, ODMSTATUS status) const;

 private:
  // The document number of an id of this store whose document exists.
  bool documentOf(LPCSTR docId, unsigned& number) const;
  std::string docId(unsigned number) const;
  std::string docPath(unsigned number, const char* extension) const;
  std::string workFile(unsigned number, const char* kind) const;
  std::string info(unsigned number, const char* key) const;
  void setInfo(unsigned number, const char* key, const std::string& value) const;
  // A new document with the given content file (or empty) and format.
  unsigned createDocument(const std::string& content, const std::string& name,
                          const std::string& format) const;
  // Copies the document's content to a fresh working copy; "" on failure.
  std::string handOut(unsigned number, const char* kind) const;

  StoreSettings m_settings;
  std::string m_appId;
};

}  // namespace vlm::odma
