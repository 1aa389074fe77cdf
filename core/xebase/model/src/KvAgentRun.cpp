// Starting agents: the auto-run rules of agent items and the command lines of
// application and workflow agents. Attachment paths and instance keys come
// from other desktops: each is one quoted argument, so a quote or blank in
// it can neither split it nor add arguments.
#include <cstdlib>
#include <memory>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvXebaseStr.h"
#include "xeglobal/KvRegData.h"

namespace {

constexpr UINT IDS_MISSING_ATTACHMENT = 10400;
constexpr UINT IDS_AGENT_FAILED = 10401;

// One auto-run setting: its number, `missing` when the key does not exist,
// 1 when its value cannot be read.
LONG autoRunSetting(const char* key, LONG missing) {
  KvRegData registry;
  // The caller picks the default: run passes 0 for delivery and 1 for open, so with neither key
  // present agents start on opening but not on delivery.
  if (!registry.existRegItem(key)) return missing;
  CString text;
  try {
    registry.getRegItem(key, text);
  } catch (CException* e) {
    e->Delete();
    return 1;
  }
  char* end = nullptr;
  long number = std::strtol(text, &end, 10);
  // strtol leaves end at the start when it finds no digits, so "abc" or an empty text gives 1,
  // while "0" gives 0 and "12x" gives 12.
  return end == static_cast<const char*>(text) ? 1 : static_cast<LONG>(number);
}

// An argument in double quotes whatever it holds, read back unchanged by the
// command-line split.
CString quoted(const char* text) {
  // A null text becomes an empty argument, which still comes out as a pair of quotes and keeps its
  // place on the command line.
  std::string argument = text ? text : "";
  std::string out = vlm::quoteArgument(argument);
  // quoteArgument can return the text without quotes; this branch then adds them.
  if (out.empty() || out[0] != '"') {
    // Backslashes that end it are doubled, or they would escape the quote.
    size_t last = argument.find_last_not_of('\\');
    size_t trailing = last == std::string::npos ? argument.size() : argument.size() - last - 1;
    out = "\"" + argument + std::string(trailing, '\\') + "\"";
  }
  return out.c_str();
}

// The executable and the definition's own arguments.
CString programCommand(const KvAgentInfo& info) {
  CString command = quoted(info.getExecutable());
  // Appended as written, not quoted, since the definition's command line may hold several
  // arguments.
  if (!info.getCommandLine().IsEmpty()) command += " " + info.getCommandLine();
  return command;
}

int start(const CString& command) {
  writeDebugLog(DBG_ERROR, "agntinfo:run, WinExec = %s\r\n", static_cast<const char*>(command));
  // WinExec reports success with a value above 31; anything lower is an error code, and the user
  // is shown the command that failed.
  if (WinExec(command, SW_SHOWNORMAL) >= 32) return 1;
  CString text;
  KvXebaseStr::getString(text, IDS_AGENT_FAILED);
  AfxMessageBox(text + command, MB_OK);
  return 0;
}

// The callers trace before they append attachments or the key, so this line shows only the program
// and its own arguments; start logs the full command.
void traceCommand(const CString& command) {
  writeDebugLog(DBG_ERROR, "agntinfo:run, dbpath=%s\r\n",
                static_cast<const char*>(KvDatabaseDir::getDatabasePath()));
  writeDebugLog(DBG_ERROR, "agntinfo:run, lpszCmdParam=%s\r\n", static_cast<const char*>(command));
}

KvAgentInfoField* fieldAt(KvOwningList<KvObjArray>& fields, int i) {
  return static_cast<KvAgentInfoField*>(fields.GetAt(i));
}

}  // namespace

// ---- items

int KvAgentItem::run(KvRuntimeRoot* root, AgentStartMethod event) {
  LONG delivery = autoRunSetting(AUTORUN_DELIVERY_KEY, 0);
  LONG open = autoRunSetting(AUTORUN_OPEN_KEY, 1);
  // With both settings at 0 nothing starts, not even for EVENT_RUN_NOW.
  if (delivery == 0 && open == 0) return 0;
  // Opening ignores m_startStatus, so an agent can start at each opening. Delivery requires status
  // 0, so once a start has succeeded later deliveries skip it.
  bool runs = event == EVENT_RUN_NOW ||
              (event == EVENT_OPEN && open &&
               (m_startMethod == START_OPEN || m_startMethod == START_OPEN_AND_DELIVERY)) ||
              (event == EVENT_DELIVERY && m_startStatus == 0 &&
               m_startMethod == START_OPEN_AND_DELIVERY && delivery);
  if (!runs) return 0;
  // FALSE keeps a definition that cannot be loaded from raising a message box during an automatic
  // start.
  std::unique_ptr<KvAgentInfo> info(getAgentInfo(FALSE));
  int result = info->run(root);
  // Only an agent that started counts as run: a failed start is tried
  // again on the next delivery.
  if (result) m_startStatus = 1;
  return result;
}

// ---- definitions

int KvAgentInfo::run(KvRuntimeRoot* root) {
  if (m_type == APPLICATION_AGENT) return runApplicationAgent(root);
  if (m_type == WORKFLOW_AGENT) return runWorkflowAgent(root);
  // Other agent types are not started here and report 0, the same as a failed start.
  return 0;
}

int KvAgentInfo::runApplicationAgent(KvRuntimeRoot* root) {
  CString command = programCommand(*this);
  traceCommand(command);
  CString files;
  // One missing attachment stops the start altogether; getAgentAttachments has already told the
  // user which.
  if (!getAgentAttachments(root, files)) return 0;
  return start(command + " " + files);
}

int KvAgentInfo::runWorkflowAgent(KvRuntimeRoot* root) {
  CString command = programCommand(*this);
  traceCommand(command);
  CString key;
  if (root) root->getKeyString(key);
  // Without a root the key stays empty but is still passed as a quoted empty argument, so the
  // argument count does not change.
  return start(command + " " + quoted(key));
}

// Needs no runtime root: the files come from the fields' real file names, which extractAttachments
// sets when a package is unpacked. Fields without a file are skipped and do not stop the start.
int KvAgentInfo::run() {
  CString command = programCommand(*this);
  traceCommand(command);
  for (int i = 0; i < m_fields.GetSize(); ++i) {
    const CString& file = fieldAt(m_fields, i)->getRealFileName();
    writeDebugLog(DBG_ERROR, "agntinfo:run, %d:%s\r\n", i, static_cast<const char*>(file));
    if (!file.IsEmpty()) command += CString(" ") + vlm::quoteArgument(static_cast<const char*>(file)).c_str();
  }
  return start(command);
}

BOOL KvAgentInfo::getAgentAttachments(KvRuntimeRoot* root, CString& files) {
  files.Empty();
  KvSnapShot* snapshot = root ? root->getCurSnapShot() : nullptr;
  // No snapshot means no files and still TRUE, so the agent starts without attachments.
  if (!snapshot) return TRUE;
  BOOL valid = TRUE;
  KvOwningList<KvObjArray>& records = snapshot->getAttachments();
  for (int f = 0; f < m_fields.GetSize(); ++f) {
    const CString& name = fieldAt(m_fields, f)->getName();
    bool found = false;
    // The loop does not stop at a match, so every record with the field's label adds its file.
    // With fields Letter and Plan and two Letter records, files receives both Letter paths, then
    // Plan raises the message and the result is FALSE.
    for (int r = 0; r < records.GetSize(); ++r) {
      KvAttachmentRecord* record = snapshot->getAttachment(r);
      CString full = record->getFileFullName();
      if (record->getLabel() != name || full.IsEmpty()) continue;
      if (!files.IsEmpty()) files += " ";
      files += quoted(full);
      found = true;
    }
    if (!found) {
      // The loop carries on after a missing field, so the user gets one message for each.
      valid = FALSE;
      CString format;
      KvXebaseStr::getString(format, IDS_MISSING_ATTACHMENT);
      CString text;
      text.Format(format, static_cast<const char*>(name));
      AfxMessageBox(text, MB_OK);
    }
  }
  writeDebugLog(DBG_ERROR, "bValid=%d, attachStr= %s\n", valid, static_cast<const char*>(files));
  return valid;
}

// Checks silently, against the originator step's snapshot and not the current one, and stops at
// the first field without a file. Without a snapshot any field makes it FALSE, unlike
// getAgentAttachments; a definition with no fields is valid.
BOOL KvAgentInfo::isValid(KvUserStepData* step) {
  KvRuntimeRoot* root = step ? step->getRoot() : nullptr;
  KvSnapShot* snapshot = root ? root->getOrgStepSnapShot() : nullptr;
  for (int f = 0; f < m_fields.GetSize(); ++f) {
    const CString& name = fieldAt(m_fields, f)->getName();
    bool found = false;
    for (int r = 0; snapshot && r < snapshot->getAttachments().GetSize() && !found; ++r) {
      KvAttachmentRecord* record = snapshot->getAttachment(r);
      found = record->getLabel() == name && !record->getFileFullName().IsEmpty();
    }
    if (!found) {
      writeDebugLog(DBG_ERROR, "KvAgentInfo::isValid() FALSE : label = %s, NO FILES\n",
                    static_cast<const char*>(name));
      return FALSE;
    }
  }
  return TRUE;
}
