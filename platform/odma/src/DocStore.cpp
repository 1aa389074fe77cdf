/*
 * Turns the calls of an application into file operations below the store's directory. A call on a
 * document first resolves its id with documentOf, then reads or changes the document's .ini and
 * .dat files, and leaves through record, which journals the status and returns it. Opening copies
 * the content to a work or view file and sets a flag in the .ini; saving needs the flag of an open
 * for modification, and closing clears both flags. What must last between calls is kept in the
 * files and not in the object, so several DocStore objects over one directory see the same
 * documents.
 */
#include "DocStore.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/winbase.h"

namespace vlm::odma {
namespace {

const char kPrefix[] = "::ODMA\\";
const char kSection[] = "Document";

// Copies a text into a caller's buffer of `size` bytes; false when it does
// not fit with its terminator.
bool copyOut(const std::string& text, LPSTR buffer, size_t size) {
  // A null buffer counts as too small. Nothing is written on failure, so the caller's buffer keeps
  // its old text.
  if (!buffer || text.size() + 1 > size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// The extension a format names (".doc Word document" gives ".doc"); ".dat"
// when it names none that is a plain short extension.
std::string extensionOf(const std::string& format) {
  // Without a space, find answers npos and substr takes the whole format.
  size_t end = format.find(' ');
  std::string ext = format.substr(0, end);
  // A dot and one to eight letters or digits pass. ".doc" is taken, while "." and "Word" give
  // ".dat". As the extension becomes part of a file name in workFile, this also keeps a backslash
  // in a format out of the path.
  bool plain = ext.size() >= 2 && ext.size() <= 9 && ext[0] == '.';
  for (size_t i = 1; plain && i < ext.size(); ++i)
    plain = std::isalnum(static_cast<unsigned char>(ext[i])) != 0;
  return plain ? ext : ".dat";
}

bool isDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void makeDirectory(const std::string& path) {
  // CreateDirectoryA makes one level, so callers create the parent first. A failure is not
  // reported here; it shows when a file is to be created inside.
  if (!isDirectory(path)) CreateDirectoryA(path.c_str(), nullptr);
}

// Replaces `target` by a copy of `source` (or an empty file when `source` is
// empty), also when an earlier copy was made read-only.
bool copyContent(const std::string& source, const std::string& target) {
  // CopyFileA and CREATE_ALWAYS both fail on a read-only target. CopyFileA also passes the
  // source's attributes on, so a copy can be read-only without anybody having marked it.
  DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  // FALSE lets the copy overwrite an existing target.
  if (!source.empty()) return CopyFileA(source.c_str(), target.c_str(), FALSE) != FALSE;
  // CREATE_ALWAYS cuts an existing file to zero length, so the target is empty in either case.
  HANDLE h = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(value));
  return text;
}

}  // namespace

DocStore::DocStore(StoreSettings settings, std::string appId)
    : m_settings(std::move(settings)), m_appId(std::move(appId)) {}

// A "Store" value that is missing reads as an empty string and makes the store unusable.
bool DocStore::usable() const { return !m_settings.store.empty() && isDirectory(m_settings.store); }

// The inverse of documentOf: number 3 of the DMS TollanDM gives "::ODMA\TollanDM\3". Change the
// form in both together.
std::string DocStore::docId(unsigned number) const {
  return kPrefix + m_settings.dmsId + "\\" + std::to_string(number);
}

std::string DocStore::docPath(unsigned number, const char* extension) const {
  return m_settings.store + "\\docs\\" + std::to_string(number) + extension;
}

// For number 3, kind "work" and format ".doc Word document" the path is <store>\work\3\3.doc. It
// is not stored anywhere but worked out afresh from the number and the "Format" entry on each
// call, and both directories are created on the way.
std::string DocStore::workFile(unsigned number, const char* kind) const {
  std::string directory = m_settings.store + "\\" + kind;
  makeDirectory(directory);
  directory += "\\" + std::to_string(number);
  makeDirectory(directory);
  return directory + "\\" + std::to_string(number) + extensionOf(info(number, "Format"));
}

// Gatekeeper for the ids callers pass in. The number may be used only when this answers true; it
// can already be set when the document turns out not to exist.
bool DocStore::documentOf(LPCSTR id, unsigned& number) const {
  if (!id) return false;
  std::string text = id;
  std::string prefix = kPrefix + m_settings.dmsId + "\\";
  if (text.size() <= prefix.size() || text.size() > 20 + prefix.size()) return false;
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  std::string digits = text.substr(prefix.size());
  // Nine digits give at most 999999999, which fits an unsigned of 32 bits, so strtoul cannot
  // overflow. Leading zeros are accepted: "007" names document 7.
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return false;
  number = static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 10));
  // The .ini file decides whether a document exists; the .dat file is not looked at.
  return GetFileAttributesA(docPath(number, ".ini").c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string DocStore::contentPath(LPCSTR id) const {
  unsigned number = 0;
  return documentOf(id, number) ? docPath(number, ".dat") : "";
}

// A missing key reads as "", so a flag that was never written counts as not set. Values are cut to
// 511 characters.
std::string DocStore::info(unsigned number, const char* key) const {
  char text[512] = "";
  GetPrivateProfileStringA(kSection, key, "", text, sizeof(text), docPath(number, ".ini").c_str());
  return text;
}

// The first entry written creates the .ini file, and with it the document as documentOf sees it.
void DocStore::setInfo(unsigned number, const char* key, const std::string& value) const {
  WritePrivateProfileStringA(kSection, key, value.c_str(), docPath(number, ".ini").c_str());
}

unsigned DocStore::createDocument(const std::string& content, const std::string& name,
                                  const std::string& format) const {
  makeDirectory(m_settings.store + "\\docs");
  // The new number is one above the highest in use, and gaps are not filled: 1.ini, 2.ini and
  // 5.ini lead to 6. An empty store starts at 1, which leaves 0 free to report failure.
  unsigned highest = 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((m_settings.store + "\\docs\\*.ini").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // strtoul stops at the dot, so "12.ini" gives 12. A name that does not begin with a number
      // gives 0 and does not count.
      unsigned n = static_cast<unsigned>(std::strtoul(found.cFileName, nullptr, 10));
      if (n > highest) highest = n;
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  unsigned number = highest + 1;
  // The content is written before the .ini file. If the copy fails, no .ini is left behind and
  // documentOf finds no half-made document.
  if (!copyContent(content, docPath(number, ".dat"))) return 0;
  setInfo(number, "Name", name.empty() ? "Document " + std::to_string(number) : name);
  setInfo(number, "Author", m_appId);
  setInfo(number, "Format", format);
  setInfo(number, "CheckedOut", "0");
  return number;
}

// An earlier copy of the same kind is overwritten, so the caller starts from the content last
// saved.
std::string DocStore::handOut(unsigned number, const char* kind) const {
  std::string file = workFile(number, kind);
  return copyContent(docPath(number, ".dat"), file) ? file : "";
}

// Made to wrap a return value. The status passes through unchanged, also when the journal cannot
// be written.
ODMSTATUS DocStore::record(const std::string& call, ODMSTATUS status) const {
  appendJournal(m_settings.store, call + " -> " + std::to_string(status));
  return status;
}

ODMSTATUS DocStore::selectDoc(LPSTR id, LPDWORD /*flags*/) {
  const std::string& answer = m_settings.selectDoc;
  // Cancel stands unless the setting is "app" or the id of an existing document, so an id that
  // names no document also acts as a cancelled dialog.
  ODMSTATUS status = ODM_E_CANCEL;
  unsigned number = 0;
  if (answer == "app")
    status = ODM_E_APPSELECT;
  else if (documentOf(answer.c_str(), number))
    status = copyOut(docId(number), id, ODM_DOCID_MAX) ? ODM_SUCCESS : ODM_E_FAIL;
  return record("SelectDoc", status);
}

ODMSTATUS DocStore::openDoc(DWORD flags, LPCSTR id, LPSTR location) {
  std::string call = "OpenDoc " + hex(flags) + " " + (id ? id : "");
  unsigned number = 0;
  if (!documentOf(id, number)) return record(call, ODM_E_DOCID);
  const std::string& interactive = m_settings.interactive;
  // With "silent" the open fails only if the caller passed ODM_SILENT; with "always" the flags do
  // not matter.
  if (interactive == "always" || (interactive == "silent" && (flags & ODM_SILENT)))
    return record(call, ODM_E_USERINT);
  bool modify = (flags & ODM_MODIFYMODE) != 0;
  // Only one open for modification is granted at a time. Opening to view passes even then and gets
  // the last saved content, not the working copy being edited.
  if (modify && info(number, "CheckedOut") == "1") return record(call, ODM_E_INUSE);
  std::string file = handOut(number, modify ? "work" : "view");
  if (file.empty() || !copyOut(file, location, ODM_FILENAME_MAX)) return record(call, ODM_E_FAIL);
  // The flag is set last, so an open that failed to hand out its copy does not leave the document
  // checked out.
  setInfo(number, modify ? "CheckedOut" : "ViewOpen", "1");
  return record(call, ODM_SUCCESS);
}

// Takes the content from the working copy that openDoc handed out. The document stays checked out
// afterwards, so the application can save again until closeDoc. A newId buffer must hold
// ODM_DOCID_MAX bytes; null means the caller does not want the id.
ODMSTATUS DocStore::saveDoc(LPCSTR id, LPSTR newId) {
  std::string call = std::string("SaveDoc ") + (id ? id : "");
  unsigned number = 0;
  if (!documentOf(id, number)) return record(call, ODM_E_DOCID);
  // A document open just for viewing answers ODM_E_OPENMODE, one not open at all ODM_E_NOOPEN.
  if (info(number, "CheckedOut") != "1")
    return record(call, info(number, "ViewOpen") == "1" ? ODM_E_OPENMODE : ODM_E_NOOPEN);
  std::string work = workFile(number, "work");
  unsigned saved = number;
  if (m_settings.newIdOnSave) {
    // The working copy becomes a document of its own with the old name and format, and the content
    // under the old number stays as it was.
    saved = createDocument(work, info(number, "Name"), info(number, "Format"));
    if (!saved) return record(call, ODM_E_FAIL);
  } else if (!copyContent(work, docPath(number, ".dat"))) {
    return record(call, ODM_E_FAIL);
  }
  if (newId && !copyOut(docId(saved), newId, ODM_DOCID_MAX)) return record(call, ODM_E_FAIL);
  return record(call, ODM_SUCCESS);
}

// Does not save: changes made since the last saveDoc go with the working copy. Closing a document
// that is not open succeeds too.
ODMSTATUS DocStore::closeDoc(LPCSTR id) {
  std::string call = std::string("CloseDoc ") + (id ? id : "");
  unsigned number = 0;
  if (!documentOf(id, number)) return record(call, ODM_E_DOCID);
  if (info(number, "CheckedOut") == "1") {
    // The working copy goes with the check-in; a copy some program still
    // holds stays behind.
    DeleteFileA(workFile(number, "work").c_str());
    setInfo(number, "CheckedOut", "0");
  }
  // A flag and not a count, so one close ends the viewing however often the document was opened.
  setInfo(number, "ViewOpen", "0");
  return record(call, ODM_SUCCESS);
}

ODMSTATUS DocStore::newDoc(LPSTR id, LPCSTR format) {
  std::string call = std::string("NewDoc ") + (format ? format : "");
  if (m_settings.newDoc == "cancel") return record(call, ODM_E_CANCEL);
  // The empty content path makes an empty file and the empty name becomes "Document <n>". The new
  // document is not checked out; the application opens it with the id answered here.
  unsigned number = createDocument("", "", format ? format : "");
  if (!number || !copyOut(docId(number), id, ODM_DOCID_MAX)) return record(call, ODM_E_FAIL);
  return record(call + " " + docId(number), ODM_SUCCESS);
}

ODMSTATUS DocStore::saveAs(LPCSTR id, LPSTR newId, LPCSTR format) {
  std::string call = std::string("SaveAs ") + (id ? id : "") + " " + (format ? format : "");
  unsigned number = 0;
  if (!documentOf(id, number)) return record(call, ODM_E_DOCID);
  if (m_settings.saveAs == "cancel") return record(call, ODM_E_CANCEL);
  // While the document is checked out, the copy is taken from the working file and so includes
  // edits not yet saved. The content stored under the old id is not changed.
  std::string source = info(number, "CheckedOut") == "1" ? workFile(number, "work")
                                                         : docPath(number, ".dat");
  // A null or empty format means that of the original.
  std::string newFormat = format && *format ? format : info(number, "Format");
  unsigned copy = createDocument(source, info(number, "Name"), newFormat);
  if (!copy || !copyOut(docId(copy), newId, ODM_DOCID_MAX)) return record(call, ODM_E_FAIL);
  return record(call + " " + docId(copy), ODM_SUCCESS);
}

ODMSTATUS DocStore::activate(WORD action, LPCSTR id) {
  std::string call = "Activate " + std::to_string(action) + " " + (id ? id : "");
  unsigned number = 0;
  if (!documentOf(id, number)) return record(call, ODM_E_DOCID);
  // Deleting is the one action with an effect here; other action codes are journaled and answered
  // with success.
  if (action == ODM_DELETE) {
    if (info(number, "CheckedOut") == "1") return record(call, ODM_E_INUSE);
    DeleteFileA(docPath(number, ".dat").c_str());
    DeleteFileA(docPath(number, ".ini").c_str());
  }
  return record(call, ODM_SUCCESS);
}

ODMSTATUS DocStore::getDocInfo(LPCSTR id, WORD item, LPSTR data, WORD dataLength) {
  std::string call = "GetDocInfo " + std::to_string(item) + " " + (id ? id : "");
  unsigned number = 0;
  if (!documentOf(id, number)) return record(call, ODM_E_DOCID);
  std::string value;
  switch (item) {
    case ODM_AUTHOR: value = info(number, "Author"); break;
    case ODM_NAME:
    case ODM_TITLETEXT: value = info(number, "Name"); break;
    case ODM_TYPE: value = "Document"; break;
    case ODM_CONTENTFORMAT: value = info(number, "Format"); break;
    case ODM_DMS_DEFINED:
      // The question comes in the buffer; this DMS answers one.
      if (!data || std::strncmp(data, "Checkedout", dataLength) != 0)
        return record(call, ODM_E_ITEM);
      value = info(number, "CheckedOut") == "1" ? "TRUE" : "FALSE";
      break;
    default: return record(call, ODM_E_ITEM);
  }
  if (!data || dataLength == 0) return record(call, ODM_E_FAIL);
  // A long value is cut to the caller's buffer.
  size_t length = value.size() < dataLength ? value.size() : dataLength - 1u;
  // With a dataLength of 5 the value "Document" has a length of 4 here: "Docu" is copied and the
  // terminator fills the fifth byte.
  std::memcpy(data, value.data(), length);
  data[length] = '\0';
  return record(call, ODM_SUCCESS);
}

ODMSTATUS DocStore::setDocInfo(LPCSTR id, WORD item, LPCSTR data) {
  std::string call = "SetDocInfo " + std::to_string(item) + " " + (id ? id : "");
  unsigned number = 0;
  if (!documentOf(id, number)) return record(call, ODM_E_DOCID);
  // Author, name and format can be changed, and name and title text are the same entry. Other
  // items, the document type among them, have no key and are refused.
  const char* key = item == ODM_AUTHOR                               ? "Author"
                    : item == ODM_NAME || item == ODM_TITLETEXT     ? "Name"
                    : item == ODM_CONTENTFORMAT                     ? "Format"
                                                                    : nullptr;
  if (!key) return record(call, ODM_E_ITEM);
  setInfo(number, key, data ? data : "");
  return record(call, ODM_SUCCESS);
}

// Not journaled, unlike the document calls. Version and extensions may be null, but the id buffer
// is required and must have room for ODM_DMSID_MAX characters and the terminator.
ODMSTATUS DocStore::getDmsInfo(LPSTR dmsId, LPWORD version, LPDWORD extensions) {
  if (version) *version = ODM_API_VERSION;
  if (extensions) *extensions = 0;
  return copyOut(m_settings.dmsId, dmsId, ODM_DMSID_MAX + 1) ? ODM_SUCCESS : ODM_E_FAIL;
}

}  // namespace vlm::odma
