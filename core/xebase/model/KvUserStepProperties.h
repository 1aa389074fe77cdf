// What the author sets for a participant step: who works there, the
// responses they may give, the instructions, the deadline and what the
// participant may do with the work item.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/model/KvDeadline.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"

class KvStepValidation;

class KvUserStepProperties : public CObject {
  DECLARE_SERIAL(KvUserStepProperties)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  // No participants or responses, all four permissions, no deadline.
  KvUserStepProperties();
  // Deletes the participants.
  ~KvUserStepProperties() override;
  KvUserStepProperties(const KvUserStepProperties&) = delete;
  // Instructions, deadline, setting and permissions; deep copies of the
  // participants, copies of the responses.
  KvUserStepProperties& operator=(const KvUserStepProperties& other);

  const CString& getInstructions() const { return m_instructions; }
  void setInstructions(const char* text) { m_instructions = text; }
  // The participants (KvUserProperties: users and role entries), owned.
  KvOwningList<KvObjArray>& getUsers() { return m_users; }
  BOOL hasUsers() const { return m_users.GetSize() > 0; }
  CStringArray& getResponses() { return m_responses; }
  const CStringArray& getResponses() const { return m_responses; }
  KvDeadline& getDeadline() { return m_deadline; }
  const KvDeadline& getDeadline() const { return m_deadline; }
  LONG getFirstSetting() const { return m_firstSetting; }
  void setFirstSetting(LONG value) { m_firstSetting = value; }
  BOOL canDelegate() const { return m_delegate; }
  void setDelegate(BOOL allowed) { m_delegate = allowed; }
  BOOL canSeeStatus() const { return m_status; }
  void setSeeStatus(BOOL allowed) { m_status = allowed; }
  BOOL canAttach() const { return m_attach; }
  void setAttach(BOOL allowed) { m_attach = allowed; }
  BOOL canAttachSub() const { return m_attachSub; }
  void setAttachSub(BOOL allowed) { m_attachSub = allowed; }

  // The mail system's view of the participants (show errors: its messages
  // are shown). resolveUsers: 1 when a user entry is unknown (its name goes
  // to `unresolved`); resolveRoles: 1 when a role has an unknown member, no
  // members or does not exist (into the step validation's role lists).
  BOOL resolveUsers(CStringArray* unresolved, int showErrors);
  BOOL resolveRoles(KvStepValidation* validation, int showErrors);

  // Record: version, participants, responses, instructions, deadline, the
  // setting and the four permissions, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  CString m_instructions;
  LONG m_firstSetting = 0;
  KvOwningList<KvObjArray> m_users;
  CStringArray m_responses;
  KvDeadline m_deadline;
  BOOL m_delegate = TRUE;
  BOOL m_status = TRUE;
  BOOL m_attach = TRUE;
  BOOL m_attachSub = TRUE;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
