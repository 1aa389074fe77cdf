// An agent definition: the program the system starts for a workflow, kept
// as the one object of an agent definition file in an agent directory.
// Running and packing agents build on it later.
#pragma once

#include "afx/afx.h"
#include "xebase/model/KvAgentInfoField.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"
#include "xebase/model/KvUserProperties.h"

class KvRuntimeRoot;
class KvUserStepData;

class KvAgentInfo : public CObject {
  DECLARE_SERIAL(KvAgentInfo)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  enum KvAgentType : LONG {
    APPLICATION_AGENT = 0,  // started with the files of its fields
    WORKFLOW_AGENT = 1,     // started with the instance key
    LAUNCHER_AGENT = 2,     // not started by the run-time
  };
  enum KvAgentSourceType : LONG {
    PERSONAL_AGENT = 0,
    SHARED_AGENT = 1,
  };

  // Empty texts, an application agent, personal.
  KvAgentInfo();
  // Deletes the fields.
  ~KvAgentInfo() override;
  KvAgentInfo(const KvAgentInfo&) = delete;
  KvAgentInfo& operator=(const KvAgentInfo&) = delete;

  const CString& getFileName() const { return m_fileName; }
  void setFileName(const char* name) { m_fileName = name; }
  const CString& getLabel() const { return m_label; }
  void setLabel(const char* label) { m_label = label; }
  const CString& getDescription() const { return m_description; }
  void setDescription(const char* description) { m_description = description; }
  const CString& getExecutable() const { return m_executable; }
  void setExecutable(const char* executable) { m_executable = executable; }
  const CString& getCommandLine() const { return m_commandLine; }
  void setCommandLine(const char* commandLine) { m_commandLine = commandLine; }
  KvAgentType getType() const { return m_type; }
  void setType(KvAgentType type) { m_type = type; }
  KvAgentSourceType getSourceType() const { return m_sourceType; }
  void setSourceType(KvAgentSourceType type) { m_sourceType = type; }
  BOOL isPersonal() const { return m_sourceType == PERSONAL_AGENT; }
  const CString& getBmpDir() const { return m_bmpDir; }
  // Kept with a trailing backslash when not empty.
  void setBmpDir(const char* directory);
  const CString& getBmpFile() const { return m_bmpFile; }
  void setBmpFile(const char* file) { m_bmpFile = file; }

  // The agent's mail identity.
  KvUserProperties& getAddress() { return m_address; }
  void setAddress(const char* authoredName, const char* address);

  // The fields (KvAgentInfoField), owned; each is held once.
  KvOwningList<KvObjArray>& getFieldArray() { return m_fields; }
  BOOL hasFields() const { return m_fields.GetSize() > 0; }

  // Every value of `other`, the fields replaced by copies; nothing for null.
  void copyInfo(const KvAgentInfo* other);

  // Starting the agent. With an instance: an application agent gets the
  // files of the current participant's attachments its fields name, a
  // workflow agent the instance key; other agents do not start. Without:
  // the fields' files. Each answers 1 when the program started; a failure
  // is shown (string 10401 and the command).
  int run(KvRuntimeRoot* root);
  int run();
  int runApplicationAgent(KvRuntimeRoot* root);
  int runWorkflowAgent(KvRuntimeRoot* root);
  // The quoted files of the attachments the fields name; false (each
  // missing one shown, string 10400) when a field has none.
  BOOL getAgentAttachments(KvRuntimeRoot* root, CString& files);
  // Every field names an attachment of the workflow's originator with a
  // file.
  BOOL isValid(KvUserStepData* step);

  // The package file: the definition, then each field's file as a 32-bit
  // length and its bytes. pack makes it in `directory` (its name comes back
  // in `fileName`); 0 when it could not be written, with no file left and
  // `fileName` empty. createObject reads one
  // back, its files unpacked into the database directory; null when the
  // file cannot be opened or the files cannot be unpacked.
  int pack(CString& fileName, const char* directory);
  static KvAgentInfo* createObject(const char* fileName);
  // One field's file into the open package; 0 for a missing file (written
  // with length 0) or a failed write.
  int saveAttachment(const char* fileName, CFile& package);
  // The fields' files from the open package; 0 when one cannot be unpacked.
  int extractAttachments(CFile& package);
  // One file: its length and bytes, stored in the database directory under
  // the packed name (or a new unique one); `fileName` gets the path, empty
  // for length 0. 0 when the data is short or the file cannot be written.
  static int getAttachment(const char* packedName, CString& fileName, CFile& package);

  // Record: version, file name, label, description, executable, command
  // line, type, the address record, source type, bitmap directory and file,
  // the fields (object-array form), extension blocks. Types out of range
  // read as 0.
  void Serialize(CArchive& ar) override;

 private:
  void deleteFields();

  CString m_fileName;
  CString m_label;
  CString m_description;
  CString m_executable;
  CString m_commandLine;
  KvAgentType m_type = APPLICATION_AGENT;
  KvUserProperties m_address;
  KvAgentSourceType m_sourceType = PERSONAL_AGENT;
  CString m_bmpDir;
  CString m_bmpFile;
  KvOwningList<KvObjArray> m_fields;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
