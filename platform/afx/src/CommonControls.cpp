// The common controls' wrappers.
#include <map>
#include <utility>

#include "afx/afxwin.h"

// Wraps image lists and the common controls so that callers work with typed methods instead of
// window messages. Nearly every control method packs its arguments into one message, sends it to
// the control's window and casts the answer back, so a window must exist first and failures show
// only in the returned value. CImageList differs: it calls the ImageList functions on a handle it
// owns and destroys. Image lists that a control gives back pass through imageListOf, which finds
// or makes a wrapper for the handle.
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

namespace {

// The image list wrappers of handles a control gives back (never owning).
CImageList* imageListOf(HIMAGELIST h) {
  // A control without an earlier image list answers null, and so does the caller.
  if (h == nullptr) return nullptr;
  thread_local std::map<HIMAGELIST, CImageList*> temporaries;
  auto& slot = temporaries[h];
  // The wrapper is kept for the thread and not deleted, which matters: ~CImageList would destroy a
  // handle that belongs to somebody else. For the same reason callers must not call
  // DeleteImageList on it.
  if (slot == nullptr) slot = new CImageList;
  // Set on every call, since a caller may have detached the handle from the wrapper meanwhile.
  slot->m_hImageList = h;
  return slot;
}

// A mere cast: Open(UINT) also sends a resource number through it, which is no address of text.
LPARAM textParam(LPCTSTR lpsz) { return reinterpret_cast<LPARAM>(lpsz); }

}  // namespace

// ---- image lists --------------------------------------------------------------------------

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  // An object holds one list at a time. Detach or delete the old one first; when this refuses, the
  // handle stays the caller's.
  if (hImageList == nullptr || m_hImageList != nullptr) return FALSE;
  m_hImageList = hImageList;
  return TRUE;
}

// From here on the caller has to destroy the handle; the destructor finds null and does nothing.
HIMAGELIST CImageList::Detach() { return std::exchange(m_hImageList, nullptr); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(nBitmapID)) return FALSE;
  BITMAP bm{};
  bitmap.GetBitmap(&bm);
  // The bitmap is a strip of images side by side: 64 by 16 pixels with cx 16 gives 64 / 16 = 4
  // images, each 16 high. A rest narrower than cx is not counted. The test of cx stands first
  // because it guards the division. ILC_MASK is needed for the transparent colour used below.
  if (cx <= 0 || !Create(cx, bm.bmHeight, ILC_COLOR24 | ILC_MASK, bm.bmWidth / cx, nGrow)) return FALSE;
  // Add gives the index of the first new image, or -1 on failure. The image list copies the
  // pixels, so the local bitmap may go.
  return Add(&bitmap, crMask) >= 0;
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) return FALSE;
  // Detach clears the member before the handle dies, so a second call, or the destructor after it,
  // returns at the test above.
  return ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  return ImageList_Add(m_hImageList, pbmImage ? static_cast<HBITMAP>(*pbmImage) : nullptr,
                       pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  return ImageList_AddMasked(m_hImageList, pbmImage ? static_cast<HBITMAP>(*pbmImage) : nullptr, crMask);
}
// Index -1 makes ImageList_ReplaceIcon append. The icon is copied and stays the caller's to
// destroy.
int CImageList::Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
  return ImageList_Replace(m_hImageList, nImage, pbmImage ? static_cast<HBITMAP>(*pbmImage) : nullptr,
                           pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  return pDC && ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}
COLORREF CImageList::SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }

// ---- list views --------------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
// The caller sets the mask, the item's index and, for text, the buffer and its size.
BOOL CListCtrl::GetItem(LVITEMA* pItem) const {
  return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CListCtrl::SetItem(const LVITEMA* pItem) {
  return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}
int CListCtrl::InsertItem(const LVITEMA* pItem) {
  return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  // The cast drops const because the structure also serves for reading; on insertion the control
  // copies the text and does not write to it.
  item.pszText = const_cast<LPSTR>(lpszItem);
  // In a sorted list the item may land elsewhere than nItem, so later calls should use the
  // returned index; -1 means failure.
  return InsertItem(&item);
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  LVITEMA item{};
  // The control reads just the fields named in the mask; without LVIF_IMAGE the index below would
  // be ignored.
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = nItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  return InsertItem(&item);
}
BOOL CListCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Grow the buffer while the text fills it.
  CString text;
  // Sizes run 256, 1024, 4096 and so on up to 1048576. A text of 300 characters comes back cut to
  // 256, which is not less than 256, so the second round reads it with 1024. A text of exactly 256
  // also takes a second round, as it can't be told from a cut one. Beyond the last size the text
  // stays cut.
  for (int nSize = 256;; nSize *= 4) {
    LVITEMA item{};
    item.iSubItem = nSubItem;
    item.pszText = text.GetBuffer(nSize);
    // GetBuffer(nSize) leaves room for the terminator too, and cchTextMax counts it.
    item.cchTextMax = nSize + 1;
    int n = static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
    if (n < nSize || nSize >= (1 << 20)) {
      text.ReleaseBuffer(n < 0 ? 0 : n);
      return text;
    }
  }
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEMA item{};
  // No mask is needed: this message sets nothing but text, and the item's index travels in wParam.
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  // 0 may mean a failed call or a stored 0.
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = static_cast<LPARAM>(dwData);
  return SetItem(&item);
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
}
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEMA item{};
  // Bits outside nMask stay as they are, and item -1 stands for all items: state 0 with mask
  // LVIS_SELECTED on -1 clears the whole selection.
  item.state = nState;
  item.stateMask = nMask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  // Start with -1 to include the first item, then pass each result back in until -1 is returned.
  return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
}
int CListCtrl::GetSelectedCount() const { return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT)); }
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = const_cast<LPSTR>(lpszColumnHeading);
  column.fmt = nFormat;
  // -1 means "not given": the mask bit is left out and the control uses its own default. The same
  // goes for nSubItem.
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&column)));
}
BOOL CListCtrl::DeleteColumn(int nCol) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol))); }
int CListCtrl::GetColumnWidth(int nCol) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol))); }
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
}
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  // The return value is the list used before. Unless it has the style LVS_SHAREIMAGELISTS, a list
  // view destroys its image lists along with itself, so a CImageList given to it must then let go
  // of its handle by Detach.
  return imageListOf(reinterpret_cast<HIMAGELIST>(SendMessage(
      LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
      reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
  return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), MAKELPARAM(bPartialOK, 0)));
}
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
  // The comparison gets the items' data values and not their indexes, so SetItemData or the
  // inserted lParam must tell the items apart.
  return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  // -1 when no item is hit; the flags are filled in either way and say where the point lies.
  int n = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (pFlags) *pFlags = info.flags;
  return n;
}
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  // The message takes the wanted part of the item in the left field and then overwrites the
  // rectangle with the answer, so lpRect must not be null.
  lpRect->left = static_cast<LONG>(nCode);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

// ---- tree views ------------------------------------------------------------------------------------

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TREEVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTA lpInsertStruct) {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCTA tvis{};
  tvis.hParent = hParent;
  // Either a sibling to follow or one of TVI_FIRST, TVI_LAST and TVI_SORT.
  tvis.hInsertAfter = hInsertAfter;
  tvis.item.mask = TVIF_TEXT;
  tvis.item.pszText = const_cast<LPSTR>(lpszItem);
  return InsertItem(&tvis);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  TVINSERTSTRUCTA tvis{};
  tvis.hParent = hParent;
  tvis.hInsertAfter = hInsertAfter;
  // A tree item has two pictures, one while selected; pass the same index twice when it should not
  // change.
  tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tvis.item.pszText = const_cast<LPSTR>(lpszItem);
  tvis.item.iImage = nImage;
  tvis.item.iSelectedImage = nSelectedImage;
  return InsertItem(&tvis);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  // The item's children go with it.
  return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}
// TVI_ROOT stands for the whole tree here, not for a single item.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  CString text;
  for (int nSize = 256;; nSize *= 4) {
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = text.GetBuffer(nSize);
    item.cchTextMax = nSize + 1;
    // Unlike LVM_GETITEMTEXT, this message tells success and not the length, so the text is
    // measured by ReleaseBuffer below. A failed call gives an empty string.
    if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) {
      text.ReleaseBuffer(0);
      return text;
    }
    text.ReleaseBuffer();
    // A text that fills the buffer may have been cut; the loop tries again with four times the
    // room, up to the same limit as in the list view.
    if (text.GetLength() < nSize || nSize >= (1 << 20)) return text;
  }
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  TVITEMA item{};
  item.mask = TVIF_TEXT;
  item.hItem = hItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEMA item{};
  item.mask = TVIF_PARAM;
  item.hItem = hItem;
  return SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEMA item{};
  item.mask = TVIF_PARAM;
  item.hItem = hItem;
  item.lParam = static_cast<LPARAM>(dwData);
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  // For codes such as TVGN_ROOT and TVGN_CARET, which start from no item, hItem may be null.
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  // A null item removes the selection.
  return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem)));
}
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
}
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  // Unlike a list view, the tree does not destroy its image lists, so the caller's CImageList must
  // outlive their use and keeps its handle. The tab control behaves the same way.
  return imageListOf(reinterpret_cast<HIMAGELIST>(SendMessage(
      TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
      reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO info{};
  info.pt = pt;
  HTREEITEM h = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (pFlags) *pFlags = info.flags;
  return h;
}

// ---- tabs -------------------------------------------------------------------------------------------

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TABCONTROLA, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
BOOL CTabCtrl::GetItem(int nItem, TCITEMA* pTabCtrlItem) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEMA* pTabCtrlItem) {
  return static_cast<BOOL>(SendMessage(TCM_SETITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
LONG CTabCtrl::InsertItem(int nItem, TCITEMA* pTabCtrlItem) {
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
// The zeros for image and data are not read, as the mask names text alone.
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam) {
  TCITEMA item{};
  item.mask = nMask;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(nItem, &item);
}
BOOL CTabCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
// The control sends its parent no TCN_SELCHANGE for this, so the caller must switch pages itself.
// The former tab is returned, or -1.
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem))); }
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
  // Works on lpRect in place. FALSE turns the control's window rectangle into the area left for a
  // page; TRUE goes from a page's area to the window that would hold it.
  SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
  return imageListOf(reinterpret_cast<HIMAGELIST>(
      SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}

// ---- up-down controls, progress bars, animations ---------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(UPDOWN_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}
// The 32-bit messages are used for range and position alike, so values beyond 16 bits survive;
// keep them as a set.
void CSpinButtonCtrl::SetRange(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
// With a null lParam the control can't report an error: a buddy whose text is no number is not
// noticed here.
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  return CWnd::FromHandle(reinterpret_cast<HWND>(
      SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
BOOL CSpinButtonCtrl::SetAccel(int nAccel, UDACCEL* pAccel) {
  return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
}
// The base is 10 or 16; the earlier one is returned, or 0 when nBase is not accepted.
int CSpinButtonCtrl::SetBase(int nBase) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase))); }

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(PROGRESS_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Both ends share one LPARAM, 16 bits each: 0 to 100 becomes 0x00640000. Wider ranges need
// SetRange32.
void CProgressCtrl::SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
// Like SetPos and StepIt, this returns the position before the move.
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
// Moves by the amount of SetStep; past the upper end the bar starts again from its beginning.
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(ANIMATE_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CAnimateCtrl::Open(LPCTSTR lpszFileName) {
  return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, textParam(lpszFileName)));
}
BOOL CAnimateCtrl::Open(UINT nID) {
  // wParam names the module that holds the clip, and lParam carries the resource number in place
  // of a file name.
  return static_cast<BOOL>(SendMessage(ACM_OPENA, reinterpret_cast<WPARAM>(AfxGetResourceHandle()),
                                       textParam(MAKEINTRESOURCE(nID))));
}
BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep) {
  // First frame in the low word, last in the high word. Play(0, -1, -1) sends 0xFFFF0000 with a
  // repeat count of -1: from the start to the end, over and over.
  return static_cast<BOOL>(SendMessage(ACM_PLAY, nRep, MAKELPARAM(nFrom, nTo)));
}
BOOL CAnimateCtrl::Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
// Opening a null name is how the control is told to drop its clip.
BOOL CAnimateCtrl::Close() { return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, 0)); }

// ---- toolbar and status bar controls ------------------------------------------------------------------

BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable) {
  // The buttons are addressed by command ID here and in the next three methods; GetButton wants a
  // position, which CommandToIndex supplies.
  return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bEnable, 0)));
}
BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck) {
  return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bCheck, 0)));
}
BOOL CToolBarCtrl::IsButtonEnabled(int nID) const {
  return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(nID)));
}
BOOL CToolBarCtrl::IsButtonChecked(int nID) const {
  return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(nID)));
}
int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
BOOL CToolBarCtrl::GetButton(int nIndex, TBBUTTON* lpButton) const {
  return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton)));
}
// -1 when no button has the command.
int CToolBarCtrl::CommandToIndex(UINT nID) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nID)); }

BOOL CStatusBarCtrl::SetParts(int nParts, int* pWidths) {
  // Despite its name, pWidths holds right edges, and -1 reaches to the bar's end: 100, 200, -1
  // makes two parts of 100 pixels and one with the rest.
  return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pWidths)));
}
BOOL CStatusBarCtrl::SetText(LPCTSTR lpszText, int nPane, int nType) {
  // Part and drawing type share wParam: part 2 with SBT_NOBORDERS (0x100) is sent as 0x102. The
  // part must therefore stay below 256.
  return static_cast<BOOL>(SendMessage(SB_SETTEXTA, static_cast<WPARAM>(nPane | nType), textParam(lpszText)));
}
CString CStatusBarCtrl::GetText(int nPane) const {
  // The high word of the answer holds the drawing type; left in, it would give a far too large
  // length.
  int n = LOWORD(SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(nPane)));
  CString text;
  SendMessage(SB_GETTEXTA, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(text.GetBuffer(n)));
  text.ReleaseBuffer();
  return text;
}
