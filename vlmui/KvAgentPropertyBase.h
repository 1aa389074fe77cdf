// The page base that shows one agent: its description, its program and its
// fields. The page keeps the edited item's agent reference and owns the
// definition that reference names.
#pragma once

#include "vlmui/KvAgentParamListCtrl.h"
#include "vlmui/KvBaseTabbedDialogPage.h"

class KvAgentInfo;
class KvAgentItem;

#define IDC_KV_AGENT_DESCRIPTION 11452
#define IDC_KV_AGENT_PROGRAM 11453
#define IDC_KV_AGENT_FIELDS 11455

class KvAgentPropertyBase : public KvBaseTabbedDialogPage {
  DECLARE_DYNAMIC(KvAgentPropertyBase)
 public:
  explicit KvAgentPropertyBase(UINT nIDTemplate);
  ~KvAgentPropertyBase() override;

  // Keeps the item (not owned) and reads the definition it names; an empty
  // definition when it names none or its file cannot be read.
  virtual void setAgentItem(KvAgentItem* pItem);
  KvAgentItem* getAgentItem() const { return m_pItem; }
  KvAgentInfo* getAgentInfo() const { return m_pAgentInfo; }
  // The font of the page's texts and list; the page's own when not set.
  void setPageFont(CFont* pFont) { m_pFont = pFont; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // Replaces the owned definition.
  void replaceAgentInfo(KvAgentInfo* pInfo);
  // The agent's description, program and fields; empty ones for none.
  void showAgent(KvAgentInfo* pAgent);
  // The page font to the list and the two texts.
  void setFonts();
  CFont* pageFont();

  KvAgentParamListCtrl m_paramList;
  KvAgentItem* m_pItem = nullptr;
  KvAgentInfo* m_pAgentInfo = nullptr;
  CFont* m_pFont = nullptr;
};
