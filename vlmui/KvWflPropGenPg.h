// The workflow's general page, the first tab of the workflow's property
// sheet. KvWflPropBaseGenPg shows the workflow's description (the general
// text of the originator step's properties) and is shared with the status
// tracker, which derives a read-only page from it; KvWflPropGenPg, the
// designer's, adds the subject and the in-box text and writes all three
// back into the workflow each time the sheet applies.
#pragma once

#include "vlmui/KvBaseTabbedDialogPage.h"

class KvContextHelp;
class KvRoot;

#define IDD_KV_WORKFLOW_GENERAL 11201
// The subject, the in-box text and the description, with their labels.
#define IDC_KV_WORKFLOW_SUBJECT 11400
#define IDC_KV_WORKFLOW_INBOX_TEXT 11482
#define IDC_KV_WORKFLOW_DESCRIPTION 11401
#define IDC_KV_WORKFLOW_SUBJECT_LABEL 11439
#define IDC_KV_WORKFLOW_INBOX_LABEL 11481
#define IDC_KV_WORKFLOW_DESCRIPTION_LABEL 11440
// The originator's comment in the origin step's snapshot of a workflow the
// designer applied.
#define IDS_KV_WORKFLOW_ORIGIN_COMMENT 12703

class KvWflPropBaseGenPg : public KvBaseTabbedDialogPage {
  DECLARE_DYNAMIC(KvWflPropBaseGenPg)
 public:
  // The template is the derived page's.
  explicit KvWflPropBaseGenPg(UINT nIDTemplate);

  // The workflow the page shows (not owned); the sheet gives it before the
  // page window is made.
  void setRoot(KvRoot* pRoot) { m_pRoot = pRoot; }
  KvRoot* getRoot() const { return m_pRoot; }

  // The page font (a copy of the page's) on the description.
  virtual void setFonts();
  // The description from the workflow.
  virtual void showData();
  // For derived pages; nothing here.
  virtual void onHook();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  afx_msg void OnHelp();

  CEdit m_description;
  BOOL m_bFontMade = FALSE;
  CFont m_font;
  KvRoot* m_pRoot = nullptr;

  DECLARE_MESSAGE_MAP()
};

class KvWflPropGenPg : public KvWflPropBaseGenPg {
  DECLARE_DYNAMIC(KvWflPropGenPg)
 public:
  KvWflPropGenPg();

  void setFonts() override;
  void showData() override;
  // The three texts into the workflow's originator properties, the
  // workflow made a designed one and the origin snapshot's comment set,
  // the document marked modified: every time the sheet applies.
  void applyWorkflowTexts();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  afx_msg void OnTextChanged();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CEdit m_subject;
  CEdit m_inboxText;

  DECLARE_MESSAGE_MAP()
};
