/*
 * Remembers on disk which messages of one routing have gone out, so that a send that stopped
 * part-way can be taken up again. The constructor derives two paths from the instance, one for the
 * record and one for a copy of the instance, and loads an existing record into m_sent. wasSent
 * answers from that set, and recordSent adds to both the set and the file. keepInstance writes the
 * copy, which pendingInstance finds again by key, and finish deletes both files.
 */
#include "xebase/store/KvSendJournal.h"

#include <cstdint>

#include "kernel/winbase.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShotKey.h"

namespace {

CString keyTextOf(const KvRuntimeRootKey& key) {
  CString text;
  key.getKeyString(text);
  // Upper case makes keys that differ only in letter case share one file name.
  text.MakeUpper();
  return text;
}

// The lines of a text file; false when it cannot be read.
bool readLines(const CString& path, std::set<std::string>& lines, std::string& first) {
  CStdioFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return false;
  CString line;
  bool head = true;
  try {
    while (file.ReadString(line)) {
      if (head)
        first = static_cast<const char*>(line);
      else
        lines.insert(static_cast<const char*>(line));
      head = false;
    }
    file.Close();
  } catch (CException* e) {
    e->Delete();
    file.Abort();
  }
  // An empty file counts as unread.
  return !head;
}

}  // namespace

CString KvSendJournal::folder() {
  CString path = KvFileRepository::getDatabasePath() + "SENDING";
  CreateDirectoryA(path, nullptr);
  return path + "\\";
}

CString KvSendJournal::nameOf(const CString& text) {
  // FNV-1a of the text: a short name that no other routing is likely to
  // share (the record holds its routing's text and is read only when that
  // matches).
  uint64_t hash = 14695981039346656037ull;
  // Without the cast, characters above 127 could be negative and change the hash.
  for (const char* p = text; *p; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
  CString name;
  name.Format("%016llx", static_cast<unsigned long long>(hash));
  return name;
}

KvSendJournal::KvSendJournal(KvRuntimeRoot& instance) {
  const KvSnapShotKey& from = instance.getCurSnapShotKey();
  CString key = instance.getDatabaseKey() ? keyTextOf(*instance.getDatabaseKey()) : CString();
  // Workflow K1, step 2, user ann with index 0 gives K1|2|ANN\0. The record belongs to this whole
  // text, the instance copy only to the key.
  m_event.Format("%s|%d|%s\\%ld", static_cast<const char*>(key), static_cast<int>(from.getStepIndex()),
                 static_cast<const char*>(from.getUserKey().getEmailAddress()),
                 static_cast<long>(from.getUserKey().getUserIndex()));
  m_event.MakeUpper();
  CString dir = folder();
  m_record = dir + nameOf(m_event) + ".snd";
  m_instance = dir + nameOf(key) + ".yfr";
  std::string first;
  std::set<std::string> sent;
  if (readLines(m_record, sent, first) && first == static_cast<const char*>(m_event)) m_sent = sent;
}

bool KvSendJournal::wasSent(const CString& message) const { return m_sent.count(static_cast<const char*>(message)) > 0; }

void KvSendJournal::recordSent(const CString& message) {
  m_sent.insert(static_cast<const char*>(message));
  CStdioFile file;
  if (!file.Open(m_record, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText)) return;
  try {
    // The event text heads a new file only; the constructor later compares it with its own before
    // it takes over the record.
    if (file.GetLength() == 0) file.WriteString(m_event + "\n");
    file.SeekToEnd();
    file.WriteString(message + "\n");
    file.Flush();
    file.Close();
  } catch (CException* e) {
    e->Delete();
    file.Abort();
  }
}

void KvSendJournal::finish() {
  DeleteFileA(m_record);
  DeleteFileA(m_instance);
  m_sent.clear();
}

void KvSendJournal::keepInstance(KvRuntimeRoot& instance) { instance.saveObject(m_instance); }

KvRuntimeRoot* KvSendJournal::pendingInstance(const KvRuntimeRootKey& key) {
  CString path = folder() + nameOf(keyTextOf(key)) + ".yfr";
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
  return KvRuntimeRoot::loadFromFile(path);
}
