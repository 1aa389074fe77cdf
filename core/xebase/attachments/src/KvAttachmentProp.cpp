/*
 * Presents one attachment to the user interface, either on top of an existing record or, without
 * one, from its own file name, type and document id. Most questions go to the record first and
 * fall back to the type. Opening a document collects process handles, and the icon and bitmap are
 * made on first use. The reinitialize calls first drop the record, icon, bitmap and handles and
 * then fill in the new content. Before the attachment is passed on, updateHistory turns the
 * entries of the current user into entries of a named participant.
 */
#include "xebase/attachments/KvAttachmentProp.h"

#include <memory>

#include "shell/shellapi.h"
#include "user/winuser.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvFileAccess.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/attachments/KvOdmaRecord.h"
#include "xebase/attachments/KvURLRecord.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {

constexpr UINT IDS_UNASSIGNED = 10402;
constexpr UINT IDI_DMS_DOCUMENT = 18000;
constexpr UINT IDI_DMS_CHECKED_OUT = 18001;
constexpr UINT IDI_ATTACHMENT_UNSET = 10105;
constexpr UINT IDI_FILE = 10106;
constexpr UINT IDI_LOGO = 32517;
const char kNewLabel[] = "*";

CString unassigned() {
  CString text;
  KvXebaseStr::getString(text, IDS_UNASSIGNED);
  return text;
}

// An icon of the program's language library at 16 by 16.
HICON libraryIcon(UINT id) {
  return static_cast<HICON>(
      LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
}

// The order of the tests does not matter: a file reference derives from the file record but
// answers FALSE to isFileRecord, so one kind at most says yes.
LONG kindOf(KvAttachmentRecord* record) {
  if (record->isFileRecord()) return KV_ATTACH_FILE;
  if (record->isOdmaRecord()) return KV_ATTACH_ODMA;
  if (record->isFileRefRecord()) return KV_ATTACH_FILEREF;
  if (record->isURLRecord()) return KV_ATTACH_URL;
  return KV_ATTACH_NONE;
}

// On FALSE, for an empty path or a file without a status, the time is left untouched.
BOOL modificationTime(const CString& path, CTime& time) {
  CFileStatus status;
  if (path.IsEmpty() || !CFile::GetStatus(path, status)) return FALSE;
  time = status.m_mtime;
  return TRUE;
}

}  // namespace

KvAttachmentProp::KvAttachmentProp() { reset(unassigned(), kNewLabel, KV_ATTACH_NONE); }

KvAttachmentProp::KvAttachmentProp(const char* label) { reset(unassigned(), label, KV_ATTACH_NONE); }

KvAttachmentProp::KvAttachmentProp(const char* fileName, const char* label, LONG attachType) {
  reset(fileName, label, attachType);
}

KvAttachmentProp::KvAttachmentProp(const KvOdmaDocId& docId, const char* label)
    : m_view(FALSE), m_edit(FALSE), m_odmaDocId(docId) {
  reset(docId.getDocName(), label, KV_ATTACH_ODMA);
}

// The record is borrowed, never deleted here, and must outlive this object because the destructor
// writes the icon back to it. The history copied here serves once the record is dropped; until
// then getHistoryArray returns the record's own list.
KvAttachmentProp::KvAttachmentProp(KvAttachmentRecord* record)
    : m_icon(record->getIcon()),
      m_attachType(kindOf(record)),
      m_state(record->getState()),
      m_record(record),
      m_label(record->getLabel()),
      m_key(record->getKey()) {
  m_fileName = record->getDisplayString();
  m_history.addHistory(record->getHistoryArray());
  if (record->isOdmaRecord()) m_odmaDocId = static_cast<KvOdmaRecord*>(record)->getObjectID();
}

// The bitmap and the process handles are not copied, since two owners would delete and close them
// twice. The history comes through getHistoryArray, so a source with a record passes on the
// record's current entries.
KvAttachmentProp::KvAttachmentProp(const KvAttachmentProp& other)
    : CObject(),
      m_fileName(other.m_fileName),
      m_icon(other.m_icon),
      m_attachType(other.m_attachType),
      m_view(other.m_view),
      m_edit(other.m_edit),
      m_delete(other.m_delete),
      m_useDefaults(other.m_useDefaults),
      m_state(other.m_state),
      m_label(other.m_label),
      m_odmaDocId(other.m_odmaDocId),
      m_key(other.m_key) {
  m_history.addHistory(const_cast<KvAttachmentProp&>(other).getHistoryArray());
}

KvAttachmentProp::~KvAttachmentProp() {
  // The record keeps the icon for the next shown attachment made from it.
  if (m_record && m_icon) m_record->setIcon(m_icon);
  cleanUp();
}

void KvAttachmentProp::reset(const char* fileName, const char* label, LONG attachType) {
  m_fileName = fileName ? fileName : "";
  m_label = label ? label : "";
  m_attachType = attachType;
  m_state = KvAttachmentRecord::NEW;
  // The entry carries the CURRENT_USER mark and index -1 until updateHistory puts in the
  // participant and the real index.
  m_history.addHistory(new KvAttachmentHistory(KvAttachmentHistory::CURRENT_USER, Added, -1));
}

void KvAttachmentProp::setOptions(BOOL view, BOOL edit, BOOL remove) {
  m_view = view;
  m_edit = edit;
  m_delete = remove;
}

BOOL KvAttachmentProp::isObjectOpen() {
  for (HANDLE process : m_processes) {
    // The callee receives a pointer it could write through, so it gets a local copy; m_processes
    // must keep the handle that cleanUp closes.
    HANDLE handle = process;
    if (m_record ? m_record->isObjectOpen(&handle)
                 : m_attachType == KV_ATTACH_FILE && KvFileRecord::isObjectOpen(m_fileName, &handle))
      return TRUE;
  }
  return FALSE;
}

BOOL KvAttachmentProp::fileExists() {
  if (m_record) return m_record->fileExists();
  return m_attachType != KV_ATTACH_FILE || KvFileRecord::fileExists(m_fileName);
}

BOOL KvAttachmentProp::isFileAttachment() {
  return m_record ? m_record->isFileRecord() : m_attachType == KV_ATTACH_FILE;
}
BOOL KvAttachmentProp::isFileRefAttachment() {
  return m_record ? m_record->isFileRefRecord() : m_attachType == KV_ATTACH_FILEREF;
}
BOOL KvAttachmentProp::isURLAttachment() {
  return m_record ? m_record->isURLRecord() : m_attachType == KV_ATTACH_URL;
}
BOOL KvAttachmentProp::isOdmaAttachment() {
  return m_record ? m_record->isOdmaRecord() : m_attachType == KV_ATTACH_ODMA;
}

// For a file record this is the full path of the file in use, which can differ from the name
// shown.
CString KvAttachmentProp::getActualFilename() {
  return m_record && m_record->isFileRecord() ? m_record->getFileFullName() : m_fileName;
}

KvAttachHistoryArray& KvAttachmentProp::getHistoryArray() {
  return m_record ? m_record->getHistoryArray() : m_history;
}

void KvAttachmentProp::setCurrentHistoryIndex(LONG index) {
  if (KvAttachmentHistory* current = getCurrentHistory()) current->setHistoryIndex(index);
}

// Example for a file opened at 10:00 by the current user: if its modification time is now 10:05,
// the Unchanged entry becomes Changed and receives the participant, the index and the time 10:05.
// If the time is still 10:00, or cannot be read, the entry stays Unchanged and is deleted. Without
// a file, an Unchanged entry is deleted in any case.
void KvAttachmentProp::updateHistory(LONG historyIndex, const char* participant) {
  KvAttachHistoryArray& history = getHistoryArray();
  BOOL file = isFileAttachment();
  CTime now;
  BOOL known = file && modificationTime(getActualFilename(), now);
  // Runs backwards because RemoveAt shifts the later entries down; going forwards would skip the
  // one after each removal.
  for (int i = history.GetSize() - 1; i >= 0; --i) {
    KvAttachmentHistory* entry = history.entry(i);
    BOOL current = entry->getUserName() == KvAttachmentHistory::CURRENT_USER;
    // An opening whose file changed since is a change of the participant.
    if (file && current && entry->getState() == Unchanged && known && now != entry->getTime())
      entry->setState(Changed);
    if (entry->getState() == Unchanged) {
      history.RemoveAt(i);
      delete entry;
      continue;
    }
    if (current) {
      // With the mark replaced, a later call no longer treats this entry as the current user's.
      entry->setUserName(participant);
      entry->setHistoryIndex(historyIndex);
      if (file && known && entry->getState() == Changed) entry->setTime(now);
    }
  }
}

void KvAttachmentProp::makeAsParam(KvAttachParam& param) {
  param.m_fileName = m_fileName;
  param.m_attachType = m_attachType;
  param.m_label = m_label;
  param.m_odmaDocId = m_odmaDocId;
  param.m_key = m_key;
  param.m_state = m_state;
  param.m_icon = m_icon;
  // addHistory appends, so the old entries must go first. The block then owns duplicates and does
  // not depend on this object's list.
  param.m_history.deleteHistoryArray();
  param.m_history.addHistory(getHistoryArray());
}

void KvAttachmentProp::dropShown() {
  cleanUp();
  // Without an icon, the next getAttachIcon call makes one that fits the new type.
  m_icon = nullptr;
  m_record = nullptr;
}

// Turns the attachment back into an empty slot: assignable, with no document and no history.
void KvAttachmentProp::reinitialize(const char* label) {
  dropShown();
  m_fileName = unassigned();
  m_label = label ? label : "";
  m_attachType = KV_ATTACH_NONE;
  m_state = KvAttachmentRecord::ASSIGNABLE;
  m_odmaDocId = KvOdmaDocId();
  m_history.deleteHistoryArray();
}

// Unlike the overload for an empty slot, this one leaves m_state and m_history as they were.
void KvAttachmentProp::reinitialize(const char* fileName, const char* label, LONG attachType) {
  dropShown();
  m_fileName = fileName ? fileName : "";
  m_label = label ? label : "";
  m_attachType = attachType;
  m_odmaDocId = KvOdmaDocId();
}

void KvAttachmentProp::reinitialize(const KvOdmaDocId& docId, const char* label) {
  dropShown();
  m_fileName = docId.getDocName();
  m_label = label ? label : "";
  m_attachType = KV_ATTACH_ODMA;
  m_odmaDocId = docId;
}

void KvAttachmentProp::reinitialize(const KvAttachmentProp& other) {
  // For the object itself, the history would be emptied below before it could be copied.
  if (&other == this) return;
  dropShown();
  setOptions(other.m_view, other.m_edit, other.m_delete);
  m_useDefaults = other.m_useDefaults;
  m_fileName = other.m_fileName;
  m_label = other.m_label;
  m_attachType = other.m_attachType;
  m_state = other.m_state;
  m_odmaDocId = other.m_odmaDocId;
  m_history.deleteHistoryArray();
  m_history.addHistory(const_cast<KvAttachmentProp&>(other).getHistoryArray());
}

// Leaves a null bitmap and an empty handle list, so that a second call, such as the destructor's
// after a reinitialize, frees nothing twice.
void KvAttachmentProp::cleanUp() {
  delete m_bitmap;
  m_bitmap = nullptr;
  for (HANDLE process : m_processes)
    if (process) CloseHandle(process);
  m_processes.clear();
}

// URLs and ODMA documents return straight from the switch because their launches deliver no
// process handle. A handle from the other ways belongs to this object until cleanUp closes it.
BOOL KvAttachmentProp::openFile(CWnd* window) {
  HANDLE process = nullptr;
  BOOL opened = FALSE;
  if (m_record) {
    opened = m_record->openObject(window, &process);
  } else {
    switch (m_attachType) {
      case KV_ATTACH_FILE:
      case KV_ATTACH_FILEREF: opened = KvAttachmentRecord::openFile(m_fileName, window, &process); break;
      case KV_ATTACH_URL: return KvURLRecord::open(window, m_fileName);
      case KV_ATTACH_ODMA: return m_odmaDocId.launchDocRouter(window);
      default: return FALSE;
    }
  }
  if (process) m_processes.push_back(process);
  return opened;
}

BOOL KvAttachmentProp::hasReadAccess() {
  if (m_record) return m_record->hasReadAccess();
  if (m_attachType == KV_ATTACH_FILE || m_attachType == KV_ATTACH_FILEREF) return kvMayRead(m_fileName);
  return TRUE;
}

BOOL KvAttachmentProp::getReadAccess() {
  if (m_record) return m_record->getReadAccess();
  if (m_attachType != KV_ATTACH_FILE && m_attachType != KV_ATTACH_FILEREF) return TRUE;
  if (hasReadAccess()) return TRUE;
  SHFILEINFOA info{};
  // The result of the shell query is not used; the second access test alone decides.
  SHGetFileInfoA(m_fileName, 0, &info, sizeof(info), SHGFI_ATTRIBUTES);
  return hasReadAccess();
}

// The pointer leads into this object: it is valid only as long as the object lives, and the handle
// behind it becomes null on a reinitialize.
HICON* KvAttachmentProp::getAttachIcon() {
  if (!m_icon) setBitmap();
  return &m_icon;
}

void KvAttachmentProp::setBitmap() {
  HICON icon = nullptr;
  switch (m_attachType) {
    case KV_ATTACH_ODMA:
      icon = libraryIcon(m_odmaDocId.isCheckedOut() ? IDI_DMS_CHECKED_OUT : IDI_DMS_DOCUMENT);
      break;
    case KV_ATTACH_NONE: icon = libraryIcon(IDI_ATTACHMENT_UNSET); break;
    case KV_ATTACH_FILE:
    case KV_ATTACH_FILEREF:
    case KV_ATTACH_URL: icon = getIcon(); break;
    default: break;
  }
  // Two fallbacks follow, first the library's logo and then the system's, also for a type the
  // switch does not know.
  if (!icon) icon = libraryIcon(IDI_LOGO);
  if (!icon) icon = LoadIconA(nullptr, IDI_WINLOGO);
  m_icon = icon;
}

HICON KvAttachmentProp::getIcon() {
  if (m_attachType == KV_ATTACH_URL) return getIconFromFile(KvURLRecord::getDefaultBrowser());
  if (m_attachType != KV_ATTACH_FILE && m_attachType != KV_ATTACH_FILEREF) return nullptr;
  CString name = m_record ? m_record->getFileFullName() : m_fileName;
  name.MakeLower();
  CString fileName = kvFileNameOf(name);
  // The dot is searched in the file name alone, so "c:\v1.2\readme" has no extension.
  int dot = fileName.ReverseFind('.');
  CString extension = dot >= 0 ? fileName.Mid(dot) : CString();
  BOOL network = name.GetLength() > 1 && name[0] == '\\' && name[1] == '\\';
  if (!network || extension == ".ico" || extension == ".exe") return getIconFromFile(name);
  // Listing must not touch the network: an empty local file of the same
  // type shows the type's icon.
  char temporary[MAX_PATH + 1];
  // With 0 as the number, the call also creates the file, so each path below has to delete it
  // under the name it then has.
  if (!GetTempFileNameA(KvDatabaseDir::getDatabasePath(), "", 0, temporary)) return nullptr;
  CString standBy = temporary;
  int standByDot = standBy.ReverseFind('.');
  // A dot before the last backslash belongs to a directory and must not cut the path. For ".doc",
  // "c:\db\1a2b.tmp" becomes "c:\db\1a2b.doc".
  if (standByDot > standBy.ReverseFind('\\')) standBy = standBy.Left(standByDot);
  standBy += extension;
  HICON icon = nullptr;
  // The move fails if another file already has the new name, so that file is neither overwritten
  // nor deleted.
  if (MoveFileA(temporary, standBy)) {
    icon = getIconFromFile(standBy);
    DeleteFileA(standBy);
  } else {
    DeleteFileA(temporary);
  }
  return icon;
}

// An empty path, as for a missing default browser, or an unreadable file gives the library's
// general file icon.
HICON KvAttachmentProp::getIconFromFile(const char* path) {
  if (path && *path && kvMayRead(path)) {
    SHFILEINFOA info{};
    if (SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) && info.hIcon)
      return info.hIcon;
  }
  return libraryIcon(IDI_FILE);
}

// The bitmap is made once and stays owned by this object, so a later call with another background
// returns the first one. After a failure nothing is kept and the next call tries again.
CBitmap* KvAttachmentProp::getBitmap(CDC* dc, COLORREF background) {
  if (m_bitmap || !dc) return m_bitmap;
  HICON icon = *getAttachIcon();
  auto bitmap = std::make_unique<CBitmap>();
  CDC memory;
  if (!bitmap->CreateCompatibleBitmap(dc, 16, 16) || !memory.CreateCompatibleDC(dc)) return nullptr;
  CBitmap* old = memory.SelectObject(bitmap.get());
  memory.FillSolidRect(0, 0, 16, 16, background == CLR_INVALID ? ::GetSysColor(COLOR_WINDOW) : background);
  if (icon) ::DrawIconEx(memory, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  // The bitmap outlives the memory context, so it must be deselected before that context is
  // destroyed.
  memory.SelectObject(old);
  m_bitmap = bitmap.release();
  return m_bitmap;
}
