/*
 * Collects the results of checking a workflow design and turns them into a list of findings.
 * KvValidation holds one record for the workflow as a whole and a list of records for single
 * steps; the code that runs the checks fills both in, and getFindings() then translates them into
 * message ids with an error flag. A run starts with reset(), which empties the old results. The
 * yes-or-no answer of hasErrors() is computed separately from the findings, so a new kind of
 * problem has to be entered in both places.
 */
#include "xebase/model/KvValidation.h"

#include "xebase/model/KvAgentItem.h"
#include "xebase/attachments/KvAttachmentRecord.h"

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

// The cleared state is itself a failing one: with no subject and zero monitors and report users,
// hasErrors() returns TRUE until the checks have filled the record in.
void KvWorkflowValidation::reset() {
  KvBaseStepValidation::reset();
  m_subjectPresent = FALSE;
  m_monitorCount = 0;
  m_attachmentCount = 0;
  m_reportUserCount = 0;
  m_unassigned.RemoveAll();
  m_unresolved.RemoveAll();
  m_monitorRoles.RemoveAll();
  m_monitorUsers.RemoveAll();
  m_reportRoles.RemoveAll();
  m_reportUsers.RemoveAll();
}

void KvWorkflowValidation::addUnassignedAttachment(KvAttachmentRecord* record) {
  m_unassigned.Add(record);
}

void KvWorkflowValidation::addUnresolvedAttachment(KvAttachmentRecord* record) {
  m_unresolved.Add(record);
}

// Broader than the error flag in getFindings(): a missing monitor or an unassigned attachment
// counts here, though both are listed there with isError FALSE.
BOOL KvWorkflowValidation::hasErrors() const {
  return !m_subjectPresent || m_reportUserCount == 0 || m_monitorCount == 0 ||
         !m_unassigned.IsEmpty() || !m_unresolved.IsEmpty() || !m_monitorRoles.IsEmpty() ||
         !m_monitorUsers.IsEmpty() || !m_reportRoles.IsEmpty() || !m_reportUsers.IsEmpty();
}

// ---- KvStepValidation

KvStepValidation::KvStepValidation() = default;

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

// Missing instructions, unroutable responses and agents without attachments count here too,
// although getFindings() lists them with isError FALSE.
BOOL KvStepValidation::hasErrors() const {
  return !m_deadlineValid || !m_alarmValid || !m_connected || !m_instructionsPresent ||
         !m_responsesRoutable || !m_participantsPresent || !m_invalidAgents.IsEmpty() ||
         !m_agentsMissingAttach.IsEmpty() || !m_unresolvedMembers.IsEmpty() ||
         !m_emptyRoles.IsEmpty() || !m_missingRoles.IsEmpty() || !m_unresolvedUsers.IsEmpty();
}

// ---- the problem list

namespace {

// Message ids of the designer's check dialog.
enum : UINT {
  MSG_SINGLE_STEP = 12773,
  MSG_UNROUTED_RESPONSES = 12774,
  MSG_NOT_CONNECTED = 12775,
  MSG_NO_INSTRUCTIONS = 12776,
  MSG_NO_SUBJECT = 12777,
  MSG_UNRESOLVED_ATTACHMENTS = 12778,
  MSG_UNASSIGNED_ATTACHMENTS = 12779,
  MSG_DEADLINE = 12780,
  MSG_ALARM = 12781,
  MSG_INVALID_AGENT = 12782,
  MSG_AGENT_ATTACHMENTS = 12783,
  MSG_MISSING_ROLES = 12784,
  MSG_EMPTY_ROLES = 12785,
  MSG_ROLE_MEMBERS = 12786,
  MSG_UNRESOLVED_USERS = 12787,
  MSG_NO_PARTICIPANTS = 12788,
  MSG_NO_MONITORS = 12789,
  MSG_MONITOR_ROLES = 12790,
  MSG_MONITOR_USERS = 12791,
  MSG_NO_REPORT_USERS = 12792,
  MSG_REPORT_ROLES = 12793,
  MSG_REPORT_USERS = 12794,
};

// One row of a check table: the message is reported when found is true. The conditions are
// evaluated while the table is built, before the first finding is added.
struct Check {
  bool found;
  UINT messageId;
  BOOL isError;
};

}  // namespace

// Findings come out in table order, not in order of message id, with the workflow's before those
// of the steps. For example, several steps, a subject, two report users, no monitor and empty
// problem lists give just 12789 from the first table, with isError FALSE.
void KvValidation::getFindings(std::vector<KvValidationFinding>& findings) {
  findings.clear();
  KvWorkflowValidation& w = m_workflow;
  const Check workflow[] = {
      {!m_multipleSteps, MSG_SINGLE_STEP, TRUE},
      {!w.hasSubject(), MSG_NO_SUBJECT, TRUE},
      {w.getReportUserCount() == 0, MSG_NO_REPORT_USERS, TRUE},
      {w.getMonitorCount() == 0, MSG_NO_MONITORS, FALSE},
      {!w.getUnassignedAttachments().IsEmpty(), MSG_UNASSIGNED_ATTACHMENTS, FALSE},
      {!w.getUnresolvedAttachments().IsEmpty(), MSG_UNRESOLVED_ATTACHMENTS, TRUE},
      {!w.getMonitorRoles().IsEmpty(), MSG_MONITOR_ROLES, TRUE},
      {!w.getMonitorUsers().IsEmpty(), MSG_MONITOR_USERS, TRUE},
      {!w.getReportRoles().IsEmpty(), MSG_REPORT_ROLES, TRUE},
      {!w.getReportUsers().IsEmpty(), MSG_REPORT_USERS, TRUE},
  };
  for (const Check& check : workflow)
    if (check.found) findings.push_back({check.messageId, check.isError, nullptr});
  // Without several steps the step records are left out, so the single-step finding appears only
  // beside other workflow findings.
  if (!m_multipleSteps) return;
  for (int i = 0; i < m_steps.GetSize(); ++i) {
    auto* s = static_cast<KvStepValidation*>(m_steps.GetAt(i));
    const Check step[] = {
        {!s->isDeadlineValid(), MSG_DEADLINE, TRUE},
        {!s->isAlarmValid(), MSG_ALARM, TRUE},
        {!s->isConnected(), MSG_NOT_CONNECTED, TRUE},
        {!s->hasInstructions(), MSG_NO_INSTRUCTIONS, FALSE},
        {!s->areResponsesRoutable(), MSG_UNROUTED_RESPONSES, FALSE},
        {!s->getInvalidAgents().IsEmpty(), MSG_INVALID_AGENT, TRUE},
        {!s->getAgentsMissingAttach().IsEmpty(), MSG_AGENT_ATTACHMENTS, FALSE},
        {!s->hasParticipants(), MSG_NO_PARTICIPANTS, TRUE},
        {!s->getUnresolvedRoleMembers().IsEmpty(), MSG_ROLE_MEMBERS, TRUE},
        {!s->getEmptyRoles().IsEmpty(), MSG_EMPTY_ROLES, TRUE},
        {!s->getMissingRoles().IsEmpty(), MSG_MISSING_ROLES, TRUE},
        {!s->getUnresolvedUsers().IsEmpty(), MSG_UNRESOLVED_USERS, TRUE},
    };
    // The finding carries the pointer to the step record itself, which tells it from a workflow
    // finding with its null pointer. The list should therefore not outlive the records in m_steps.
    for (const Check& check : step)
      if (check.found) findings.push_back({check.messageId, check.isError, s});
  }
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

void KvValidation::addStepValidation(KvStepValidation* record) { m_steps.Add(record); }

// A step record counts as an error by its mere presence; its own hasErrors() is not asked. Add
// only records that have something to report. Right after reset() the answer is TRUE, because
// m_multipleSteps is FALSE.
BOOL KvValidation::hasErrors() const {
  return m_workflow.hasErrors() || !m_multipleSteps || !m_steps.IsEmpty();
}
