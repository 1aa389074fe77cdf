// KvReportUsersBasePage and KvReportUsersPage: the originator step's report
// users.
#include "vlmui/KvReportUsersPage.h"

#include "vlmui/KvAddressBase.h"
#include "vlmui/KvAddressBookButton.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvOrgStepProperties.h"

// Supplies the shared users page, KvOrgStepUsersPage, with what is particular to report users:
// control ids, help topics, trace prefix and the list to work on. These are gathered once in
// kReportUsers, which both constructors of the base page pass on. The classes here add no
// behaviour beyond choosing a template and whether the page is editable.
IMPLEMENT_DYNAMIC(KvReportUsersBasePage, KvOrgStepUsersPage)
IMPLEMENT_DYNAMIC(KvReportUsersPage, KvReportUsersBasePage)

namespace {

// The placeholder and the plain entry's field share the entry's topic with
// the hint 12621.
const DWORD kHelpTable[] = {IDC_KV_ADDRESS_PLACEHOLDER, 512621, IDC_KV_ADDRESS_FIELD, 512621,
                            IDC_KV_ADDRESS_BOOK_BUTTON, 512649, IDC_KV_REPORT_USERS_NAME_LABEL, 512620,
                            12621, 512621, IDC_KV_REPORT_USERS_LIST, 511478,
                            IDC_KV_REPORT_USERS_RESOLVE, 512622, IDC_KV_REPORT_USERS_ROLES, 512623,
                            IDC_KV_REPORT_USERS_REMOVE, 512624, IDC_KV_REPORT_USERS_REMOVE_ALL, 512625,
                            0, 0};

// Stored in the kind as listOf, so the shared page can reach this list without knowing which one
// it is.
KvOwningList<KvObjArray>& reportUsersOf(KvOrgStepProperties& properties) { return properties.getReportUsers(); }

// The braces zero the kind first, so a member not set below is zero or null.
KvOrgStepUsersKind makeKind() {
  KvOrgStepUsersKind kind{};
  kind.controls.list = IDC_KV_REPORT_USERS_LIST;
  kind.controls.resolve = IDC_KV_REPORT_USERS_RESOLVE;
  kind.controls.remove = IDC_KV_REPORT_USERS_REMOVE;
  kind.controls.removeAll = IDC_KV_REPORT_USERS_REMOVE_ALL;
  kind.controls.entryAfter = IDC_KV_REPORT_USERS_NAME_LABEL;
  // Built from the standard template's id, so both editions share one help context.
  kind.helpContext = 500000 + IDD_KV_REPORT_USERS;
  kind.helpTable = kHelpTable;
  kind.tracePrefix = "pgreprt";
  kind.listOf = reportUsersOf;
  kind.resetsStatusClass = FALSE;
  return kind;
}

const KvOrgStepUsersKind kReportUsers = makeKind();

}  // namespace

UINT KvReportUsersBasePage::editionTemplate() { return isQuillPost5() ? IDD_KV_REPORT_USERS_QP : IDD_KV_REPORT_USERS; }

// Without the second argument the page is not editable; KvReportUsersPage passes TRUE.
KvReportUsersBasePage::KvReportUsersBasePage(UINT nIDTemplate) : KvOrgStepUsersPage(nIDTemplate, kReportUsers, FALSE) {}

KvReportUsersBasePage::KvReportUsersBasePage(UINT nIDTemplate, BOOL bEditable)
    : KvOrgStepUsersPage(nIDTemplate, kReportUsers, bEditable) {}

KvReportUsersPage::KvReportUsersPage(UINT nIDTemplate) : KvReportUsersBasePage(nIDTemplate, TRUE) {}
