// The designer's attachment security pages: which documents travel with the
// workflow and what each step's participants may do with each of them
// (view, edit, delete). The base shows the originator's attachments in a
// list with the rights a step gives each of them, and stores the rights
// into the step's security map.
//
//   KvAttachSecurityBasePage        the list and the rights boxes
//     KvAttachSecurityPage          a user step's tab (12212)
//     KvWflAttachSecurityPage       adds the workflow's default rights
//       KvDrafterWflAttachSecurityPage  the workflow's attachments tab
//                                   (11204): add, properties, open, remove
#pragma once

#include "vlmui/KvAttachmentListCtrl.h"
#include "vlmui/KvBaseTabbedDialogPage.h"

class KvAttachmentProp;
class KvContextHelp;
class KvRoot;
class KvStepData;

#define IDC_KV_SECURITY_LIST 11402
#define IDC_KV_SECURITY_ADD 11403
#define IDC_KV_SECURITY_REMOVE 11408
#define IDC_KV_SECURITY_LIST_LABEL 11422
#define IDC_KV_SECURITY_RIGHTS_LABEL 11423
#define IDC_KV_SECURITY_VIEW 11424
#define IDC_KV_SECURITY_EDIT 11425
#define IDC_KV_SECURITY_DELETE 11426
#define IDC_KV_SECURITY_OPEN 11428
#define IDC_KV_SECURITY_DEFAULTS_LABEL 11429
#define IDC_KV_SECURITY_DEFAULT_VIEW 11430
#define IDC_KV_SECURITY_DEFAULT_EDIT 11431
#define IDC_KV_SECURITY_DEFAULT_DELETE 11432
#define IDC_KV_SECURITY_PROPERTIES 11466
// A checked-out document cannot be removed.
#define IDS_KV_CHECKED_OUT_NO_REMOVE 11803

class KvAttachSecurityBasePage : public KvBaseTabbedDialogPage {
  DECLARE_DYNAMIC(KvAttachSecurityBasePage)
 public:
  explicit KvAttachSecurityBasePage(UINT templateId);

  // Before the window is made. The workflow, and the step whose rights the
  // page edits (a user step, or the originator step on the workflow's tab);
  // neither is owned.
  void setRoot(KvRoot* root) { m_root = root; }
  void setStepData(KvStepData* stepData) { m_stepData = stepData; }
  KvRoot* getRoot() const { return m_root; }
  KvStepData* getStepData() const { return m_stepData; }

  // The rights of every row into the step's map. 0, or 1 after a failure.
  virtual BOOL applySecurity();
  // The page's font, set on the list.
  virtual void initFonts();
  // A row for each attachment of the workflow, with the step's rights.
  virtual void loadAttachments();
  // The selected attachment's rights in the boxes; FALSE with none.
  virtual BOOL showSelection();
  // The rights boxes (edit only for a file, or an attachment with nothing
  // chosen yet) enabled unless read-only.
  void setReadOnly(BOOL readOnly);

  KvAttachmentListCtrl& getList() { return m_list; }
  KvAttachmentProp* getCurrent() const { return m_current; }
  BOOL isInitialised() const { return m_initialised; }

  BOOL OnInitDialog() override;
  // Applies when the page was shown, and keeps it modified after a failure.
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The page's help topics: the sheet's group base and the page's table.
  virtual const KvContextHelp& help() const = 0;
  // A row of the list was selected or left.
  virtual void onListSelection();
  // The boxes' states went into the current attachment after a click.
  virtual void rightsChanged();

  afx_msg void OnItemChangedList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnViewRight();
  afx_msg void OnEditRight();
  afx_msg void OnDeleteRight();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  void rightsClicked(CButton& clicked);
  // Shows or hides a control of the template, when it has it.
  void showControl(UINT id, BOOL show);

  KvAttachmentListCtrl m_list;
  CButton m_viewBox;
  CButton m_editBox;
  CButton m_deleteBox;
  CFont m_font;
  KvRoot* m_root = nullptr;
  KvStepData* m_stepData = nullptr;
  KvAttachmentProp* m_current = nullptr;
  BOOL m_initialised = FALSE;

  DECLARE_MESSAGE_MAP()
};
