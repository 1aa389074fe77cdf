/*
 * Refers to an agent by label and file name and loads its definition when needed. The directory
 * comes from a setting chosen by the agent type, getAgentPath joins it with the file name, and
 * isValid reads the file found there. getAgentInfo uses isValid as its loader, so checking and
 * loading follow one path and report the same errors.
 */
#include "xebase/model/KvAgentItem.h"

#include <cstdio>
#include <memory>

#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvFileNames.h"
#include "xebase/foundation/KvLocations.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_SERIAL(KvAgentItem, CObject, 0)

KvAgentItem::KvAgentItem() : m_version(CLASS_VERSION) {}

KvAgentItem::~KvAgentItem() = default;

void KvAgentItem::setAgentInfo(const KvAgentInfo* info) {
  // A null definition leaves the item's present label and file name in place.
  if (!info) return;
  m_label = info->getLabel();
  m_fileName = info->getFileName();
}

void KvAgentItem::setAgentItem(const KvAgentItem& other) {
  // The step sheet copies its agent page's item into the step, which may be
  // the step's own item.
  if (&other == this) return;
  m_label = other.m_label;
  m_fileName = other.m_fileName;
  m_startMethod = other.m_startMethod;
  m_startStatus = other.m_startStatus;
}

CString KvAgentItem::getAgentDirectory() const {
  return kvSettingText(m_agentType == LOCAL_AGENTS ? LOCAL_KEY : REMOTE_KEY);
}

BOOL KvAgentItem::getAgentPath(const CString& directory, const CString& fileName,
                               CString& path) {
  // The name comes from workflows other desktops send: it may only name a
  // file in the directory itself, literally (no wildcard, no device).
  if (!kvIsPlainFileName(fileName) || fileName.Find("..") >= 0) return FALSE;
  path = kvJoinPath(directory, fileName);
  return TRUE;
}

BOOL KvAgentItem::isValid(BOOL showMessage, KvAgentInfo* info) {
  // An item without a file name counts as valid; info is then left as the caller passed it.
  if (m_fileName.IsEmpty()) return TRUE;
  CString directory = getAgentDirectory();
  CString error;
  // Cleared only after the definition has been read and copied, so every other way through the
  // checks ends in the message and FALSE.
  bool failed = true;
  if (directory.IsEmpty()) {
    KvXebaseStr::getString(error, IDS_NO_AGENT_DIRECTORY);
  } else {
    CString format;
    KvXebaseStr::getString(format, IDS_CANNOT_READ_AGENT);
    char cannotRead[MESSAGE_BUFFER];
    std::snprintf(cannotRead, sizeof(cannotRead), format, static_cast<const char*>(m_label));
    CString path;
    if (!getAgentPath(directory, m_fileName, path)) {
      writeDebugLog(DBG_ERROR, "KvAgentItem::isValid refuses the agent file name [%s].\r\n",
                    static_cast<const char*>(m_fileName));
      error = cannotRead;
    } else if (!kvFileExists(path)) {
      error = cannotRead;
    } else {
      try {
        std::unique_ptr<CObject> read(KvDbFile::getObject(path, KvDbFile::READ_SHARED_FLAGS,
                                                          RUNTIME_CLASS(KvAgentInfo), FALSE));
        // The object read is deleted at the end of this block, so the caller gets a deep copy,
        // fields included.
        if (info) info->copyInfo(static_cast<KvAgentInfo*>(read.get()));
        failed = false;
      } catch (CFileException* e) {
        error = cannotRead;
        CString cause;
        CFileExceptionToString(e, cause);
        error += cause;
        // MFC exceptions caught by pointer must be released with Delete, after the cause text has
        // been taken from them.
        e->Delete();
      } catch (CException* e) {
        // A broken archive, and a definition of another version, which would
        // read as an empty definition and run an empty command.
        error = cannotRead;
        e->Delete();
      }
    }
  }
  if (!failed) return TRUE;
  if (showMessage) AfxMessageBox(error, MB_OK);
  return FALSE;
}

KvAgentInfo* KvAgentItem::getAgentInfo(BOOL showMessage) {
  KvAgentInfo* info = new KvAgentInfo;
  // The result is ignored: when loading fails, the caller still gets a new, unfilled definition,
  // which it must delete.
  isValid(showMessage, info);
  return info;
}

void KvAgentItem::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_label << m_fileName << static_cast<LONG>(m_startMethod) << m_startStatus;
      },
      [&](WORD stored) {
        ar >> m_label >> m_fileName;
        LONG method = START_UNKNOWN;
        m_startStatus = 0;
        // Archives older than CLASS_VERSION hold no start method or status, so the defaults set
        // above stand. The test follows the constant: raising CLASS_VERSION also moves the point
        // from which these two values are expected.
        if (stored >= CLASS_VERSION) ar >> method >> m_startStatus;
        m_startMethod = static_cast<AgentStartMethod>(method);
      });
}
