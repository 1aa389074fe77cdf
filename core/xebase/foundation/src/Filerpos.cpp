#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/foundation/KvFileNames.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xeglobal/KvRegData.h"

namespace {

struct CachedSettings {
  CString databasePath;
  bool separateGraphRead = false;
  int separateGraph = 1;
};

CachedSettings& cache() {
  static CachedSettings settings;
  return settings;
}

// Bytes of `name` to keep so that a multibyte character is never split.
int keepWhole(const CString& name, int wanted) {
  if (wanted <= 0) return 0;
  if (wanted >= name.GetLength()) return name.GetLength();
  int keep = wanted;
  // Step back over continuation bytes to the start of the character that
  // would be cut.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return keep;
}

}  // namespace

void KvDatabaseDir::resetCachedSettings() { cache() = CachedSettings(); }

CString& KvDatabaseDir::getDatabasePath() {
  CString& path = cache().databasePath;
  if (path.IsEmpty()) {
    try {
      KvRegData registry;
      registry.getRegItem("Velmora1.0\\Path\\DB", path);
    } catch (CException* e) {
      e->Delete();
      writeDebugLog(DBG_ERROR, "[FILERPOS] Error: Using current path as DBPAth.");
    }
    if (path.IsEmpty()) {
      char current[MAX_PATH + 1] = "";
      GetCurrentDirectoryA(MAX_PATH, current);
      path = current;
    }
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += "\\";
  }
  return path;
}

void KvDatabaseDir::createDbFile(CString wanted, CString& path) {
  // Base name and extension; directory and drive are dropped, whichever
  // separator the name uses (received names come from other systems).
  int sep = -1;
  for (int i = 0; i < wanted.GetLength(); ++i)
    if (wanted[i] == '\\' || wanted[i] == '/' || wanted[i] == ':') sep = i;
  CString name = wanted.Mid(sep + 1);
  int dot = name.ReverseFind('.');
  CString base = dot >= 0 ? name.Left(dot) : name;
  CString extension = dot >= 0 ? name.Mid(dot) : CString();
  // What cannot stand in a plain name is left out: the counter names a file
  // whose base name is unusable, and a broken extension is dropped.
  if (!extension.IsEmpty() && !kvIsPlainFileName(CString("x") + extension)) extension.Empty();
  if (!base.IsEmpty() && !kvIsPlainFileName(base + extension)) base.Empty();
  const CString& directory = getDatabasePath();
  // A counted name never becomes one of the store's own files (queue.db
  // taken must not give queue1.db), unless one of them was wanted.
  const bool storeName = kvIsStoreFileName(base + extension);

  CString candidate;
  if (!base.IsEmpty()) candidate = directory + base + extension;
  for (int n = 1;; ++n) {
    // Every candidate is a plain name in the directory; a counted name that
    // spells a device (COM1) is passed over.
    CString name = candidate.Mid(directory.GetLength());
    if (!candidate.IsEmpty() && kvIsPlainFileName(name) && (storeName || !kvIsStoreFileName(name))) {
      // Create the file to reserve its name; an existing file (also one
      // another process made a moment ago) takes the next number.
      HANDLE h = CreateFileA(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        break;
      }
      // A name that is there in any form (a link to nowhere too) is taken.
      DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
          GetFileAttributesA(candidate) == INVALID_FILE_ATTRIBUTES)
        CFileException::ThrowOsError(static_cast<LONG>(error), candidate);
    }
    std::string digits = std::to_string(n);
    int length = static_cast<int>(digits.size());
    int keep = base.GetLength() + length > 8 ? keepWhole(base, 8 - length) : base.GetLength();
    candidate = directory + base.Left(keep) + digits.c_str() + extension;
  }
  path = candidate;
  writeDebugLog(0x20, "filerpos:createDbFile(X), dbFileName=[%s]",
                static_cast<const char*>(path));
}

int KvDatabaseDir::useSeparateGraph() {
  CachedSettings& settings = cache();
  if (!settings.separateGraphRead) {
    settings.separateGraphRead = true;
    settings.separateGraph = 1;
    try {
      KvRegData registry;
      CString text;
      registry.getRegItem("Velmora1.0\\Workflow\\UseGraph", text);
      if (!text.IsEmpty()) settings.separateGraph = std::atoi(text);
    } catch (CException* e) {
      e->Delete();
    }
  }
  return settings.separateGraph;
}
