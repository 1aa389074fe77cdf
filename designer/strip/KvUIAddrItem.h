// One entry of the address-book strip: a node window with the entry's
// picture and its label to the right. The new-user and originator entries
// cannot be renamed; renaming another entry sorts the strip again.
#pragma once

#include "canvas/KvUIWflNode.h"
#include "xebase/model/KvAddressItemData.h"

class KvUIAddrView;

class KvUIAddrItem : public KvUIWflNode {
  DECLARE_SERIAL(KvUIAddrItem)

 public:
  // Default pictures of the entries without a picture file of their own.
  static constexpr UINT IDB_NEW_USER_ITEM = 11018;
  static constexpr UINT IDB_ORIGINATOR_ITEM = 11011;
  static constexpr UINT IDB_ORDINARY_ITEM = 11012;
  // Help contexts of the entries.
  static constexpr DWORD HELP_NEW_USER_ITEM = 212601;
  static constexpr DWORD HELP_ORIGINATOR_ITEM = 212602;
  static constexpr DWORD HELP_ORDINARY_ITEM = 212599;

  KvUIAddrItem();
  // The entry's window in the view at a provisional position (view
  // pixels); the entry owns it from here.
  KvUIAddrItem(KvUIAddrView* view, KvAddressItemData* item, CPoint provisional, int iconSize);

  KvAddressItemData* getAddressItem() const { return m_item; }
  // A press on the entry at the screen point: selection, then a drag.
  virtual void onPress(CPoint screenPoint);
  virtual BOOL isNewUserItem() { return m_item && m_item->isNewUser(); }
  virtual BOOL isOriginatorItem() { return m_item && m_item->isOriginator(); }

  void setBitmapDir(const CString& directory) override;
  void setBitmapFile(const CString& file) override;
  CString getLabelText() override;
  void setLabel(const CString& text, int placement) override;
  void onLabelChanged() override;
  // Places the window at view pixels and keeps the logical position.
  void placeAt(CPoint pixels, CPoint logical);
  int heightInPixels();

  // The node's form, then the members as one object and a 32-bit 0.
  void Serialize(CArchive& ar) override;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);

 private:
  KvUIAddrView* view() const;

  KvAddressItemData* m_item = nullptr;

  DECLARE_MESSAGE_MAP()
};
