// The general tab of an address-book entry's sheet: the entry's name, its
// participants (mail users through the address entry, roles through the
// role selection dialog) and its picture. Applying writes the name (which
// sorts the strip again) and the participants into the entry; it is
// refused while the entry has no participant.
#pragma once

#include "vlmui/KvBmpCtrl.h"
#include "vlmui/KvParticipantPageBase.h"

class KvUIAddrItem;

class KvAddrGenPropPage : public KvParticipantPageBase {
  DECLARE_DYNAMIC(KvAddrGenPropPage)
 public:
  // The page's templates: the plain one and the partner edition's.
  static constexpr UINT IDD_GENERAL = 12205;
  static constexpr UINT IDD_GENERAL_QP = 12229;
  static constexpr UINT IDC_ROLES = 12532;
  static constexpr UINT IDC_PICTURE = 12519;
  static constexpr DWORD HELP_BASE = 300000;

  explicit KvAddrGenPropPage(UINT nIDTemplate);

  void setItem(KvUIAddrItem* pItem) { m_pItem = pItem; }
  KvUIAddrItem* getItem() const { return m_pItem; }
  KvBmpCtrl& getPicture() { return m_picture; }

  // Shows the entry's picture again (the image tab may have changed it)
  // once the page has shown it first.
  BOOL createIfNeeded() override;
  void updateButtons() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void refreshPicture();
  afx_msg void OnRoles();
  afx_msg void OnNameChange();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvUIAddrItem* m_pItem = nullptr;
  KvBmpCtrl m_picture;
  BOOL m_bPicturePending = TRUE;
  // The help table; the partner edition names its control's last child in
  // the first pair.
  DWORD m_helpTable[26];

  DECLARE_MESSAGE_MAP()
};
