// The workflow's attachment rights: the base page with the workflow's
// default rights for new attachments (view, edit, delete), taken from the
// workflow when the page is made.
#pragma once

#include "vlmui/KvAttachSecurityBasePage.h"
#include "xebase/model/KvSecurityOption.h"

class KvWflAttachSecurityPage : public KvAttachSecurityBasePage {
  DECLARE_DYNAMIC(KvWflAttachSecurityPage)
 public:
  explicit KvWflAttachSecurityPage(UINT templateId);

  const KvSecurityOption& getDefaults() const { return m_defaults; }

  BOOL OnInitDialog() override;
  // Applies nothing itself.
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  const KvContextHelp& help() const override;
  // Selecting a row shows nothing here.
  void onListSelection() override;
  void defaultsClicked(CButton& clicked);

  afx_msg void OnDefaultView();
  afx_msg void OnDefaultEdit();
  afx_msg void OnDefaultDelete();

  KvSecurityOption m_defaults;
  CButton m_defaultViewBox;
  CButton m_defaultEditBox;
  CButton m_defaultDeleteBox;

  DECLARE_MESSAGE_MAP()
};
