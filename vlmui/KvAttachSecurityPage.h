// The attachment security tab of the user-step sheet: the workflow's
// attachments, read-only, with the rights this step's participants get on
// each. A right changed here is the step's own: the attachment no longer
// follows the rights the workflow's tab passes on.
#pragma once

#include "vlmui/KvAttachSecurityBasePage.h"

#define IDD_KV_STEP_ATTACH_SECURITY 12212

class KvAttachSecurityPage : public KvAttachSecurityBasePage {
  DECLARE_DYNAMIC(KvAttachSecurityPage)
 public:
  KvAttachSecurityPage();

  // Marks the workflow document modified, then the rights into the step.
  BOOL applySecurity() override;
  // The rights editable while an attachment is selected.
  BOOL showSelection() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;

 protected:
  const KvContextHelp& help() const override;
  void rightsChanged() override;
};
