// The address-book strip: a dialog bar docked at the side of the designer's
// main frame with the new and delete buttons above the scrolling column of
// entries (KvUIAddrView).
#pragma once

#include "afx/afxwin.h"
#include "strip/KvUIAddrView.h"

class KvUIAddressList : public CDialogBar {
  DECLARE_DYNAMIC(KvUIAddressList)

 public:
  static constexpr UINT IDD_BAR = 12204;
  static constexpr UINT IDC_NEW_ITEM = 12530;
  static constexpr UINT IDC_DELETE_ITEMS = 12531;
  static constexpr UINT IDC_PLACEHOLDER = 12533;
  static constexpr DWORD HELP_BAR_CONTEXT = 200000;

  KvUIAddressList();
  ~KvUIAddressList() override;

  // Makes the bar from its template in the frame, its buttons and its view.
  BOOL create(CFrameWnd* frame);
  KvUIAddrView& getView() { return m_view; }

  virtual KvUIAddrItem* addItem(const char* label, KvObjArray* members, const char* bmpDir, const char* bmpFile) {
    return m_view.addItem(label, members, bmpDir, bmpFile);
  }
  // The new button and the main frame's new-entry commands: a new entry
  // through its property sheet, removed again unless the sheet ends with
  // OK.
  void newItem();
  // The main frame's properties command (and a double click): the sheet of
  // the one selected ordinary entry.
  void itemProperties();
  // The delete button and the main frame's delete commands (the frame routes
  // them here, so the button follows the frame's command states).
  void deleteItems();

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnClose() {}
  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);

 private:
  void initControls();
  void fitView();

  KvUIAddrView m_view;
  CBitmapButton m_newButton;
  CBitmapButton m_deleteButton;

  DECLARE_MESSAGE_MAP()
};
