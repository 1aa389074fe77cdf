/*
 * Keeps an attachment that is a document in a document management system, by its id and a stored
 * copy of its name. The factories go through construct, which asks the id for the name before the
 * record is handed out. Opening and the test for being open are passed on to the id. The caller
 * owns the record a factory returns.
 */
#include "xebase/attachments/KvOdmaRecord.h"

#include <memory>

#include "xebase/foundation/KvException32.h"
#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvOdmaRecord, KvAttachmentRecord, 1)

KvOdmaRecord::KvOdmaRecord() : m_version(CLASS_VERSION) {}

KvOdmaRecord::KvOdmaRecord(const KvOdmaDocId& docId, const char* appId)
    : KvAttachmentRecord(appId), m_docId(docId), m_version(CLASS_VERSION) {}

KvOdmaRecord::~KvOdmaRecord() = default;

KvOdmaRecord* KvOdmaRecord::construct(const KvOdmaDocId& docId, const char* appId) {
  std::unique_ptr<KvOdmaRecord> record(new KvOdmaRecord(docId, appId));
  record->setDocName();  // a KvOdmaException leaves with the record deleted
  return record.release();
}

KvOdmaRecord* KvOdmaRecord::newOdmaRecord(const char* odmaId, const char* appId, const char* key,
                                          const KvAttachHistoryArray* history) {
  KvOdmaDocId docId;
  docId.setOdmDocId(odmaId);
  return newOdmaRecord(docId, appId, key, history);
}

KvOdmaRecord* KvOdmaRecord::newOdmaRecord(const KvOdmaDocId& docId, const char* appId,
                                          const char* key, const KvAttachHistoryArray* history) {
  KvOdmaRecord* record = construct(docId, appId);
  record->setKey(key);
  if (history) record->addHistory(*history);
  return record;
}

// construct passes on just the id and the application id, so key, label and history are set from
// the parameters afterwards.
KvOdmaRecord* KvOdmaRecord::newOdmaRecord(const KvAttachParam& param) {
  KvOdmaRecord* record = construct(param.m_odmaDocId, param.m_appId);
  record->setKey(param.m_key);
  record->setLabel(param.m_label);
  record->addHistory(param.m_history);
  return record;
}

// Makes a record for a new id, keeping the old record's application id; takeOver then receives the
// old record.
KvOdmaRecord* KvOdmaRecord::newOdmaRecord(const KvAttachmentRecord& record, const char* odmaId) {
  KvOdmaDocId docId;
  docId.setOdmDocId(odmaId);
  KvOdmaRecord* made = construct(docId, record.getApplicationID());
  made->takeOver(record);
  return made;
}

BOOL KvOdmaRecord::openObject(CWnd* window, HANDLE*) { return m_docId.launchDocRouter(window); }

BOOL KvOdmaRecord::isObjectOpen(HANDLE*) { return m_docId.isObjectOpen(); }

BOOL KvOdmaRecord::isEqual(KvAttachmentRecord* other) {
  // The isOdmaRecord test must come before the cast, which does no check of its own.
  return other && other->isOdmaRecord() && KvAttachmentRecord::isEqual(other) &&
         m_docId == static_cast<KvOdmaRecord*>(other)->m_docId;
}

BOOL KvOdmaRecord::isSameFile(KvAttachmentRecord* other) {
  return other && other->isOdmaRecord() && getDocId() == other->getDocId() &&
         KvAttachmentRecord::isSameFile(other);
}

// Looks at the name already stored and does not fetch it, so a record whose name is still empty is
// not valid.
BOOL KvOdmaRecord::isValid() { return m_docId.isValid() && !m_docName.IsEmpty(); }

void KvOdmaRecord::setDocName() { m_docName = m_docId.getDocName(); }

CString KvOdmaRecord::getDocName() {
  // An empty name is fetched on demand, and again on the next call if it stays empty.
  if (m_docName.IsEmpty()) setDocName();
  return m_docName;
}

void KvOdmaRecord::Serialize(CArchive& ar) {
  KvAttachmentRecord::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    m_docId.Serialize(ar);
    ar << m_docName;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  m_docId.Serialize(ar);
  // arrive() needs the id already loaded, and it runs before setDocName below may ask that id for
  // the name.
  if (isArriving()) m_docId.arrive();
  if (stored >= 2)
    ar >> m_docName;
  else
    setDocName();  // the first version kept no name: the DMS gives it
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
