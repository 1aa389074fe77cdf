// A step's or address-book entry's reference to an agent: the agent
// definition file (in the local or the remote agent directory) and when the
// agent runs.
#pragma once

#include "afx/afx.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/foundation/KvArchVersion.h"

class KvRuntimeRoot;

class KvAgentItem : public CObject {
  DECLARE_SERIAL(KvAgentItem)

 public:
  static constexpr WORD CLASS_VERSION = 2;
  static constexpr const char* LOCAL_KEY = "Velmora1.0\\Agents\\Local";
  static constexpr const char* REMOTE_KEY = "Velmora1.0\\Agents\\Remote";
  // Whether items start their agents by themselves on delivery and on
  // opening (numbers; a missing delivery setting is off, a missing open
  // setting on, an unreadable one on).
  static constexpr const char* AUTORUN_DELIVERY_KEY = "Velmora1.0\\Agents\\AutoRun\\Delivery";
  static constexpr const char* AUTORUN_OPEN_KEY = "Velmora1.0\\Agents\\AutoRun\\Open";
  // The agent directory is not set; an agent definition cannot be read.
  static constexpr UINT IDS_NO_AGENT_DIRECTORY = 11730;
  static constexpr UINT IDS_CANNOT_READ_AGENT = 11772;
  // The message of an unreadable definition is cut to this size.
  static constexpr int MESSAGE_BUFFER = 128;

  // When an item's agent starts by itself. The same numbers name the event
  // passed to run: 0 run now, 1 the work item is opened, 2 it is delivered.
  enum AgentStartMethod : LONG {
    START_UNKNOWN = 0,             // never by itself
    START_OPEN = 1,                // when the work item is opened
    START_OPEN_AND_DELIVERY = 2,   // when it is delivered, and when it is opened
    START_NEITHER = 3,             // neither on opening nor on delivery
  };
  static constexpr AgentStartMethod EVENT_RUN_NOW = START_UNKNOWN;
  static constexpr AgentStartMethod EVENT_OPEN = START_OPEN;
  static constexpr AgentStartMethod EVENT_DELIVERY = START_OPEN_AND_DELIVERY;
  // Which directory holds the definition: 1 the local one, anything else
  // the remote one.
  enum AgentsType : LONG {
    LOCAL_AGENTS = 1,
    REMOTE_AGENTS = 2,
  };

  KvAgentItem();
  ~KvAgentItem() override;
  KvAgentItem(const KvAgentItem&) = delete;
  KvAgentItem& operator=(const KvAgentItem&) = delete;

  const CString& getAgentLabel() const { return m_label; }
  const CString& getAgentFilename() const { return m_fileName; }
  AgentStartMethod getStartMethod() const { return m_startMethod; }
  void setStartMethod(AgentStartMethod method) { m_startMethod = method; }
  LONG getStartStatus() const { return m_startStatus; }
  AgentsType getAgentType() const { return m_agentType; }
  void setAgentType(AgentsType type) { m_agentType = type; }

  // Label and file name of a definition.
  void setAgentInfo(const KvAgentInfo* info);
  // Label, file name, start method and start status of another item.
  void setAgentItem(const KvAgentItem& other);

  // Whether the item's definition can be read; an item without file name
  // names no agent and is valid. The definition read is copied into `info`
  // when given. A failure is shown to the user with `showMessage`.
  BOOL isValid(BOOL showMessage, KvAgentInfo* info);
  // A new definition filled by isValid (empty when the file was not read);
  // the caller deletes it.
  KvAgentInfo* getAgentInfo(BOOL showMessage);

  // Runs the item's agent for the instance when the event and the auto-run
  // settings call for it: always for EVENT_RUN_NOW; on opening for start
  // methods 1 and 2; on delivery for start method 2, once. Answers the
  // agent's result (0 when nothing started). The start status becomes 1
  // once the agent has started.
  int run(KvRuntimeRoot* root, AgentStartMethod event);

  // The directory of the item's agent type; empty when not set.
  CString getAgentDirectory() const;
  // The definition file: the directory and the file name. False when the
  // name would reach outside the directory (separators, a drive, "..").
  static BOOL getAgentPath(const CString& directory, const CString& fileName, CString& path);

  // Record: version, label, file name, start method, start status (both
  // from version 2), extension blocks. The agent type is not stored.
  void Serialize(CArchive& ar) override;

 private:
  CString m_label;
  CString m_fileName;
  AgentStartMethod m_startMethod = START_UNKNOWN;
  LONG m_startStatus = 0;
  AgentsType m_agentType = REMOTE_AGENTS;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
