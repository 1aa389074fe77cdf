// Wrappers of the common controls: image lists, list views, tree views,
// tabs, up-down controls, progress bars, animations, and the toolbar and
// status bar controls under the class library's bars.
#pragma once

#include "afx/afxwnd.h"
#include "comctl/commctrl.h"

// An image list: owned (destroyed with the object) unless detached.
class CImageList : public CObject {
  // Declares the run-time class information that IsKindOf uses. The class needs one matching
  // IMPLEMENT_DYNAMIC in a source file.
  DECLARE_DYNAMIC(CImageList)
 public:
  CImageList() = default;
  ~CImageList() override;
  // Null until the object has been given a list. The member is read directly, so the object
  // pointer itself must not be null.
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }
  BOOL Attach(HIMAGELIST hImageList);
  // Gives up ownership: the destructor no longer destroys the list, and the caller has to.
  HIMAGELIST Detach();
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // From a bitmap resource strip of cx-wide images, crMask the transparent
  // colour.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL DeleteImageList();
  int GetImageCount() const;
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  // The mask is made from the bitmap itself: pixels of colour crMask become transparent.
  int Add(CBitmap* pbmImage, COLORREF crMask);
  int Add(HICON hIcon);
  BOOL Remove(int nImage);
  BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
  COLORREF SetBkColor(COLORREF cr);

  // Destroyed with the object, so two objects must not hold the same handle.
  HIMAGELIST m_hImageList = nullptr;
};

// Keeps no data of its own: items, columns and selection live in the control's window, which has
// to exist before the calls below are of use.
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const;
  BOOL GetItem(LVITEMA* pItem) const;
  BOOL SetItem(const LVITEMA* pItem);
  int InsertItem(const LVITEMA* pItem);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  CString GetItemText(int nItem, int nSubItem) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  UINT GetItemState(int nItem, UINT nMask) const;
  // Changes only the bits in nMask. With nState 0 and nMask LVIS_SELECTED the item is deselected
  // and keeps its focus.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  // The search starts after nItem, so -1 begins at the top. To walk the selection, pass each
  // result back in until -1 is returned.
  int GetNextItem(int nItem, int nFlags) const;
  int GetSelectedCount() const;
  // The -1 defaults mean that width and subitem are not given.
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int cx);
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  // The compare function receives the two items' data, not their indexes, so SetItemData has to
  // come before a sort.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
};

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  HTREEITEM InsertItem(LPTVINSERTSTRUCTA lpInsertStruct);
  // With the defaults the item goes last at the top level; a parent's handle nests it.
  HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  UINT GetCount() const;
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  // The five inline calls below all go through this one. A level is walked from GetChildItem,
  // which gives the first child, along GetNextSiblingItem until null.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  BOOL SelectItem(HTREEITEM hItem);
  BOOL Expand(HTREEITEM hItem, UINT nCode);
  // The CImageList destroys its list when it goes, so it must outlive the control's use of it.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
};

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const;
  BOOL GetItem(int nItem, TCITEMA* pTabCtrlItem) const;
  BOOL SetItem(int nItem, TCITEMA* pTabCtrlItem);
  LONG InsertItem(int nItem, TCITEMA* pTabCtrlItem);
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  // nMask tells which of text, image and lParam are used.
  LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetCurSel() const;
  int SetCurSel(int nItem);
  // Works in place: TRUE turns a display area into the window rectangle around it, FALSE the
  // reverse.
  void AdjustRect(BOOL bLarger, LPRECT lpRect);
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  CImageList* SetImageList(CImageList* pImageList);
};

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange(int nLower, int nUpper);
  void GetRange(int& lower, int& upper) const;
  int SetPos(int nPos);
  int GetPos() const;
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
  // nAccel is the number of entries in pAccel.
  BOOL SetAccel(int nAccel, UDACCEL* pAccel);
  int SetBase(int nBase);
};

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The ends are 16-bit, so the highest is 32767; a total of 40000 needs SetRange32.
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  int SetPos(int nPos);
  int GetPos() const;
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  // Advances by the amount given to SetStep.
  int StepIt();
};

class CAnimateCtrl : public CWnd {
  DECLARE_DYNAMIC(CAnimateCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL Open(LPCTSTR lpszFileName);
  BOOL Open(UINT nID);
  // Passing -1 as nTo means the last frame, and as nRep repeats until stopped.
  BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
  BOOL Stop();
  BOOL Close();
};

class CToolBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolBarCtrl)
 public:
  BOOL EnableButton(int nID, BOOL bEnable = TRUE);
  BOOL CheckButton(int nID, BOOL bCheck = TRUE);
  BOOL IsButtonEnabled(int nID) const;
  BOOL IsButtonChecked(int nID) const;
  int GetButtonCount() const;
  BOOL GetButton(int nIndex, TBBUTTON* lpButton) const;
  // Turns a command id, which the button calls above take, into the index that GetButton takes.
  int CommandToIndex(UINT nID) const;
};

class CStatusBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CStatusBarCtrl)
 public:
  // pWidths holds nParts right edges, not widths: 100, 250, -1 gives panes 100 and 150 wide and a
  // third reaching the window's edge.
  BOOL SetParts(int nParts, int* pWidths);
  BOOL SetText(LPCTSTR lpszText, int nPane, int nType);
  CString GetText(int nPane) const;
};
