// KvMonitorsBasePg and KvMonitorsPg: the originator step's monitors.
#include "vlmui/KvMonitorsPg.h"

#include "vlmui/KvAddressBase.h"
#include "vlmui/KvAddressBookButton.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvOrgStepProperties.h"

IMPLEMENT_DYNAMIC(KvMonitorsBasePg, KvOrgStepUsersPage)
IMPLEMENT_DYNAMIC(KvMonitorsPg, KvMonitorsBasePg)

namespace {

// The placeholder and the plain entry's field share the entry's topic with
// the hint 12523.
const DWORD kHelpTable[] = {IDC_KV_ADDRESS_PLACEHOLDER, 512523, IDC_KV_ADDRESS_FIELD, 512523,
                            IDC_KV_ADDRESS_BOOK_BUTTON, 512650, IDC_KV_MONITORS_NAME_LABEL, 512571,
                            12523, 512523, IDC_KV_MONITORS_LIST, 511406,
                            IDC_KV_PARTICIPANT_RESOLVE, 512507, IDC_KV_MONITORS_ROLES, 512596,
                            IDC_KV_PARTICIPANT_REMOVE, 512511, IDC_KV_PARTICIPANT_REMOVE_ALL, 512504,
                            0, 0};

// A plain function, so that its address can go into the kind's listOf. It returns a reference, and
// the page therefore loads from and writes to the step's own list.
KvOwningList<KvObjArray>& monitorsOf(KvOrgStepProperties& properties) { return properties.getMonitors(); }

// Describes to the shared page what sets the monitors apart: the controls, the help and the list
// they are kept in. The braces give the fields not set here their default values.
KvOrgStepUsersKind makeKind() {
  KvOrgStepUsersKind kind{};
  kind.controls.list = IDC_KV_MONITORS_LIST;
  kind.controls.entryAfter = IDC_KV_MONITORS_NAME_LABEL;
  kind.helpContext = 500000 + IDD_KV_MONITORS;
  // The placeholder's pair has to stay first in this table: createAddressEntry may replace the
  // first id of the page's copy with that of a child window.
  kind.helpTable = kHelpTable;
  kind.tracePrefix = "pgmon";
  kind.listOf = monitorsOf;
  // Makes the page's OnOK set the step's status class flag to 0 when it writes the monitors back.
  kind.resetsStatusClass = TRUE;
  return kind;
}

const KvOrgStepUsersKind kMonitors = makeKind();

}  // namespace

UINT KvMonitorsBasePg::editionTemplate() { return isQuillPost5() ? IDD_KV_MONITORS_QP : IDD_KV_MONITORS; }

// Without the second argument the page is read-only: it gets no address entry, and OnOK writes
// nothing back.
KvMonitorsBasePg::KvMonitorsBasePg(UINT nIDTemplate) : KvOrgStepUsersPage(nIDTemplate, kMonitors, FALSE) {}

KvMonitorsBasePg::KvMonitorsBasePg(UINT nIDTemplate, BOOL bEditable)
    : KvOrgStepUsersPage(nIDTemplate, kMonitors, bEditable) {}

// The editable form of the page, on the template the caller picks.
KvMonitorsPg::KvMonitorsPg(UINT nIDTemplate) : KvMonitorsBasePg(nIDTemplate, TRUE) {}
