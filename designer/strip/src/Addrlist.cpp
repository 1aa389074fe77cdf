/*
 * Builds the bar from its dialog template and turns the new, delete and properties commands into
 * calls on the view, which holds the entries and their selection. create makes the bar, then the
 * view, then the bitmap buttons, and each resize fits the view below the placeholder control
 * again. The new and delete commands and mouse presses on the bar activate the view first, so that
 * its selection is the one shown.
 */
#include <algorithm>

#include "afx/afxres.h"
#include "canvas/KvCanvasView.h"
#include "strip/KvAddrPropSheet.h"
#include "strip/KvUIAddrItem.h"
#include "strip/KvUIAddressList.h"
#include "strip/stripres.h"
#include "xebase/foundation/KvLogger.h"

IMPLEMENT_DYNAMIC(KvUIAddressList, CDialogBar)

BEGIN_MESSAGE_MAP(KvUIAddressList, CDialogBar)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

namespace {

// The buttons' pictures: normal, pressed, focused, disabled.
constexpr UINT IDB_NEW_ITEM[] = {12150, 12152, 12154, 12156};
constexpr UINT IDB_DELETE_ITEMS[] = {12151, 12153, 12155, 12157};

}  // namespace

KvUIAddressList::KvUIAddressList() : m_view(this) {}

KvUIAddressList::~KvUIAddressList() = default;

BOOL KvUIAddressList::create(CFrameWnd* frame) {
  const UINT style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT;
  if (!Create(frame, IDD_BAR, style, IDD_BAR)) return FALSE;
  CRect client;
  GetClientRect(&client);
  if (!m_view.create(this, client)) return FALSE;
  initControls();
  return TRUE;
}

void KvUIAddressList::initControls() {
  CString title;
  title.LoadString(IDS_STRIP_TITLE);
  SetWindowText(title);
  // The pictures are loaded before the template's button is subclassed, because SizeToContent
  // takes its size from them; when loading fails the plain button stays.
  if (m_newButton.LoadBitmaps(IDB_NEW_ITEM[0], IDB_NEW_ITEM[1], IDB_NEW_ITEM[2], IDB_NEW_ITEM[3]) &&
      m_newButton.SubclassDlgItem(IDC_NEW_ITEM, this))
    m_newButton.SizeToContent();
  if (m_deleteButton.LoadBitmaps(IDB_DELETE_ITEMS[0], IDB_DELETE_ITEMS[1], IDB_DELETE_ITEMS[2],
                                 IDB_DELETE_ITEMS[3]) &&
      m_deleteButton.SubclassDlgItem(IDC_DELETE_ITEMS, this))
    m_deleteButton.SizeToContent();
  fitView();
}

void KvUIAddressList::fitView() {
  // The bar can get WM_SIZE while its own window is being created, before create has made the
  // view.
  if (!m_view.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  int top = 0;
  if (CWnd* placeholder = GetDlgItem(IDC_PLACEHOLDER)) {
    CRect rect;
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    top = rect.bottom;
  }
  // A bar shorter than the placeholder's bottom edge gives height 0: bottom 40 with top 60 would
  // otherwise be -20.
  m_view.MoveWindow(client.left, top, client.Width(), std::max(0, static_cast<int>(client.bottom) - top), TRUE);
}

void KvUIAddressList::OnSize(UINT nType, int cx, int cy) {
  CDialogBar::OnSize(nType, cx, cy);
  fitView();
}

void KvUIAddressList::deleteItems() {
  m_view.activate();
  m_view.deleteSelected();
}

void KvUIAddressList::newItem() {
  m_view.activate();
  try {
    KvAddrPropSheet sheet(KvAddrPropSheet::IDS_CAPTION, this);
    // The entry exists before the sheet opens, so a sheet that ends without OK has to take it out
    // again through removeLastAdded.
    KvUIAddrItem* item = sheet.createNewItem();
    if (item == nullptr) {
      AfxMessageBox(IDS_STRIP_ITEM_FAILED, MB_OK);
      return;
    }
    if (sheet.DoModal() == IDOK) {
      item->Invalidate();
      m_view.selectOnly(item);
      m_view.ensureVisible(item->getAddressItem());
    } else {
      m_view.removeLastAdded();
    }
  } catch (CException* e) {
    KvLogger().log("Addrlist", __LINE__, e, FALSE);
    e->Delete();
    AfxMessageBox(IDS_STRIP_ITEM_FAILED, MB_OK);
  }
}

void KvUIAddressList::itemProperties() {
  std::vector<KvUIAddrItem*> selected = m_view.getSelectedItems();
  if (selected.size() != 1) return;
  KvUIAddrItem* item = selected.front();
  if (item->isNewUserItem() || item->isOriginatorItem() || item->getAddressItem() == nullptr) return;
  // The label is copied before the sheet can change it; a different label can move the entry, so
  // it is then scrolled into view.
  CString before = item->getAddressItem()->getLabel();
  KvAddrPropSheet sheet(KvAddrPropSheet::IDS_CAPTION, this);
  sheet.bindItem(item);
  sheet.DoModal();
  if (item->getAddressItem()->getLabel() != before) m_view.ensureVisible(item->getAddressItem());
}

void KvUIAddressList::OnLButtonDown(UINT nFlags, CPoint point) {
  m_view.activate();
  CDialogBar::OnLButtonDown(nFlags, point);
}

void KvUIAddressList::OnRButtonDown(UINT nFlags, CPoint point) {
  m_view.activate();
  CDialogBar::OnRButtonDown(nFlags, point);
}

LRESULT KvUIAddressList::OnHelpHitTest(WPARAM, LPARAM) { return HELP_BAR_CONTEXT; }
