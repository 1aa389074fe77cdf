/*
 * Shows one address-book entry as a node window in the strip's column and keeps the entry's data
 * in step with it. Picture and label changes go to the base node first and then into the entry; a
 * new label also sorts the book and lays out the column again. Mouse presses end in the owning
 * view, which holds the selection and runs the drag.
 */
#include "strip/KvUIAddrItem.h"

#include <memory>

#include "afx/afxres.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvLabelPlacement.h"
#include "canvas/KvUILabel.h"
#include "strip/KvUIAddrView.h"
#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/foundation/KvOwningList.h"

IMPLEMENT_SERIAL(KvUIAddrItem, KvUIWflNode, 0)

BEGIN_MESSAGE_MAP(KvUIAddrItem, KvUIWflNode)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

namespace {

// The main frame's properties command for an entry.
constexpr UINT ID_ADDRESS_PROPERTIES = 12412;
// The entries' context menus.
constexpr UINT IDM_NEW_USER_ITEM = 12013;
constexpr UINT IDM_ORIGINATOR_ITEM = 12012;
constexpr UINT IDM_ORDINARY_ITEM = 12010;

UINT defaultBitmapOf(const KvAddressItemData& item) {
  if (item.isNewUser()) return KvUIAddrItem::IDB_NEW_USER_ITEM;
  if (item.isOriginator()) return KvUIAddrItem::IDB_ORIGINATOR_ITEM;
  return KvUIAddrItem::IDB_ORDINARY_ITEM;
}

}  // namespace

KvUIAddrItem::KvUIAddrItem() = default;

KvUIAddrItem::KvUIAddrItem(KvUIAddrView* view, KvAddressItemData* item, CPoint provisional, int iconSize)
    : m_item(item) {
  // Entry and window point at each other from here on; the entry must not be null.
  item->setUIPtr(this);
  createNode(view, provisional, defaultBitmapOf(*item), item->getBmpDir(), item->getBmpFile(), item->getLabel(),
             KvLabelPlacement::RIGHT);
  setIconSize(iconSize);
  setLabelEditable(!item->isNewUser() && !item->isOriginator());
}

// Null while there is no window or when the parent is of another class, so callers test the
// result.
KvUIAddrView* KvUIAddrItem::view() const {
  CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
  return parent && parent->IsKindOf(RUNTIME_CLASS(KvUIAddrView)) ? static_cast<KvUIAddrView*>(parent) : nullptr;
}

void KvUIAddrItem::setBitmapDir(const CString& directory) {
  KvUIWflNode::setBitmapDir(directory);
  // Takes the directory as m_bitmap holds it after the base call, not the argument, so the order
  // of the two lines matters.
  if (m_item) m_item->setBmpDir(m_bitmap.getDirectory());
}

void KvUIAddrItem::setBitmapFile(const CString& file) {
  KvUIWflNode::setBitmapFile(file);
  if (m_item) m_item->setBmpFile(m_bitmap.getFileName());
}

CString KvUIAddrItem::getLabelText() { return m_item ? m_item->getLabel() : KvUIWflNode::getLabelText(); }

void KvUIAddrItem::setLabel(const CString& text, int placement) {
  KvUIWflNode::setLabel(text, placement);
  if (!m_item) return;
  m_item->setLabel(text);
  if (KvUIAddrView* owner = view()) {
    // Sorting comes before relayout, so that the column is laid out in the new order.
    if (owner->getBook()) owner->getBook()->sortItems();
    owner->relayout();
  }
}

void KvUIAddrItem::onLabelChanged() {
  if (KvUIAddrView* owner = view()) owner->ensureVisible(m_item);
}

void KvUIAddrItem::placeAt(CPoint pixels, CPoint logical) {
  setX(logical.x);
  setY(logical.y);
  CRect window = rectInParent();
  // The move is skipped when the window already stands there, and does not repaint.
  if (window.TopLeft() != pixels) MoveWindow(pixels.x, pixels.y, window.Width(), window.Height(), FALSE);
  if (m_label) m_label->reposition();
}

int KvUIAddrItem::heightInPixels() {
  CRect window = rectInParent();
  return window.Height();
}

void KvUIAddrItem::onPress(CPoint screenPoint) {
  KvUIAddrView* owner = view();
  if (!owner) return;
  const BOOL adding = (GetKeyState(VK_SHIFT) < 0) || (GetKeyState(VK_CONTROL) < 0);
  // An entry that is already selected leaves the selection alone for now, so that several entries
  // can be dragged together.
  if (!isSelected()) {
    if (adding) owner->addToSelection(this);
    else owner->selectOnly(this);
  }
  // No drop means the press was a plain click: without Shift or Ctrl the selection now shrinks to
  // this entry.
  if (owner->dragItems(owner->getSelectedItems(), screenPoint) == DROPEFFECT_NONE) {
    if (adding) owner->addToSelection(this);
    else owner->selectOnly(this);
  }
}

void KvUIAddrItem::OnLButtonDown(UINT nFlags, CPoint point) {
  KvUIWflNode::OnLButtonDown(nFlags, point);
  if (KvUIAddrView* owner = view()) owner->activate();
  // The base class gets client coordinates; the drag needs screen coordinates, so the conversion
  // follows that call.
  ClientToScreen(&point);
  onPress(point);
}

void KvUIAddrItem::OnLButtonDblClk(UINT, CPoint) {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_ADDRESS_PROPERTIES, 0);
}

void KvUIAddrItem::OnRButtonDown(UINT, CPoint point) {
  KvUIAddrView* owner = view();
  if (!owner) return;
  owner->activate();
  owner->selectOnly(this);
  UINT menuId = isNewUserItem() ? IDM_NEW_USER_ITEM : isOriginatorItem() ? IDM_ORIGINATOR_ITEM : IDM_ORDINARY_ITEM;
  CMenu menu;
  if (!menu.LoadMenu(menuId)) return;
  CMenu* popup = menu.GetSubMenu(0);
  ClientToScreen(&point);
  if (popup) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}

LRESULT KvUIAddrItem::OnHelpHitTest(WPARAM, LPARAM) {
  if (isNewUserItem()) return HELP_NEW_USER_ITEM;
  if (isOriginatorItem()) return HELP_ORIGINATOR_ITEM;
  return HELP_ORDINARY_ITEM;
}

void KvUIAddrItem::Serialize(CArchive& ar) {
  KvUIWflNode::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteObject(m_item ? m_item->getProp() : nullptr);
    // This zero keeps the place of a DWORD that loading reads and ignores; both sides must keep
    // it.
    ar << static_cast<DWORD>(0);
    return;
  }
  // The unique_ptr frees the array even when a later read or check throws.
  std::unique_ptr<CObject> read(kvReadOwnedObject(ar, RUNTIME_CLASS(KvObjArray)));
  auto* members = static_cast<KvObjArray*>(read.get());
  DWORD ignored = 0;
  ar >> ignored;
  if (!members) return;
  // Checked before the members are handed on or deleted, since one object listed twice would be
  // deleted twice.
  kvCheckDistinctElements(*members);
  if (m_item) m_item->setProp(members);
  else members->cleanAll();
  // Drops the pointers without deleting their objects, so the array is empty when the unique_ptr
  // deletes it.
  members->RemoveAll();
}
