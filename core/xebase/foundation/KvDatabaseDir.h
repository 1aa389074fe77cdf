// The database directory: where the local store keeps its dictionaries, the
// files of its items and the copies of their attached files, and the setting
// of whether graphs travel apart from the items made from them. The settings
// are read once per process. The store's repository answers the same calls
// (KvFileRepository derives from this); the model and the attached files ask
// here. Implemented in Filerpos.cpp, the source its log lines name.
#pragma once

#include "afx/afx.h"

class KvDatabaseDir {
 public:
  // The database directory, always ending in a backslash; computed once per
  // process.
  static CString& getDatabasePath();
  // Reserves a unique file name in the database directory (created empty,
  // exclusively) for the wanted name; short names keep at most eight
  // characters before the extension. A counted name is never one of the
  // store's own (kvIsStoreFileName) unless the wanted one is.
  static void createDbFile(CString wanted, CString& path);
  // Velmora1.0\Workflow\UseGraph; 1 when missing or empty. Computed once.
  static int useSeparateGraph();
  // Forgets the cached settings (a process that switches desktops, tests).
  static void resetCachedSettings();
};
