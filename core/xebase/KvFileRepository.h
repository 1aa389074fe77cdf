// The local store of one user's workflows. This part gives the database
// directory, reserves unique short file names in it, and reads whether graphs
// travel separately from work items.
#pragma once

#include "afx/afx.h"

class KvFileRepository : public CObject {
 public:
  // The database directory, always ending in a backslash; computed once per
  // process.
  static CString& getDatabasePath();
  // Reserves a unique file name in the database directory (created empty) for
  // the wanted name; short names keep at most eight characters before the
  // extension.
  static void createDbFile(CString wanted, CString& path);
  // Velmora1.0\Workflow\UseGraph; 1 when missing or empty. Computed once.
  static int useSeparateGraph();

  // Forgets the cached settings (a process that switches desktops, tests).
  static void resetCachedSettings();
};
