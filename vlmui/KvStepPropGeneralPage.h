// The first tab of the user step's property sheet: the step's name and
// subject, its participants (mail users through the address entry, roles
// through the role selection dialog) and four permissions the work item
// processor honours: reassigning the work item, seeing its status, adding
// attachments and setting the rights of attachments added in the step.
// OK writes all of it into the step and its node and marks the document
// modified; it is refused while the step has no participant.
#pragma once

#include "vlmui/KvBmpCtrl.h"
#include "vlmui/KvParticipantPageBase.h"

class KvRoot;
class KvUIWflUserStep;
class KvUserStepData;

// The page's templates: the plain one and the partner edition's.
#define IDD_KV_STEP_GENERAL 12207
#define IDD_KV_STEP_GENERAL_QP 12232
#define IDC_KV_STEP_SUBJECT 12534
#define IDC_KV_STEP_PICTURE 12514
#define IDC_KV_STEP_ROLES 12591
#define IDC_KV_STEP_MAY_REASSIGN 12572
#define IDC_KV_STEP_MAY_SEE_STATUS 12573
#define IDC_KV_STEP_MAY_ATTACH 11427
#define IDC_KV_STEP_MAY_SET_RIGHTS 11433

class KvStepPropGeneralPage : public KvParticipantPageBase {
  DECLARE_DYNAMIC(KvStepPropGeneralPage)
 public:
  // The template of the edition (isQuillPost5 chooses the partner's).
  static UINT editionTemplate();

  explicit KvStepPropGeneralPage(UINT nIDTemplate);

  // The workflow and the user step's node the page edits; the sheet gives
  // them before the page is shown.
  void setRoot(KvRoot* pRoot) { m_pRoot = pRoot; }
  void setNode(KvUIWflUserStep* pNode) { m_pNode = pNode; }
  KvUIWflUserStep* getNode() const { return m_pNode; }
  KvBmpCtrl& getPicture() { return m_picture; }

  // Refreshes the picture on every activation after the first (the image
  // page may have changed it).
  BOOL createIfNeeded() override;
  void updateButtons() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  // The picture of the step, as the node shows it.
  void refreshPicture();
  afx_msg void OnRoles();
  afx_msg void OnMayAttach();
  afx_msg void OnChanged();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvRoot* m_pRoot = nullptr;
  KvUIWflUserStep* m_pNode = nullptr;
  KvUserStepData* m_pStep = nullptr;
  KvBmpCtrl m_picture;
  // The page's help table; the partner edition names its control's last
  // child in the first pair.
  DWORD m_helpTable[42];

  DECLARE_MESSAGE_MAP()
};
