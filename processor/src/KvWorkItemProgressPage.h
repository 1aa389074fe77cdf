// The progress tab of the work item dialog: the work item's progress
// history, read-only, and a new status sent to the monitors.
#pragma once

#include "vlmui/KvBaseTabbedDialogPage.h"

class KvProgressInfo;
class KvRuntimeRoot;

class KvProgressPageBase : public KvBaseTabbedDialogPage {
 public:
  explicit KvProgressPageBase(UINT templateId) : KvBaseTabbedDialogPage(templateId) {}
  void init(KvProgressInfo* progress, CFont* font);
  BOOL OnInitDialog() override;

 protected:
  CEdit m_text;
  KvProgressInfo* m_progress = nullptr;
  CFont* m_font = nullptr;
};

class KvWorkItemProgressPage : public KvProgressPageBase {
 public:
  KvWorkItemProgressPage();
  void init(KvRuntimeRoot* instance, CFont* font);
  BOOL OnInitDialog() override;

 protected:
  // A new status line and text join the history and go to the monitors.
  afx_msg void OnAddStatus();

  KvRuntimeRoot* m_instance = nullptr;

  DECLARE_MESSAGE_MAP()
};
