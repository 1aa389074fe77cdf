/*
 * Keeps the automation list of a step's attachments in line with the step and snapshot beneath it.
 * loadAttachments must run first: it stores the root, which decides between designer and run-time
 * mode, and builds one object per attachment that may be shown. Adding and removing then work on
 * the step first and on the list second, and end with a notification to the parent. File ids are
 * normalised before they are compared or stored, so different spellings of one path can be
 * recognised as the same file.
 */
#include "processor/KvOleAutoAttachmentCollection.h"

#include "kernel/winbase.h"
#include "odma/KvOdmaDocId.h"
#include "processor/KvOleAutoAttachment.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentHistory.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"

namespace {

constexpr UINT IDS_UNASSIGNED = 10402;
constexpr UINT IDS_ORIGINATOR = 10045;
constexpr UINT IDS_DEFAULT_LABEL = 11811;
constexpr UINT IDS_CANNOT_REMOVE = 10336;

CString loaded(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(KvOleAutoAttachmentCollection, KvOleAutoObject)

BEGIN_DISPATCH_MAP(KvOleAutoAttachmentCollection, KvOleAutoCollection)
  DISP_PROPERTY_EX(KvOleAutoAttachmentCollection, "Count", GetCount, SetCount, VT_I2)
  DISP_FUNCTION(KvOleAutoAttachmentCollection, "Add", Add, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_I2)
  DISP_FUNCTION(KvOleAutoAttachmentCollection, "AddEx", AddEx, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_I2 VTS_BSTR)
  DISP_FUNCTION(KvOleAutoAttachmentCollection, "Item", Item, VT_DISPATCH, VTS_I2)
  DISP_FUNCTION(KvOleAutoAttachmentCollection, "Remove", Remove, VT_EMPTY, VTS_I2)
  DISP_DEFVALUE(KvOleAutoAttachmentCollection, "Item")
  DISP_PROPERTY_EX_ID(KvOleAutoAttachmentCollection, "_NewEnum", DISPID_NEWENUM, GetNewEnum, SetNotSupported, VT_UNKNOWN)
END_DISPATCH_MAP()

void KvOleAutoAttachmentCollection::chooseStep() {
  // A missing root counts as designer mode too, and the rights then stay changeable.
  m_designerMode = !(m_root && m_root->isRuntimeObj());
  m_privilegesChangeable = TRUE;
  if (m_designerMode) return;
  // At run time the step decides whether its participants set the rights of
  // what they add.
  KvStepData* step = getStepData();
  // At run time, a step that is not a user step, or no step at all, leaves the rights locked.
  auto* user = step && step->IsKindOf(RUNTIME_CLASS(KvUserStepData)) ? static_cast<KvUserStepData*>(step) : nullptr;
  m_privilegesChangeable = user ? user->getProperties().canAttachSub() : FALSE;
}

KvStepData* KvOleAutoAttachmentCollection::getStepData() {
  if (!m_root) return nullptr;
  // The flag from isRuntimeObj is what makes the cast to KvRuntimeRoot valid; outside run time the
  // original step is used instead.
  if (m_root->isRuntimeObj()) return static_cast<KvRuntimeRoot*>(m_root)->getCurStepData();
  return m_root->getOrgStepData();
}

KvSnapShot* KvOleAutoAttachmentCollection::getSnapShot() {
  if (!m_root) return nullptr;
  if (m_root->isRuntimeObj()) return static_cast<KvRuntimeRoot*>(m_root)->getCurSnapShot();
  return m_root->getOrgStepSnapShot();
}

void KvOleAutoAttachmentCollection::loadAttachments(KvRoot* root) {
  m_root = root;
  // Must follow the assignment of m_root and precede the rest, because the mode it sets selects
  // the user name and the filter below.
  chooseStep();
  releaseAll();

  if (m_designerMode) {
    m_userName = loaded(IDS_ORIGINATOR);
  } else {
    // This placeholder stays if mail is not running or the user cannot be determined, so
    // attachments added later still carry a user name.
    m_userName = "*";
    KvMailMgr mail;
    UINT error = 0;
    KvEMailUserInfo user;
    if (mail.isMailRunning(error, FALSE) && mail.mailWhoami(user) == 0) m_userName = user.getName();
  }

  KvStepData* step = getStepData();
  KvSnapShot* snapshot = getSnapShot();
  if (!step || !snapshot) return;
  // Report steps show every attachment at run time, whatever the view right says.
  BOOL reportStep = !m_designerMode && (step->getStepDataType() == KvStepData::REPORT_STEP ||
                                        step->getStepDataType() == KvStepData::VISIBLE_REPORT_STEP);
  for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i) {
    KvAttachmentRecord* record = snapshot->getAttachment(i);
    KvSecurityOption* option = step->getAttachSecurity().getOption(record->getKey());
    // Skipped records get no object, so a client's index counts visible attachments and can differ
    // from the snapshot's. With records A, B and C and no view right on B, index 2 is C.
    if (!m_designerMode && !reportStep && !(option && option->canView())) continue;
    // Attachments that were already there have changeable rights in designer mode only; those
    // added later follow m_privilegesChangeable instead.
    auto* item = new KvOleAutoAttachment(record, option, m_designerMode);
    item->setParent(this);
    append(item);
  }
}

void KvOleAutoAttachmentCollection::checkStatus() {
  for (KvOleAutoObject* item : getItems()) static_cast<KvOleAutoAttachment*>(item)->getRecord()->checkStatus();
}

// Checks a file id and rewrites both arguments to the form that will be stored, so callers must go
// on with the changed values. An empty id becomes the unassigned text with type -1, whatever type
// was asked for.
BOOL KvOleAutoAttachmentCollection::checkFileId(CString& fileId, short& type) {
  CString unassigned = loaded(IDS_UNASSIGNED);
  if (fileId.IsEmpty() || fileId == unassigned) {
    fileId = unassigned;
    type = -1;
    return TRUE;
  }
  switch (type) {
    case 0: {
      // A network path is turned into a local one where a mapping exists; otherwise it is kept.
      // Either way something must exist at that path.
      if (fileId.Left(2) == "\\\\") {
        CString local;
        if (getLocalPathFromUNC(local, fileId)) fileId = local;
      }
      return GetFileAttributesA(fileId) != INVALID_FILE_ATTRIBUTES;
    }
    case 1: {
      // A reference has to be a network path. An id such as D:\plans\a.txt is accepted only if it
      // converts to one starting with two backslashes.
      if (fileId.GetLength() > 1 && fileId[1] == ':') {
        CString network;
        if (getUNCFromLocalPath(fileId, network)) fileId = network;
      }
      return fileId.Left(2) == "\\\\";
    }
    // Any text that is not empty passes as a URL.
    case 2: return TRUE;
    case 3: return KvOdmaDocId::isOdmaId(fileId);
    default: return FALSE;
  }
}

// Compares full names exactly, including case, so the id should have gone through checkFileId
// first. The except argument lets an attachment be given its own present file again without
// counting as a duplicate.
KvOleAutoAttachment* KvOleAutoAttachmentCollection::findByFileId(const CString& fileId,
                                                                 const KvOleAutoAttachment* except) const {
  for (KvOleAutoObject* item : getItems()) {
    auto* attachment = static_cast<KvOleAutoAttachment*>(item);
    CString shown;
    attachment->getFileId(shown);
    if (attachment != except && shown == fileId) return attachment;
  }
  return nullptr;
}

KvOleAutoAttachment* KvOleAutoAttachmentCollection::findByLabel(const CString& label) const {
  for (KvOleAutoObject* item : getItems()) {
    auto* attachment = static_cast<KvOleAutoAttachment*>(item);
    if (attachment->getRecord()->getLabel() == label) return attachment;
  }
  return nullptr;
}

CString KvOleAutoAttachmentCollection::makeDefaultLabel() const {
  CString format = loaded(IDS_DEFAULT_LABEL);
  if (format.IsEmpty()) format = "Attach%d";
  CString label;
  // Finds the lowest free number, filling gaps: with Attach1 and Attach3 in use and the fallback
  // format, the result is Attach2. The format needs an integer placeholder, so that each n yields
  // a new label.
  for (int n = 1;; ++n) {
    label.Format(format, n);
    if (!findByLabel(label)) return label;
  }
}

// Common path of Add and AddEx, which differ just in the key. Throws unless a record was created,
// and returns a reference the client has to release.
LPDISPATCH KvOleAutoAttachmentCollection::addAttachment(CString label, CString fileId, short type, const CString& key) {
  if (label.IsEmpty()) label = makeDefaultLabel();
  if (type < 0 || type > 3) throwError(10328);
  if (!checkFileId(fileId, type)) throwError(10329);
  // Several attachments may be unassigned at once, so that text is exempt from the duplicate test.
  if (fileId != loaded(IDS_UNASSIGNED) && findByFileId(fileId)) throwError(10308);

  KvStepData* step = getStepData();
  if (!step) throwError(10330);
  KvAttachParam param;
  param.m_label = label;
  param.m_fileName = fileId;
  // An empty id requested as type 3 is already type -1 here, so no ODMA id is built from the
  // unassigned text.
  if (type == 3) param.m_odmaDocId = KvOdmaDocId(fileId);
  param.m_appId = m_root->getAppId();
  param.m_attachType = type;
  param.m_key = key;
  param.m_user = m_userName;
  param.m_history.addHistory(new KvAttachmentHistory(m_userName, Added, -1));
  KvAttachmentRecord* record = nullptr;
  try {
    record = step->addAttachment(param);
  } catch (CException* e) {
    // The exception is freed and record stays null, which the next test turns into the general
    // error 10330 for the client.
    e->Delete();
  }
  if (!record) throwError(10330);
  step->propagateAttachSecurity(m_root->getOrgStepData());

  auto* item = new KvOleAutoAttachment(record, step->getAttachSecurity().getOption(record->getKey()),
                                       m_privilegesChangeable);
  item->setParent(this);
  // The list takes over the reference from creation; the one returned below is extra and belongs
  // to the client.
  append(item);
  notify(KV_NOTIFY_ATTACHMENTS, 0, 0);
  return item->dispatchWithReference();
}

void KvOleAutoAttachmentCollection::propagateSecurity() {
  KvStepData* step = getStepData();
  if (step != nullptr) step->propagateAttachSecurity(m_root->getOrgStepData());
}

short KvOleAutoAttachmentCollection::GetCount() { return static_cast<short>(getCount()); }
void KvOleAutoAttachmentCollection::SetCount(short) { throwError(10307); }

LPDISPATCH KvOleAutoAttachmentCollection::Add(LPCTSTR label, LPCTSTR fileId, short type) {
  return addAttachment(label, fileId, type, CString());
}
LPDISPATCH KvOleAutoAttachmentCollection::AddEx(LPCTSTR label, LPCTSTR fileId, short type, LPCTSTR key) {
  return addAttachment(label, fileId, type, key);
}

// The index starts at 1, so 0 and values above the count throw instead of returning null.
LPDISPATCH KvOleAutoAttachmentCollection::Item(short index) {
  KvOleAutoObject* item = getItem(index);
  if (!item) throwError(10327);
  return item->dispatchWithReference();
}

void KvOleAutoAttachmentCollection::Remove(short index) {
  auto* item = static_cast<KvOleAutoAttachment*>(getItem(index));
  if (!item) throwError(10327);
  // Without the right to delete, the attachment stays where it is: the
  // client is told rather than shown a removal that the work item undoes.
  KvStepData* step = getStepData();
  KvSecurityOption* option = step ? step->getAttachSecurity().getOption(item->getRecord()->getKey()) : nullptr;
  // Designer mode needs no right. At run time a missing step or option counts as a refusal, and
  // nothing has been changed yet.
  if (!m_designerMode && !(option && option->canRemove())) throwError(IDS_CANNOT_REMOVE);
  // The step must let go of the record before removeItem, which releases the object the record is
  // read from.
  if (step) step->deleteAttachment(item->getRecord());
  removeItem(index);
  notify(KV_NOTIFY_ATTACHMENTS, 0, 0);
}

IUnknown* KvOleAutoAttachmentCollection::GetNewEnum() { return newEnum(); }
