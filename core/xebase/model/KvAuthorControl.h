// The designer's entry to workflow definitions: a new definition, saving one
// to a file and opening one from a file. It holds nothing; the designer's
// document owns the workflow it gets.
#pragma once

#include "afx/afx.h"
#include "xebase/model/KvRoot.h"

class KvAuthorControl {
 public:
  // The number is accepted and not used.
  explicit KvAuthorControl(int unused = 0);

  // A new workflow of type 3 with its originator step; the caller owns it.
  KvRuntimeRoot* createTaskway(CString& name, KvRoot::KvTaskwayOwner owner);
  KvRuntimeRoot* createTaskway(CString& name, KvRoot::KvTaskwayOwner owner,
                               CString& orgAuthoredName, CString& orgAddress,
                               KvRoot::KvTaskwayType type);
  // 1 when written; 0 after a failure, which is shown.
  BOOL saveTaskway(KvRoot& root, const char* path);
  // The workflow of the file, not locked, read-only when the file is; null
  // after a failure (shown with `showErrors`).
  KvRoot* openTaskway(const char* path, BOOL showErrors);
};
