// KvRoleSelectDialog: the role list filled at start, the selection handed
// back on OK.
#include "vlmui/KvRoleSelectDialog.h"

#include "vlmui/KvContextHelp.h"

// Shows the roles in a list and hands the picked ones back through m_result. OnInitDialog sets up
// and fills the list, and OnOK rebuilds the result from the selected rows, so a caller reads it
// once the dialog has ended with IDOK. Cancel ends the dialog without touching the result.
BEGIN_MESSAGE_MAP(KvRoleSelectDialog, CDialog)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_KV_ROLE_LIST, OnColumnClick)
  ON_NOTIFY(NM_DBLCLK, IDC_KV_ROLE_LIST, OnDoubleClick)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kHelpBase = 900000;
const DWORD kHelpTable[] = {IDC_KV_ROLE_LIST, 912590, IDOK, 900001, IDCANCEL, 900002, ID_HELP, 957670, 0, 0};
const KvContextHelp kHelp(kHelpBase, IDD_KV_ROLE_SELECT, kHelpTable);

}  // namespace

KvRoleSelectDialog::KvRoleSelectDialog(CWnd* pParent) : CDialog(IDD_KV_ROLE_SELECT, pParent) {}

KvRoleSelectDialog::~KvRoleSelectDialog() = default;  // the result deletes what is left in it

void KvRoleSelectDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_ROLE_LIST, m_roleList);
}

BOOL KvRoleSelectDialog::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_roleList to its control; the list calls
  // below need that window.
  CDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  m_roleList.initColumns();
  {
    CWaitCursor wait;
    m_roleList.reload();
    m_roleList.sortAndFill();
    m_roleList.selectItem(0, FALSE);
  }
  return TRUE;
}

void KvRoleSelectDialog::OnOK() {
  // Emptied first, so a second OK on the same object replaces the earlier roles and does not add
  // to them.
  m_result.delRoleArray();
  if (m_roleList.GetSelectedCount() > 0) {
    for (int row = 0; row < m_roleList.GetItemCount(); ++row) {
      if ((m_roleList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
      KvRoleListCtrl::KvRoleType type = KvWFRoleInfo::PERSONAL_ROLE;
      // A row without a role is skipped. The result gets its own copy, so it does not depend on
      // the list control, which goes away with the dialog. With rows 1 and 3 of five selected it
      // holds two entries, in row order.
      if (KvRoleInfo* pRole = m_roleList.getRole(row, type)) m_result.Add(new KvWFRoleInfo(*pRole, type));
    }
  }
  EndDialog(IDOK);
}

void KvRoleSelectDialog::OnCancel() { EndDialog(IDCANCEL); }

void KvRoleSelectDialog::OnColumnClick(NMHDR*, LRESULT* pResult) {
  // The rows keep their groups: no sorting by column.
  *pResult = 0;
}

void KvRoleSelectDialog::OnDoubleClick(NMHDR*, LRESULT* pResult) {
  // Takes the same path as the OK button. EndDialog only ends the modal loop, so this object still
  // exists when the call returns.
  SendMessage(WM_COMMAND, IDOK);
  *pResult = 0;
}

void KvRoleSelectDialog::OnHelp() { kHelp.onHelpCommand(this); }

BOOL KvRoleSelectDialog::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvRoleSelectDialog::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
