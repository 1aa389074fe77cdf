// The workflow-wide settings, held by the originator step: subject and
// texts, the originator, the monitors who track the workflow, the report
// users who receive its final report, and the access new attachments get.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvUserProperties.h"

class KvOrgStepProperties : public CObject {
  DECLARE_SERIAL(KvOrgStepProperties)

 public:
  static constexpr WORD CLASS_VERSION = 3;

  KvOrgStepProperties();
  // The originator made from the name and address (user type 3).
  KvOrgStepProperties(const char* authoredName, const char* address);
  // Deletes the monitors, the report users and the string map's objects.
  ~KvOrgStepProperties() override;
  KvOrgStepProperties(const KvOrgStepProperties&) = delete;
  KvOrgStepProperties& operator=(const KvOrgStepProperties&) = delete;

  const CString& getSubject() const { return m_subject; }
  void setSubject(const char* subject) { m_subject = subject; }
  const CString& getSecondText() const { return m_secondText; }
  void setSecondText(const char* text) { m_secondText = text; }
  const CString& getGeneralText() const { return m_generalText; }
  void setGeneralText(const char* text) { m_generalText = text; }
  const CString& getFourthText() const { return m_fourthText; }
  void setFourthText(const char* text) { m_fourthText = text; }
  const CString& getInboxText() const { return m_inboxText; }
  void setInboxText(const char* text) { m_inboxText = text; }
  LONG getFirstFlag() const { return m_firstFlag; }
  void setFirstFlag(LONG flag) { m_firstFlag = flag; }
  // When 1, status messages to the monitors use the normal message class.
  LONG getStatusClassFlag() const { return m_statusClass; }
  void setStatusClassFlag(LONG flag) { m_statusClass = flag; }

  KvUserProperties& getOriginator() { return m_originator; }
  const KvUserProperties& getOriginator() const { return m_originator; }
  // The monitors and the report users (KvUserProperties), owned.
  KvOwningList<KvObjArray>& getMonitors() { return m_monitors; }
  KvOwningList<KvObjArray>& getReportUsers() { return m_reportUsers; }
  CMapStringToOb& getStringMap() { return m_strings; }
  KvSecurityOption& getDefaultAccess() { return m_defaultAccess; }

  // The mail system's view of the monitors and the report users: 1 when a
  // name is unknown or a role has a problem (the names go to the array).
  BOOL resolveTrackingUsers(CStringArray* unresolved, int showErrors);
  BOOL resolveReportUsers(CStringArray* unresolved, int showErrors);
  BOOL resolveTrackingRoles(CStringArray* problems, int showErrors);
  BOOL resolveReportRoles(CStringArray* problems, int showErrors);

  // Makes the monitors and then the report users concrete when the
  // workflow is sent: the originator role becomes the current mail user,
  // each role its members (user entries, in member order), and an address
  // listed twice is kept once.
  void asRuntimeObject();

  // Record (version 3): version, originator, monitors, string map, default
  // access, subject, second, general and fourth texts, first flag,
  // status-class flag, report users (from version 2), a length-prefixed
  // block with the in-box text (from version 3), extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  void deleteAll();
  static void usersAsRuntimeObject(KvOwningList<KvObjArray>& users);

  CString m_subject;
  CString m_secondText;
  CString m_generalText;
  LONG m_firstFlag = 1;
  KvOwningList<KvObjArray> m_monitors;
  LONG m_statusClass = 0;
  CString m_fourthText;
  KvUserProperties m_originator;
  CMapStringToOb m_strings;
  KvSecurityOption m_defaultAccess;
  KvOwningList<KvObjArray> m_reportUsers;
  CString m_inboxText;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
