// One field of an agent definition: for an application agent, the label of
// the attachment whose file the agent is started with.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

class KvAgentInfoField : public CObject {
  DECLARE_SERIAL(KvAgentInfoField)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvAgentInfoField();
  ~KvAgentInfoField() override;

  const CString& getName() const { return m_name; }
  void setName(const char* name) { m_name = name; }
  const CString& getType() const { return m_type; }
  void setType(const char* type) { m_type = type; }
  // The file on this desktop.
  const CString& getRealFileName() const { return m_realFileName; }
  void setRealFileName(const char* name) { m_realFileName = name; }
  // The name the file had where it was packed.
  const CString& getAssignmentStr() const { return m_assignmentStr; }
  void setAssignmentStr(const char* text) { m_assignmentStr = text; }
  // Held in memory only.
  const CString& getHistory() const { return m_history; }
  void setHistory(const char* history) { m_history = history; }

  // The five texts.
  void copyInfo(const KvAgentInfoField& other);

  // Record: version, name, type, real file name, assignment string,
  // extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  CString m_name;
  CString m_type;
  CString m_realFileName;
  CString m_assignmentStr;
  CString m_history;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
