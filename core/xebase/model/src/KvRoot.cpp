/*
 * Holds a workflow as a graph of steps and routes hanging from the root, with its database key,
 * security maps and file lock. The constructors create the originator step under the root and
 * derive the key from that step's user. Queries walk the graph anew, most of them starting from
 * the originator step or from a list of all steps, and return null or do nothing when the step
 * they need is missing. Loading and saving go through KvDbFile, whose lock object the root keeps
 * until unlockObject or its own destruction.
 */
#include "xebase/model/KvRoot.h"

#include <memory>

#include "user/winuser.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvException.h"
#include "xebase/model/KvGraphLoad.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/model/KvODMAKey.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvValidation.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_DYNAMIC(KvRoot, KvBaseStepData)

namespace {

void showString(UINT id) {
  CString text;
  KvXebaseStr::getString(text, id);
  AfxMessageBox(text, MB_OK);
}

CString originatorStepName() {
  CString name;
  KvXebaseStr::getString(name, KvRoot::IDS_ORIGINATOR_STEP);
  return name;
}

}  // namespace

KvRoot::KvRoot() : m_securityRegMap(10), m_securityMap(10), m_version(CLASS_VERSION) {}

KvRoot::KvRoot(const char* name, KvTaskwayOwner owner) : KvRoot() {
  setName(name);
  m_owner = owner;
  // The pointer is not kept: the step gets this root as its parent, and getOrgStepData finds it
  // again among the next routes. It has to exist before initDatabaseKey, which does nothing
  // without an originator step.
  new KvOrgStepData(originatorStepName(), this);
  initDatabaseKey();
}

KvRoot::KvRoot(const char* name, const char* orgAuthoredName, const char* orgAddress,
               KvTaskwayOwner owner, LONG type)
    : KvRoot() {
  setName(name);
  m_owner = owner;
  m_type = type;
  new KvOrgStepData(originatorStepName(), orgAuthoredName, orgAddress, this);
  initDatabaseKey();
}

KvRoot::~KvRoot() {
  if (isLinked()) {
    // The steps are collected in full before the first is deleted, because the walk needs the
    // graph intact.
    KvObjArray steps;
    getAllStepData(steps);
    for (int i = 0; i < steps.GetSize(); ++i) delete steps.GetAt(i);
  }
  delete m_key;
  deleteSecurityMaps();
  delete m_lock;
}

// CMapStringToOb drops its entries without deleting the objects, so the values are deleted first
// and the map is emptied afterwards.
void KvRoot::deleteSecurityMaps() {
  for (CMapStringToOb* map : {&m_securityMap, &m_securityRegMap}) {
    CString key;
    CObject* value = nullptr;
    for (POSITION pos = map->GetStartPosition(); pos != nullptr;) {
      map->GetNextAssoc(pos, key, value);
      delete value;
    }
    map->RemoveAll();
  }
}

// The owner decides the class of the key. With an owner other than these two the root is left
// without a key, so users of m_key have to expect null.
void KvRoot::initDatabaseKey() {
  KvOrgStepData* org = getOrgStepData();
  if (!org) return;
  const KvUserProperties& user = org->getUserProperties();
  delete m_key;
  m_key = nullptr;
  if (m_owner == OWNER_LOCAL_STORE)
    m_key = new KvRuntimeRootKey(user.getAuthoredName(), org->getIndex(), user);
  else if (m_owner == OWNER_ODMA)
    m_key = new KvODMAKey(user.getAuthoredName(), org->getIndex(), user);
}

// Takes ownership of the key. Setting the key already held must be a no-op, or it would be deleted
// and then kept.
void KvRoot::setDatabaseKeyObject(KvRuntimeRootKey* key) {
  if (key == m_key) return;
  delete m_key;
  m_key = key;
}

// ---- queries

void KvRoot::getAllStepData(KvObjArray& steps) { collectAllDescendants(steps); }

void KvRoot::getAllUserStepData(KvObjArray& steps) { collectAllUserDescendants(steps); }

// The walk starts at the originator step, not at the root as in getAllUserStepData, so user steps
// that the originator does not lead to are left out.
void KvRoot::getAllParticipatingUserSteps(KvObjArray& steps) {
  if (KvOrgStepData* org = getOrgStepData()) org->collectAllUserDescendants(steps);
}

// The caller deletes the array; the steps in it still belong to the workflow.
KvObjArray* KvRoot::getVisibleUserStepData() {
  KvObjArray all;
  getAllUserStepData(all);
  auto* visible = new KvObjArray;
  for (int i = 0; i < all.GetSize(); ++i)
    if (static_cast<KvStepData*>(all.GetAt(i))->getStepDataType() != KvStepData::REPORT_STEP)
      visible->Add(all.GetAt(i));
  return visible;
}

// The routes are gathered from the steps directly below the root, each of which adds those it
// leads to. The caller deletes the array but not the routes.
KvObjArray* KvRoot::getTwayRoutes() {
  auto* routes = new KvObjArray;
  for (int i = 0; i < nextRoutes().getCount(); ++i)
    static_cast<KvBaseStepData*>(nextRoutes().getEntry(i)->getKey())->collectAllRoutes(*routes);
  return routes;
}

KvObjArray* KvRoot::getVisibleTwayRoutes() {
  std::unique_ptr<KvObjArray> all(getTwayRoutes());
  auto* visible = new KvObjArray;
  for (int i = 0; i < all->GetSize(); ++i)
    if (static_cast<KvTwayRouteData*>(all->GetAt(i))->getRouteDataType() !=
        KvTwayRouteData::REPORT_ROUTE)
      visible->Add(all->GetAt(i));
  return visible;
}

// Only the steps directly below the root are looked at, and the first originator step found is the
// answer.
KvOrgStepData* KvRoot::getOrgStepData() const {
  for (int i = 0; i < nextRoutes().getCount(); ++i) {
    auto* step = static_cast<KvBaseStepData*>(nextRoutes().getEntry(i)->getKey());
    if (step->isOrgStepData()) return static_cast<KvOrgStepData*>(step);
  }
  return nullptr;
}

KvUserProperties* KvRoot::getOrgUser() const {
  KvOrgStepData* org = getOrgStepData();
  return org ? &org->getUserProperties() : nullptr;
}

KvOrgStepProperties* KvRoot::getOrgStepProp() const {
  KvOrgStepData* org = getOrgStepData();
  return org ? &org->getProperties() : nullptr;
}

KvSnapShot* KvRoot::getOrgStepSnapShot() const {
  KvOrgStepData* org = getOrgStepData();
  return org ? org->getSnapShot() : nullptr;
}

void KvRoot::setOrgUserProp(const char* authoredName, const char* address) {
  if (KvUserProperties* user = getOrgUser()) {
    user->setAuthoredName(authoredName);
    user->setEmailAddress(address);
  }
}

// An index of -1 stands for no step. Each call collects the steps and searches them in turn, so a
// caller needing many lookups does better with a map by index.
KvStepData* KvRoot::getStepData(short index) {
  if (index == -1) return nullptr;
  KvObjArray steps;
  getAllStepData(steps);
  for (int i = 0; i < steps.GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(steps.GetAt(i));
    if (step->getIndex() == index) return step;
  }
  return nullptr;
}

KvUserStepData* KvRoot::getUserStepData(short index) {
  KvStepData* step = getStepData(index);
  return step && step->isUserStepData() ? static_cast<KvUserStepData*>(step) : nullptr;
}

KvUserStepProperties* KvRoot::getUserStepProp(short index) {
  KvUserStepData* step = getUserStepData(index);
  return step ? &step->getProperties() : nullptr;
}

// ---- building

KvUserStepData* KvRoot::newUserStepData(const char* name, LONG stepType) {
  // A new step starts with the attachment security of the originator step, or with a default one
  // when there is no originator.
  KvOrgStepData* org = getOrgStepData();
  KvAttachSecurityMgr none;
  return new KvUserStepData(name, static_cast<KvStepData::KvStepDataType>(stepType),
                            org ? org->getAttachSecurity() : none, this);
}

KvUserStepData* KvRoot::newEquivalentStepData(KvStepData& step) {
  if (!step.isUserStepData()) return nullptr;
  // The copy is first created under this root with the same name and type; the assignment then
  // brings over the rest of the step's data.
  KvUserStepData* copy = newUserStepData(step.getName(), step.getStepDataType());
  *copy = static_cast<KvUserStepData&>(step);
  return copy;
}

KvTwayRouteData* KvRoot::newKvTwayRouteData(const char* name, KvBaseStepData* from,
                                            KvStepData* to) {
  return new KvTwayRouteData(name, from, to, KvTwayRouteData::ORDINARY_ROUTE);
}

// The attachments come from the originator's snapshot; without a snapshot the collection is made
// with an empty list.
KvStepCollection* KvRoot::createCopyOfSteps(KvObjArray& steps) {
  KvObjArray none;
  KvSnapShot* snapshot = getOrgStepSnapShot();
  return new KvStepCollection(steps, snapshot ? snapshot->getAttachments() : none);
}

KvObjArray* KvRoot::copyStepsFromColl(KvStepCollection& collection) {
  return collection.addStepsToTway(*this);
}

void KvRoot::getKeyString(CString& text) const {
  text.Empty();
  if (m_key) m_key->getKeyString(text);
}

KvSecurityOption* KvRoot::getDefaultSecurity() const {
  KvOrgStepProperties* properties = getOrgStepProp();
  return properties ? &properties->getDefaultAccess() : nullptr;
}

void KvRoot::setDefaultSecurity(const KvSecurityOption& option) {
  if (KvSecurityOption* held = getDefaultSecurity()) *held = option;
}

void KvRoot::addReportStep() {
  // The steps are collected before the report step is connected. Later the walk from the
  // originator would reach the report step too, and it would be given a route to itself.
  KvObjArray participating;
  getAllParticipatingUserSteps(participating);
  KvUserProperties* orgUser = getOrgUser();
  // The report step is named after the originator. It is visible for TYPE_ALL_ROUTES; otherwise it
  // has the type that getVisibleUserStepData filters out.
  KvUserStepData* report = newUserStepData(
      orgUser ? orgUser->getAuthoredName() : CString(),
      m_type == TYPE_ALL_ROUTES ? KvStepData::VISIBLE_REPORT_STEP : KvStepData::REPORT_STEP);
  if (KvOrgStepProperties* properties = getOrgStepProp()) {
    // The report users stay with the originator's properties, so the report step gets deep copies
    // of them.
    KvOwningList<KvObjArray>& reportUsers = properties->getReportUsers();
    for (int i = 0; i < reportUsers.GetSize(); ++i)
      report->getProperties().getUsers().Add(deepCopy(reportUsers.GetAt(i)));
  }
  for (int i = 0; i < participating.GetSize(); ++i) {
    auto* step = static_cast<KvUserStepData*>(participating.GetAt(i));
    CStringArray unrouted;
    // A step without next routes reports in every case. A step with routes gets a report route
    // only for the responses put into unrouted: if Yes leads on and No does not, the report route
    // carries No alone.
    if (step->nextRoutes().isEmpty())
      new KvTwayRouteData("", step, report, KvTwayRouteData::REPORT_ROUTE);
    else if (step->getNoneRoutableResponses(unrouted))
      new KvTwayRouteData("", step, report, KvTwayRouteData::REPORT_ROUTE, unrouted);
  }
}

BOOL KvRoot::isValid(KvValidation& validation) {
  // Whether mail runs is asked once for the whole workflow.
  KvMailAnswers mail;
  KvObjArray steps;
  getAllStepData(steps);
  if (steps.GetSize() >= 2) validation.setMultipleSteps(TRUE);
  // Every step is checked, without stopping at the first error, so that validation gathers all of
  // them. The result also counts errors that were in validation before the call.
  for (int i = 0; i < steps.GetSize(); ++i) static_cast<KvStepData*>(steps.GetAt(i))->isValid(validation);
  return !validation.hasErrors();
}

// ---- files

KvRoot* KvRoot::loadFromFile(const char* path, BOOL lock, BOOL showErrors) {
  // Until the load has succeeded the lock object belongs to this pointer, so each early return
  // below deletes it.
  std::unique_ptr<KvDbFile> file;
  CObject* object = nullptr;
  try {
    // Only a workflow is accepted, with a lock or without.
    if (lock) {
      file.reset(new KvDbFile(path, RUNTIME_CLASS(KvRoot)));
      object = file->getAndLockObject(FALSE);
    } else {
      object = KvDbFile::getObject(path, RUNTIME_CLASS(KvRoot), FALSE);
    }
  } catch (KvArchVersionException*) {
    if (showErrors) showString(IDS_INCOMPATIBLE);
    return nullptr;
  } catch (CFileException* e) {
    if (showErrors) e->ReportError(MB_OK);
    e->Delete();
    return nullptr;
  } catch (CArchiveException* e) {
    if (showErrors) showString(IDS_CANNOT_RETRIEVE);
    e->Delete();
    return nullptr;
  }
  auto* root = static_cast<KvRoot*>(object);
  // The root takes over the lock object; for a load without a lock this is null.
  root->m_lock = file.release();
  root->m_readOnly = KvDbFile::isReadOnly(path);
  return root;
}

BOOL KvRoot::saveObject(const char* path) { return saveObject(path, FALSE); }

BOOL KvRoot::saveObject(const char* path, BOOL lock) {
  try {
    if (lock) {
      // The old lock object is replaced only after the new one has been obtained; if the call
      // throws, m_lock still points to the old one and unlockObject below deletes it.
      KvDbFile* file = KvDbFile::lockAndSaveObject(this, path);
      delete m_lock;
      m_lock = file;
    } else {
      KvDbFile::saveObject(this, path);
    }
    return TRUE;
  } catch (CFileException* e) {
    e->ReportError(MB_OK);
    e->Delete();
  } catch (CException* e) {
    showString(IDS_CANNOT_SAVE);
    e->Delete();
  }
  // Reached only after a failure. The root then gives up a lock it held before, even when the save
  // was called without asking for one.
  unlockObject();
  return FALSE;
}

BOOL KvRoot::saveAndUnlockObject() {
  try {
    // A root without a lock raises the same kind of error as a refused file, so the handler below
    // reports both alike.
    if (!m_lock) AfxThrowFileException(CFileException::accessDenied, -1, nullptr);
    m_lock->saveAndUnlockObject(this);
    unlockObject();
    return TRUE;
  } catch (CFileException* e) {
    e->ReportError(MB_OK);
    e->Delete();
  } catch (CArchiveException* e) {
    showString(IDS_CANNOT_SAVE);
    e->Delete();
  }
  // On success and after either handled error the root ends up without a lock; a caller that wants
  // to try again must lock anew.
  unlockObject();
  return FALSE;
}

void KvRoot::unlockObject() {
  delete m_lock;
  m_lock = nullptr;
}

void KvRoot::Serialize(CArchive& ar) {
  // The scope spans the whole record, and a load marks it complete only after the last field has
  // been read.
  KvGraphLoad::Scope graph(ar, this);
  KvBaseStepData::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    m_securityMap.Serialize(ar);
    m_securityRegMap.Serialize(ar);
    // The step index and the owner are written as LONG. The load below reads them into LONG
    // variables in the same order and narrows them afterwards.
    ar << m_runtime << static_cast<LONG>(m_nextIndex) << m_type << static_cast<LONG>(m_owner);
    ar << m_key;
    ar << m_appId;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  // The old values are deleted before the maps are filled again, so a load into a used object does
  // not leave them behind.
  deleteSecurityMaps();
  kvLoadOwnedMap(ar, m_securityMap, RUNTIME_CLASS(CObject));
  kvLoadOwnedMap(ar, m_securityRegMap, RUNTIME_CLASS(CObject));
  LONG nextIndex = -1;
  LONG owner = OWNER_LOCAL_STORE;
  ar >> m_runtime >> nextIndex >> m_type >> owner;
  m_nextIndex = static_cast<short>(nextIndex);
  m_owner = static_cast<KvTaskwayOwner>(owner);
  setDatabaseKeyObject(
      static_cast<KvRuntimeRootKey*>(kvReadOwnedObject(ar, RUNTIME_CLASS(KvRuntimeRootKey))));
  ar >> m_appId;
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
  graph.complete();
}
