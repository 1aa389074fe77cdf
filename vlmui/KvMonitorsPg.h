// The monitors tab of the workflow's sheet: the users and roles who receive
// the workflow's status messages and can follow it in the status tracker.
// KvMonitorsBasePg lists them (the status tracker shows it); KvMonitorsPg is
// the designer's editable page. Both are KvOrgStepUsersPage.
#pragma once

#include "vlmui/KvOrgStepUsersPage.h"

// The page's templates (the partner edition's with its name completion),
// its list, its roles button and the label the address entry follows; the
// resolve, remove and remove-all buttons are the participant pages' ids.
#define IDD_KV_MONITORS 12210
#define IDD_KV_MONITORS_QP 12230
#define IDC_KV_MONITORS_LIST 11406
#define IDC_KV_MONITORS_ROLES 12596
#define IDC_KV_MONITORS_NAME_LABEL 12571

class KvMonitorsBasePg : public KvOrgStepUsersPage {
  DECLARE_DYNAMIC(KvMonitorsBasePg)
 public:
  explicit KvMonitorsBasePg(UINT nIDTemplate);
  // The template of the edition (isQuillPost5 chooses the partner's).
  static UINT editionTemplate();

  void loadMonitors() { loadList(); }

 protected:
  KvMonitorsBasePg(UINT nIDTemplate, BOOL bEditable);
};

class KvMonitorsPg : public KvMonitorsBasePg {
  DECLARE_DYNAMIC(KvMonitorsPg)
 public:
  explicit KvMonitorsPg(UINT nIDTemplate);
};
