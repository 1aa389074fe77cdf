// The report users tab of the workflow's sheet: the users and roles who
// receive the workflow's report. KvReportUsersBasePage lists them (the
// status tracker shows it); KvReportUsersPage is the designer's editable
// page. Both are KvOrgStepUsersPage.
#pragma once

#include "vlmui/KvOrgStepUsersPage.h"

// The page's templates (the partner edition's with its name completion),
// its list and buttons and the label the address entry follows.
#define IDD_KV_REPORT_USERS 12226
#define IDD_KV_REPORT_USERS_QP 12231
#define IDC_KV_REPORT_USERS_LIST 11478
#define IDC_KV_REPORT_USERS_RESOLVE 12622
#define IDC_KV_REPORT_USERS_ROLES 12623
#define IDC_KV_REPORT_USERS_REMOVE 12624
#define IDC_KV_REPORT_USERS_REMOVE_ALL 12625
#define IDC_KV_REPORT_USERS_NAME_LABEL 12620

class KvReportUsersBasePage : public KvOrgStepUsersPage {
  DECLARE_DYNAMIC(KvReportUsersBasePage)
 public:
  explicit KvReportUsersBasePage(UINT nIDTemplate);
  // The template of the edition (isQuillPost5 chooses the partner's).
  static UINT editionTemplate();

  void fillList() { loadList(); }

 protected:
  KvReportUsersBasePage(UINT nIDTemplate, BOOL bEditable);
};

class KvReportUsersPage : public KvReportUsersBasePage {
  DECLARE_DYNAMIC(KvReportUsersPage)
 public:
  explicit KvReportUsersPage(UINT nIDTemplate);
};
