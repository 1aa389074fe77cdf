/*
 * Connects a source step to a target step and keeps the route maps of both in line with that
 * connection. Constructors that are given steps enter the route through link, rerouting moves the
 * entries to the new target, and the destructor removes them. A loaded route gets its steps
 * through KvGraphLoad instead, and Serialize does not call link.
 */
#include "xebase/model/KvTwayRouteData.h"

#include "xebase/model/KvBaseStepData.h"
#include "xebase/model/KvGraphLoad.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvStepData.h"

IMPLEMENT_SERIAL(KvTwayRouteData, CObject, 1)

KvTwayRouteData::KvTwayRouteData() : m_version(CLASS_VERSION) {}

KvTwayRouteData::KvTwayRouteData(const char* name, KvBaseStepData* source, KvStepData* target,
                                 KvRouteDataType type)
    : m_name(name), m_source(source), m_target(target), m_type(type), m_version(CLASS_VERSION) {
  link();
}

KvTwayRouteData::KvTwayRouteData(const char* name, KvBaseStepData* source, KvStepData* target,
                                 KvRouteDataType type, const CStringArray& responses)
    : m_name(name), m_source(source), m_target(target), m_type(type), m_version(CLASS_VERSION) {
  for (int i = 0; i < responses.GetSize(); ++i) m_responses.Add(responses.GetAt(i));
  link();
}

KvTwayRouteData::KvTwayRouteData(const KvTwayRouteData& other, KvBaseStepData* source,
                                 KvStepData* target)
    : CObject(),
      m_name(other.m_name),
      m_source(source),
      m_target(target),
      m_index(other.m_index),
      m_type(other.m_type),
      m_version(CLASS_VERSION) {
  for (int i = 0; i < other.m_responses.GetSize(); ++i) m_responses.Add(other.m_responses.GetAt(i));
  link();
}

void KvTwayRouteData::link() {
  // Each step files the route under the step at its other end, so both end pointers must be set
  // before this runs.
  if (m_source) m_source->addNextRoute(m_target, this);
  if (m_target) m_target->addPrevRoute(m_source, this);
}

KvTwayRouteData::~KvTwayRouteData() {
  // A route that is not marked as linked must not touch the steps' maps; it only withdraws from
  // KvGraphLoad.
  if (!m_linked) {
    KvGraphLoad::forgetRoute(this);
    return;
  }
  if (m_source) m_source->removeNextRoute(m_target);
  if (m_target) m_target->removePrevRoute(m_source);
  m_responses.RemoveAll();
}

BOOL KvTwayRouteData::responseIsOk(const CString& response) const {
  // A route without responses accepts any response. Otherwise the text must match exactly,
  // including case.
  if (m_responses.GetSize() == 0) return TRUE;
  for (int i = 0; i < m_responses.GetSize(); ++i)
    if (m_responses.GetAt(i) == response) return TRUE;
  return FALSE;
}

KvTwayRouteData* KvTwayRouteData::insertNextStep(KvStepData& step) {
  KvStepData* oldTarget = m_target;
  // Inserting B into a route from A to C creates a second route from B to C, then turns this one
  // into A to B. This route keeps its responses; the new one has none and so accepts any.
  KvTwayRouteData* after = new KvTwayRouteData("", &step, oldTarget, ORDINARY_ROUTE);
  reRouteNextStep(step);
  return after;
}

void KvTwayRouteData::reRouteNextStep(KvStepData& step) {
  KvStepData* oldTarget = m_target;
  if (oldTarget == &step) return;
  if (oldTarget) oldTarget->removePrevRoute(m_source);
  step.addPrevRoute(m_source, this);
  // The source's entry is found by the old target, which is why that pointer is saved before
  // m_target changes.
  if (m_source) m_source->reRouteNextRoute(oldTarget, &step);
  m_target = &step;
}

void KvTwayRouteData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    m_responses.Serialize(ar);
    ar << static_cast<LONG>(m_index) << m_name;
    ar << m_source << m_target;
    m_extra.archive(ar);
    ar << static_cast<LONG>(m_type);
    return;
  }
  KvGraphLoad::registerRoute(ar, this);
  WORD stored = kvLoadVersion(ar, m_version);
  m_responses.Serialize(ar);
  LONG index = 0;
  ar >> index >> m_name;
  m_index = static_cast<short>(index);
  m_source = static_cast<KvBaseStepData*>(
      KvGraphLoad::readGraphObject(ar, RUNTIME_CLASS(KvBaseStepData)));
  m_target =
      static_cast<KvStepData*>(KvGraphLoad::readGraphObject(ar, RUNTIME_CLASS(KvStepData)));
  // The extra blocks were written before the type, so they must be consumed before it is read.
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
  LONG type = ORDINARY_ROUTE;
  ar >> type;
  // Any stored value other than REPORT_ROUTE loads as an ordinary route.
  m_type = type == REPORT_ROUTE ? REPORT_ROUTE : ORDINARY_ROUTE;
}
