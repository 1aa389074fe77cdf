/*
 * Collects the findings of a workflow check and reduces them to a yes or no. KvValidation holds
 * one workflow record and a list of step records that it owns; reset clears both before a new
 * check. Each hasErrors combines flags and counts that must be set with lists that must be empty,
 * so a freshly reset validation reports errors until it is filled.
 */
#include "xebase/KvValidation.h"

#include "xebase/KvAgentItem.h"

IMPLEMENT_DYNAMIC(KvBaseStepValidation, CObject)
IMPLEMENT_DYNAMIC(KvWorkflowValidation, KvBaseStepValidation)
IMPLEMENT_DYNAMIC(KvStepValidation, KvBaseStepValidation)
IMPLEMENT_DYNAMIC(KvValidation, CObject)

// ---- KvBaseStepValidation

KvBaseStepValidation::KvBaseStepValidation() = default;
KvBaseStepValidation::~KvBaseStepValidation() = default;

void KvBaseStepValidation::reset() { m_checked = nullptr; }

// ---- KvWorkflowValidation

KvWorkflowValidation::KvWorkflowValidation() = default;
KvWorkflowValidation::~KvWorkflowValidation() = default;

// The flag and counts return to values that hasErrors treats as errors, so a check has to
// establish each of them again.
void KvWorkflowValidation::reset() {
  KvBaseStepValidation::reset();
  m_subjectPresent = FALSE;
  m_monitorCount = 0;
  m_attachmentCount = 0;
  m_reportUserCount = 0;
  // The lists are emptied without deleting what they point to; KvSnapShot::resolveAttachments
  // fills these first two with records the snapshot still owns.
  m_unassigned.RemoveAll();
  m_unresolved.RemoveAll();
  m_monitorRoles.RemoveAll();
  m_monitorUsers.RemoveAll();
  m_reportRoles.RemoveAll();
  m_reportUsers.RemoveAll();
}

// A missing subject, no report user or no monitor is enough for an error, as is a single entry in
// one of the lists.
BOOL KvWorkflowValidation::hasErrors() const {
  return !m_subjectPresent || m_reportUserCount == 0 || m_monitorCount == 0 ||
         !m_unassigned.IsEmpty() || !m_unresolved.IsEmpty() || !m_monitorRoles.IsEmpty() ||
         !m_monitorUsers.IsEmpty() || !m_reportRoles.IsEmpty() || !m_reportUsers.IsEmpty();
}

// ---- KvStepValidation

KvStepValidation::KvStepValidation() = default;

// Only the pointers are dropped here; the agent items are not deleted.
KvStepValidation::~KvStepValidation() {
  m_invalidAgents.RemoveAll();
  m_agentsMissingAttach.RemoveAll();
}

void KvStepValidation::addInvalidAgent(KvAgentItem* item) {
  m_invalidAgents.Add(item);
}

void KvStepValidation::addAgentMissingAttach(KvAgentItem* item) {
  m_agentsMissingAttach.Add(item);
}

BOOL KvStepValidation::hasErrors() const {
  return !m_deadlineValid || !m_alarmValid || !m_connected || !m_instructionsPresent ||
         !m_responsesRoutable || !m_participantsPresent || !m_invalidAgents.IsEmpty() ||
         !m_agentsMissingAttach.IsEmpty() || !m_unresolvedMembers.IsEmpty() ||
         !m_emptyRoles.IsEmpty() || !m_missingRoles.IsEmpty() || !m_unresolvedUsers.IsEmpty();
}

// ---- KvValidation

KvValidation::KvValidation() = default;

KvValidation::~KvValidation() { m_steps.cleanAll(); }

void KvValidation::reset(int mode) {
  m_mode = mode;
  m_multipleSteps = FALSE;
  m_workflow.reset();
  m_steps.cleanAll();
}

// Takes ownership: the record is released by the next reset or by the destructor, so it must be
// allocated with new and not deleted by the caller.
void KvValidation::addStepValidation(KvStepValidation* record) { m_steps.Add(record); }

// The presence of a step record is itself an error, and its own hasErrors is not asked. A record
// added for a step without problems would therefore fail the whole validation.
BOOL KvValidation::hasErrors() const {
  return m_workflow.hasErrors() || !m_multipleSteps || !m_steps.IsEmpty();
}
