/*
 * Holds copies of steps, the routes among them and a set of attachments, so that part of one
 * workflow can be added to another. addSteps copies the steps in and keeps their indexes; a copy
 * without a predecessor in the selection hangs from the collection itself. addStepsToTway pastes a
 * deep copy, so the collection stays intact and can be pasted again. On the way the steps get new
 * indexes from the target root, and their rights are matched to the target's attachments.
 */
#include "xebase/model/KvStepCollection.h"

#include <map>
#include <memory>

#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvGraphLoad.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvStepCollection, KvBaseStepData, 1)

KvStepCollection::KvStepCollection() : m_version(CLASS_VERSION) {}

KvStepCollection::KvStepCollection(KvObjArray& steps, KvObjArray& attachments)
    : m_version(CLASS_VERSION) {
  addSteps(steps);
  addAttachments(attachments);
}

KvStepCollection::~KvStepCollection() {
  // The steps are listed before the first is deleted, because each deletion removes routes the
  // listing follows. A collection that is not linked has no graph to take apart.
  if (isLinked()) {
    KvObjArray steps;
    getAllSteps(steps);
    for (int i = 0; i < steps.GetSize(); ++i) delete steps.GetAt(i);
  }
  m_attachments.cleanAll();
}

void KvStepCollection::addSteps(KvObjArray& steps) {
  // Finds a copy by its original's index, which the copying constructor keeps. Other kinds of node
  // get no copy.
  std::map<short, KvStepData*> copies;
  for (int i = 0; i < steps.GetSize(); ++i) {
    auto* node = static_cast<KvBaseStepData*>(steps.GetAt(i));
    KvStepData* copy = nullptr;
    if (node->isOrgStepData())
      copy = new KvOrgStepData(this, *static_cast<KvOrgStepData*>(node));
    else if (node->isUserStepData())
      copy = new KvUserStepData(this, *static_cast<KvUserStepData*>(node));
    if (copy) copies[copy->getIndex()] = copy;
  }
  // Routes come in a second pass because both end steps must already have copies. Every pair is
  // tried, and a route leading out of the selection is left out.
  for (int a = 0; a < steps.GetSize(); ++a) {
    auto* from = static_cast<KvBaseStepData*>(steps.GetAt(a));
    for (int b = 0; b < steps.GetSize(); ++b) {
      auto* to = static_cast<KvBaseStepData*>(steps.GetAt(b));
      KvTwayRouteData* route = from->nextRoute(*to);
      if (!route || !copies.count(from->getIndex()) || !copies.count(to->getIndex())) continue;
      KvStepData* toCopy = copies[to->getIndex()];
      // The new route ties itself to its two steps, so the pointer is not kept here.
      new KvTwayRouteData(*route, copies[from->getIndex()], toCopy);
      // A copy with a predecessor must not hang from the collection as well. Copying 2 and 3 out
      // of 1, 2, 3 leaves 2 on the collection and 3 on 2. The lookup gives null if the hanging
      // route is already gone.
      if (KvTwayRouteData* hanging = toCopy->prevRoute(*this)) delete hanging;
    }
  }
}

void KvStepCollection::addAttachments(KvObjArray& attachments) {
  m_attachments.cleanAll();
  for (int i = 0; i < attachments.GetSize(); ++i) m_attachments.Add(deepCopy(attachments.GetAt(i)));
}

// Returns the pasted steps in a new array. The caller frees the array; the steps belong to the
// root's graph.
KvObjArray* KvStepCollection::addStepsToTway(KvRoot& root) {
  std::unique_ptr<KvStepCollection> copy(static_cast<KvStepCollection*>(deepCopy(this)));
  auto* steps = new KvObjArray;
  copy->getAllSteps(*steps);
  KvOrgStepData* org = root.getOrgStepData();
  // Runs backwards because originator steps are taken out of the array on the way.
  for (int i = steps->GetSize() - 1; i >= 0; --i) {
    auto* step = static_cast<KvStepData*>(steps->GetAt(i));
    if (step->isOrgStepData()) {
      steps->RemoveAt(i);
      // Steps left without a predecessor by this deletion are hung from the copy, and so are among
      // the top-level steps gathered after the loop.
      delete step;
      continue;
    }
    // A step without rights of its own takes those of the target's originator step; one with
    // rights has them carried over.
    if (step->getAttachSecurity().isEmpty()) {
      if (org) step->getAttachSecurity() = org->getAttachSecurity();
    } else {
      mergeSecurity(root, step);
    }
    // The old indexes come from another workflow and could clash with those in use here, so the
    // root issues new ones.
    step->setIndex(root.createStepIndex());
  }
  // The copy's top-level steps now hang from the root.
  std::unique_ptr<KvObjArray> top(copy->nextSteps());
  // When this route reaches a top-level step, addPrevRoute drops the one from the copy. The copy
  // then no longer leads to the pasted steps, and its destructor leaves them alone.
  for (int i = 0; i < top->GetSize(); ++i)
    new KvTwayRouteData("", &root, static_cast<KvStepData*>(top->GetAt(i)),
                        KvTwayRouteData::ORDINARY_ROUTE);
  return steps;
}

void KvStepCollection::Serialize(CArchive& ar) {
  // The scope spans the whole load, and complete() is called last, once the base part, the
  // attachments and the extra blocks have been read.
  KvGraphLoad::Scope graph(ar, this);
  KvBaseStepData::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    m_attachments.Serialize(ar);
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  m_attachments.cleanAll();
  kvLoadOwnedArray(ar, m_attachments, RUNTIME_CLASS(KvAttachmentRecord), false);
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
  graph.complete();
}

KvAttachmentRecord* KvStepCollection::getAttachmentRec(const CString& displayString) {
  for (int i = 0; i < m_attachments.GetSize(); ++i) {
    auto* record = static_cast<KvAttachmentRecord*>(m_attachments[i]);
    // The first record with this display string wins, even if several share it; no match gives
    // null.
    if (record->getDisplayString() == displayString) return record;
  }
  return nullptr;
}

void KvStepCollection::mergeSecurity(KvRoot& root, KvStepData* step) {
  KvOrgStepData* org = root.getOrgStepData();
  if (!org) return;
  // The rights the step had for the collection's attachments go to the
  // attachments of the same documents in the workflow pasted into.
  KvAttachSecurityMgr saved;
  // The step's rights must be saved before the next line overwrites them with the originator's.
  saved = step->getAttachSecurity();
  step->getAttachSecurity() = org->getAttachSecurity();
  KvSnapShot* snapshot = org->getSnapShot();
  for (int i = 0; snapshot && i < snapshot->getAttachments().GetSize(); ++i) {
    KvAttachmentRecord* record = snapshot->getAttachment(i);
    KvAttachmentRecord* held = getAttachmentRec(record->getDisplayString());
    KvSecurityOption* option = held ? saved.getOption(held->getKey()) : nullptr;
    // Keys differ between workflows, so the display string links them: if "plan" has key K1 here
    // and K2 in the target, the rights saved under K1 are set for K2. Target attachments without a
    // match keep the originator's rights.
    if (option) step->getAttachSecurity().setOption(record->getKey(), *option);
  }
}
