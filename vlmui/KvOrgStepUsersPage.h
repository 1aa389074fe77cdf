// The pages of the two lists of people the originator step's properties
// keep beside the participants: the monitors, who receive the workflow's
// status messages and can follow it in the status tracker, and the report
// users, who receive its report. Both are one design: the list shows the
// users by name, then the roles by name. The read-only form (which the
// status tracker shows) only lists them; the designer's editable form adds
// the address entry, the resolve, remove, remove-all and roles buttons,
// and writes the list back into the workflow each time the sheet applies.
// The twins differ only in their controls, their list and their texts
// (KvOrgStepUsersKind); KvMonitorsPg.h and KvReportUsersPage.h name them.
#pragma once

#include <vector>

#include "vlmui/KvParticipantPageBase.h"
#include "xebase/foundation/KvOwningList.h"

class KvContextHelp;
class KvOrgStepProperties;
class KvRoot;

// What tells the twins apart.
struct KvOrgStepUsersKind {
  // The list and the buttons the participant handling keeps up to date,
  // and the control the address entry follows (the roles button is named
  // by the page's message map).
  KvParticipantControls controls;
  // Help: the page's topic (its Help command and help hit test) and the
  // table of (control, topic) pairs, ended by (0, 0), whose first pair is
  // the address entry's placeholder.
  DWORD helpContext;
  const DWORD* helpTable;
  const char* tracePrefix;
  // The list of the originator step's properties the page keeps.
  KvOwningList<KvObjArray>& (*listOf)(KvOrgStepProperties& properties);
  // Saving also sets the status-class flag, which follows the monitors in
  // the properties, to 0.
  BOOL resetsStatusClass;
};

class KvOrgStepUsersPage : public KvParticipantPageBase {
  DECLARE_DYNAMIC(KvOrgStepUsersPage)
 public:
  ~KvOrgStepUsersPage() override;

  // The workflow (not owned); the sheet gives it before the page window is
  // made. Without one nothing is loaded or saved.
  void setRoot(KvRoot* pRoot) { m_pRoot = pRoot; }
  KvRoot* getRoot() const { return m_pRoot; }
  BOOL isEditable() const { return m_bEditable; }

  // The page font on the list (and the entry).
  virtual void initFonts();
  // The users and the roles of the workflow's list: users in name order,
  // then roles in name order (equal names keep their order).
  virtual void loadList();
  // The buttons of the editable form; nothing in the read-only one.
  void updateButtons() override;
  // The address entry of the editable form over its placeholder; nothing
  // in the read-only one.
  virtual void createAddressEntry();

  BOOL OnInitDialog() override;
  // The editable form writes its users, then its roles, into the workflow's
  // list (replacing it) and marks the document modified.
  void OnOK() override;

 protected:
  KvOrgStepUsersPage(UINT nIDTemplate, const KvOrgStepUsersKind& kind, BOOL bEditable);

  // The page's help with its own table.
  KvContextHelp help() const;
  afx_msg void OnRoles();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  const KvOrgStepUsersKind& m_kind;
  BOOL m_bEditable;
  KvRoot* m_pRoot = nullptr;
  BOOL m_bFontMade = FALSE;
  // The kind's help table; the partner edition names its control's last
  // child in the first pair.
  std::vector<DWORD> m_helpTable;

  DECLARE_MESSAGE_MAP()
};
