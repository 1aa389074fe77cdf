// Finding and reading the agent files of the local and remote directories.
#include "KvAgentFiles.h"

#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvLocations.h"
#include "xebase/model/KvAgentItem.h"

namespace {

// Builds the search path of an agent directory from a setting and string resources, and reads the
// files it finds into agent definitions. kvReadAgentFiles takes its pattern from
// kvAgentFilePattern, which builds on kvAgentDirectory, and passes each file to readAgentFile. An
// empty directory setting travels up as an empty pattern and ends as no agents. A string that
// cannot be loaded counts as empty text.
CString loaded(UINT nID) {
  CString text;
  if (!text.LoadString(nID)) text.Empty();
  return text;
}

// One definition, or null when the file cannot be read as one.
std::unique_ptr<KvAgentInfo> readAgentFile(const CString& path) {
  try {
    std::unique_ptr<CObject> read(
        KvDbFile::getObject(path, KvDbFile::READ_SHARED_FLAGS, RUNTIME_CLASS(KvAgentInfo), FALSE));
    // The class is checked before the cast; on a mismatch the unique_ptr still owns the object and
    // deletes it.
    if (read == nullptr || !read->IsKindOf(RUNTIME_CLASS(KvAgentInfo))) return nullptr;
    return std::unique_ptr<KvAgentInfo>(static_cast<KvAgentInfo*>(read.release()));
  } catch (CException* e) {
    // A file error (also a lock that outlasted the retries), a broken
    // archive, another class or another version stamp.
    e->Delete();
    writeDebugLog(DBG_ERROR, "The agent file [%s] cannot be read; it is not listed.\r\n",
                  static_cast<const char*>(path));
    return nullptr;
  }
}

}  // namespace

CString kvAgentDirectory(LONG kind) {
  CString directory =
      kvSettingText(kind == KV_REMOTE_AGENTS ? KvAgentItem::REMOTE_KEY : KvAgentItem::LOCAL_KEY);
  if (directory.IsEmpty()) return directory;
  if (directory[directory.GetLength() - 1] != '\\') directory += '\\';
  return directory;
}

CString kvAgentFilePattern(LONG kind) {
  CString directory = kvAgentDirectory(kind);
  if (directory.IsEmpty()) return directory;
  return directory + loaded(IDS_KV_AGENT_FILE_NAME).Left(3) + "*" +
         loaded(kind == KV_REMOTE_AGENTS ? IDS_KV_REMOTE_AGENT_EXT : IDS_KV_LOCAL_AGENT_EXT);
}

// One match is enough and it is not opened, so TRUE does not promise that kvReadAgentFiles returns
// an agent.
BOOL kvAgentFilesExist(LONG kind) {
  CString pattern = kvAgentFilePattern(kind);
  if (pattern.IsEmpty()) return FALSE;
  WIN32_FIND_DATAA found{};
  HANDLE hFind = FindFirstFileA(pattern, &found);
  if (hFind == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(hFind);
  return TRUE;
}

std::vector<std::unique_ptr<KvAgentInfo>> kvReadAgentFiles(LONG kind) {
  std::vector<std::unique_ptr<KvAgentInfo>> agents;
  CString pattern = kvAgentFilePattern(kind);
  if (pattern.IsEmpty()) return agents;
  CString directory = kvAgentDirectory(kind);
  WIN32_FIND_DATAA found{};
  HANDLE hFind = FindFirstFileA(pattern, &found);
  if (hFind == INVALID_HANDLE_VALUE) return agents;
  do {
    // In a do-while loop continue goes to the FindNextFileA test, so a skipped name still advances
    // the search.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::unique_ptr<KvAgentInfo> agent = readAgentFile(directory + found.cFileName);
    if (agent == nullptr) continue;
    // The directory decides the source type, whatever the file itself carried.
    agent->setSourceType(kind == KV_REMOTE_AGENTS ? KvAgentInfo::SHARED_AGENT : KvAgentInfo::PERSONAL_AGENT);
    agents.push_back(std::move(agent));
  } while (FindNextFileA(hFind, &found));
  FindClose(hFind);
  return agents;
}
