// The designer's single-document template: it can also make its document
// inside the main window that exists already (the ODMA frame made first).
#pragma once

#include "afx/afxwin.h"

class KvSingleDocTemplate : public CSingleDocTemplate {
  DECLARE_DYNAMIC(KvSingleDocTemplate)
 public:
  using CSingleDocTemplate::CSingleDocTemplate;

  // Creates or reuses the one document in the thread's main window, with its
  // view as the first pane; null when the frame is missing, the user kept a
  // modified workflow or the new document failed.
  CDocument* openInExistingFrame(BOOL makeVisible);
};
