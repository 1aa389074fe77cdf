/*
 * Presents one attachment record to automation clients, together with an object for the rights on
 * it. Changing the file does not edit the record: a new record of the matching kind takes the old
 * one's place in the snapshot, and this object then points to the new one. The owning collection,
 * reached through the parent link, supplies the snapshot, the step and the duplicate checks, so an
 * attachment without that parent can be read but not given another file. Successful changes are
 * reported up the parent chain.
 */
#include "processor/KvOleAutoAttachment.h"

#include <new>

#include "processor/KvOleAutoAttachmentCollection.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/attachments/KvFileRefRecord.h"
#include "xebase/attachments/KvOdmaRecord.h"
#include "xebase/attachments/KvURLRecord.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"

namespace {
constexpr UINT IDS_UNASSIGNED = 10402;
}

IMPLEMENT_DYNCREATE(KvOleAutoAttachment, KvOleAutoObject)

BEGIN_DISPATCH_MAP(KvOleAutoAttachment, KvOleAutoObject)
  DISP_PROPERTY_EX(KvOleAutoAttachment, "FileId", GetFileId, SetFileId, VT_BSTR)
  DISP_PROPERTY_EX(KvOleAutoAttachment, "Key", GetKey, SetKey, VT_BSTR)
  DISP_PROPERTY_EX(KvOleAutoAttachment, "Label", GetLabel, SetLabel, VT_BSTR)
  DISP_PROPERTY_EX(KvOleAutoAttachment, "Privileges", GetPrivileges, SetPrivileges, VT_DISPATCH)
  DISP_PROPERTY_EX(KvOleAutoAttachment, "Type", GetType, SetType, VT_I2)
  DISP_FUNCTION(KvOleAutoAttachment, "ResetFileId", ResetFileId, VT_BOOL, VTS_BSTR VTS_I2)
END_DISPATCH_MAP()

KvOleAutoAttachment::KvOleAutoAttachment(KvAttachmentRecord* record, KvSecurityOption* option, BOOL changeable)
    : m_record(record), m_option(option), m_changeable(changeable) {}

// Drops the reference kept since GetPrivileges created the object. A client still holding its own
// reference keeps the rights object alive, and the base destructor then clears its parent link.
KvOleAutoAttachment::~KvOleAutoAttachment() {
  if (m_privileges) m_privileges->InternalRelease();
}

// Checks the parent's runtime class before the cast, so the result is null for an attachment with
// no parent or one of another kind. Callers have to handle that.
KvOleAutoAttachmentCollection* KvOleAutoAttachment::collection() const {
  KvOleAutoObject* parent = getParent();
  return parent && parent->IsKindOf(RUNTIME_CLASS(KvOleAutoAttachmentCollection))
             ? static_cast<KvOleAutoAttachmentCollection*>(parent)
             : nullptr;
}

void KvOleAutoAttachment::getFileId(CString& fileId) { fileId = m_record->getFileFullName(); }

// Replaces the record with one for another file or kind. Types are 0 for a file, 1 for a file
// reference, 2 for a URL and 3 for an ODMA document. Each failed check throws, so TRUE is the one
// value ever returned.
BOOL KvOleAutoAttachment::resetFileId(CString fileId, short type) {
  if (m_record->isReadOnly()) throwError(10333);
  // This range test must precede checkFileId, which sets type to -1 for an empty or unassigned id.
  // A client passing -1 itself is refused here.
  if (type < 0 || type > 3) throwError(10328);
  if (!KvOleAutoAttachmentCollection::checkFileId(fileId, type)) throwError(10329);
  KvOleAutoAttachmentCollection* owner = collection();
  CString unassigned;
  unassigned.LoadString(IDS_UNASSIGNED);
  // Another attachment of the file is found by the id as it will be stored,
  // whatever spelling the caller used.
  if (owner && fileId != unassigned && owner->findByFileId(fileId, this)) throwError(10308);

  KvSnapShot* snapshot = owner ? owner->getSnapShot() : nullptr;
  KvStepData* step = owner ? owner->getStepData() : nullptr;
  if (!snapshot || !step) throwError(10331);
  // The record is located by isEqual rather than by address, and the work is done on the
  // snapshot's own entry.
  for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i) {
    KvAttachmentRecord* old = snapshot->getAttachment(i);
    if (!old->isEqual(m_record)) continue;
    KvAttachmentRecord* replacement = nullptr;
    switch (type) {
      // No file was given. For example, an empty id with type 0 leaves checkFileId as the
      // unassigned text with type -1, and the old record is copied without a new file id.
      case -1: replacement = new KvAttachmentRecord(*old); break;
      case 1: replacement = KvFileRefRecord::newRecord(*old, fileId); break;
      case 2: replacement = KvURLRecord::newRecord(*old, fileId); break;
      case 3:
        try {
          replacement = KvOdmaRecord::newOdmaRecord(*old, fileId);
        } catch (KvOdmaException& e) {
          // Passes the ODMA error on as a string id, so the client gets a dispatch exception
          // instead of a C++ one.
          throwError(static_cast<UINT>(e.getErrorCode()));
        }
        break;
      default: replacement = KvFileRecord::newRecord(*old, fileId); break;
    }
    if (!replacement) throwError(10331);
    // From here on this object answers for the new record. The earlier checks have all passed by
    // now, so a refused request leaves m_record untouched.
    m_record = replacement;
    if (m_option) m_option->setUseCount(m_option->getUseCount() + 1);
    step->deleteAttachment(old);
    // Index i is where the old record was found, so the replacement takes that position in the
    // list.
    snapshot->getAttachments().InsertAt(i, replacement);
    notify(KV_NOTIFY_ATTACHMENTS, 0, 0);
    return TRUE;
  }
  // Reached when no snapshot entry equals this record. throwError does not return, which is why no
  // value follows.
  throwError(10331);
}

CString KvOleAutoAttachment::GetFileId() {
  CString fileId;
  getFileId(fileId);
  return fileId;
}
void KvOleAutoAttachment::SetFileId(LPCTSTR) { throwError(10321); }

CString KvOleAutoAttachment::GetKey() { return m_record->getKey(); }
void KvOleAutoAttachment::SetKey(LPCTSTR) { throwError(10323); }

CString KvOleAutoAttachment::GetLabel() { return m_record->getLabel(); }
void KvOleAutoAttachment::SetLabel(LPCTSTR value) {
  // A label can be changed only while the record is still new; later attempts throw.
  if (!m_record->isNew()) throwError(10318);
  CString label = value;
  if (label.IsEmpty()) {
    KvOleAutoAttachmentCollection* owner = collection();
    // An empty label asks for a generated one. The collection picks the first number not in use,
    // while an attachment without a collection has no neighbours to compare with and takes the
    // fixed text.
    label = owner ? owner->makeDefaultLabel() : CString("Attach1");
  }
  m_record->setLabel(label);
  notify(KV_NOTIFY_ATTACHMENTS, 0, 0);
}

// Creates the rights object on first use and keeps it, so later calls return the same one. The
// reference held in m_privileges is separate from the one handed to the client.
LPDISPATCH KvOleAutoAttachment::GetPrivileges() {
  if (!m_privileges) {
    m_privileges = new (std::nothrow) KvOleAutoAttachmentPrivileges(m_option, m_changeable);
    if (!m_privileges) throwError(10304);
    m_privileges->setParent(this);
  }
  return m_privileges->dispatchWithReference();
}
void KvOleAutoAttachment::SetPrivileges(LPDISPATCH) { throwError(10311); }

// Reports the same numbers that resetFileId accepts. The special kinds are tested first, and a
// record matching none of them counts as type 0.
short KvOleAutoAttachment::GetType() {
  if (m_record->isOdmaRecord()) return 3;
  if (m_record->isURLRecord()) return 2;
  if (m_record->isFileRefRecord()) return 1;
  return 0;
}
void KvOleAutoAttachment::SetType(short) { throwError(10322); }

BOOL KvOleAutoAttachment::ResetFileId(LPCTSTR fileId, short type) { return resetFileId(fileId, type); }

// ---- privileges

IMPLEMENT_DYNCREATE(KvOleAutoAttachmentPrivileges, KvOleAutoObject)

BEGIN_DISPATCH_MAP(KvOleAutoAttachmentPrivileges, KvOleAutoObject)
  DISP_PROPERTY_EX(KvOleAutoAttachmentPrivileges, "canView", GetCanView, SetCanView, VT_BOOL)
  DISP_PROPERTY_EX(KvOleAutoAttachmentPrivileges, "canEdit", GetCanEdit, SetCanEdit, VT_BOOL)
  DISP_PROPERTY_EX(KvOleAutoAttachmentPrivileges, "canRemove", GetCanRemove, SetCanRemove, VT_BOOL)
  DISP_PROPERTY_EX(KvOleAutoAttachmentPrivileges, "isEnabled", GetIsEnabled, SetIsEnabled, VT_BOOL)
END_DISPATCH_MAP()

void KvOleAutoAttachmentPrivileges::change(void (KvSecurityOption::*set)(BOOL), BOOL value) {
  // All three setters pass through this test, so a locked or missing option throws before anything
  // is written or announced.
  if (!m_changeable || !m_option) throwError(10311);
  (m_option->*set)(value);
  notify(KV_NOTIFY_ATTACHMENTS, 0, 0);
}

// With no option for the attachment, the answer is no; the other two rights read the same way.
BOOL KvOleAutoAttachmentPrivileges::GetCanView() { return m_option && m_option->canView(); }
void KvOleAutoAttachmentPrivileges::SetCanView(BOOL value) { change(&KvSecurityOption::setView, value); }
BOOL KvOleAutoAttachmentPrivileges::GetCanEdit() { return m_option && m_option->canEdit(); }
void KvOleAutoAttachmentPrivileges::SetCanEdit(BOOL value) { change(&KvSecurityOption::setEdit, value); }
BOOL KvOleAutoAttachmentPrivileges::GetCanRemove() { return m_option && m_option->canRemove(); }
void KvOleAutoAttachmentPrivileges::SetCanRemove(BOOL value) { change(&KvSecurityOption::setRemove, value); }
// Tells the client whether the rights may be changed, not whether any right is granted.
BOOL KvOleAutoAttachmentPrivileges::GetIsEnabled() { return m_changeable; }
void KvOleAutoAttachmentPrivileges::SetIsEnabled(BOOL) { throwError(10319); }
