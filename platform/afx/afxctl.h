// Wrappers of the window system's standard controls: statics, buttons
// (with bitmap buttons), edits, list boxes, combo boxes and scroll bars.
// Owner-drawn ones draw themselves: their parent's WM_DRAWITEM,
// WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM come back to them as
// DrawItem, MeasureItem, CompareItem and DeleteItem.
#pragma once

#include "afx/afxwnd.h"

#ifndef ODT_DELETEITEM_DEFINED
#define ODT_DELETEITEM_DEFINED
// WM_DELETEITEM's record: an item of an owner-drawn list or combo box goes.
typedef struct tagDELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  // The value the program attached to the item with SetItemData; as the item is going, this is the
  // last chance to free what it points to.
  ULONG_PTR itemData;
} DELETEITEMSTRUCT, *LPDELETEITEMSTRUCT;
#endif
#ifndef CB_LIMITTEXT
// Defined here just when the headers included before have not done so.
#define CB_LIMITTEXT 0x0141
#endif

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  // The default nID suits labels the program never looks up; several controls may share it, so it
  // cannot pick one out.
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
  // SS_OWNERDRAW statics.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // The parent's message for this control arrives here, and an owner-drawn static's WM_DRAWITEM
  // goes on to DrawItem. An override should pass on what it does not handle.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const;
  // 0 is unchecked, 1 checked and 2 the indeterminate state of three-state buttons.
  void SetCheck(int nCheck);
  UINT GetState() const;
  // Changes the pressed look alone; the check mark is SetCheck's.
  void SetState(BOOL bHighlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
  HBITMAP SetBitmap(HBITMAP hBitmap);
  // BS_OWNERDRAW buttons.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// An owner-drawn push button showing one of up to four bitmaps: up, down
// (pressed), focused and disabled; the last three fall back to the first.
class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  // An ID left at 0 means no bitmap for that state, which is then drawn with the first one.
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                   LPCTSTR lpszBitmapResourceFocus = nullptr, LPCTSTR lpszBitmapResourceDisabled = nullptr);
  // Subclasses the dialog's button nID (BS_OWNERDRAW), loads the bitmaps
  // named after its text ("NAMEU", "NAMED", "NAMEF", "NAMEX") and sizes it
  // to them.
  BOOL AutoLoad(UINT nID, CWnd* pParent);
  // The button takes the size of its first bitmap.
  void SizeToContent();
  // Reached through CButton's OnChildNotify, so the button needs the BS_OWNERDRAW style; without
  // it no WM_DRAWITEM is sent.
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // The bitmaps are members and go with this object, so it has to outlive the window that is drawn
  // from them.
  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Positions lie between characters: 2 to 5 selects the characters 2, 3 and 4. 0 to -1 selects
  // all the text, and a start of -1 removes the selection.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void GetSel(int& nStartChar, int& nEndChar) const;
  // With the default bCanUndo the replacement cannot be taken back by Undo.
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  void LimitText(int nChars = 0);
  void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  int GetLineCount() const;
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  BOOL Undo();
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  // The buffer's size is not passed, so the caller must provide GetTextLen(nIndex) + 1 characters;
  // the CString overload avoids this.
  int GetText(int nIndex, LPTSTR lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  // An item has one such value. SetItemDataPtr writes the same slot through a cast, so an item
  // carries either a number or a pointer, not both.
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
  int GetItemHeight(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemRect(int nIndex, LPRECT lpRect) const;
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  void SetHorizontalExtent(int cxExtent);
  // A sorted box may put the item anywhere, so use the returned index, not the count, to attach
  // item data.
  int AddString(LPCTSTR lpszItem);
  // Later items move down by one. To delete items 2 and 5, delete 5 first; the other way round,
  // the old 5 has become 4.
  int DeleteString(UINT nIndex);
  int InsertString(int nIndex, LPCTSTR lpszItem);
  void ResetContent();
  // The search begins with the item after nStartAfter and wraps round at the end; -1 begins with
  // the first item.
  int FindString(int nStartAfter, LPCTSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszItem);
  // Owner-drawn list boxes.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // A box with items of one fixed height asks for it while it is being created, so an object
  // attached to an existing control comes too late to answer.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  // Matters for sorted boxes that do not hold strings: a negative, zero or positive result says
  // whether the first item goes before, with or after the second.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  // As with the list box, no buffer size is passed: GetLBTextLen(nIndex) + 1 characters are
  // needed.
  int GetLBText(int nIndex, LPTSTR lpszText) const;
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  // Shares the item's single value with SetItemData.
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
  int GetItemHeight(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int AddString(LPCTSTR lpszString);
  int DeleteString(UINT nIndex);
  int InsertString(int nIndex, LPCTSTR lpszString);
  void ResetContent();
  int FindString(int nStartAfter, LPCTSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszString);
  // Limits what the user can type in the edit field, not the length of the list's strings.
  BOOL LimitText(int nMaxChars);
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
  // Owner-drawn combo boxes.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetScrollPos() const;
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  // The record's fMask says which of its fields count. With a range of 0 to 99 and a page of 10,
  // the highest position the bar reaches is 99 - 10 + 1 = 90.
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
};
