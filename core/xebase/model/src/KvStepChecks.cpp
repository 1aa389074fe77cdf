// The checks of a workflow before it is sent, step by step: the originator
// step checks the workflow as a whole, each participant step itself.
#include <memory>

#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/model/KvValidation.h"

// Writes its findings into the shared workflow record and runs each check even after one has
// failed, so that they can be reported together. The result is drawn from that record at the end.
BOOL KvOrgStepData::isValid(KvValidation& validation) {
  KvWorkflowValidation& workflow = validation.getWorkflowValidation();
  int mode = validation.getMode();
  workflow.setCheckedObject(this);
  workflow.setSubjectPresent(!m_properties.getSubject().IsEmpty());
  workflow.setMonitorCount(m_properties.getMonitors().GetSize());
  workflow.setReportUserCount(m_properties.getReportUsers().GetSize());
  KvSnapShot* snapshot = getSnapShot();
  // The participant steps read this count in their own check, so this step has to be checked
  // before them. No snapshot counts as no attachments.
  workflow.setAttachmentCount(snapshot ? snapshot->getAttachments().GetSize() : 0);
  if (snapshot) snapshot->resolveAttachments(&workflow);
  m_properties.resolveTrackingRoles(&workflow.getMonitorRoles(), mode);
  m_properties.resolveReportRoles(&workflow.getReportRoles(), mode);
  m_properties.resolveTrackingUsers(&workflow.getMonitorUsers(), mode);
  m_properties.resolveReportUsers(&workflow.getReportUsers(), mode);
  return !workflow.hasErrors();
}

BOOL KvUserStepData::isValid(KvValidation& validation) {
  int mode = validation.getMode();
  // The findings stay in a local record and reach the validation only if there are errors;
  // otherwise the record is freed on return.
  auto record = std::make_unique<KvStepValidation>();
  record->setCheckedObject(this);
  m_properties.getDeadline().isValid(record.get());
  KvAgentItem& agent = getAgentItem();
  if (!agent.isValid(FALSE, nullptr)) record->addInvalidAgent(&agent);
  std::unique_ptr<KvAgentInfo> definition(agent.getAgentInfo(FALSE));
  // An agent whose definition has fields needs an attachment to work on. It is reported when the
  // workflow has none, or when the definition's own check fails for this step.
  if ((definition->hasFields() && validation.getWorkflowValidation().getAttachmentCount() == 0) ||
      !definition->isValid(this))
    record->addAgentMissingAttach(&agent);
  record->setParticipantsPresent(m_properties.hasUsers());
  m_properties.resolveRoles(record.get(), mode);
  m_properties.resolveUsers(&record->getUnresolvedUsers(), mode);
  // A step whose first incoming route comes straight from a KvRoot has no predecessor and counts
  // as unconnected.
  record->setConnected(!isDisconnected());
  record->setInstructionsPresent(!m_properties.getInstructions().IsEmpty());
  CStringArray unrouted;
  // A step without responses passes at once; otherwise a response that cannot be routed fails the
  // check.
  record->setResponsesRoutable(m_properties.getResponses().GetSize() == 0 ||
                               !getNoneRoutableResponses(unrouted));
  if (!record->hasErrors()) return TRUE;
  // From here the validation holds the record, so the local pointer has to let go of it.
  validation.addStepValidation(record.release());
  return FALSE;
}
