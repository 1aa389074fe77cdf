/*
 * Holds what the attachment kinds have in common: application id, key, label, state and history.
 * Used by itself, it is a placeholder that shows the unassigned text and cannot be opened; the
 * derived records override these answers. It also counts, per thread, the scopes in which arriving
 * records are being read.
 */
#include "xebase/attachments/KvAttachmentRecord.h"

#include <cstdio>

#include "xebase/attachments/KvFileAccess.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/attachments/KvShellOpen.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_SERIAL(KvAttachmentRecord, CObject, 1)

namespace {
constexpr UINT IDS_UNASSIGNED = 10402;
// Readers of arriving records on this thread (Arriving nests).
thread_local int t_arriving = 0;
}  // namespace

// A counter instead of a flag lets scopes nest: after 1, 2 and back to 1, the thread still counts
// as arriving.
KvAttachmentRecord::Arriving::Arriving() { ++t_arriving; }

KvAttachmentRecord::Arriving::~Arriving() { --t_arriving; }

bool KvAttachmentRecord::isArriving() { return t_arriving > 0; }

KvAttachmentRecord::KvAttachmentRecord() : m_version(CLASS_VERSION) {}

KvAttachmentRecord::KvAttachmentRecord(const char* appId)
    : m_appId(appId ? appId : ""), m_version(CLASS_VERSION) {}

KvAttachmentRecord::KvAttachmentRecord(const KvAttachmentRecord& other)
    : CObject(), m_version(CLASS_VERSION) {
  *this = other;
  // Assignment leaves the icon out, so only a copy made by construction shares the handle.
  m_icon = other.m_icon;
}

// The block's m_state is not taken over.
KvAttachmentRecord::KvAttachmentRecord(const KvAttachParam& param)
    : m_appId(param.m_appId),
      m_key(param.m_key),
      m_label(param.m_label),
      m_icon(param.m_icon),
      m_version(CLASS_VERSION) {
  m_history.addHistory(param.m_history);
}

KvAttachmentRecord::~KvAttachmentRecord() = default;

KvAttachmentRecord& KvAttachmentRecord::operator=(const KvAttachmentRecord& other) {
  // Without this test, self-assignment would delete the history before copying it.
  if (this == &other) return *this;
  m_appId = other.m_appId;
  m_key = other.m_key;
  m_exist = other.m_exist;
  m_state = other.m_state;
  m_label = other.m_label;
  m_history.deleteHistoryArray();
  m_history.addHistory(other.m_history);
  return *this;
}

// Moves this record into the other's slot: the other's history is appended to the present one,
// while the application id and m_exist stay.
void KvAttachmentRecord::takeOver(const KvAttachmentRecord& record) {
  m_key = record.m_key;
  m_history.addHistory(record.m_history);
  m_label = record.m_label;
  m_state = record.m_state;
}

// ---- a placeholder's answers

BOOL KvAttachmentRecord::openObject(CWnd*, HANDLE*) { return FALSE; }
BOOL KvAttachmentRecord::isObjectOpen(HANDLE*) { return FALSE; }
BOOL KvAttachmentRecord::fileExists() { return TRUE; }
BOOL KvAttachmentRecord::saveObject() { return FALSE; }
const CString& KvAttachmentRecord::getApplicationID() const { return m_appId; }

CString KvAttachmentRecord::getDisplayString() {
  CString text;
  KvXebaseStr::getString(text, IDS_UNASSIGNED);
  return text;
}

CString KvAttachmentRecord::getDocId() { return CString(); }
BOOL KvAttachmentRecord::isNotAssigned() { return TRUE; }
BOOL KvAttachmentRecord::isFileRecord() { return FALSE; }
BOOL KvAttachmentRecord::isFileRefRecord() { return FALSE; }
BOOL KvAttachmentRecord::isURLRecord() { return FALSE; }
BOOL KvAttachmentRecord::isOdmaRecord() { return FALSE; }

BOOL KvAttachmentRecord::isEqual(KvAttachmentRecord* other) {
  return other && m_appId == other->m_appId && m_label == other->m_label;
}

BOOL KvAttachmentRecord::isSameFile(KvAttachmentRecord* other) {
  // The qualified call compares application id and label even when a derived record overrides
  // isEqual.
  return KvAttachmentRecord::isEqual(other) && m_history.isEqual(other->m_history);
}

void KvAttachmentRecord::asRuntimeObject() { checkStatus(); }
BOOL KvAttachmentRecord::makeReadOnly() { return TRUE; }
BOOL KvAttachmentRecord::isValid() { return FALSE; }
BOOL KvAttachmentRecord::validate() { return !m_label.IsEmpty(); }
CString KvAttachmentRecord::getFileFullName() { return getDisplayString(); }
BOOL KvAttachmentRecord::hasReadAccess() { return TRUE; }
BOOL KvAttachmentRecord::getReadAccess() { return TRUE; }

// ---- fields

void KvAttachmentRecord::setKey(const char* prefix, long number) {
  char key[256];
  // Prefix "A" and number 7 give "A7"; a null prefix gives "7". Text beyond 255 characters is cut
  // off.
  std::snprintf(key, sizeof(key), "%s%ld", prefix ? prefix : "", number);
  m_key = key;
}

void KvAttachmentRecord::checkStatus() {
  // The state follows from the virtual display text: a placeholder shows the unassigned text and
  // becomes ASSIGNABLE, a record showing a document name becomes READ_ONLY.
  m_state = KvXebaseStr::isStrEqual(getDisplayString(), IDS_UNASSIGNED) ? ASSIGNABLE : READ_ONLY;
}

BOOL KvAttachmentRecord::openFile(const char* path, CWnd* window, HANDLE* process) {
  return kvShellOpen(path, window, process);
}

// Both steps must keep the same field order, with the history last.
void KvAttachmentRecord::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_appId << m_key << m_state << m_exist << m_label;
        m_history.archive(ar);
      },
      [&](WORD stored) {
        ar >> m_appId >> m_key >> m_state >> m_exist;
        // A version 1 record has four more bytes here; unless they are consumed, the label would
        // be read from the wrong position.
        if (stored < 2) {
          DWORD unused = 0;  // a field of the first version, no longer kept
          ar >> unused;
        }
        ar >> m_label;
        // Loading replaces the history, so entries held before are freed first.
        m_history.deleteHistoryArray();
        m_history.deArchive(ar);
      });
}
