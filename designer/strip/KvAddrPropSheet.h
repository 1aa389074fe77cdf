// The property sheet of an address-book entry: its general tab (name,
// participants, picture preview), its image tab and its agent tab. The strip runs it
// modally for a new entry, which the sheet adds first, and for the
// properties of an ordinary entry.
#pragma once

#include "vlmui/KvBaseTabbedDialog.h"
#include "xebase/model/KvAgentItem.h"

class KvAddrGenPropPage;
class KvPalettePropImagePage;
class KvSelectAgentPage;
class KvUIAddrItem;
class KvUIAddressList;

class KvAddrPropSheet : public KvBaseTabbedDialog {
  DECLARE_DYNAMIC(KvAddrPropSheet)
 public:
  static constexpr UINT IDD_SHEET = 12222;
  static constexpr UINT IDS_CAPTION = 12710;
  static constexpr UINT IDS_NEW_ITEM_LABEL = 11709;
  static constexpr UINT IDS_NEW_ITEM_BITMAP = 11711;
  static constexpr DWORD HELP_BASE = 300000;

  // The caption is the text of that id; the strip's bar is the parent.
  KvAddrPropSheet(UINT nCaptionId, KvUIAddressList* pParent);
  // Deletes the pages.
  ~KvAddrPropSheet() override;

  // The entry the pages edit (not owned). The agent page works on a copy
  // of the entry's agent, which applying copies back.
  void bindItem(KvUIAddrItem* pItem);
  // A new ordinary entry added through the bar (its label, no participant,
  // the default bitmap directory and picture), bound and marked modified;
  // null when it could not be made.
  KvUIAddrItem* createNewItem();

  KvAddrGenPropPage& getGeneralPage() { return *m_pGeneral; }
  KvPalettePropImagePage& getImagePage() { return *m_pImage; }
  KvSelectAgentPage& getAgentPage() { return *m_pAgent; }
  KvUIAddrItem* getItem() const { return m_pItem; }

  BOOL OnInitDialog() override;
  // The pages, then the chosen agent into the entry.
  BOOL applyPages() override;

 protected:
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvAddrGenPropPage* m_pGeneral;
  KvPalettePropImagePage* m_pImage;
  KvSelectAgentPage* m_pAgent;
  KvAgentItem m_agent;
  KvUIAddressList* m_pBar;
  KvUIAddrItem* m_pItem = nullptr;

  DECLARE_MESSAGE_MAP()
};
