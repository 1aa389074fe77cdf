// The result of checking a workflow before it is sent: one part for the
// workflow as a whole and one record per step with findings. The designer's
// check dialog turns each finding into a line with a message and a severity.
#pragma once

#include <vector>

#include "afx/afx.h"
#include "xebase/foundation/KvObjArray.h"

class KvAgentItem;
class KvAttachmentRecord;
class KvStepData;

// What both parts share: the object checked.
class KvBaseStepValidation : public CObject {
  DECLARE_DYNAMIC(KvBaseStepValidation)

 public:
  KvBaseStepValidation();
  ~KvBaseStepValidation() override;

  virtual void reset();
  CObject* getCheckedObject() const { return m_checked; }
  void setCheckedObject(CObject* object) { m_checked = object; }

 private:
  CObject* m_checked = nullptr;
};

// The findings of the workflow as a whole (the originator step's check).
class KvWorkflowValidation : public KvBaseStepValidation {
  DECLARE_DYNAMIC(KvWorkflowValidation)

 public:
  KvWorkflowValidation();
  ~KvWorkflowValidation() override;

  // Counts 0, every list emptied (the elements are not owned).
  void reset() override;

  BOOL hasSubject() const { return m_subjectPresent; }
  void setSubjectPresent(BOOL present) { m_subjectPresent = present; }
  LONG getMonitorCount() const { return m_monitorCount; }
  void setMonitorCount(LONG count) { m_monitorCount = count; }
  LONG getAttachmentCount() const { return m_attachmentCount; }
  void setAttachmentCount(LONG count) { m_attachmentCount = count; }
  LONG getReportUserCount() const { return m_reportUserCount; }
  void setReportUserCount(LONG count) { m_reportUserCount = count; }

  // Attachments without a file or document yet, and attachments whose file
  // or document cannot be reached.
  void addUnassignedAttachment(KvAttachmentRecord* record);
  void addUnresolvedAttachment(KvAttachmentRecord* record);
  KvObjArray& getUnassignedAttachments() { return m_unassigned; }
  KvObjArray& getUnresolvedAttachments() { return m_unresolved; }

  CStringArray& getMonitorRoles() { return m_monitorRoles; }
  CStringArray& getMonitorUsers() { return m_monitorUsers; }
  CStringArray& getReportRoles() { return m_reportRoles; }
  CStringArray& getReportUsers() { return m_reportUsers; }

  // No subject, no report users, no monitors, or any list not empty.
  BOOL hasErrors() const;

 private:
  BOOL m_subjectPresent = FALSE;
  LONG m_monitorCount = 0;
  LONG m_attachmentCount = 0;
  KvObjArray m_unassigned;
  KvObjArray m_unresolved;
  LONG m_reportUserCount = 0;
  CStringArray m_monitorRoles;
  CStringArray m_monitorUsers;
  CStringArray m_reportRoles;
  CStringArray m_reportUsers;
};

// The findings of one participant step. Warnings count as findings here.
class KvStepValidation : public KvBaseStepValidation {
  DECLARE_DYNAMIC(KvStepValidation)

 public:
  KvStepValidation();
  // Empties the lists without deleting their elements.
  ~KvStepValidation() override;

  BOOL isDeadlineValid() const { return m_deadlineValid; }
  void setDeadlineValid(BOOL valid) { m_deadlineValid = valid; }
  BOOL isAlarmValid() const { return m_alarmValid; }
  void setAlarmValid(BOOL valid) { m_alarmValid = valid; }
  BOOL isConnected() const { return m_connected; }
  void setConnected(BOOL connected) { m_connected = connected; }
  BOOL hasInstructions() const { return m_instructionsPresent; }
  void setInstructionsPresent(BOOL present) { m_instructionsPresent = present; }
  BOOL areResponsesRoutable() const { return m_responsesRoutable; }
  void setResponsesRoutable(BOOL routable) { m_responsesRoutable = routable; }
  BOOL hasParticipants() const { return m_participantsPresent; }
  void setParticipantsPresent(BOOL present) { m_participantsPresent = present; }

  void addInvalidAgent(KvAgentItem* item);
  void addAgentMissingAttach(KvAgentItem* item);
  KvObjArray& getInvalidAgents() { return m_invalidAgents; }
  KvObjArray& getAgentsMissingAttach() { return m_agentsMissingAttach; }

  // Role name, ":" and member name of each member the mail system does not
  // know; roles without members; roles that do not exist; unknown users.
  CStringArray& getUnresolvedRoleMembers() { return m_unresolvedMembers; }
  CStringArray& getEmptyRoles() { return m_emptyRoles; }
  CStringArray& getMissingRoles() { return m_missingRoles; }
  CStringArray& getUnresolvedUsers() { return m_unresolvedUsers; }

  // Any flag 0 or any list not empty.
  BOOL hasErrors() const;

 private:
  BOOL m_deadlineValid = FALSE;
  BOOL m_alarmValid = FALSE;
  BOOL m_connected = FALSE;
  BOOL m_instructionsPresent = FALSE;
  BOOL m_responsesRoutable = FALSE;
  KvObjArray m_invalidAgents;
  KvObjArray m_agentsMissingAttach;
  BOOL m_participantsPresent = TRUE;
  CStringArray m_unresolvedMembers;
  CStringArray m_emptyRoles;
  CStringArray m_missingRoles;
  CStringArray m_unresolvedUsers;
};

// One line of the check dialog's problem list: the message (a string of the
// designer's language library), whether it is an error or a warning, and
// the step record it belongs to (null for the workflow as a whole).
struct KvValidationFinding {
  UINT messageId;
  BOOL isError;
  KvStepValidation* step;
};

class KvValidation : public CObject {
  DECLARE_DYNAMIC(KvValidation)

 public:
  KvValidation();
  // Deletes the step records.
  ~KvValidation() override;
  KvValidation(const KvValidation&) = delete;

  // Keeps the mode (the show-errors flag handed to every mail and role
  // check), clears the multiple-steps flag, resets the workflow part and
  // deletes the step records.
  void reset(int mode);
  int getMode() const { return m_mode; }
  BOOL hasMultipleSteps() const { return m_multipleSteps; }
  void setMultipleSteps(BOOL multiple) { m_multipleSteps = multiple; }

  KvWorkflowValidation& getWorkflowValidation() { return m_workflow; }
  // Takes ownership of the record.
  void addStepValidation(KvStepValidation* record);
  KvObjArray& getStepValidations() { return m_steps; }

  // The workflow part has errors, fewer than two steps, or any step record.
  BOOL hasErrors() const;
  LONG hasAttachments() const { return m_workflow.getAttachmentCount(); }

  // The problem list: the workflow's findings, then (with two steps or
  // more) each step record's, each finding once.
  void getFindings(std::vector<KvValidationFinding>& findings);

 private:
  int m_mode = 0;
  BOOL m_multipleSteps = FALSE;
  KvWorkflowValidation m_workflow;
  KvObjArray m_steps;
};
